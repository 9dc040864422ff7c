// The bit-rate range of each MPEG type (0 MPEG-1, 1 VCD, 2 MPEG-2, 3 SVCD,
// 4 DVD) that the video encoders' configuration interface reports
// (GetBitRateRange) and enforces (SetBitRate), in bits per second. Portable.
#ifndef KIV_ENCODER_BIT_RATES_H
#define KIV_ENCODER_BIT_RATES_H

#include <stdint.h>

struct BitRateRange {
  uint32_t minimum, maximum, deflt;
};

// These lie inside what a sequence header can carry
// (kiv::mpeg::MaxHeaderBitRate, the codec's own check): they are the narrower
// limits of the product per type.
inline constexpr BitRateRange kEncoderBitRates[5] = {
    // minimum  maximum   default
    {192000, 14000000, 1875456},  // 0 MPEG-1
    {1140000, 1151929, 1150000},  // 1 VCD
    {192000, 14000000, 6668288},  // 2 MPEG-2
    {192000, 2600000, 2300000},   // 3 SVCD
    {192000, 9800000, 6000000},   // 4 DVD
};

// False for a type outside 0-4.
inline bool BitRateRangeForType(int type, BitRateRange* range) {
  if (type < 0 || type > 4) return false;
  *range = kEncoderBitRates[type];
  return true;
}

#endif
