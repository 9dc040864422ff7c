#include "bitwriter.h"

#include <cstring>

namespace kiv {

// A byte's worth of bits at a time: as many of the value's top bits as the
// pending byte has room for.
void BitWriter::Put(uint32_t value, int n) {
  while (n > 0) {
    const int take = n < 8 - fill_ ? n : 8 - fill_;
    acc_ = (acc_ << take) | ((value >> (n - take)) & ((1u << take) - 1u));
    fill_ += take;
    n -= take;
    if (fill_ == 8) {
      bytes_.push_back(static_cast<uint8_t>(acc_));
      acc_ = 0;
      fill_ = 0;
    }
  }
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
