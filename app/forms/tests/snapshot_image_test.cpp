// The snapshot's ".bmp" image: the headers, the hand-computed pixels of a
// 4 x 2 frame in both byte orders, row padding, refused frames, and the file
// a full PAL frame gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/forms/snapshot_image.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

struct Bgr {
  int b, g, r;
  bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};
std::ostream& operator<<(std::ostream& os, const Bgr& p) { return os << p.b << "," << p.g << "," << p.r; }

Bgr PixelAt(const std::vector<uint8_t>& image, int32_t width, int stored_row, int x) {
  const uint8_t* p = image.data() + kBmpPixelOffset + stored_row * BmpRowStride(width) + x * 3;
  return {p[0], p[1], p[2]};
}

// Two rows of two pairs, YUY2 order (Y0 U Y1 V).
const std::vector<uint8_t> kYuy2 = {
    100, 90, 110, 200, 120, 130, 140, 60,  // top row
    50, 240, 60, 16, 200, 16, 210, 240,    // bottom row
};

std::vector<uint8_t> ToUyvy(const std::vector<uint8_t>& yuy2) {
  std::vector<uint8_t> out(yuy2.size());
  for (size_t i = 0; i + 4 <= yuy2.size(); i += 4) {
    out[i] = yuy2[i + 1];
    out[i + 1] = yuy2[i];
    out[i + 2] = yuy2[i + 3];
    out[i + 3] = yuy2[i + 2];
  }
  return out;
}

// Worked by hand from red = Y + ((45931v - 30u) >> 15), green = Y + ((-11258u
// - 23378v) >> 15), blue = Y + ((58050u - 90v) >> 15), e.g. the first pixel:
// u = -38, v = 72: red 100 + (3308172 >> 15) = 200, blue 100 + (-2212380 >> 15)
// = 32. The second pixel of a pair averages with the next pair (the bottom
// row's first pair at the end of the top row); the last pair uses its own.
const Bgr kTopRow[4] = {{32, 61, 200}, {78, 114, 112}, {123, 167, 24}, {241, 184, 13}};
const Bgr kBottomRow[4] = {{248, 91, 0}, {60, 60, 60}, {1, 158, 255}, {11, 168, 255}};

TEST(SnapshotImage, HeaderOfAFrame) {
  std::vector<uint8_t> image;
  ASSERT_TRUE(PrepareBmpStream(&image, 6, 3));
  // S = 18 rounded up to 20.
  ASSERT_EQ(image.size(), 54u + 20 * 3);
  EXPECT_EQ(image[0], 'B');
  EXPECT_EQ(image[1], 'M');
  struct Field {
    const char* label;
    size_t at;
    uint32_t value;
    bool wide;
  } fields[] = {
      {"file size", 2, 114, true}, {"reserved", 6, 0, true},    {"pixel offset", 10, 54, true},
      {"header size", 14, 40, true}, {"width", 18, 6, true},    {"height, bottom-up", 22, 3, true},
      {"planes", 26, 1, false},    {"bits", 28, 24, false},     {"compression", 30, 0, true},
      {"pixel size", 34, 60, true}, {"x resolution", 38, 0, true}, {"y resolution", 42, 0, true},
      {"colours used", 46, 0, true}, {"colours important", 50, 0, true},
  };
  for (const Field& f : fields) EXPECT_EQ(f.wide ? Get32(image, f.at) : Get16(image, f.at), f.value) << f.label;
  for (size_t i = kBmpPixelOffset; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << "byte " << i;
}

TEST(SnapshotImage, BothByteOrdersGiveTheHandComputedPixelsBottomUp) {
  struct Case {
    const char* label;
    bool (*convert)(const uint8_t*, size_t, std::vector<uint8_t>*, int32_t, int32_t);
    std::vector<uint8_t> frame;
  } cases[] = {{"YUY2", &ConvertYuy2ToBmp, kYuy2}, {"UYVY", &ConvertUyvyToBmp, ToUyvy(kYuy2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> image;
    ASSERT_TRUE(c.convert(c.frame.data(), c.frame.size(), &image, 4, 2));
    ASSERT_EQ(image.size(), 54u + 12 * 2);
    EXPECT_EQ(Get32(image, 2), 78u);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(PixelAt(image, 4, 1, x), kTopRow[x]) << "top row, pixel " << x;
      EXPECT_EQ(PixelAt(image, 4, 0, x), kBottomRow[x]) << "bottom row, pixel " << x;
    }
  }
}

TEST(SnapshotImage, RowsOfAWidthNotAMultipleOfFourArePadded) {
  // 2 x 2: S = 8, two zero bytes after each row's 6. The top row's second
  // pixel averages with the bottom row's pair; the bottom row's uses its own.
  const std::vector<uint8_t> frame = {100, 90, 110, 200, 50, 240, 60, 16};
  std::vector<uint8_t> image;
  ASSERT_TRUE(ConvertYuy2ToBmp(frame.data(), frame.size(), &image, 2, 2));
  ASSERT_EQ(image.size(), 54u + 8 * 2);
  EXPECT_EQ(PixelAt(image, 2, 1, 0), (Bgr{32, 61, 200}));
  EXPECT_EQ(PixelAt(image, 2, 1, 1), (Bgr{175, 111, 81}));
  EXPECT_EQ(PixelAt(image, 2, 0, 0), (Bgr{248, 91, 0}));
  EXPECT_EQ(PixelAt(image, 2, 0, 1), (Bgr{255, 101, 0}));
  for (size_t pad : {54u + 6, 54u + 7, 54u + 14, 54u + 15}) EXPECT_EQ(image[pad], 0) << "byte " << pad;
}

TEST(SnapshotImage, RefusedFramesLeaveTheImageAlone) {
  const std::vector<uint8_t> frame(64, 128);
  struct Case {
    const char* label;
    size_t size;
    int32_t width, height;
  } cases[] = {
      {"source shorter than its frame", 15, 4, 2},
      {"odd width", 64, 3, 2},
      {"zero width", 64, 0, 2},
      {"negative height", 64, 4, -2},
      {"larger than 2 GB", 64, 40000, 40000},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = {1, 2, 3};
    EXPECT_FALSE(ConvertYuy2ToBmp(frame.data(), c.size, &image, c.width, c.height)) << c.label;
    EXPECT_FALSE(ConvertUyvyToBmp(frame.data(), c.size, &image, c.width, c.height)) << c.label;
    EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3})) << c.label;
  }
  std::vector<uint8_t> image;
  EXPECT_FALSE(ConvertYuy2ToBmp(nullptr, 16, &image, 4, 2));
}

TEST(SnapshotImage, APalFrameSavesAsA1244214ByteFile) {
  const int32_t w = 720, h = 576;
  std::vector<uint8_t> frame(size_t(w) * h * 2);
  for (size_t i = 0; i < frame.size(); i += 4) {
    frame[i] = frame[i + 2] = 180;  // light grey
    frame[i + 1] = frame[i + 3] = 128;
  }
  std::vector<uint8_t> image;
  ASSERT_TRUE(ConvertYuy2ToBmp(frame.data(), frame.size(), &image, w, h));
  EXPECT_EQ(image.size(), 1244214u);
  EXPECT_EQ(BmpImageSize(w, h), 1244214u);

  kiv::test::TempFolder folder("kivsnap-");
  const std::string path = folder.File("snapshot.bmp");
  ASSERT_TRUE(SaveBmpFile(path, image));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> back(image.size() + 1);
  const size_t got = std::fread(back.data(), 1, back.size(), f);
  std::fclose(f);
  back.resize(got);
  EXPECT_EQ(back, image);
  EXPECT_EQ(PixelAt(back, w, 287, 360), (Bgr{180, 180, 180}));

  EXPECT_FALSE(SaveBmpFile(folder.File("no such folder") + "/snapshot.bmp", image));
}

}  // namespace
}  // namespace kiv::app
