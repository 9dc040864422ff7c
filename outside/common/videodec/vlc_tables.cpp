// Code lists of ISO/IEC 11172-2 and 13818-2 video (annex B), turned into
// lookups on first use. Codes are right-aligned, sign bits not included.
#include "macroblock.h"
#include "vlc.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace kiv::videodec {
namespace {

// Packs a pair into one table value, the run in the high byte and the level in the low one: RL(1,
// 1) is 257. The largest run here is 31 and the largest level 40, so values stay positive in 16
// bits and cannot be taken for kEob or kEscape, which are negative.
#define RL(run, level) static_cast<int16_t>(((run) << 8) | (level))

// clang-format off
const VlcCode kAddressIncrement[] = {
  {0b1, 1, 1}, {0b011, 3, 2}, {0b010, 3, 3}, {0b0011, 4, 4}, {0b0010, 4, 5},
  {0b00011, 5, 6}, {0b00010, 5, 7}, {0b0000111, 7, 8}, {0b0000110, 7, 9},
  {0b00001011, 8, 10}, {0b00001010, 8, 11}, {0b00001001, 8, 12}, {0b00001000, 8, 13},
  {0b00000111, 8, 14}, {0b00000110, 8, 15}, {0b0000010111, 10, 16}, {0b0000010110, 10, 17},
  {0b0000010101, 10, 18}, {0b0000010100, 10, 19}, {0b0000010011, 10, 20}, {0b0000010010, 10, 21},
  {0b00000100011, 11, 22}, {0b00000100010, 11, 23}, {0b00000100001, 11, 24}, {0b00000100000, 11, 25},
  {0b00000011111, 11, 26}, {0b00000011110, 11, 27}, {0b00000011101, 11, 28}, {0b00000011100, 11, 29},
  {0b00000011011, 11, 30}, {0b00000011010, 11, 31}, {0b00000011001, 11, 32}, {0b00000011000, 11, 33},
  {0b00000001000, 11, kAddressEscape}, {0b00000001111, 11, kAddressStuffing},
};

// In the 6-bit lookup the first code fills entries 32 to 63 and the second 16 to 31. Entries 0 to
// 15 keep length 0, so two leading zero bits are invalid here.
const VlcCode kMbTypeI[] = {{0b1, 1, kMbIntra}, {0b01, 2, kMbIntra | kMbQuant}};
// The seven codes fill 63 of the 64 entries of a 6-bit lookup, and only six zero bits start no
// code.
const VlcCode kMbTypeP[] = {
  {0b1, 1, kMbMotionForward | kMbPattern}, {0b01, 2, kMbPattern}, {0b001, 3, kMbMotionForward},
  {0b00011, 5, kMbIntra}, {0b00010, 5, kMbQuant | kMbMotionForward | kMbPattern},
  {0b00001, 5, kMbQuant | kMbPattern}, {0b000001, 6, kMbQuant | kMbIntra},
};
// The length is as much a part of the code as its bits: 10, 010, 0010, 00010 and 000010 are all
// the number 2 once right-aligned, and only the length puts them at different indexes. In the
// codes of two to four bits the last bit tells whether kMbPattern is set. As with P pictures, six
// zero bits are the one invalid pattern.
const VlcCode kMbTypeB[] = {
  {0b10, 2, kMbMotionForward | kMbMotionBackward},
  {0b11, 2, kMbMotionForward | kMbMotionBackward | kMbPattern},
  {0b010, 3, kMbMotionBackward}, {0b011, 3, kMbMotionBackward | kMbPattern},
  {0b0010, 4, kMbMotionForward}, {0b0011, 4, kMbMotionForward | kMbPattern},
  {0b00011, 5, kMbIntra},
  {0b00010, 5, kMbQuant | kMbMotionForward | kMbMotionBackward | kMbPattern},
  {0b000011, 6, kMbQuant | kMbMotionForward | kMbPattern},
  {0b000010, 6, kMbQuant | kMbMotionBackward | kMbPattern},
  {0b000001, 6, kMbQuant | kMbIntra},
};
// Only a leading 1 is valid; entries 0 to 31 of the lookup stay empty.
const VlcCode kMbTypeD[] = {{0b1, 1, kMbIntra}};

// Listed by value, not by code; the order does not matter to the table as long as no code begins
// another. The codes fill indexes 1 to 511 of a 9-bit lookup: the 9-bit ones take 1 to 7, the
// 8-bit ones 8 to 63, up to 111 at 448 to 511. Nine zero bits are invalid.
const VlcCode kCodedBlockPattern[] = {
  {0b000000001, 9, 0}, {0b01011, 5, 1}, {0b01001, 5, 2}, {0b001101, 6, 3},
  {0b1101, 4, 4}, {0b0010111, 7, 5}, {0b0010011, 7, 6}, {0b00011111, 8, 7},
  {0b1100, 4, 8}, {0b0010110, 7, 9}, {0b0010010, 7, 10}, {0b00011110, 8, 11},
  {0b10011, 5, 12}, {0b00011011, 8, 13}, {0b00010111, 8, 14}, {0b00010011, 8, 15},
  {0b1011, 4, 16}, {0b0010101, 7, 17}, {0b0010001, 7, 18}, {0b00011101, 8, 19},
  {0b10001, 5, 20}, {0b00011001, 8, 21}, {0b00010101, 8, 22}, {0b00010001, 8, 23},
  {0b001111, 6, 24}, {0b00001111, 8, 25}, {0b00001101, 8, 26}, {0b000000011, 9, 27},
  {0b01111, 5, 28}, {0b00001011, 8, 29}, {0b00000111, 8, 30}, {0b000000111, 9, 31},
  {0b1010, 4, 32}, {0b0010100, 7, 33}, {0b0010000, 7, 34}, {0b00011100, 8, 35},
  {0b001110, 6, 36}, {0b00001110, 8, 37}, {0b00001100, 8, 38}, {0b000000010, 9, 39},
  {0b10000, 5, 40}, {0b00011000, 8, 41}, {0b00010100, 8, 42}, {0b00010000, 8, 43},
  {0b01110, 5, 44}, {0b00001010, 8, 45}, {0b00000110, 8, 46}, {0b000000110, 9, 47},
  {0b10010, 5, 48}, {0b00011010, 8, 49}, {0b00010110, 8, 50}, {0b00010010, 8, 51},
  {0b01101, 5, 52}, {0b00001001, 8, 53}, {0b00000101, 8, 54}, {0b000000101, 9, 55},
  {0b01100, 5, 56}, {0b00001000, 8, 57}, {0b00000100, 8, 58}, {0b000000100, 9, 59},
  {0b111, 3, 60}, {0b01010, 5, 61}, {0b01000, 5, 62}, {0b001100, 6, 63},
};

// Magnitudes; the sign bit follows a non-zero code.
const VlcCode kMotionCode[] = {
  {0b1, 1, 0}, {0b01, 2, 1}, {0b001, 3, 2}, {0b0001, 4, 3},
  {0b000011, 6, 4}, {0b0000101, 7, 5}, {0b0000100, 7, 6}, {0b0000011, 7, 7},
  {0b000001011, 9, 8}, {0b000001010, 9, 9}, {0b000001001, 9, 10}, {0b0000010001, 10, 11},
  {0b0000010000, 10, 12}, {0b0000001111, 10, 13}, {0b0000001110, 10, 14}, {0b0000001101, 10, 15},
  {0b0000001100, 10, 16},
};

// The sign is part of the code here, unlike the motion codes, so no further bit follows. The three
// codes fill all four entries of a 2-bit lookup, which leaves no invalid pattern.
const VlcCode kDmvector[] = {{0b0, 1, 0}, {0b10, 2, 1}, {0b11, 2, -1}};

// A complete code: every 9-bit pattern begins with one of these, so a lookup never gives length 0
// and damaged data cannot be noticed at this point. The two longest codes differ only in their
// last bit.
const VlcCode kDcSizeLuma[] = {
  {0b100, 3, 0}, {0b00, 2, 1}, {0b01, 2, 2}, {0b101, 3, 3}, {0b110, 3, 4}, {0b1110, 4, 5},
  {0b11110, 5, 6}, {0b111110, 6, 7}, {0b1111110, 7, 8}, {0b11111110, 8, 9}, {0b111111110, 9, 10},
  {0b111111111, 9, 11},
};
// Also complete, over 10 bits. From size 2 to size 10 the code is size - 1 ones and a zero, so its
// length equals the size; size 11 is ten ones, with no closing zero.
const VlcCode kDcSizeChroma[] = {
  {0b00, 2, 0}, {0b01, 2, 1}, {0b10, 2, 2}, {0b110, 3, 3}, {0b1110, 4, 4}, {0b11110, 5, 5},
  {0b111110, 6, 6}, {0b1111110, 7, 7}, {0b11111110, 8, 8}, {0b111111110, 9, 9},
  {0b1111111110, 10, 10}, {0b1111111111, 10, 11},
};

// Table zero without run 0 level 1 and end of block (their codes depend on
// the position in the block).
const VlcCode kDctZero[] = {
  {0b011, 3, RL(1, 1)}, {0b0100, 4, RL(0, 2)}, {0b0101, 4, RL(2, 1)}, {0b00101, 5, RL(0, 3)},
  {0b00111, 5, RL(3, 1)}, {0b00110, 5, RL(4, 1)}, {0b000110, 6, RL(1, 2)}, {0b000111, 6, RL(5, 1)},
  {0b000101, 6, RL(6, 1)}, {0b000100, 6, RL(7, 1)}, {0b0000110, 7, RL(0, 4)}, {0b0000100, 7, RL(2, 2)},
  {0b0000111, 7, RL(8, 1)}, {0b0000101, 7, RL(9, 1)}, {0b000001, 6, kEscape},
  {0b00100110, 8, RL(0, 5)}, {0b00100001, 8, RL(0, 6)}, {0b00100101, 8, RL(1, 3)}, {0b00100100, 8, RL(3, 2)},
  {0b00100111, 8, RL(10, 1)}, {0b00100011, 8, RL(11, 1)}, {0b00100010, 8, RL(12, 1)}, {0b00100000, 8, RL(13, 1)},
  {0b0000001010, 10, RL(0, 7)}, {0b0000001100, 10, RL(1, 4)}, {0b0000001011, 10, RL(2, 3)},
  {0b0000001111, 10, RL(4, 2)}, {0b0000001001, 10, RL(5, 2)}, {0b0000001110, 10, RL(14, 1)},
  {0b0000001101, 10, RL(15, 1)}, {0b0000001000, 10, RL(16, 1)},
  {0b000000011101, 12, RL(0, 8)}, {0b000000011000, 12, RL(0, 9)}, {0b000000010011, 12, RL(0, 10)},
  {0b000000010000, 12, RL(0, 11)}, {0b000000011011, 12, RL(1, 5)}, {0b000000010100, 12, RL(2, 4)},
  {0b000000011100, 12, RL(3, 3)}, {0b000000010010, 12, RL(4, 3)}, {0b000000011110, 12, RL(6, 2)},
  {0b000000010101, 12, RL(7, 2)}, {0b000000010001, 12, RL(8, 2)}, {0b000000011111, 12, RL(17, 1)},
  {0b000000011010, 12, RL(18, 1)}, {0b000000011001, 12, RL(19, 1)}, {0b000000010111, 12, RL(20, 1)},
  {0b000000010110, 12, RL(21, 1)},
  {0b0000000011010, 13, RL(0, 12)}, {0b0000000011001, 13, RL(0, 13)}, {0b0000000011000, 13, RL(0, 14)},
  {0b0000000010111, 13, RL(0, 15)}, {0b0000000010110, 13, RL(1, 6)}, {0b0000000010101, 13, RL(1, 7)},
  {0b0000000010100, 13, RL(2, 5)}, {0b0000000010011, 13, RL(3, 4)}, {0b0000000010010, 13, RL(5, 3)},
  {0b0000000010001, 13, RL(9, 2)}, {0b0000000010000, 13, RL(10, 2)}, {0b0000000011111, 13, RL(22, 1)},
  {0b0000000011110, 13, RL(23, 1)}, {0b0000000011101, 13, RL(24, 1)}, {0b0000000011100, 13, RL(25, 1)},
  {0b0000000011011, 13, RL(26, 1)},
};

// The 14- to 16-bit codes, the same in both tables.
const VlcCode kDctLong[] = {
  {0b00000000011111, 14, RL(0, 16)}, {0b00000000011110, 14, RL(0, 17)}, {0b00000000011101, 14, RL(0, 18)},
  {0b00000000011100, 14, RL(0, 19)}, {0b00000000011011, 14, RL(0, 20)}, {0b00000000011010, 14, RL(0, 21)},
  {0b00000000011001, 14, RL(0, 22)}, {0b00000000011000, 14, RL(0, 23)}, {0b00000000010111, 14, RL(0, 24)},
  {0b00000000010110, 14, RL(0, 25)}, {0b00000000010101, 14, RL(0, 26)}, {0b00000000010100, 14, RL(0, 27)},
  {0b00000000010011, 14, RL(0, 28)}, {0b00000000010010, 14, RL(0, 29)}, {0b00000000010001, 14, RL(0, 30)},
  {0b00000000010000, 14, RL(0, 31)},
  {0b000000000011000, 15, RL(0, 32)}, {0b000000000010111, 15, RL(0, 33)}, {0b000000000010110, 15, RL(0, 34)},
  {0b000000000010101, 15, RL(0, 35)}, {0b000000000010100, 15, RL(0, 36)}, {0b000000000010011, 15, RL(0, 37)},
  {0b000000000010010, 15, RL(0, 38)}, {0b000000000010001, 15, RL(0, 39)}, {0b000000000010000, 15, RL(0, 40)},
  {0b000000000011111, 15, RL(1, 8)}, {0b000000000011110, 15, RL(1, 9)}, {0b000000000011101, 15, RL(1, 10)},
  {0b000000000011100, 15, RL(1, 11)}, {0b000000000011011, 15, RL(1, 12)}, {0b000000000011010, 15, RL(1, 13)},
  {0b000000000011001, 15, RL(1, 14)},
  {0b0000000000010011, 16, RL(1, 15)}, {0b0000000000010010, 16, RL(1, 16)}, {0b0000000000010001, 16, RL(1, 17)},
  {0b0000000000010000, 16, RL(1, 18)}, {0b0000000000010100, 16, RL(6, 3)}, {0b0000000000011010, 16, RL(11, 2)},
  {0b0000000000011001, 16, RL(12, 2)}, {0b0000000000011000, 16, RL(13, 2)}, {0b0000000000010111, 16, RL(14, 2)},
  {0b0000000000010110, 16, RL(15, 2)}, {0b0000000000010101, 16, RL(16, 2)}, {0b0000000000011111, 16, RL(27, 1)},
  {0b0000000000011110, 16, RL(28, 1)}, {0b0000000000011101, 16, RL(29, 1)}, {0b0000000000011100, 16, RL(30, 1)},
  {0b0000000000011011, 16, RL(31, 1)},
};

// Table one (intra blocks with intra_vlc_format set) up to 13 bits.
const VlcCode kDctOne[] = {
  {0b0110, 4, kEob}, {0b10, 2, RL(0, 1)}, {0b010, 3, RL(1, 1)}, {0b110, 3, RL(0, 2)},
  {0b00101, 5, RL(2, 1)}, {0b0111, 4, RL(0, 3)}, {0b00111, 5, RL(3, 1)}, {0b000110, 6, RL(4, 1)},
  {0b00110, 5, RL(1, 2)}, {0b000111, 6, RL(5, 1)}, {0b0000110, 7, RL(6, 1)}, {0b0000100, 7, RL(7, 1)},
  {0b11100, 5, RL(0, 4)}, {0b0000111, 7, RL(2, 2)}, {0b0000101, 7, RL(8, 1)}, {0b1111000, 7, RL(9, 1)},
  {0b000001, 6, kEscape}, {0b11101, 5, RL(0, 5)}, {0b000101, 6, RL(0, 6)}, {0b1111001, 7, RL(1, 3)},
  {0b00100110, 8, RL(3, 2)}, {0b1111010, 7, RL(10, 1)}, {0b00100001, 8, RL(11, 1)}, {0b00100101, 8, RL(12, 1)},
  {0b00100100, 8, RL(13, 1)}, {0b000100, 6, RL(0, 7)}, {0b00100111, 8, RL(1, 4)}, {0b11111100, 8, RL(2, 3)},
  {0b11111101, 8, RL(4, 2)}, {0b000000100, 9, RL(5, 2)}, {0b000000101, 9, RL(14, 1)},
  {0b000000111, 9, RL(15, 1)}, {0b0000001101, 10, RL(16, 1)}, {0b1111011, 7, RL(0, 8)},
  {0b1111100, 7, RL(0, 9)}, {0b00100011, 8, RL(0, 10)}, {0b00100010, 8, RL(0, 11)},
  {0b00100000, 8, RL(1, 5)}, {0b0000001100, 10, RL(2, 4)}, {0b000000011100, 12, RL(3, 3)},
  {0b000000010010, 12, RL(4, 3)}, {0b000000011110, 12, RL(6, 2)}, {0b000000010101, 12, RL(7, 2)},
  {0b000000010001, 12, RL(8, 2)}, {0b000000011111, 12, RL(17, 1)}, {0b000000011010, 12, RL(18, 1)},
  {0b000000011001, 12, RL(19, 1)}, {0b000000010111, 12, RL(20, 1)}, {0b000000010110, 12, RL(21, 1)},
  {0b11111010, 8, RL(0, 12)}, {0b11111011, 8, RL(0, 13)}, {0b11111110, 8, RL(0, 14)},
  {0b11111111, 8, RL(0, 15)}, {0b0000000010110, 13, RL(1, 6)}, {0b0000000010101, 13, RL(1, 7)},
  {0b0000000010100, 13, RL(2, 5)}, {0b0000000010011, 13, RL(3, 4)}, {0b0000000010010, 13, RL(5, 3)},
  {0b0000000010001, 13, RL(9, 2)}, {0b0000000010000, 13, RL(10, 2)}, {0b0000000011111, 13, RL(22, 1)},
  {0b0000000011110, 13, RL(23, 1)}, {0b0000000011101, 13, RL(24, 1)}, {0b0000000011100, 13, RL(25, 1)},
  {0b0000000011011, 13, RL(26, 1)},
};
// clang-format on

#undef RL

// Takes the array by reference, so the compiler deduces its length and a plain pointer is refused.
// A list can grow without a count to keep in step.
template <size_t N>
constexpr int Count(const VlcCode (&)[N]) {
  return static_cast<int>(N);
}

// Copies the parts one after another into a new list and leaves the constant arrays untouched.
// Each pair is a pointer to the first code and the number of codes.
std::vector<VlcCode> Join(std::initializer_list<std::pair<const VlcCode*, int>> parts) {
  std::vector<VlcCode> all;
  for (auto [p, n] : parts) all.insert(all.end(), p, p + n);
  return all;
}

// Builds a coefficient lookup from three sources: the short codes of table one or zero, the long
// codes both share, and the extra codes that depend on the position in the block. The joined list
// is needed only until the constructor has filled its entries.
VlcTable MakeDct(std::vector<VlcCode> extra, bool one) {
  // The lists cannot collide: each code of kDctLong starts with at least nine zero bits, while no
  // code in kDctOne or kDctZero starts with more than eight.
  std::vector<VlcCode> codes = one ? Join({{kDctOne, Count(kDctOne)}, {kDctLong, Count(kDctLong)}})
                                   : Join({{kDctZero, Count(kDctZero)}, {kDctLong, Count(kDctLong)}});
  // Every code of table zero's lists starts with 0, so the extra codes must start with 1. They
  // fill the upper half of the lookup, indexes 32768 to 65535.
  codes.insert(codes.end(), extra.begin(), extra.end());
  // The width must be at least the longest code, 16 bits, or the constructor would shift by a
  // negative count. Code 10 then fills 16384 entries and a 16-bit code just one. In table zero,
  // indexes 0 to 15, twelve leading zero bits, stay invalid.
  return VlcTable(codes.data(), static_cast<int>(codes.size()), 16);
}

}  // namespace

// Like the other accessors, it builds its table on the first call. C++ runs the initialisation of
// a local static once even when threads race for it, and the reference stays good until the
// program's statics are destroyed.
const VlcTable& AddressIncrementTable() {
  // With 11 bits, one more than kShortBits, this table also gets the short one. The 11-bit codes,
  // including escape and stuffing, are then found through the full table.
  static const VlcTable t(kAddressIncrement, Count(kAddressIncrement), 11);
  return t;
}
const VlcTable& MbTypeTable(int picture_type) {
  static const VlcTable i(kMbTypeI, Count(kMbTypeI), 6), p(kMbTypeP, Count(kMbTypeP), 6),
      b(kMbTypeB, Count(kMbTypeB), 6), d(kMbTypeD, Count(kMbTypeD), 6);
  switch (picture_type) {
    case kPictureP: return p;
    case kPictureB: return b;
    case kPictureD: return d;
    default: return i;
  }
}
const VlcTable& CodedBlockPatternTable() {
  static const VlcTable t(kCodedBlockPattern, Count(kCodedBlockPattern), 9);
  return t;
}
// The values found are magnitudes from 0 to 16, and the entry's length does not count the sign
// bit. After a non-zero value the reader has to take one more bit. Ten-bit peeks of 0 to 11 start
// no code.
const VlcTable& MotionCodeTable() {
  // A width of 10 equals kShortBits, so no short table is made and Lookup goes straight to the
  // full one.
  static const VlcTable t(kMotionCode, Count(kMotionCode), 10);
  return t;
}
const VlcTable& DmvectorTable() {
  static const VlcTable t(kDmvector, Count(kDmvector), 2);
  return t;
}
const VlcTable& DcSizeLumaTable() {
  static const VlcTable t(kDcSizeLuma, Count(kDcSizeLuma), 9);
  return t;
}
// One bit wider than the luma table, so a peek must be sized by the bits() of the table it is used
// with.
const VlcTable& DcSizeChromaTable() {
  static const VlcTable t(kDcSizeChroma, Count(kDcSizeChroma), 10);
  return t;
}
// For the first coefficient only. It has no end of block code: the bits 10 match the code 1 with
// length 1, and the 0 after it is the sign. Used later in a block, it would read an end of block
// as a coefficient.
const VlcTable& DctTableZeroFirst() {
  // The value 1 is run 0, level 1 in the packed form; RL is no longer defined at this point.
  static const VlcTable t = MakeDct({{0b1, 1, static_cast<int16_t>(1)}}, false);
  return t;
}
// Here 1 alone is no code: 10 ends the block and 11 is run 0, level 1. The length of 2 leaves out
// the sign, so that coefficient takes three bits in all.
const VlcTable& DctTableZero() {
  static const VlcTable t = MakeDct({{0b10, 2, kEob}, {0b11, 2, static_cast<int16_t>(1)}}, false);
  return t;
}
const VlcTable& DctTableOne() {
  // Nothing extra is needed, since kDctOne has its own end of block (0110) and run 0, level 1
  // (10), and one form serves all positions.
  static const VlcTable t = MakeDct({}, true);
  return t;
}

}  // namespace kiv::videodec
