// The test card's broadcast played without a card: the pictures (YUY2) and
// the sound of one station in time order, as fast as they can be made, for
// the detector's tests and the bench.
#ifndef KIV_SPOTSIEVE_TESTS_STATION_STREAM_H
#define KIV_SPOTSIEVE_TESTS_STATION_STREAM_H

#include <stdint.h>

#include <functional>
#include <vector>

#include "picture.h"
#include "sound.h"

namespace kiv::spots::test {

constexpr uint32_t kKivOneHz = 175250000;  // with advertisement breaks
constexpr uint32_t kKivTwoHz = 203250000;  // without

struct StationStream {
  uint32_t hz = kKivOneHz;
  int width = 176, height = 144;
  double fps = 25.0;
  int rate = 48000;  // stereo
  double seconds = 40;
};

// picture(YUY2 bytes, index, time, duration) for each frame and, before each
// picture, sound(pcm, frames, time) with the sound up to its end.
inline void PlayStation(const StationStream& st,
                        const std::function<void(const uint8_t*, int, int64_t, int64_t)>& picture,
                        const std::function<void(const int16_t*, int, int64_t)>& sound) {
  card::PictureGenerator gen;
  card::SoundGenerator snd;
  const card::FrameFormat f{card::PixelFormat::kYUY2, st.width, st.height};
  std::vector<uint8_t> frame(card::FrameBytes(f));
  const int count = int(st.seconds * st.fps);
  uint64_t next_sample = 0;
  std::vector<int16_t> pcm;
  for (int i = 0; i < count; ++i) {
    const int64_t t = int64_t(i * 1e7 / st.fps + 0.5), t1 = int64_t((i + 1) * 1e7 / st.fps + 0.5);
    const uint64_t until = uint64_t(t1) * uint64_t(st.rate) / 10000000;
    if (sound && until > next_sample) {
      const size_t n = size_t(until - next_sample);
      pcm.resize(n * 2);
      snd.Render(card::AudioInput::kTuner, st.hz, uint32_t(st.rate), 2, next_sample, n, pcm.data());
      sound(pcm.data(), int(n), int64_t(next_sample * 10000000 / uint64_t(st.rate)));
      next_sample = until;
    }
    card::Scene scene = card::DescribeScene(card::Source::kTuner, st.hz, t);
    scene.frame_number = uint32_t(i);
    gen.Render(scene, f, frame.data());
    picture(frame.data(), i, t, t1 - t);
  }
}

}  // namespace kiv::spots::test

#endif
