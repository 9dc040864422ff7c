#include "jpeg_huffman.h"

#include <stddef.h>

namespace kiv::mjpeg {

HuffmanTable BuildTable(const uint32_t counts[256]) {
  // Annex K.2, figure K.1: symbol 256 is the reserved one that keeps the
  // all-ones code out.
  uint64_t freq[257];
  int code_size[257], others[257];
  bool any = false;
  for (int i = 0; i < 256; ++i) {
    freq[i] = counts[i];
    any = any || counts[i] != 0;
  }
  if (!any) freq[0] = 1;
  freq[256] = 1;
  for (int i = 0; i < 257; ++i) {
    code_size[i] = 0;
    others[i] = -1;
  }
  for (;;) {
    int v1 = -1, v2 = -1;
    // The least frequency (the larger symbol on a tie), then the next.
    for (int i = 0; i < 257; ++i)
      if (freq[i] && (v1 < 0 || freq[i] <= freq[v1])) v1 = i;
    for (int i = 0; i < 257; ++i)
      if (freq[i] && i != v1 && (v2 < 0 || freq[i] <= freq[v2])) v2 = i;
    if (v2 < 0) break;
    freq[v1] += freq[v2];
    freq[v2] = 0;
    ++code_size[v1];
    while (others[v1] >= 0) {
      v1 = others[v1];
      ++code_size[v1];
    }
    others[v1] = v2;
    ++code_size[v2];
    while (others[v2] >= 0) {
      v2 = others[v2];
      ++code_size[v2];
    }
  }
  // Figure K.2 and K.3: count the lengths, then fold them into 16 bits.
  int bits[33] = {};
  for (int i = 0; i < 257; ++i)
    if (code_size[i]) ++bits[code_size[i] > 32 ? 32 : code_size[i]];
  for (int i = 32; i > 16; --i) {
    while (bits[i] > 0) {
      int j = i - 2;
      while (bits[j] == 0) --j;
      bits[i] -= 2;
      bits[i - 1] += 1;
      bits[j + 1] += 2;
      bits[j] -= 1;
    }
  }
  int longest = 16;
  while (bits[longest] == 0) --longest;
  --bits[longest];  // the reserved symbol's code

  HuffmanTable t;
  for (int n = 1; n <= 16; ++n) t.bits[n] = uint8_t(bits[n]);
  // Figure K.4: symbols in order of code size, then of value.
  for (int n = 1; n <= 32; ++n)
    for (int s = 0; s < 256; ++s)
      if (code_size[s] == n) t.values.push_back(uint8_t(s));
  // Annex C: canonical codes, lengths taken from bits in order.
  uint16_t code = 0;
  size_t k = 0;
  for (int n = 1; n <= 16; ++n) {
    for (int c = 0; c < t.bits[n] && k < t.values.size(); ++c, ++k) {
      t.code[t.values[k]] = code++;
      t.size[t.values[k]] = uint8_t(n);
    }
    code = uint16_t(code << 1);
  }
  return t;
}

}  // namespace kiv::mjpeg
