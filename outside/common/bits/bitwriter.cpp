/*
 * Drains the writer's 64-bit accumulator into its byte vector, and copies finished bytes into a
 * bufstream, in place where the stream offers that.
 */
#include "bitwriter.h"

#include <cstring>

namespace kiv {

// Put arrives here with at most 31 + 32 = 63 pending bits, so the 64-bit word never loses one.
void BitWriter::Spill() {
  fill_ -= 32;
  const uint32_t word = static_cast<uint32_t>(acc_ >> fill_);
  const size_t at = bytes_.size();
  bytes_.resize(at + 4);
  uint8_t* p = bytes_.data() + at;
  p[0] = static_cast<uint8_t>(word >> 24);
  p[1] = static_cast<uint8_t>(word >> 16);
  p[2] = static_cast<uint8_t>(word >> 8);
  p[3] = static_cast<uint8_t>(word);
}

void BitWriter::FlushBytes() {
  while (fill_ >= 8) {
    fill_ -= 8;
    bytes_.push_back(static_cast<uint8_t>(acc_ >> fill_));
  }
}

void BitWriter::AlignZero() {
  if (fill_ & 7) Put(0, 8 - (fill_ & 7));
  FlushBytes();
}

void BitWriter::StartCode(uint8_t code) {
  // The code bytes bypass the accumulator, so pending bits must go out first to keep the order.
  AlignZero();
  bytes_.push_back(0);
  bytes_.push_back(0);
  bytes_.push_back(1);
  bytes_.push_back(code);
}

bool WriteToBufstream(bufstream_t* bs, const uint8_t* data, size_t n) {
  if (!bs) return false;
  uint32_t block = bs->block_size ? bs->block_size(bs) : 0;
  if (block == 0 || !bs->get_write_ptr || !bs->commit) {
    return n == 0 || (bs->write_bytes && bs->write_bytes(bs, data, static_cast<uint32_t>(n)) == n);
  }
  while (n > 0) {
    uint32_t piece = n < block ? static_cast<uint32_t>(n) : block;
    uint8_t* p = bs->get_write_ptr(bs, piece);
    // Pieces committed before a refusal are not taken back.
    if (!p) return false;
    std::memcpy(p, data, piece);
    bs->commit(bs, piece);
    data += piece;
    n -= piece;
  }
  return true;
}

}  // namespace kiv
