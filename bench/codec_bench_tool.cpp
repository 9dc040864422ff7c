// Command-line driver for the codec benchmark (bench/codec_bench.sh): encodes
// raw input with Vidcodec / Audcodec through their C entries and measures
// the SNR of decoded audio. Built by the script with optimisation, outside
// the test builds.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audcodec_api.h"
#include "file_sink.h"
#include "vidcodec_api.h"
#include "video_encoder.h"

namespace {

using kiv::bench::FileSink;
using kiv::bench::ReadAll;

// A steady clock, so setting the system time during a run cannot distort a difference of two
// readings.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Through the encoder core rather than the C entries, for its thread count.
int Video(int argc, char** argv) {
  // Nine counts the program name and the mode word: argv[8], the output, is the last required
  // argument, while level and "vbr" are optional.
  if (argc < 9) return 2;
  const char* in = argv[2];
  int w = atoi(argv[3]), h = atoi(argv[4]), type = atoi(argv[5]), gop = atoi(argv[7]);
  double rate = atof(argv[6]);
  VideoEncoderSettings s;
  // Defaults come first because they fill the record; the assignments below then replace single
  // fields.
  vidcodec_defaults(&s, type, 1);
  s.source_width = w;
  s.source_height = h;
  s.bit_rate = rate;
  s.gop_size = gop;
  s.progressive_frame = 1;  // the benchmark input is progressive
  if (argc > 9) vidcodec_performance(&s, 0, atoi(argv[9]), 0);
  if (argc > 10 && !strcmp(argv[10], "vbr")) {  // variable rate at the same average, peak 1.5 x
    // A rate argument of 6000 gives an average of 6000 and a peak of 9000.
    s.rate_mode = 0;
    s.avg_bit_rate = rate;
    s.max_bit_rate = rate * 1.5;
  }
  kiv::video::EncoderConfig cfg;
  if (!kiv::video::ConfigFromSettings(s, cfg, nullptr)) return 1;
  const char* threads = getenv("KIV_BENCH_THREADS");  // 0 or unset: one per processor
  cfg.threads = threads ? atoi(threads) : 0;
  kiv::video::Encoder enc(cfg);
  FILE* out = fopen(argv[8], "wb");
  FileSink sink(out);
  if (enc.Start(&sink.bs, 0) != VID_OK) return 1;
  FILE* f = fopen(in, "rb");
  // One 4:2:0 picture is a full luma plane and two quarter-size chroma planes: 704x576 takes
  // 405,504 + 202,752 = 608,256 bytes.
  std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3 / 2);
  int frames = 0;
  // Encoder start-up is left out of the time, but reading the input and the final flush in Finish
  // are in it.
  double t0 = Now();
  // A partial picture at the end of the input fails the size test and ends the loop without being
  // encoded.
  while (fread(frame.data(), 1, frame.size(), f) == frame.size()) {
    const kiv::video::SourceFrame sf{frame.data(), w, w, h, VID_FOURCC('I', '4', '2', '0')};
    if (enc.PutFrame(sf, 0) != VID_OK) return 1;
    ++frames;
  }
  enc.Finish(false);
  double t = Now() - t0;
  fclose(f);
  fclose(out);
  printf("%.1f\n", frames / t);
  return 0;
}

int Audio(int argc, char** argv) {
  if (argc < 7) return 2;
  int rate = atoi(argv[3]), channels = atoi(argv[4]), index = atoi(argv[5]);
  AudioEncoderSettings s;
  audcodec_defaults(&s, 0);
  s.bitrate_index = index;
  s.mode = channels == 1 ? 3 : 0;
  AudEncoder* enc = audcodec_create(nullptr, &s, 0, 0, rate);
  if (!enc) return 1;
  std::vector<uint8_t> pcm = ReadAll(argv[2]);
  FILE* out = fopen(argv[6], "wb");
  FileSink sink(out);
  audcodec_start(enc, &sink.bs);
  double t0 = Now();
  // 2304 samples of 16 bits per channel, which is two Layer II frames of 1152; stereo makes it
  // 9216 bytes.
  const size_t piece = 4608 * channels;
  for (size_t off = 0; off < pcm.size(); off += piece) {
    size_t n = std::min(piece, pcm.size() - off);
    // Cuts a ragged end down to whole samples of all channels. In stereo the unit is 4 bytes, so a
    // last piece of 4611 is passed as 4608.
    n -= n % (2 * channels);
    audcodec_put(enc, pcm.data() + off, static_cast<int32_t>(n));
  }
  audcodec_finish(enc, 0);
  double t = Now() - t0;
  audcodec_free(enc);
  fclose(out);
  // Two bytes per sample: 19,200,000 bytes of 48 kHz stereo last 100 s, and encoding them in 2 s
  // prints 50.0.
  double seconds = pcm.size() / (2.0 * channels * rate);
  printf("%.1f\n", seconds / t);  // times real time
  return 0;
}

// A codec delays its output, so this first finds the shift at which the decoded sound fits the
// reference best, then compares the two at that shift.
int Snr(int argc, char** argv) {
  if (argc < 5) return 2;
  std::vector<uint8_t> a8 = ReadAll(argv[2]), b8 = ReadAll(argv[3]);
  int ch = atoi(argv[4]);
  const int16_t* a = reinterpret_cast<const int16_t*>(a8.data());
  const int16_t* b = reinterpret_cast<const int16_t*>(b8.data());
  long na = static_cast<long>(a8.size() / 2 / ch), nb = static_cast<long>(b8.size() / 2 / ch);
  int best = 0;
  double best_err = 1e300;
  // Tries each delay from 0 to 2000 samples. To keep 2001 passes cheap it looks at the first
  // channel and every 13th sample; 4096 samples at either end of the reference stay out.
  for (int d = 0; d <= 2000; ++d) {
    double err = 0;
    for (long i = 4096; i < na - 4096 && i + d < nb; i += 13) {
      double e = a[i * ch] - b[(i + d) * ch];
      err += e * e;
    }
    if (err < best_err) {
      best_err = err;
      best = d;
    }
  }
  double sig = 0, err = 0;
  // The final measure takes every sample of every channel, with a smaller margin of 2048 at the
  // ends.
  for (long i = 2048; i < na - 2048 && i + best < nb; ++i)
    for (int c = 0; c < ch; ++c) {
      double x = a[i * ch + c], y = b[(i + best) * ch + c];
      sig += x * x;
      err += (x - y) * (x - y);
    }
  // Energy ratio in decibels: a signal with 1000 times the energy of the error prints 30.00.
  printf("%.2f\n", 10 * std::log10(sig / err));
  return 0;
}

}  // namespace

// Mean luma PSNR of two raw 4:2:0 files, frame by frame.
int Psnr(int argc, char** argv) {
  if (argc < 6) return 2;
  std::vector<uint8_t> a = ReadAll(argv[2]), b = ReadAll(argv[3]);
  const size_t w = atoi(argv[4]), h = atoi(argv[5]), frame = w * h * 3 / 2;
  // Whole frames of the shorter file; whatever lies beyond them is ignored.
  size_t n = std::min(a.size(), b.size()) / frame;
  double sum = 0;
  for (size_t f = 0; f < n; ++f) {
    double se = 0;
    // Stops after the luma plane; the chroma bytes count only in the stride from frame to frame.
    for (size_t i = 0; i < w * h; ++i) {
      double d = double(a[f * frame + i]) - b[f * frame + i];
      se += d * d;
    }
    // An identical frame has no error to divide by and enters the mean as 99 dB. A mean squared
    // error of 1 gives 48.13 dB.
    sum += se ? 10 * std::log10(255.0 * 255.0 * w * h / se) : 99;
  }
  printf("%.2f (%zu frames)\n", n ? sum / n : 0, n);
  return 0;
}

// Each mode checks its own argument count and returns 2 without a message; the usage text appears
// for a missing or unknown mode.
int main(int argc, char** argv) {
  if (argc > 1 && !strcmp(argv[1], "psnr")) return Psnr(argc, argv);
  if (argc > 1 && !strcmp(argv[1], "video")) return Video(argc, argv);
  if (argc > 1 && !strcmp(argv[1], "audio")) return Audio(argc, argv);
  if (argc > 1 && !strcmp(argv[1], "snr")) return Snr(argc, argv);
  fprintf(stderr,
          "usage: %s video in.yuv width height type bitrate gop out.m2v [level [vbr]]\n"
          "       %s audio in.raw rate channels bitrate_index out.mp2\n"
          "       %s snr reference.raw decoded.raw channels\n"
          "       %s psnr reference.yuv decoded.yuv width height\n",
          argv[0], argv[0], argv[0], argv[0]);
  return 2;
}
