// A most-significant-bit-first bit writer into a growing byte vector (the
// bits gather in a 64-bit word and go out 32 at a time), and the helper that hands finished bytes to a bufstream.
#ifndef KIV_BITS_BITWRITER_H
#define KIV_BITS_BITWRITER_H

#include <cstdint>
#include <vector>

#include "bufstream.h"

namespace kiv {

class BitWriter {
 public:
  // Appends the n low bits of value (n 0-32), most significant first.
  void Put(uint32_t value, int n) {
    if (n <= 0) return;
    acc_ = (acc_ << n) | (n >= 32 ? value : value & ((1u << n) - 1));
    fill_ += n;
    if (fill_ >= 32) Spill();
  }
  void PutBit(bool bit) { Put(bit ? 1u : 0u, 1); }
  // Zero bits up to the next byte boundary.
  void AlignZero();
  // Byte-aligns and writes 00 00 01 code.
  void StartCode(uint8_t code);
  // Bits written so far.
  uint64_t BitCount() const { return bytes_.size() * 8 + static_cast<uint64_t>(fill_); }
  // The whole bytes written so far (a last partial byte stays out: call
  // AlignZero first to have every bit).
  const std::vector<uint8_t>& Bytes() {
    FlushBytes();
    return bytes_;
  }
  std::vector<uint8_t>& MutableBytes() {
    FlushBytes();
    return bytes_;
  }
  void Clear() {
    bytes_.clear();
    acc_ = 0;
    fill_ = 0;
  }

 private:
  // Moves the oldest 32 pending bits into the bytes.
  void Spill();
  // Moves every whole pending byte into the bytes.
  void FlushBytes();

  std::vector<uint8_t> bytes_;
  uint64_t acc_ = 0;  // pending bits in the low fill_ bits (above them: bits already moved)
  int fill_ = 0;      // number of pending bits (0-31 between calls)
};

// Writes n bytes into the bufstream in pieces of at most its block size
// (in place through get_write_ptr/commit). False when the sink refused them.
bool WriteToBufstream(bufstream_t* bs, const uint8_t* data, size_t n);

}  // namespace kiv

#endif
