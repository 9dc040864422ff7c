// The card's sound: tones per station, continuity, silence and noise.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "programme.h"
#include "sound.h"

namespace card {
namespace {

// Frequency from the upward zero crossings of channel 0.
double Frequency(const std::vector<int16_t>& s, int channels, uint32_t rate) {
  // A sine crosses upwards once per cycle, so crossings divided by the duration give its
  // frequency; silence gives 0.
  int crossings = 0;
  for (size_t i = channels; i < s.size(); i += channels)
    if (s[i - channels] < 0 && s[i] >= 0) ++crossings;
  return crossings * static_cast<double>(rate) / (s.size() / channels);
}

// A steady sine of amplitude 16384 gives 16384 / sqrt(2), about 11585.
double Rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return sqrt(sum / s.size());
}

// Each call uses a new generator, so nothing but the index first links one buffer to another.
std::vector<int16_t> Render(AudioInput in, uint32_t hz, uint32_t rate, int ch, uint64_t first, size_t frames) {
  SoundGenerator g;
  std::vector<int16_t> s(frames * ch);
  EXPECT_TRUE(g.Render(in, hz, rate, ch, first, frames, s.data()));
  return s;
}

TEST(Sound, TonesOfSourcesAtEveryRate) {
  struct Case {
    const char* label;
    AudioInput in;
    uint32_t hz;
    double tone;
  } cases[] = {
      {"station TEST CARD", AudioInput::kTuner, 471250000, 1000},
      {"station KIV TWO", AudioInput::kTuner, 203250000, 660},
      {"line input", AudioInput::kLine, 0, kLineToneHz},
      {"line input ignores the tuner", AudioInput::kLine, 471250000, kLineToneHz},
  };
  for (uint32_t rate : {32000u, 44100u, 48000u})
    for (const Case& c : cases) {
      // As many frames as the rate make one second, so the count of crossings is the frequency
      // itself.
      std::vector<int16_t> s = Render(c.in, c.hz, rate, 2, 0, rate);
      EXPECT_NEAR(Frequency(s, 2, rate), c.tone, 2) << c.label << " " << rate;
      EXPECT_NEAR(Rms(s), 16384 / sqrt(2.0), 200) << c.label << " " << rate;
      for (size_t i = 0; i < s.size(); i += 2) ASSERT_EQ(s[i], s[i + 1]) << "both channels carry the sound";
    }
}

// The first part covers samples 1000 to 2233 and the second starts at 2234. Joined, they must
// equal the buffer made in one go, with no jump in phase.
TEST(Sound, ContinuousAcrossBuffers) {
  std::vector<int16_t> whole = Render(AudioInput::kTuner, 471250000, 44100, 1, 1000, 3000);
  std::vector<int16_t> a = Render(AudioInput::kTuner, 471250000, 44100, 1, 1000, 1234);
  std::vector<int16_t> b = Render(AudioInput::kTuner, 471250000, 44100, 1, 2234, 3000 - 1234);
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, whole);
}

TEST(Sound, SilenceAndNoise) {
  EXPECT_EQ(Rms(Render(AudioInput::kNone, 471250000, 48000, 2, 0, 4800)), 0);
  std::vector<int16_t> noise = Render(AudioInput::kTuner, 300000000, 48000, 1, 0, 48000);
  EXPECT_GT(Rms(noise), 3000);
  EXPECT_GT(Frequency(noise, 1, 48000), 5000) << "noise, not a tone";
  // A detuned station: its tone is still there, under noise.
  std::vector<int16_t> detuned = Render(AudioInput::kTuner, 471250000 - 1500000, 48000, 1, 0, 48000);
  // 1.5 MHz off the carrier, Receive gives noise 60 + 60 * 500000 / 1500000 = 80.
  EXPECT_GT(Rms(detuned), 3000);
}

TEST(Sound, BreaksOfTheStationWithAdverts) {
  const uint32_t rate = 32000, hz = 175250000;
  // Turns a stream time into a sample index: 25 s at 32000 Hz is sample 800000.
  auto at = [&](int64_t t, size_t frames) {
    return Render(AudioInput::kTuner, hz, rate, 1, static_cast<uint64_t>(t * rate / kSecond), frames);
  };
  EXPECT_NEAR(Frequency(at(5 * kSecond, rate), 1, rate), 440, 2);
  // A quarter of a second from 20.05 s ends at 20.3 s, still inside the separator; a longer buffer
  // could reach the block.
  EXPECT_EQ(Rms(at(20050 * kSecond / 1000, rate / 4)), 0) << "separator";
  // This second holds four sounding eighths of 150 cycles each, so about 600 crossings are
  // counted.
  std::vector<int16_t> ad = at(25 * kSecond, rate);
  // Beeping: the advertisement tone half of the time.
  EXPECT_NEAR(Frequency(ad, 1, rate), kAdvertToneHz / 2.0, 10);
  // 35.5 s to 35.75 s lies within the second separator, 35.48 s to 35.96 s.
  EXPECT_EQ(Rms(at(35500 * kSecond / 1000, rate / 4)), 0) << "second separator";
  EXPECT_NEAR(Frequency(at(40 * kSecond, rate), 1, rate), 440, 2);
}

// Each refused call has one bad argument; the last call shows that a null buffer is fine for zero
// frames.
TEST(Sound, RefusesBadArguments) {
  SoundGenerator g;
  int16_t buf[8] = {};
  EXPECT_FALSE(g.Render(AudioInput::kLine, 0, 0, 2, 0, 4, buf));
  EXPECT_FALSE(g.Render(AudioInput::kLine, 0, 48000, 3, 0, 1, buf));
  EXPECT_FALSE(g.Render(AudioInput::kLine, 0, 48000, 2, 0, 4, nullptr));
  EXPECT_TRUE(g.Render(AudioInput::kLine, 0, 48000, 2, 0, 0, nullptr));
}

}  // namespace
}  // namespace card
