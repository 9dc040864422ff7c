/*
 * Expands a code list into a table in which each code owns every index that begins with it. Tables
 * wider than kShortBits also get a short one, whose kLonger entries send Lookup back to the full
 * table.
 */
#include "vlc.h"

namespace kiv::videodec {

VlcTable::VlcTable(const VlcCode* codes, int count, int bits) : bits_(bits), table_(size_t(1) << bits, Entry{0, 0}) {
  for (int i = 0; i < count; ++i) {
    const VlcCode& c = codes[i];
    // Code 011 in an 11-bit table leaves 8 free bits and fills entries 768 to 1023.
    int free_bits = bits - c.length;
    uint32_t first = c.code << free_bits;
    for (uint32_t k = 0; k < (1u << free_bits); ++k) {
      Entry& e = table_[first + k];
      if (e.length != 0) prefix_free_ = false;
      e = Entry{c.value, c.length};
    }
  }
  if (bits > kShortBits) {
    const int rest = bits - kShortBits;
    short_.assign(size_t(1) << kShortBits, Entry{0, 0});
    for (size_t i = 0; i < short_.size(); ++i) {
      const Entry& e = table_[i << rest];
      // A code that fits the short peek fills every entry that shares it.
      short_[i] = (e.length != 0 && e.length <= kShortBits) ? e : Entry{0, kLonger};
    }
  }
}

}  // namespace kiv::videodec
