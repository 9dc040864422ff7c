// Recordings of the test card's KIV ONE for the scan's tests: its
// advertisement block runs from 20.48 s to 35.48 s of every minute.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "audio_encoder.h"
#include "picture.h"
#include "sound.h"
#include "system_encoder.h"
#include "vidcodec_api.h"
#include "video_defaults.h"

namespace kiv::test {

constexpr int kW = 176, kH = 144, kRate = 48000;
constexpr LONGLONG kFrame = 400000;  // 25 pictures a second
constexpr uint32_t kKivOneHz = 175250000;

// seconds of KIV ONE into path (MPEG-2 program stream, PAL).
inline bool RecordKivOne(double seconds, const std::string& path, std::string* why) {
  kiv::muxpress::SystemEncoderSetup setup;
  setup.mpeg_type = 2;
  kiv::video::FillDefaults(setup.video, 2, 1);
  setup.video.encoded_width = kW;
  setup.video.encoded_height = kH;
  kiv::audio::FillDefaults(setup.audio, 2);
  setup.output.path = path;
  kiv::muxpress::SystemEncoder enc;
  if (!enc.Start(setup, {true, kW, kH, VID_FOURCC('Y', 'U', 'Y', '2'), kW * 2, false, kFrame}, {true, kRate, 2}, why))
    return false;
  card::PictureGenerator gen;
  card::SoundGenerator snd;
  std::vector<uint8_t> frame(size_t(kW) * kH * 2);
  std::vector<int16_t> pcm(size_t(kRate / 25) * 2);
  bool ok = true;
  for (int i = 0; ok && i < int(seconds * 25); ++i) {
    snd.Render(card::AudioInput::kTuner, kKivOneHz, kRate, 2, uint64_t(i) * (kRate / 25), kRate / 25, pcm.data());
    ok = enc.PutAudio(reinterpret_cast<uint8_t*>(pcm.data()), pcm.size() * 2, true, i * kFrame);
    gen.Render(card::DescribeScene(card::Source::kTuner, kKivOneHz, i * kFrame), {card::PixelFormat::kYUY2, kW, kH},
               frame.data());
    ok = ok && enc.PutVideo(frame.data(), frame.size(), true, i * kFrame);
  }
  ok = enc.Finish(false) && ok;
  if (!ok) *why = enc.error();
  return ok;
}

}  // namespace kiv::test
