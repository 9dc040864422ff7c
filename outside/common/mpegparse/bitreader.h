// MSB-first bit reader over a byte range. Reading past the end yields zero
// bits and sets `overrun`, so a damaged header can be read to its end and then
// rejected as a whole instead of being bounds-checked field by field.
#ifndef KIV_MPEGPARSE_BITREADER_H
#define KIV_MPEGPARSE_BITREADER_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::mpeg {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // n in 0..32.
  uint32_t Get(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }
  uint32_t Bit() {
    if (pos_ >= size_ * 8) {
      overrun = true;
      return 0;
    }
    uint32_t b = (data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1;
    ++pos_;
    return b;
  }
  void Skip(size_t n) { pos_ += n; if (pos_ > size_ * 8) { pos_ = size_ * 8; overrun = true; } }
  size_t BitPos() const { return pos_; }
  size_t BitsLeft() const { return size_ * 8 - pos_; }

  bool overrun = false;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace kiv::mpeg

#endif
