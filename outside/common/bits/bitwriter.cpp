#include "bitwriter.h"

#include <cstring>

namespace kiv {

void BitWriter::Put(uint32_t value, int n) {
  if (n <= 0) return;
  const uint64_t bits = n >= 32 ? value : value & ((1u << n) - 1);
  uint64_t acc = (static_cast<uint64_t>(acc_) << n) | bits;
  int fill = fill_ + n;
  while (fill >= 8) {
    fill -= 8;
    bytes_.push_back(static_cast<uint8_t>(acc >> fill));
  }
  acc_ = static_cast<uint32_t>(acc & ((1u << fill) - 1));
  fill_ = fill;
}

void BitWriter::AlignZero() {
  if (fill_) Put(0, 8 - fill_);
}

void BitWriter::StartCode(uint8_t code) {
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
    if (!p) return false;
    std::memcpy(p, data, piece);
    bs->commit(bs, piece);
    data += piece;
    n -= piece;
  }
  return true;
}

}  // namespace kiv
