// The picture operations on a combed picture: the top field carries one
// level and the bottom field another, as a moving object caught by two
// fields does. Each mode must give what it promises in every format.
#include <gtest/gtest.h>

#include <vector>

#include "deinterlace.h"

namespace kiv::deint {
namespace {

constexpr uint8_t kTop = 200, kBottom = 40;

struct Picture {
  std::vector<uint8_t> bytes;
  Plane planes[3];
  std::vector<uint8_t> out;
};

// Every byte of a line of field 0 is kTop, of field 1 kBottom.
Picture Combed(Format f, int w, int h) {
  Picture p;
  p.bytes.resize(PictureBytes(f, w, h));
  p.out.assign(p.bytes.size(), 0xEE);
  Plane planes[3];
  EXPECT_TRUE(PicturePlanes(f, w, h, p.bytes.data(), p.out.data(), planes));
  for (int i = 0; i < PlaneCount(f); ++i) {
    p.planes[i] = planes[i];
    for (int y = 0; y < planes[i].rows; ++y)
      memset(p.bytes.data() + (planes[i].src - p.bytes.data()) + y * planes[i].stride, y % 2 ? kBottom : kTop,
             size_t(planes[i].row_bytes));
  }
  return p;
}

uint8_t At(const Picture& p, int plane, int y, int x) {
  const Plane& q = p.planes[plane];
  return p.out[size_t(q.dst - p.out.data()) + size_t(y) * q.stride + x];
}

struct Row {
  const char* label;
  Format format;
  int w, h;
};
const Row kFormats[] = {
    {"YUY2", Format::kYUY2, 32, 16}, {"UYVY", Format::kUYVY, 32, 16}, {"YV12", Format::kYV12, 32, 16},
    {"I420", Format::kI420, 16, 8},  {"RGB24", Format::kRGB24, 15, 10}, {"RGB32", Format::kRGB32, 8, 6},
};

TEST(Deinterlace, EachModeOnEveryFormat) {
  for (const Row& r : kFormats) {
    SCOPED_TRACE(r.label);
    Picture p = Combed(r.format, r.w, r.h);
    for (int i = 0; i < PlaneCount(r.format); ++i) DeinterlacePlane(p.planes[i], Mode::kWeave, false);
    if (r.format != Format::kRGB24) { EXPECT_TRUE(p.out == p.bytes) << "weave copies"; }  // RGB24 lines are padded
    for (int i = 0; i < PlaneCount(r.format); ++i) {
      const Plane& q = p.planes[i];
      for (int y = 0; y < q.rows; ++y) EXPECT_EQ(At(p, i, y, q.row_bytes - 1), y % 2 ? kBottom : kTop);
    }

    for (int i = 0; i < PlaneCount(r.format); ++i) DeinterlacePlane(p.planes[i], Mode::kBlend, false);
    for (int i = 0; i < PlaneCount(r.format); ++i) {
      const Plane& q = p.planes[i];
      // Every line is (a + 2b + c) / 4: inside the picture both fields
      // become the mean of the two levels and the comb is gone.
      for (int y = 0; y < q.rows; ++y) {
        const int edge = y % 2 ? kBottom : kTop;
        const int want = (y == 0 || y + 1 == q.rows) ? (2 * edge + 2 * (kTop + kBottom - edge) + 2) / 4
                                                     : (2 * kTop + 2 * kBottom + 2) / 4;
        EXPECT_EQ(At(p, i, y, 0), want) << "plane " << i << " line " << y;
      }
    }

    for (bool bottom : {false, true}) {
      for (int i = 0; i < PlaneCount(r.format); ++i) DeinterlacePlane(p.planes[i], Mode::kBob, bottom);
      const uint8_t kept = bottom ? kBottom : kTop;
      for (int i = 0; i < PlaneCount(r.format); ++i) {
        const Plane& q = p.planes[i];
        for (int y = 0; y < q.rows; ++y)
          for (int x : {0, q.row_bytes / 2, q.row_bytes - 1}) ASSERT_EQ(At(p, i, y, x), kept) << i << " " << y;
      }
    }
  }
}

TEST(Deinterlace, BobRebuildsTheOtherFieldFromItsNeighbours) {
  // A vertical ramp in the kept field: rebuilt lines lie half way.
  const int w = 4, h = 6;
  std::vector<uint8_t> src(w * 2 * h), dst(src.size());
  for (int y = 0; y < h; ++y) memset(&src[y * w * 2], y % 2 ? 0 : 20 * y, w * 2);
  Plane p = {src.data(), dst.data(), w * 2, h, w * 2};
  DeinterlacePlane(p, Mode::kBob, false);
  const uint8_t want[h] = {0, 20, 40, 60, 80, 80};  // the last line copies its neighbour
  for (int y = 0; y < h; ++y) EXPECT_EQ(dst[y * w * 2 + 3], want[y]) << y;
}

TEST(Deinterlace, RefusesPicturesItCannotSplit) {
  Plane planes[3];
  uint8_t b[64] = {};
  EXPECT_FALSE(PicturePlanes(Format::kYV12, 15, 8, b, b, planes));
  EXPECT_FALSE(PicturePlanes(Format::kYUY2, 0, 8, b, b, planes));
  // One line: nothing to interpolate from, copied.
  uint8_t line[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8] = {};
  DeinterlacePlane({line, out, 8, 1, 8}, Mode::kBob, true);
  EXPECT_EQ(memcmp(line, out, 8), 0);
}

}  // namespace
}  // namespace kiv::deint
