// MSB-first bit reader over a byte range (a header, a slice, an audio
// frame): the one reader of the codec core. Reads past the end give zero
// bits and set `overrun`, so a damaged unit can be read to its end and then
// rejected as a whole, and can never make a reader leave its buffer.
#ifndef KIV_BITS_BITREADER_H
#define KIV_BITS_BITREADER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kiv {

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next n (0..32) bits without consuming them.
  uint32_t Peek(int n) const {
    if (n <= 0) return 0;
    const size_t byte = pos_ >> 3;
    if (n <= 25 && byte + 4 <= size_) {  // the common case: one 32-bit load
      uint32_t w;
      std::memcpy(&w, data_ + byte, 4);
      return (__builtin_bswap32(w) << (pos_ & 7)) >> (32 - n);
    }
    uint64_t v;
    if (byte + 8 <= size_) {
      std::memcpy(&v, data_ + byte, 8);
      v = __builtin_bswap64(v);
    } else {
      v = 0;
      for (size_t i = 0; i < 8; ++i) v = (v << 8) | (byte + i < size_ ? data_[byte + i] : 0);
    }
    return static_cast<uint32_t>((v << (pos_ & 7)) >> (64 - n));
  }
  // Consumes n bits; past the end the position stays at the end.
  void Skip(size_t n) {
    pos_ += n;
    if (pos_ > size_ * 8) {
      pos_ = size_ * 8;
      overrun = true;
    }
  }
  uint32_t Read(int n) {
    const uint32_t v = Peek(n);
    Skip(static_cast<size_t>(n < 0 ? 0 : n));
    return v;
  }
  bool ReadFlag() { return Read(1) != 0; }
  // A two's-complement field of n (1..32) bits.
  int32_t ReadSigned(int n) {
    const uint32_t v = Read(n);
    return (n < 32 && (v & (1u << (n - 1)))) ? static_cast<int32_t>(v - (1u << n)) : static_cast<int32_t>(v);
  }
  // The header parsers' names for Read(n) and Read(1).
  uint32_t Get(int n) { return Read(n); }
  uint32_t Bit() { return Read(1); }

  size_t BitPos() const { return pos_; }
  size_t BitsLeft() const { return size_ * 8 - pos_; }

  bool overrun = false;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace kiv

#endif
