/*
 * Answers the audio filter's format questions by plain calculation and table lookup, without any
 * state.
 */
#include "audio_formats.h"

#include "mpeg_tables.h"

uint32_t AudioBitRate(int32_t layer, int32_t index) {
  if (index < kiv::mpeg::kAudioFirstRateIndex || index > kiv::mpeg::kAudioLastRateIndex) return 224000;
  return kiv::mpeg::AudioBitRate(layer == kiv::mpeg::kLayerI ? kiv::mpeg::kLayerI : kiv::mpeg::kLayerII, index);
}

uint32_t FrequencyBit(uint32_t rate) {
  switch (rate) {
    case 32000: return 1;
    case 44100: return 2;
    case 48000: return 4;
    default: return 0;
  }
}

int64_t AudioFrameDuration(int32_t layer, uint32_t sample_rate) {
  const int64_t samples = kiv::mpeg::AudioFrameSamples(layer);
  // Multiplying first keeps the precision: 1152 samples at 48000 Hz give 240000 units (24 ms), at
  // 44100 Hz 261224, rounded down.
  return samples * 10000000 / static_cast<int64_t>(sample_rate);
}
