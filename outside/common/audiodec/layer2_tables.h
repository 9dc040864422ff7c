// Layer II bit allocation tables and quantisation classes (ISO 11172-3,
// tables B.2a-d and B.4).
#ifndef KIV_AUDIODEC_LAYER2_TABLES_H
#define KIV_AUDIODEC_LAYER2_TABLES_H

#include <stdint.h>

namespace kiv::audio {

struct QuantClass {
  uint32_t levels;  // quantisation steps
  uint8_t bits;     // bits per codeword (for grouped classes: per group of three)
  bool grouped;     // three samples in one codeword
};

// Classes 0..16: 3, 5, 7, 9, 15, 31, ... 65535 steps.
extern const QuantClass kQuantClasses[17];

struct AllocTable {
  int sblimit;
  // Per subband: bits of the allocation field, and the row of class indices
  // (index 0 of a row means "no allocation" and is unused).
  const uint8_t* nbal;
  const int8_t (*rows)[16];
  const uint8_t* row_of;  // row index per subband
};

// Table for a stream: by sample rate (Hz) and bit rate per channel (kbit/s).
const AllocTable& SelectAllocTable(uint32_t sample_rate, uint32_t kbps_per_channel);

}  // namespace kiv::audio

#endif
