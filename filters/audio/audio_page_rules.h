// The rules of the audio encoder's property page that need no window: the
// bit rates offered for a layer and channel count, the frequency mask the
// check boxes make, and which controls are enabled. Portable.
#ifndef KIV_FILTERS_AUDIO_PAGE_RULES_H
#define KIV_FILTERS_AUDIO_PAGE_RULES_H

#include <vector>

// One entry of the bit-rate combo box: kbps shown, MPEG-1 bit-rate index stored.
struct AudioBitRateChoice {
  int kbps;
  int index;
};
// The bit rates offered for layer 1 or 2 (any other layer: Layer II) and the
// input's channel count (1 mono, otherwise stereo).
std::vector<AudioBitRateChoice> AudioBitRateChoices(int layer, int channels);
// Position of index in choices, -1 when it is not offered.
int AudioBitRatePosition(const std::vector<AudioBitRateChoice>& choices, int index);

// Frequency mask bits: 32000 Hz bit 0, 44100 Hz bit 1, 48000 Hz bit 2.
long FrequencyMask(bool hz32000, bool hz44100, bool hz48000);

struct AudioEnabling {
  bool main;         // mode, layer, CRC and bit-rate controls
  bool mono;         // "Mono" (also needs main)
  bool frequencies;  // the three frequency check boxes
};
// override_value: parameter 80 (1 enables everything, 2 disables everything);
// channels: the connected input's channel count, 0 when unknown.
AudioEnabling AudioPageEnabling(bool input_connected, bool running, int channels, long override_value);

#endif
