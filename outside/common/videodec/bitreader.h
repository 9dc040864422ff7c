// Big-endian bit reader over one coded unit (a header or a slice). Reads past
// the end give zero bits and mark the reader as overrun, so a damaged unit
// can never make the decoder read outside its buffer.
#ifndef KIV_VIDEODEC_BITREADER_H
#define KIV_VIDEODEC_BITREADER_H

#include <cstddef>
#include <cstdint>

namespace kiv::videodec {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next n (0..24) bits without consuming them.
  uint32_t Peek(int n) const {
    if (n == 0) return 0;
    uint64_t v = 0;
    size_t byte = pos_ >> 3;
    for (int i = 0; i < 5; ++i) v = (v << 8) | (byte + i < size_ ? data_[byte + i] : 0);
    int shift = 40 - static_cast<int>(pos_ & 7) - n;
    return static_cast<uint32_t>((v >> shift) & ((1ull << n) - 1));
  }
  void Skip(int n) {
    pos_ += static_cast<size_t>(n);
    if (pos_ > size_ * 8) overrun_ = true;
  }
  uint32_t Read(int n) {
    uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
  bool ReadFlag() { return Read(1) != 0; }
  // A two's-complement field of n bits.
  int32_t ReadSigned(int n) {
    uint32_t v = Read(n);
    return (v & (1u << (n - 1))) ? static_cast<int32_t>(v) - (1 << n) : static_cast<int32_t>(v);
  }
  size_t BitsLeft() const { return pos_ >= size_ * 8 ? 0 : size_ * 8 - pos_; }
  bool overrun() const { return overrun_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

}  // namespace kiv::videodec

#endif
