/*
 * Settles the tone, the noise level and whether there are breaks once per call, then computes each
 * sample from its index since the start of the stream. The tone's phase and the break schedule
 * need no state between calls; only the noise generator carries its state on in noise_.
 */
#include "sound.h"

#include <math.h>

#include "programme.h"
#include "reception.h"

namespace card {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kAmplitude = 16384.0;

}  // namespace

bool SoundGenerator::Render(AudioInput input, uint32_t tuned_hz, uint32_t rate, int channels, uint64_t first,
                            size_t frames, int16_t* out) {
  // A null buffer is accepted when no frames are asked for.
  if (rate == 0 || (channels != 1 && channels != 2) || (!out && frames)) return false;
  uint32_t tone = 0;
  int noise = 0;  // amplitude of the noise, 0 ... 255
  bool ads = false;
  switch (input) {
    case AudioInput::kNone: break;
    case AudioInput::kLine: tone = kLineToneHz; break;
    case AudioInput::kTuner: {
      Reception r = Receive(tuned_hz);
      if (!r.horizontal_lock) {
        noise = 255;
      } else {
        tone = r.station->tone_hz;
        noise = r.noise;
        ads = r.station->has_ads;
      }
      break;
    }
  }
  for (size_t i = 0; i < frames; ++i) {
    uint64_t k = first + i;
    double v = 0;
    uint32_t f = tone;
    if (ads && f) {
      int64_t t = static_cast<int64_t>(k * static_cast<uint64_t>(kSecond) / rate);
      Segment seg = SegmentAt(t);
      // In the block the time is cut into eighths of a second and only the odd ones sound, which
      // makes the four beeps a second.
      if (seg == Segment::kSeparator) f = 0;
      else if (seg == Segment::kAdvert) f = ((t / (kSecond / 8)) & 1) ? kAdvertToneHz : 0;
    }
    if (f) {
      // The phase from the index, reduced first so that it stays exact.
      uint64_t phase = (k * f) % rate;
      // The tone gives way as noise grows: at noise 120 it keeps 195/255 of its amplitude.
      v = sin(kTwoPi * static_cast<double>(phase) / rate) * kAmplitude * (255 - noise / 2) / 255;
    }
    if (noise) {
      // A xorshift step: zero would map to zero for ever, so noise_ must start from a nonzero
      // value.
      noise_ ^= noise_ << 13;
      noise_ ^= noise_ >> 17;
      noise_ ^= noise_ << 5;
      // Centres the 16-bit value on zero and scales it to at most 16384 either way at noise 255.
      v += (static_cast<int>(noise_ & 0xFFFF) - 32768) * (noise / 255.0) * 0.5;
    }
    long s = lround(v);
    int16_t sample = static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
    for (int c = 0; c < channels; ++c) *out++ = sample;
  }
  return true;
}

}  // namespace card
