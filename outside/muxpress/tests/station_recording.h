// Recordings of a test-card station made by the system encoder, for tests
// that scan or play what a user would record: 176x144 PAL YUY2 pictures and
// 48 kHz stereo sound of the tuner input at the station's frequency, written
// as an MPEG-2 program stream with its index files.
#ifndef KIV_MUXPRESS_TESTS_STATION_RECORDING_H
#define KIV_MUXPRESS_TESTS_STATION_RECORDING_H

#include <windows.h>

#include <string>
#include <vector>

#include "audio_encoder.h"
#include "picture.h"
#include "sound.h"
#include "system_encoder.h"
#include "vidcodec_api.h"
#include "video_defaults.h"

namespace kiv::muxpress::test {

constexpr int kStationWidth = 176, kStationHeight = 144, kStationRate = 48000;
constexpr LONGLONG kStationFrame = 400000;  // 25 pictures a second

// The picture size and encoder preset of a recording.
struct StationFormat {
  int width = kStationWidth, height = kStationHeight;
  int mpeg_type = 2;  // the preset's type code: 2 MPEG-2, 4 DVD
};

// seconds of the station at hz into path in the given format; false with the
// encoder's reason in *why.
inline bool RecordStationAs(uint32_t hz, double seconds, const std::string& path, const StationFormat& format,
                            std::string* why) {
  const int kW = format.width, kH = format.height;
  constexpr int kRate = kStationRate;
  constexpr LONGLONG kFrame = kStationFrame;
  SystemEncoderSetup setup;
  setup.mpeg_type = format.mpeg_type;
  kiv::video::FillDefaults(setup.video, format.mpeg_type, 1);
  setup.video.encoded_width = kW;
  setup.video.encoded_height = kH;
  kiv::audio::FillDefaults(setup.audio, format.mpeg_type);
  setup.output.path = path;
  SystemEncoder enc;
  if (!enc.Start(setup, {true, kW, kH, VID_FOURCC('Y', 'U', 'Y', '2'), kW * 2, false, kFrame}, {true, kRate, 2}, why))
    return false;
  card::PictureGenerator gen;
  card::SoundGenerator snd;
  std::vector<uint8_t> frame(size_t(kW) * kH * 2);
  std::vector<int16_t> pcm(size_t(kRate / 25) * 2);
  bool ok = true;
  for (int i = 0; ok && i < int(seconds * 25); ++i) {
    snd.Render(card::AudioInput::kTuner, hz, kRate, 2, uint64_t(i) * (kRate / 25), kRate / 25, pcm.data());
    ok = enc.PutAudio(reinterpret_cast<uint8_t*>(pcm.data()), pcm.size() * 2, true, i * kFrame);
    gen.Render(card::DescribeScene(card::Source::kTuner, hz, i * kFrame), {card::PixelFormat::kYUY2, kW, kH},
               frame.data());
    ok = ok && enc.PutVideo(frame.data(), frame.size(), true, i * kFrame);
  }
  ok = enc.Finish(false) && ok;
  if (!ok) *why = enc.error();
  return ok;
}

// seconds of the station at hz into path (176x144 MPEG-2); false with the
// encoder's reason in *why.
inline bool RecordStation(uint32_t hz, double seconds, const std::string& path, std::string* why) {
  return RecordStationAs(hz, seconds, path, StationFormat{}, why);
}

}  // namespace kiv::muxpress::test

#endif
