// The deinterlacer's picture operations (portable). A picture is one or
// three planes of lines; every operation works down the columns of each
// plane byte by byte, so packed formats (YUY2, UYVY, RGB) whose lines hold
// the components at fixed byte positions are handled like planes.
//
//   kWeave  the picture as it is (both fields woven together);
//   kBlend  each line mixed with its neighbours (1/4, 1/2, 1/4): the two
//           fields blend into one picture without combing, at the cost of
//           some vertical sharpness;
//   kBob    one field kept, the other field's lines rebuilt as the mean of
//           the kept lines above and below: no combing and no ghosting of
//           motion, half the vertical resolution. The frame rate is kept
//           (one picture per frame, not one per field).
#ifndef KIV_WEAVEFIX_DEINTERLACE_H
#define KIV_WEAVEFIX_DEINTERLACE_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::deint {

enum class Mode { kWeave = 0, kBlend = 1, kBob = 2 };

struct Plane {
  const uint8_t* src;
  uint8_t* dst;
  int row_bytes;     // bytes of one line
  int rows;
  ptrdiff_t stride;  // bytes from one line to the next, same in src and dst
};

// Writes dst from src; the two must not overlap. keep_bottom chooses the
// field that kBob keeps (the bottom field: the odd lines). Planes of one
// line are copied.
void DeinterlacePlane(const Plane& p, Mode mode, bool keep_bottom);

// The planes of a picture in one of the formats the filter takes: YUY2,
// UYVY (one plane of 2 bytes a pixel), YV12, I420 (three planes, 4:2:0),
// RGB24, RGB32 (one plane). False for another format or odd sizes of a
// planar one. Lines of packed formats are padded to 4 bytes only for RGB.
enum class Format { kYUY2, kUYVY, kYV12, kI420, kRGB24, kRGB32 };
int PlaneCount(Format f);
bool PicturePlanes(Format f, int width, int height, const uint8_t* src, uint8_t* dst, Plane planes[3]);
size_t PictureBytes(Format f, int width, int height);

}  // namespace kiv::deint

#endif
