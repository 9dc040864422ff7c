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

// Up to two short codes from one look-up on the next eleven bits: the common
// case of the block loop, which takes two coefficients (or a coefficient and
// the end of block) a step. An entry with adv == 0 either ends the block
// (kCoefThenEob: after one coefficient, or at once with run1 kEobRun) or
// sends the loop to the one-code look-up (CoefVlc) for the code at hand.
class CoefPairs {
 public:
  struct Entry {
    // The levels in the form the inverse quantiser multiplies (Factor):
    // non-zero; f2 0 when one coefficient.
    int16_t f1, f2;
    uint8_t run1;
    uint8_t off2;    // scan positions from the first coefficient to the second: run2 + 1, or kNone
    uint8_t adv;     // scan positions the entry moves on: run1 + 1 (+ run2 + 1); 0: see off2
    uint8_t length;  // bits, signs included
  };
  // off2 of a one-coefficient entry: a position past the block, whose
  // multiplier is zero (the second value stays 0 and lands on a spare slot).
  static constexpr uint8_t kNone = 64;
  // run1 of a lone end of block: as far past the block as kNone, and beyond
  // any real coefficient's position (those past 63 are errors).
  static constexpr uint8_t kEobRun = 128;
  // Scan positions a block loop must give a multiplier (zero past 63) and a
  // slot: a position of up to 64 (after the last coefficient) plus kEobRun.
  static constexpr int kPositions = 64 + kEobRun + 1;
  // off2 of the entries with adv == 0.
  enum : uint8_t { kOneCode = 0, kCoefThenEob = 1 };
  static constexpr int kBits = 11;

  // A level as the inverse quantiser takes it: 2 level for intra blocks,
  // 2 level + sign (level) otherwise; the product with weight x quantiser,
  // divided by 32 toward zero, is the coefficient.
  static constexpr int Factor(int level, bool intra) { return intra ? 2 * level : 2 * level + (level < 0 ? -1 : 1); }

  constexpr CoefPairs() = default;  // empty until built
  // Levels in the form of intra blocks or of the others.
  void Build(const CoefVlc& codes, bool intra);
  const Entry& Lookup(uint32_t peek) const { return table_[peek >> (32 - kBits)]; }

 private:
  std::array<Entry, 1 << kBits> table_{};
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
// Built with them: pairs of table zero for intra and other blocks, of table
// one (intra blocks only).
extern CoefPairs coef_zero_intra_pairs, coef_zero_pairs, coef_one_pairs;
}  // namespace detail

// Builds every code table the decoder builds on first use, for a host that
// wants them made before its own allocator is in place.
void BuildCodeTables();

}  // namespace kiv::videodec

#endif
