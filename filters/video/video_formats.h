// The video encoder's format rules: frame rates and their MPEG codes, the
// MPEG type and video mode an input implies, the sizes each type accepts,
// the input FourCCs, and the bit-rate range of each MPEG type. Portable.
//
// MPEG type: 0 MPEG-1, 1 VCD, 2 MPEG-2, 3 SVCD, 4 DVD. Video mode: 0 NTSC, 1 PAL.
#ifndef KIV_FILTERS_VIDEO_FORMATS_H
#define KIV_FILTERS_VIDEO_FORMATS_H

#include <stdint.h>

#include "encoder_bit_rates.h"

// FourCC with the first character in the low byte.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// MPEG frame-rate code for frames per second: the first row of the table
// whose limit the rate is below; 0 for 65 and above.
int FrameRateCode(double rate);
// Frames per second of an MPEG frame-rate code (1-8); 25 for any other code.
double RateForCode(int code);
// The rate assumed when the input gives no frame duration: 30000/1001 for
// 200, 240 and 480 lines, else 25.
double DefaultRate(int height);
// 0 (NTSC) for codes 1, 4, 5, 7, 8; else 1 (PAL).
int VideoModeForCode(int code);
// By the product width x height: VCD, SVCD and DVD sizes give their type;
// otherwise MPEG-2 above 288 lines, else MPEG-1.
int MpegTypeForSize(int width, int height);
// Whether the size suits the type in the mode (types 0 and 2 take any size).
bool SizeValidForType(int type, int mode, int width, int height);
// The FourCC to encode from a format block's compression code: "IYUV" ->
// "I420", "YUYV"/"YUNV" -> "YUY2", "UYNV"/"Y422" -> "UYVY"; "YUY2", "UYVY",
// "I420", "YV12" stay; 0 for every other code (not accepted).
uint32_t FourCCFromCompression(uint32_t compression);
// RGB FourCCs whose first line is the last in memory: "BGR3", "BGRA",
// "BGR4", "R555", "R565".
bool IsBottomUpFourCC(uint32_t fourcc);
// 12-bit-per-pixel planar FourCCs ("YV12", "I420"), whose line length is the width.
bool IsTwelveBitFourCC(uint32_t fourcc);

// Bit-rate range of an MPEG type: BitRateRangeForType in encoder_bit_rates.h.

#endif
