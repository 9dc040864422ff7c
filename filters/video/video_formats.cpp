/*
 * Derives format facts from an input's size, rate and compression code by table lookup and
 * comparison, without keeping any state. A frame rate leads through FrameRateCode to
 * VideoModeForCode, and a size through MpegTypeForSize; the filter picks the codec's defaults by
 * the two results. Code 0 stands for a rate outside the table and ends up as 25 frames per second
 * and PAL.
 */
#include "video_formats.h"

#include "mpeg_tables.h"

namespace {

// Frame-rate code by rate: the first row whose limit the rate is below.
struct RateLimit {
  double below;
  int code;
};
// The rows must stay in ascending order, since the first match wins. The limits lie between the
// standard rates: 29.97 is below 29.99 and gets 4, while 30 goes on to the row of 40 and gets 5.
constexpr RateLimit kRateLimits[] = {
    {23.9, 0}, {23.99, 1}, {24.5, 2}, {27.5, 3}, {29.99, 4}, {40, 5}, {55, 6}, {60, 7}, {65, 8},
};

struct Size {
  int width, height;
};
// Sizes by type (1 VCD, 3 SVCD, 4 DVD) and mode (0 NTSC, 1 PAL); {0,0} ends a row.
constexpr Size kVcdSizes[2][2] = {{{352, 240}, {0, 0}}, {{352, 288}, {0, 0}}};
constexpr Size kSvcdSizes[2][2] = {{{480, 480}, {0, 0}}, {{480, 576}, {0, 0}}};
constexpr Size kDvdSizes[2][5] = {
    {{720, 480}, {704, 480}, {352, 480}, {352, 240}, {0, 0}},
    {{720, 576}, {704, 576}, {352, 576}, {352, 288}, {0, 0}},
};

template <int N>
bool InList(const Size (&list)[N], int w, int h) {
  for (const Size& s : list) {
    if (s.width == 0) break;
    if (s.width == w && s.height == h) return true;
  }
  return false;
}

}  // namespace

int FrameRateCode(double rate) {
  for (const RateLimit& r : kRateLimits)
    if (rate < r.below) return r.code;
  return 0;
}

double RateForCode(int code) {
  const double rate = kiv::mpeg::FrameRateOfCode(code);
  return rate > 0 ? rate : 25.0;
}

double DefaultRate(int height) {
  if (height == 200 || height == 240 || height == 480) return 30000.0 / 1001.0;
  return 25.0;
}

int VideoModeForCode(int code) {
  switch (code) {
    case 1: case 4: case 5: case 7: case 8: return 0;
    default: return 1;
  }
}

int MpegTypeForSize(int width, int height) {
  // Only the product counts, in 64 bits so that large sizes do not overflow an int: 720x480 gives
  // 4, but 704x480 matches no product and gives 2 for its 480 lines.
  long long area = static_cast<long long>(width) * height;
  if (area == 352LL * 240 || area == 352LL * 288) return 1;
  if (area == 480LL * 480 || area == 480LL * 576) return 3;
  if (area == 720LL * 480 || area == 720LL * 576) return 4;
  return height > 288 ? 2 : 0;
}

bool SizeValidForType(int type, int mode, int width, int height) {
  if (type == 0 || type == 2) return true;
  // The mode indexes the size tables below, so it has to be checked before them.
  if (mode != 0 && mode != 1) return false;
  switch (type) {
    case 1: return InList(kVcdSizes[mode], width, height);
    case 3: return InList(kSvcdSizes[mode], width, height);
    case 4: return InList(kDvdSizes[mode], width, height);
    default: return false;
  }
}

uint32_t FourCCFromCompression(uint32_t c) {
  if (c == MakeFourCC('I', 'Y', 'U', 'V')) return MakeFourCC('I', '4', '2', '0');
  if (c == MakeFourCC('Y', 'U', 'Y', 'V') || c == MakeFourCC('Y', 'U', 'N', 'V')) return MakeFourCC('Y', 'U', 'Y', '2');
  if (c == MakeFourCC('U', 'Y', 'N', 'V') || c == MakeFourCC('Y', '4', '2', '2')) return MakeFourCC('U', 'Y', 'V', 'Y');
  if (c == MakeFourCC('Y', 'U', 'Y', '2') || c == MakeFourCC('U', 'Y', 'V', 'Y') || c == MakeFourCC('I', '4', '2', '0') ||
      c == MakeFourCC('Y', 'V', '1', '2'))
    return c;
  return 0;
}

bool IsBottomUpFourCC(uint32_t f) {
  return f == MakeFourCC('B', 'G', 'R', '3') || f == MakeFourCC('B', 'G', 'R', 'A') ||
         f == MakeFourCC('B', 'G', 'R', '4') || f == MakeFourCC('R', '5', '5', '5') ||
         f == MakeFourCC('R', '5', '6', '5');
}

bool IsTwelveBitFourCC(uint32_t f) { return f == MakeFourCC('Y', 'V', '1', '2') || f == MakeFourCC('I', '4', '2', '0'); }
