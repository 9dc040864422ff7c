// Variable-length code lookup for the video decoder: each table is filled
// once from its list of codes into a direct lookup indexed by the next
// `bits` bits of the stream.
#ifndef KIV_VIDEODEC_VLC_H
#define KIV_VIDEODEC_VLC_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::videodec {

struct VlcCode {
  uint32_t code;  // the code's bits, right-aligned
  uint8_t length;
  int16_t value;
};

// A lookup over a prefix-free code list; entry.length == 0 marks a bit
// pattern that starts no code (invalid data).
class VlcTable {
 public:
  struct Entry {
    int16_t value;
    uint8_t length;
  };
  VlcTable(const VlcCode* codes, int count, int bits);
  int bits() const { return bits_; }
  // peek: the next bits() bits. Codes of up to kShortBits bits are found in
  // a small first table that stays in the cache; longer ones in the full one.
  const Entry& Lookup(uint32_t peek) const {
    if (short_.empty()) return table_[peek];
    const Entry& e = short_[peek >> (bits_ - kShortBits)];
    return e.length != kLonger ? e : table_[peek];
  }
  // The full lookup, indexed by the next bits() bits (what Lookup finds).
  const Entry* entries() const { return table_.data(); }
  // False when two codes of the list overlap (a table error).
  bool prefix_free() const { return prefix_free_; }

 private:
  static constexpr int kShortBits = 10;
  static constexpr uint8_t kLonger = 0xFF;  // short-table mark: the code is longer
  int bits_;
  std::vector<Entry> table_;
  std::vector<Entry> short_;
  bool prefix_free_ = true;
};

// The decoder's tables. Values:
//   address increment: 1..33, 34 = escape (+33), 35 = stuffing (MPEG-1);
//   macroblock types: flags of macroblock.h;
//   coded block pattern: 0..63;
//   motion code: -16..16;
//   dual-prime differential: -1, 0, 1;
//   dc size: 0..11;
//   DCT coefficients: (run << 8) | level, with kEob and kEscape for the
//   special codes; the sign bit follows the code.
enum : int16_t { kEob = -1, kEscape = -2, kAddressEscape = 34, kAddressStuffing = 35 };

const VlcTable& AddressIncrementTable();
const VlcTable& MbTypeTable(int picture_type);  // 1 I, 2 P, 3 B, 4 D
const VlcTable& CodedBlockPatternTable();
const VlcTable& MotionCodeTable();
const VlcTable& DmvectorTable();
const VlcTable& DcSizeLumaTable();
const VlcTable& DcSizeChromaTable();
// Table zero with the first-coefficient form ("1s" is run 0 level 1) or the
// later form ("10" is end of block, "11s" run 0 level 1), and table one.
const VlcTable& DctTableZeroFirst();
const VlcTable& DctTableZero();
const VlcTable& DctTableOne();

}  // namespace kiv::videodec

#endif
