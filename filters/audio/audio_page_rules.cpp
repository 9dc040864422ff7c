#include "audio_page_rules.h"

#include <stddef.h>

#include "mpeg_tables.h"

namespace {

// The indexes offered, per layer and channel count.
constexpr int kLayer1Mono[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kLayer1Stereo[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kLayer2Mono[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kLayer2Stereo[] = {4, 6, 7, 8, 9, 10, 11, 12, 13, 14};

template <size_t N>
std::vector<AudioBitRateChoice> Choices(const int (&indexes)[N], int layer) {
  const uint16_t* kbps = kiv::mpeg::kAudioKbps[0][layer - 1];
  std::vector<AudioBitRateChoice> out;
  for (int i : indexes) out.push_back({kbps[i], i});
  return out;
}

}  // namespace

std::vector<AudioBitRateChoice> AudioBitRateChoices(int layer, int channels) {
  bool mono = channels == 1;
  if (layer == kiv::mpeg::kLayerI)
    return mono ? Choices(kLayer1Mono, kiv::mpeg::kLayerI) : Choices(kLayer1Stereo, kiv::mpeg::kLayerI);
  return mono ? Choices(kLayer2Mono, kiv::mpeg::kLayerII) : Choices(kLayer2Stereo, kiv::mpeg::kLayerII);
}

int AudioBitRatePosition(const std::vector<AudioBitRateChoice>& choices, int index) {
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].index == index) return static_cast<int>(i);
  return -1;
}

long FrequencyMask(bool hz32000, bool hz44100, bool hz48000) {
  return 4 * (hz48000 ? 1 : 0) + 2 * (hz44100 ? 1 : 0) + (hz32000 ? 1 : 0);
}

AudioEnabling AudioPageEnabling(bool input_connected, bool running, int channels, long override_value) {
  if (override_value == 1) return {true, true, true};
  if (override_value == 2) return {false, false, false};
  AudioEnabling e;
  e.main = input_connected && !running;
  e.mono = e.main && channels == 1;
  e.frequencies = !input_connected;
  return e;
}
