// The audio encoder's format rules: MPEG-1 audio bit rates, accepted input
// rates and the duration of one audio frame. Portable.
#ifndef KIV_FILTERS_AUDIO_FORMATS_H
#define KIV_FILTERS_AUDIO_FORMATS_H

#include <stdint.h>

// Bits per second for a layer and bit-rate index (ISO/IEC 11172-3). Any layer
// other than 1 uses the Layer II column; an index outside 1-14 gives 224000.
uint32_t AudioBitRate(int32_t layer, int32_t index);
// Bit of the frequency mask for a sample rate (bit 0 32000, bit 1 44100,
// bit 2 48000), or 0 for any other rate.
uint32_t FrequencyBit(uint32_t sample_rate);
// Duration of one audio frame in 100-ns units: 384 samples for Layer I,
// 1152 for every other layer, at the sample rate (which must not be 0).
int64_t AudioFrameDuration(int32_t layer, uint32_t sample_rate);

#endif
