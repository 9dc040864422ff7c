// A most-significant-bit-first bit writer into a growing byte vector, and the
// helper that hands finished bytes to a bufstream.
#ifndef KIV_BITS_BITWRITER_H
#define KIV_BITS_BITWRITER_H

#include <cstdint>
#include <vector>

#include "bufstream.h"

namespace kiv {

class BitWriter {
 public:
  // Appends the n low bits of value (n 0-32), most significant first.
  void Put(uint32_t value, int n);
  void PutBit(bool bit) { Put(bit ? 1u : 0u, 1); }
  // Zero bits up to the next byte boundary.
  void AlignZero();
  // Byte-aligns and writes 00 00 01 code.
  void StartCode(uint8_t code);
  // Bits written so far.
  uint64_t BitCount() const { return bytes_.size() * 8 + fill_; }
  // The finished bytes (only whole bytes; call AlignZero first).
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& MutableBytes() { return bytes_; }
  void Clear() {
    bytes_.clear();
    acc_ = 0;
    fill_ = 0;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t acc_ = 0;  // pending bits, right-aligned
  int fill_ = 0;      // number of pending bits (0-7)
};

// Writes n bytes into the bufstream in pieces of at most its block size
// (in place through get_write_ptr/commit). False when the sink refused them.
bool WriteToBufstream(bufstream_t* bs, const uint8_t* data, size_t n);

}  // namespace kiv

#endif
