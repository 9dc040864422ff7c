// The JPEG encoder against an independent decoder: pictures encoded here are
// decoded by ffmpeg (on the host) and compared with what went in.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "jpeg_encoder.h"

namespace {

// A YUY2 picture with structure in every plane: gradients and a block pattern.
std::vector<uint8_t> TestPicture(int w, int h) {
  std::vector<uint8_t> p(size_t(w) * h * 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 2) {
      uint8_t* q = &p[(size_t(y) * w + x) * 2];
      const bool block = ((x / 16) + (y / 16)) & 1;
      q[0] = uint8_t(16 + (x * 200 / w) + (block ? 20 : 0));
      q[1] = uint8_t(64 + y * 128 / h);
      q[2] = uint8_t(16 + ((x + 1) * 200 / w) + (block ? 20 : 0));
      q[3] = uint8_t(192 - x * 128 / w);
    }
  return p;
}

// ffmpeg's yuvj422p planes (full range, as JPEG codes them) of the file, or
// empty when it cannot decode it.
std::vector<uint8_t> Decode(const std::string& file) {
  const std::string cmd = "ffmpeg -nostdin -v error -i " + file + " -f rawvideo -pix_fmt yuvj422p - 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::vector<uint8_t> out;
  if (!pipe) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.insert(out.end(), buf, buf + n);
  pclose(pipe);
  return out;
}

struct Case {
  const char* label;
  int width, height, quality;
  double max_mean_error;  // per sample, 0-255
};

TEST(JpegEncoder, PicturesDecodeCloseToTheInput) {
  const Case cases[] = {
      {"dvd size", 704, 576, 75, 3.0},
      {"odd block counts", 178, 37, 75, 3.0},  // partial MCUs at both edges
      {"low quality", 352, 288, 10, 12.0},
      {"highest quality", 64, 16, 100, 1.5},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> in = TestPicture(c.width, c.height);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(kiv::mjpeg::Encode({in.data(), c.width, c.height, c.width * 2}, c.quality, &jpeg)) << c.label;
    ASSERT_LE(jpeg.size(), kiv::mjpeg::MaxImageBytes(c.width, c.height)) << c.label;
    const std::string file = "/tmp/kiv_jpeg_test_" + std::to_string(getpid()) + ".jpg";
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(jpeg.data(), 1, jpeg.size(), f);
    fclose(f);
    const std::vector<uint8_t> planes = Decode(file);
    remove(file.c_str());
    const size_t luma = size_t(c.width) * c.height, chroma = luma / 2;
    ASSERT_EQ(planes.size(), luma + 2 * chroma) << c.label << ": ffmpeg did not decode it";
    double error = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* q = &in[(size_t(y) * c.width + (x & ~1)) * 2];
        const size_t i = size_t(y) * c.width + x, ci = size_t(y) * (c.width / 2) + x / 2;
        error += abs(planes[i] - q[(x & 1) ? 2 : 0]);
        if (!(x & 1)) error += abs(planes[luma + ci] - q[1]) + abs(planes[luma + chroma + ci] - q[3]);
      }
    EXPECT_LT(error / double(luma * 2), c.max_mean_error) << c.label;
  }
}

TEST(JpegEncoder, RefusesPicturesOutsideItsLimits) {
  const std::vector<uint8_t> in = TestPicture(16, 8);
  std::vector<uint8_t> jpeg(5);
  const kiv::mjpeg::PictureIn bad[] = {
      {nullptr, 16, 8, 32}, {in.data(), 15, 8, 32}, {in.data(), 16, 0, 32}, {in.data(), 16, 8, 30}};
  for (const auto& p : bad) {
    EXPECT_FALSE(kiv::mjpeg::Encode(p, 75, &jpeg));
    EXPECT_TRUE(jpeg.empty());
  }
}

}  // namespace
