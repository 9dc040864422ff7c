// The audio encoder's fast routines against the plain products they
// replace, on random and extreme input, and the psychoacoustic model's
// verdicts on tones, noise and silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio_fft.h"
#include "audio_filterbank.h"
#include "audio_psymodel.h"
#include "audio_tables.h"
#include "bitwriter.h"

namespace kiv::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;

// x: history (480) + 32 * slots samples. The textbook form: window the 512
// newest samples, sum the 8 periods, multiply by the 32 x 64 cosine matrix.
void DirectSubbands(const std::vector<float>& x, int slots, double (*out)[36]) {
  for (int s = 0; s < slots; ++s) {
    const int newest = kFilterHistory + 32 * s + 31;
    double y[64];
    for (int i = 0; i < 64; ++i) {
      y[i] = 0;
      for (int j = 0; j < 8; ++j) y[i] += kAnalysisWindow[i + 64 * j] * x[static_cast<size_t>(newest - i - 64 * j)];
    }
    for (int k = 0; k < 32; ++k) {
      double v = 0;
      for (int i = 0; i < 64; ++i) v += std::cos((2 * k + 1) * (i - 16) * kPi / 64.0) * y[i];
      out[k][s] = v;
    }
  }
}

std::vector<float> Input(const char* kind, int n) {
  std::vector<float> x(static_cast<size_t>(n));
  uint32_t seed = 99;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    const std::string k = kind;
    float v = 0;
    if (k == "random") v = noise;
    else if (k == "full scale alternating") v = (i & 1) ? 1.0f : -1.0f;
    else if (k == "impulse") v = i == 700 ? 1.0f : 0.0f;
    else if (k == "high sine") v = 0.99f * static_cast<float>(std::sin(i * 2.9));
    else if (k == "tiny") v = noise * 3e-5f;
    x[static_cast<size_t>(i)] = v;
  }
  return x;
}

TEST(AudioFilterBank, FastMatrixingMatchesTheDirectProduct) {
  const int slots = 36;
  for (const char* kind : {"random", "full scale alternating", "impulse", "high sine", "tiny"}) {
    const std::vector<float> x = Input(kind, kFilterHistory + 32 * slots);
    static float fast[32][36];
    static double direct[32][36];
    AnalyzeSubbands(x.data() + kFilterHistory, slots, fast);
    DirectSubbands(x, slots, direct);
    double worst = 0, scale = 1e-9;
    for (int sb = 0; sb < 32; ++sb)
      for (int t = 0; t < slots; ++t) {
        worst = std::max(worst, std::fabs(fast[sb][t] - direct[sb][t]));
        scale = std::max(scale, std::fabs(direct[sb][t]));
      }
    EXPECT_LT(worst, 2e-6 * std::max(1.0, scale)) << kind;
    EXPECT_GT(scale, 1e-6) << kind;  // the input reached the subbands
  }
}

TEST(AudioFilterBank, Dct32MatchesTheCosineSum) {
  std::vector<float> z = Input("random", 32);
  float fast[32];
  Dct32(z.data(), fast);
  for (int k = 0; k < 32; ++k) {
    double v = 0;
    for (int m = 0; m < 32; ++m) v += z[static_cast<size_t>(m)] * std::cos((2 * k + 1) * m * kPi / 64.0);
    EXPECT_NEAR(fast[k], v, 1e-5) << k;
  }
}

TEST(AudioPowerSpectrum, MatchesTheDiscreteTransformOfTheWindowedBlock) {
  for (int n : {512, 1024}) {
    for (const char* kind : {"random", "high sine", "impulse"}) {
      std::vector<float> x = Input(kind, n);
      PowerSpectrum fft(n);
      std::vector<float> power(static_cast<size_t>(n / 2 + 1));
      fft.Compute(x.data(), power.data());
      double peak = 0;
      std::vector<double> ref(static_cast<size_t>(n / 2 + 1));
      for (int k = 0; k <= n / 2; ++k) {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
          const double w = 0.5 - 0.5 * std::cos(2 * kPi * (i + 0.5) / n);
          re += w * x[static_cast<size_t>(i)] * std::cos(2 * kPi * k * i / n);
          im -= w * x[static_cast<size_t>(i)] * std::sin(2 * kPi * k * i / n);
        }
        ref[static_cast<size_t>(k)] = re * re + im * im;
        peak = std::max(peak, ref[static_cast<size_t>(k)]);
      }
      for (int k = 0; k <= n / 2; ++k)
        ASSERT_NEAR(power[static_cast<size_t>(k)], ref[static_cast<size_t>(k)], 1e-4 * peak) << n << " " << kind << " line " << k;
    }
  }
}

// SMRs of the model for 1024 samples of x at 48 kHz, 192 kbit/s per channel.
std::vector<float> Smr(const std::vector<float>& x) {
  PsychoModel model(48000, 1024, 192000);
  float scf[32];
  for (float& s : scf) s = 0;  // the spectrum alone decides
  std::vector<float> smr(32);
  model.SignalToMask(x.data(), scf, smr.data());
  return smr;
}

TEST(AudioPsychoModel, ToneNeedsMoreBitsThanNoiseOfTheSamePowerAndSilenceNone) {
  const int n = 1024;
  // Subband 4 is 3000-3750 Hz at 48 kHz.
  std::vector<float> tone(n), noise(n), silence(n, 0.0f);
  uint32_t seed = 5;
  double tone_power = 0, noise_power = 0;
  std::vector<double> raw(n);
  for (int i = 0; i < n; ++i) {
    tone[static_cast<size_t>(i)] = 0.25f * static_cast<float>(std::sin(2 * kPi * 3375.0 * i / 48000.0));
    tone_power += double(tone[static_cast<size_t>(i)]) * tone[static_cast<size_t>(i)];
  }
  // Narrow-band noise: components with random phases between the lines of
  // subband 4, none standing out as a peak.
  std::vector<double> phase(16);
  for (int j = 0; j < 16; ++j) {
    seed = seed * 1664525u + 1013904223u;
    phase[static_cast<size_t>(j)] = (seed >> 8) / 16777216.0 * 2 * kPi;
  }
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (int j = 0; j < 16; ++j) v += std::sin(2 * kPi * (64 + j + 0.37 * j) * i / n + phase[static_cast<size_t>(j)]);
    raw[static_cast<size_t>(i)] = v;
    noise_power += v * v;
  }
  for (int i = 0; i < n; ++i) noise[static_cast<size_t>(i)] = static_cast<float>(raw[static_cast<size_t>(i)] * std::sqrt(tone_power / noise_power));

  const std::vector<float> t = Smr(tone), z = Smr(noise), q = Smr(silence);
  // A tone masks little: far more bits than for noise of the same power.
  EXPECT_GT(t[4], z[4] + 10) << t[4] << " against " << z[4];
  EXPECT_GT(t[4], 40);
  // Bands far from the tone hold nothing worth bits.
  EXPECT_LT(t[20], 0);
  for (int sb = 0; sb < 32; ++sb) EXPECT_LT(q[sb], 0) << sb;
}

// The frames' bit writer, which packs a byte at a time, against bits
// written one by one, over fields of every width 0-32 (values wider than
// their field keep only their low bits).
TEST(AudioFrameBits, BitWriterMatchesBitByBitPacking) {
  kiv::BitWriter bw;
  std::vector<uint8_t> expected;
  uint32_t acc = 0;
  int fill = 0;
  uint32_t seed = 3;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int n = static_cast<int>(seed >> 27) + (i % 7 == 0 ? 1 : 0);  // 0-32
    seed = seed * 1664525u + 1013904223u;
    const uint32_t value = seed ^ (seed << 7);
    bw.Put(value, n);
    for (int b = n - 1; b >= 0; --b) {
      acc = (acc << 1) | ((value >> b) & 1u);
      if (++fill == 8) {
        expected.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        fill = 0;
      }
    }
    ASSERT_EQ(bw.BitCount(), expected.size() * 8 + static_cast<uint64_t>(fill)) << i;
  }
  bw.AlignZero();
  if (fill) expected.push_back(static_cast<uint8_t>(acc << (8 - fill)));
  EXPECT_EQ(bw.Bytes(), expected);
}

}  // namespace
}  // namespace kiv::audio
