// Pictures inside the encoder (planar 4:2:0, sizes rounded up to whole
// macroblocks) and the conversion of the input FourCCs into them.
#ifndef KIV_VIDEOENC_PICTURE_H
#define KIV_VIDEOENC_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::video {

struct Picture {
  int width = 0;   // luma width, a multiple of 16
  int height = 0;  // luma height, a multiple of 16
  std::vector<uint8_t> y, u, v;
  // Luma reduced 4:1 in each direction (each sample the rounded mean of a
  // 4x4 block), for the coarse motion search; filled by Reduce().
  int quarter_width = 0, quarter_height = 0;
  std::vector<uint8_t> quarter;
  void Reduce();
  void Allocate(int w, int h) {
    width = w;
    height = h;
    y.assign(static_cast<size_t>(w) * h, 16);
    u.assign(static_cast<size_t>(w / 2) * (h / 2), 128);
    v.assign(static_cast<size_t>(w / 2) * (h / 2), 128);
  }
};

// True for the FourCCs the encoder takes.
bool IsKnownFourCC(uint32_t fourcc);
// True for the bottom-up RGB FourCCs (first line last in memory).
bool IsBottomUpFourCC(uint32_t fourcc);

struct SourceFrame {
  const uint8_t* top_line;
  int32_t line_step;
  int width;
  int height;
  uint32_t fourcc;
};

// Converts the source into out (already allocated with the padded coded
// size): the source is centred in the visible area visible_w x visible_h
// (cropped or framed with black), the area beyond is filled by repeating the
// edge, RGB goes through BT.601 studio-range conversion. deinterlace 1 keeps
// the top field (line-doubled), 2 the bottom field. False for an unknown
// FourCC, odd sizes of planar input or a null picture.
bool ConvertPicture(const SourceFrame& src, int visible_w, int visible_h, int deinterlace, Picture& out);

}  // namespace kiv::video

#endif
