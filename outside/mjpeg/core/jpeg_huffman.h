// Huffman tables of a JPEG image built from the symbol counts of that image
// (ISO/IEC 10918-1 Annex K.2: code lengths, limited to 16 bits, with the
// all-ones code left unused), and their canonical codes (Annex C).
#ifndef KIV_MJPEG_JPEG_HUFFMAN_H
#define KIV_MJPEG_JPEG_HUFFMAN_H

#include <stdint.h>

#include <vector>

namespace kiv::mjpeg {

struct HuffmanTable {
  uint8_t bits[17] = {};        // bits[n]: codes of length n (1-16)
  std::vector<uint8_t> values;  // symbols in code order
  uint16_t code[256] = {};
  uint8_t size[256] = {};       // 0: the symbol has no code
};

// counts[s]: how often symbol s occurs. Every symbol with a count gets a
// code; a table without any symbol gets one code for symbol 0.
HuffmanTable BuildTable(const uint32_t counts[256]);

}  // namespace kiv::mjpeg

#endif
