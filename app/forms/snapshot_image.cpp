#include "app/forms/snapshot_image.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "yuv_to_rgb.h"

namespace kiv::app {

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

using RowConverter = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t);

bool Convert(RowConverter convert, const uint8_t* source, size_t source_size, std::vector<uint8_t>* image,
             int32_t width, int32_t height) {
  if (source == nullptr || image == nullptr || width < 1 || height < 1 || width % 2 != 0) return false;
  const uint64_t needed = uint64_t(width) * 2 * uint64_t(height);
  if (source_size < needed) return false;
  std::vector<uint8_t> out;
  if (!PrepareBmpStream(&out, width, height)) return false;
  const size_t packed_row = size_t(width) * 3;
  const size_t stride = BmpRowStride(width);
  if (stride == packed_row) {
    convert(source, out.data() + kBmpPixelOffset, width, height);
  } else {
    // The conversion writes unpadded rows; spread them to the padded stride.
    std::vector<uint8_t> packed(packed_row * size_t(height));
    convert(source, packed.data(), width, height);
    for (int32_t r = 0; r < height; ++r)
      std::memcpy(out.data() + kBmpPixelOffset + size_t(r) * stride, packed.data() + size_t(r) * packed_row,
                  packed_row);
  }
  image->swap(out);
  return true;
}

}  // namespace

size_t BmpRowStride(int32_t width) { return (size_t(width) * 3 + 3) / 4 * 4; }

size_t BmpImageSize(int32_t width, int32_t height) {
  return kBmpPixelOffset + BmpRowStride(width) * size_t(height);
}

bool PrepareBmpStream(std::vector<uint8_t>* image, int32_t width, int32_t height) {
  if (image == nullptr || width < 1 || height < 1) return false;
  const uint64_t pixels = (uint64_t(width) * 3 + 3) / 4 * 4 * uint64_t(height);
  if (pixels + kBmpPixelOffset > uint64_t(std::numeric_limits<int32_t>::max())) return false;
  const uint32_t pixel_bytes = static_cast<uint32_t>(pixels);
  image->assign(kBmpPixelOffset + pixel_bytes, 0);
  uint8_t* p = image->data();
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<uint32_t>(kBmpPixelOffset) + pixel_bytes);
  Put32(p + 10, static_cast<uint32_t>(kBmpPixelOffset));
  Put32(p + 14, 40);
  Put32(p + 18, static_cast<uint32_t>(width));
  Put32(p + 22, static_cast<uint32_t>(height));
  Put16(p + 26, 1);
  Put16(p + 28, 24);
  Put32(p + 34, pixel_bytes);
  return true;
}

bool ConvertYuy2ToBmp(const uint8_t* source, size_t source_size, std::vector<uint8_t>* image, int32_t width,
                      int32_t height) {
  return Convert(&kiv::Yuy2ToRgb24, source, source_size, image, width, height);
}

bool ConvertUyvyToBmp(const uint8_t* source, size_t source_size, std::vector<uint8_t>* image, int32_t width,
                      int32_t height) {
  return Convert(&kiv::UyvyToRgb24, source, source_size, image, width, height);
}

bool SaveBmpFile(const std::string& path, const std::vector<uint8_t>& image) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace kiv::app
