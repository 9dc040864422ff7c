// The DCT coefficient codes as a two-step lookup on the next 17 bits of the
// stream (the longest code, 16 bits, and its sign): the first ten bits give
// every code of up to nine bits with its sign folded into the level, and for
// the few ten-bit prefixes of longer codes a second table on the next seven
// bits. Built from the decoder's code tables (vlc.h), so both agree.
#ifndef KIV_VIDEODEC_COEF_VLC_H
#define KIV_VIDEODEC_COEF_VLC_H

#include <array>
#include <cstdint>
#include <vector>

#include "vlc.h"

namespace kiv::videodec {

class CoefVlc {
 public:
  // run 0..63 with a signed, non-zero level: a coefficient; otherwise one of
  // the marks below. length: the bits the entry takes, sign included.
  struct Entry {
    int16_t level;
    uint8_t run;
    uint8_t length;
  };
  enum : uint8_t { kEob = 64, kEscape = 65, kSecond = 66, kInvalid = 67 };
  static constexpr int kFirstBits = 10, kSecondBits = 7;

  constexpr CoefVlc() = default;  // empty until built
  void Build(const VlcTable& codes);
  // peek: the next 32 bits, left-aligned (at least 17 of them from the stream).
  Entry Lookup(uint32_t peek) const {
    Entry e = first_[peek >> (32 - kFirstBits)];
    if (e.run == kSecond) e = second_[e.level + ((peek >> (32 - kFirstBits - kSecondBits)) & ((1 << kSecondBits) - 1))];
    return e;
  }

 private:
  std::array<Entry, 1 << kFirstBits> first_{};  // in place: no pointer to follow per code
  std::vector<Entry> second_;  // kSecond entries hold their block's offset as level
};

// The lookups of DctTableZeroFirst, DctTableZero and DctTableOne, built on
// first use.
const CoefVlc& CoefVlcZeroFirst();
const CoefVlc& CoefVlcZero();
const CoefVlc& CoefVlcOne();
namespace detail {
// The storage of the last two, at addresses fixed at link time (the block
// loop reads them without a pointer); read them after the functions above.
extern CoefVlc coef_zero, coef_one;
}  // namespace detail

// Builds every code table the decoder builds on first use, for a host that
// wants them made before its own allocator is in place.
void BuildCodeTables();

}  // namespace kiv::videodec

#endif
