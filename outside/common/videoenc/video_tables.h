// Standard tables of MPEG-1 / MPEG-2 video coding (data in video_tables.cpp).
#ifndef KIV_VIDEOENC_TABLES_H
#define KIV_VIDEOENC_TABLES_H

#include <cstdint>

#include "mpeg_tables.h"
#include "mpeg_video_tables.h"

namespace kiv::video {

struct Vlc {
  uint16_t code;
  uint8_t length;
};

// macroblock_address_increment 1-33 (index = increment); escape adds 33.
extern const Vlc kAddressIncrement[34];
extern const Vlc kAddressEscape;

// coded_block_pattern 0-63 (0 only in MPEG-2).
extern const Vlc kCodedBlockPattern[64];

// motion_code 0-16 without the sign bit (the sign follows for non-zero codes).
extern const Vlc kMotionCode[17];

// dct_dc_size for luminance and chrominance, size 0-11.
extern const Vlc kDcSizeLuma[12];
extern const Vlc kDcSizeChroma[12];

// DCT coefficient table zero: (run, level) pairs with a short code; the sign
// bit follows. Pairs not listed are sent with the escape code.
struct RunLevelVlc {
  uint8_t run;
  uint8_t level;
  Vlc vlc;
};
extern const RunLevelVlc kRunLevel[];
extern const int kRunLevelCount;
// Lookup: code for (run, level) or length 0 when it must be escaped.
Vlc RunLevelCode(int run, int level);
extern const Vlc kEndOfBlock;  // '10'
extern const Vlc kEscape;      // '0000 01'

// Macroblock type codes by picture type (see macroblock.h for the flags).
struct MbTypeVlc {
  uint8_t flags;
  Vlc vlc;
};
extern const MbTypeVlc kMbTypeI[];
extern const MbTypeVlc kMbTypeP[];
extern const MbTypeVlc kMbTypeB[];
extern const int kMbTypeICount, kMbTypePCount, kMbTypeBCount;

// Scan order: raster index of each scan position (zigzag).
inline constexpr const auto& kZigzag = ::kiv::kZigzagScan;
using ::kiv::kDefaultIntraMatrix;
using ::kiv::kDefaultNonIntraMatrix;

// Frame rate of each frame_rate_code 1-8 as numerator/denominator.
using ::kiv::mpeg::kFrameRates;

}  // namespace kiv::video

#endif
