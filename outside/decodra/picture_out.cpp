/*
 * Converts decoded 4:2:0 frames to packed YUV, planar YV12 or bottom-up RGB24. WriteFrame looks up
 * the format, clips the wanted size to what the planes really hold, and checks the buffer before
 * it writes a byte. It then takes luma row by row through LumaRow, which may blend, and pairs it
 * with chroma rows of half the resolution. No state is kept between calls.
 */
#include "picture_out.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace kiv::decodra {

const OutputFormat kOutputFormats[kFormatCount] = {
    {kYUY2, 16, false, false},
    {kUYVY, 16, false, false},
    {kYV12, 12, true, false},
    {kRGB24, 24, false, true},
};

const OutputFormat* FindFormat(uint32_t fourcc) {
  for (const auto& f : kOutputFormats)
    if (f.fourcc == fourcc) return &f;
  return nullptr;
}

// Adding 3 and clearing the low two bits rounds up to a multiple of 4: width 5 gives 15 bytes,
// padded to 16.
size_t RgbRowBytes(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }

size_t ImageSize(uint32_t fourcc, int width, int height) {
  const OutputFormat* f = FindFormat(fourcc);
  if (!f || width <= 0 || height <= 0 || (width & 1)) return 0;
  // Planar chroma is halved in both directions, so height must be even too. 352 x 288 gives 101376
  // luma bytes and 152064 in all.
  if (f->planar) return (height & 1) ? 0 : size_t(width) * height * 3 / 2;
  if (f->rgb) return RgbRowBytes(width) * height;
  return size_t(width) * height * 2;
}

namespace {

// The rows and columns the frame's planes really hold: a frame may say a
// display size its planes do not cover (a stream that changes its size in a
// way the decoder did not follow), and only what is there is written.
struct PlaneExtent {
  int width = 0, rows = 0;
};
PlaneExtent ExtentOf(const videodec::Frame& f) {
  PlaneExtent e;
  // A stride of 0 or 1 would make the chroma stride 0 and the division below fail; the empty
  // extent makes WriteFrame copy nothing.
  if (f.stride <= 1) return e;
  const size_t cstride = size_t(f.stride / 2);
  const size_t chroma_rows = std::min(f.cb.size(), f.cr.size()) / cstride;
  e.width = std::min(f.width, f.stride);
  // The smallest of stated height, luma rows and twice the chroma rows wins: a stated 480 with 288
  // luma and 144 chroma rows gives 288.
  e.rows = int(std::min({size_t(std::max(f.height, 0)), f.y.size() / size_t(f.stride), 2 * chroma_rows}));
  return e;
}

// Luma row y (below rows) of the frame, blended with its neighbours when asked.
const uint8_t* LumaRow(const videodec::Frame& f, int y, int rows, bool blend, std::vector<uint8_t>* tmp) {
  const uint8_t* row = f.y.data() + size_t(y) * f.stride;
  if (!blend) return row;
  // At the first and last row the missing neighbour is replaced by the row itself, so nothing
  // outside the plane is read.
  const uint8_t* up = f.y.data() + size_t(y > 0 ? y - 1 : y) * f.stride;
  const uint8_t* down = f.y.data() + size_t(y + 1 < rows ? y + 1 : y) * f.stride;
  tmp->resize(f.stride);
  const int width = std::min(f.width, f.stride);
  // The added 2 rounds to nearest: neighbours of 100 around a 20 give (100 + 40 + 100 + 2) >> 2 =
  // 60. The result lives in tmp, so it lasts until the next blended row.
  for (int x = 0; x < width; ++x) (*tmp)[x] = uint8_t((up[x] + 2 * row[x] + down[x] + 2) >> 2);
  return tmp->data();
}

uint8_t Clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// BT.601 studio range to full-range RGB, 16-bit fixed point.
void WriteRgbRow(const uint8_t* ly, const uint8_t* cb, const uint8_t* cr, int w, uint8_t* o) {
  for (int x = 0; x < w; ++x, o += 3) {
    // 76309 / 65536 is about 1.164, which stretches 16..235 to 0..255; with neutral chroma, luma
    // 235 gives 255. The 32768 added below is one half, for rounding.
    int y = (ly[x] - 16) * 76309;
    int u = cb[x / 2] - 128, v = cr[x / 2] - 128;
    o[0] = Clamp((y + 132201 * u + 32768) >> 16);
    o[1] = Clamp((y - 25675 * u - 53279 * v + 32768) >> 16);
    o[2] = Clamp((y + 104597 * v + 32768) >> 16);
  }
}

}  // namespace

bool WriteFrame(const videodec::Frame& f, uint32_t fourcc, int width, int height, int stride, bool deinterlace,
                uint8_t* dst, size_t dst_size) {
  const OutputFormat* fmt = FindFormat(fourcc);
  if (!fmt || width <= 0 || height <= 0 || stride <= 0) return false;
  const PlaneExtent have = ExtentOf(f);
  int w = width < have.width ? width : have.width;
  int h = height < have.rows ? height : have.rows;
  // Two pixels share a chroma sample and the packed loop reads ly[x + 1], so an odd last column is
  // left out.
  w &= ~1;
  int cstride = f.stride / 2;
  bool blend = deinterlace && !f.progressive_frame;
  std::vector<uint8_t> tmp;
  if (fmt->rgb) {
    if (size_t(stride) * height > dst_size || size_t(stride) < size_t(width) * 3) return false;
    memset(dst, 0, size_t(stride) * height);
    // Picture row 0 goes to the last buffer row. If the frame has fewer rows than height, the
    // cleared rows lie at the start of the buffer, the bottom of the picture.
    for (int y = 0; y < h; ++y)
      WriteRgbRow(LumaRow(f, y, h, blend, &tmp), f.cb.data() + size_t(y / 2) * cstride,
                  f.cr.data() + size_t(y / 2) * cstride, w, dst + size_t(height - 1 - y) * stride);
    return true;
  }
  if (!fmt->planar) {
    if (size_t(stride) * height > dst_size || stride < width * 2) return false;
    memset(dst, 0, size_t(stride) * height);
    for (int y = 0; y < h; ++y) {
      const uint8_t* ly = LumaRow(f, y, h, blend, &tmp);
      // 4:2:0 to 4:2:2: each chroma row serves two luma rows.
      const uint8_t* cb = f.cb.data() + size_t(y / 2) * cstride;
      const uint8_t* cr = f.cr.data() + size_t(y / 2) * cstride;
      uint8_t* o = dst + size_t(y) * stride;
      for (int x = 0; x < w; x += 2) {
        if (fourcc == kYUY2) {
          o[0] = ly[x]; o[1] = cb[x / 2]; o[2] = ly[x + 1]; o[3] = cr[x / 2];
        } else {
          o[0] = cb[x / 2]; o[1] = ly[x]; o[2] = cr[x / 2]; o[3] = ly[x + 1];
        }
        o += 4;
      }
    }
    return true;
  }
  // YV12: Y plane (stride), then V and U planes (stride / 2).
  if ((height & 1) || stride < width) return false;
  size_t ysize = size_t(stride) * height, csize = size_t(stride / 2) * (height / 2);
  if (ysize + 2 * csize > dst_size) return false;
  memset(dst, 0, ysize);
  // 128 is neutral chroma, so parts the frame does not cover carry no colour.
  memset(dst + ysize, 128, 2 * csize);
  for (int y = 0; y < h; ++y) memcpy(dst + size_t(y) * stride, LumaRow(f, y, h, blend, &tmp), size_t(w));
  uint8_t* v = dst + ysize;
  uint8_t* u = v + csize;
  // With an odd h the last luma row gets no chroma row of its own and keeps the neutral value.
  for (int y = 0; y < h / 2; ++y) {
    memcpy(v + size_t(y) * (stride / 2), f.cr.data() + size_t(y) * cstride, size_t(w / 2));
    memcpy(u + size_t(y) * (stride / 2), f.cb.data() + size_t(y) * cstride, size_t(w / 2));
  }
  return true;
}

}  // namespace kiv::decodra
