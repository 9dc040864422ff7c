// The advertisement detector's bench tool (run by bench/spotsieve/run.sh):
//   bench_spotsieve record <file.mpg> <seconds> <width> <height>
//     records the test card's KIV ONE (a block from 20.48 s to 35.48 s of
//     every minute) with the system encoder, MPEG-2 PAL, faster than real time;
//   bench_spotsieve scan <file.mpg>
//     runs Spotsieve's judgement over it through the shared decoders and
//     prints one line per mark ("mark <first> <last>", frame numbers) and
//     the time it took ("pictures <n> seconds <t>").
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>

#include "audio_encoder.h"
#include "recording_scan.h"
#include "station_stream.h"
#include "system_encoder.h"
#include "vidcodec_api.h"
#include "video_defaults.h"

namespace {

int Record(const char* path, double seconds, int width, int height) {
  kiv::spots::test::StationStream st;
  st.seconds = seconds;
  st.width = width;
  st.height = height;
  kiv::muxpress::SystemEncoderSetup setup;
  setup.mpeg_type = 2;
  kiv::video::FillDefaults(setup.video, 2, 1);
  setup.video.encoded_width = width;
  setup.video.encoded_height = height;
  kiv::audio::FillDefaults(setup.audio, 2);
  setup.output.path = path;
  setup.output.write_index = false;
  kiv::muxpress::VideoInput v{true, width, height, VID_FOURCC('Y', 'U', 'Y', '2'), width * 2, false, 400000};
  kiv::muxpress::AudioInput a{true, st.rate, 2};
  kiv::muxpress::SystemEncoder enc;
  std::string why;
  if (!enc.Start(setup, v, a, &why)) {
    fprintf(stderr, "record: %s\n", why.c_str());
    return 1;
  }
  bool ok = true;
  kiv::spots::test::PlayStation(
      st, [&](const uint8_t* p, int, int64_t t, int64_t) { ok = ok && enc.PutVideo(p, size_t(width) * height * 2, true, t); },
      [&](const int16_t* pcm, int n, int64_t t) {
        ok = ok && enc.PutAudio(reinterpret_cast<const uint8_t*>(pcm), size_t(n) * 4, true, t);
      });
  if (!enc.Finish(false) || !ok) {
    fprintf(stderr, "record: %s\n", enc.error().c_str());
    return 1;
  }
  return 0;
}

int Scan(const char* path) {
  const auto t0 = std::chrono::steady_clock::now();
  const kiv::spots::ScanResult r = kiv::spots::ScanRecording(path, kiv::spots::DetectorOptions());
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!r.ok) {
    fprintf(stderr, "scan: %s\n", r.error.c_str());
    return 1;
  }
  for (const auto& b : r.blocks) printf("mark %lld %lld\n", (long long)b.first, (long long)b.last);
  printf("pictures %lld seconds %.3f\n", (long long)r.pictures, secs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && !strcmp(argv[1], "record")) return Record(argv[2], atof(argv[3]), atoi(argv[4]), atoi(argv[5]));
  if (argc == 3 && !strcmp(argv[1], "scan")) return Scan(argv[2]);
  fprintf(stderr, "usage: %s record <file> <seconds> <width> <height> | scan <file>\n", argv[0]);
  return 2;
}
