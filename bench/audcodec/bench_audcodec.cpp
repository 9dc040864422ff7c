// The audio encoder's bench tool (run by bench/audcodec/run.sh):
//   bench_audcodec signal music|speech <seconds> <rate> <out.raw>
//     writes the test signals of the encoder tests, 16-bit stereo;
//   bench_audcodec encode <in.raw> <rate> <bitrate_index> <out.mp2>
//     encodes stereo Layer II through Audcodec's C entries;
//   bench_audcodec compare <reference.raw> <decoded.raw> <rate>
//     aligns the decoded sound to the reference and prints
//     "snr <dB> nmr <dB> flagged <percent>": the signal-to-noise ratio, the
//     mean noise-to-mask ratio over blocks and critical bands, and the share
//     of blocks where some band's noise is more than 1.5 dB above its mask.
// The masking figure uses its own simple model (Bark bands, a two-slope
// spreading, a fixed index of 10 dB, the threshold in quiet), independent
// of the encoder's model, so that encoders can be set side by side with it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "audcodec_api.h"
#include "audio_fixture.h"
#include "file_sink.h"

namespace {

using kiv::bench::FileSink;
using kiv::bench::ReadAll;

std::vector<int16_t> ReadPcm(const char* path) {
  std::vector<uint8_t> b = ReadAll(path);
  std::vector<int16_t> s(b.size() / 2);
  memcpy(s.data(), b.data(), s.size() * 2);
  return s;
}

// The tests' signals are made for a few seconds (the speech's pitch glide
// runs away over a minute): a 4 s piece is repeated.
int Signal(char** argv) {
  const bool music = !strcmp(argv[2], "music");
  const int rate = atoi(argv[4]);
  const double seconds = atof(argv[3]);
  std::vector<int16_t> piece =
      kiv::test::MakeSignal(music ? kiv::test::Signal::kMusic : kiv::test::Signal::kSpeech, rate, 2, 4.0);
  FILE* f = fopen(argv[5], "wb");
  if (!f) return 1;
  for (size_t left = size_t(seconds * rate) * 2; left;) {
    const size_t n = std::min(left, piece.size());
    fwrite(piece.data(), 2, n, f);
    left -= n;
  }
  return fclose(f) == 0 ? 0 : 1;
}

int Encode(char** argv) {
  AudioEncoderSettings s;
  audcodec_defaults(&s, 0);
  s.bitrate_index = atoi(argv[4]);
  AudEncoder* enc = audcodec_create(nullptr, &s, 0, 0, atoi(argv[3]));
  if (!enc) return 1;
  std::vector<uint8_t> pcm = ReadAll(argv[2]);
  FILE* out = fopen(argv[5], "wb");
  if (!out) return 1;
  FileSink sink(out);
  audcodec_start(enc, &sink.bs);
  const size_t piece = 4608 * 2;
  for (size_t off = 0; off < pcm.size(); off += piece) {
    size_t n = std::min(piece, pcm.size() - off);
    n -= n % 4;
    if (audcodec_put(enc, pcm.data() + off, static_cast<int32_t>(n)) != 0) return 1;
  }
  if (audcodec_finish(enc, 0) != 0) return 1;
  audcodec_free(enc);
  return fclose(out) == 0 ? 0 : 1;
}

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> t(1);
      for (size_t k = 0; k < len / 2; ++k, t *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

double BarkOf(double hz) { return 13 * atan(0.00076 * hz) + 3.5 * atan((hz / 7500) * (hz / 7500)); }

int Compare(char** argv) {
  const std::vector<int16_t> a = ReadPcm(argv[2]), b = ReadPcm(argv[3]);
  const int rate = atoi(argv[4]);
  int delay = 0;
  const double snr = kiv::test::AlignedSnr(a, b, 2, 2000, &delay);
  // Blocks of 1024 samples, hop 512, per channel; 25 critical bands.
  const int n = 1024, bands = 25;
  std::vector<int> band_of(n / 2 + 1);
  std::vector<double> quiet(bands, 1e300);
  for (int k = 0; k <= n / 2; ++k) {
    const double hz = double(k) * rate / n;
    band_of[size_t(k)] = std::min(bands - 1, int(BarkOf(hz)));
    const double f = std::max(hz, 20.0) / 1000;
    const double spl = 3.64 * pow(f, -0.8) - 6.5 * exp(-0.6 * (f - 3.3) * (f - 3.3)) + 1e-3 * pow(f, 4);
    quiet[size_t(band_of[size_t(k)])] = std::min(quiet[size_t(band_of[size_t(k)])], spl);
  }
  const long frames = std::min(long(a.size() / 2), long(b.size() / 2) - delay);
  // A full-scale sine reads 96 dB on its line after the Hann window.
  const double full = (n / 4.0) * (n / 4.0) * 32768.0 * 32768.0;
  double nmr_sum = 0;
  long blocks = 0, flagged = 0;
  std::vector<std::complex<double>> sx(n), nx(n);
  for (int ch = 0; ch < 2; ++ch)
    for (long start = 2048; start + n < frames - 2048; start += n / 2) {
      for (int i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * cos(2 * M_PI * (i + 0.5) / n);
        const double x = a[size_t(start + i) * 2 + size_t(ch)], y = b[size_t(start + i + delay) * 2 + size_t(ch)];
        sx[size_t(i)] = w * x;
        nx[size_t(i)] = w * (y - x);
      }
      Fft(sx);
      Fft(nx);
      std::vector<double> es(bands, 0), en(bands, 0);
      for (int k = 1; k <= n / 2; ++k) {
        es[size_t(band_of[size_t(k)])] += std::norm(sx[size_t(k)]);
        en[size_t(band_of[size_t(k)])] += std::norm(nx[size_t(k)]);
      }
      double ratio = 0, worst = -1e9;
      int used = 0;
      for (int t = 0; t < bands; ++t) {
        double mask = 0;
        for (int m = 0; m < bands; ++m) {
          const double dz = t - m;  // maskee above the masker: shallow slope
          const double db = dz >= 0 ? -10 * dz : 25 * dz;
          mask += es[size_t(m)] * pow(10, (db - 10) / 10);
        }
        mask = std::max(mask, full * pow(10, (quiet[size_t(t)] - 96) / 10));
        if (es[size_t(t)] <= 0 && en[size_t(t)] <= 0) continue;
        const double r = en[size_t(t)] / mask;
        ratio += r;
        worst = std::max(worst, 10 * log10(r + 1e-30));
        ++used;
      }
      if (!used) continue;
      nmr_sum += ratio / used;
      ++blocks;
      if (worst > 1.5) ++flagged;  // as disturbed frames are counted, 1.5 dB over
    }
  printf("snr %.2f nmr %.2f flagged %.1f\n", snr, blocks ? 10 * log10(nmr_sum / blocks) : 0.0,
         blocks ? 100.0 * flagged / blocks : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && !strcmp(argv[1], "signal")) return Signal(argv);
  if (argc == 6 && !strcmp(argv[1], "encode")) return Encode(argv);
  if (argc == 5 && !strcmp(argv[1], "compare")) return Compare(argv);
  fprintf(stderr,
          "usage: %s signal music|speech <seconds> <rate> <out.raw>\n"
          "       %s encode <in.raw> <rate> <bitrate_index> <out.mp2>\n"
          "       %s compare <reference.raw> <decoded.raw> <rate>\n",
          argv[0], argv[0], argv[0]);
  return 2;
}
