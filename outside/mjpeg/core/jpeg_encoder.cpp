/*
 * Turns one YUY2 picture into a complete JPEG image in two passes. Encode first transforms and
 * quantises every block into a list of Huffman symbols while counting them, because the tables
 * written ahead of the scan depend on the counts of the whole picture. BuildTable then makes four
 * tables from those counts, and the second pass writes the headers and replays the list through
 * BitWriter. The table index 0-3 in a Symbol ties the counts, the tables and the header entries
 * together, so their order must stay the same.
 */
#include "jpeg_encoder.h"

#include <string.h>

#include "jpeg_huffman.h"
#include "jpeg_tables.h"
#include "video_dct.h"

namespace kiv::mjpeg {

namespace {

// One coded coefficient: a Huffman symbol (with its table) and the extra bits
// that follow it.
struct Symbol {
  uint8_t table;  // 0 DC luma, 1 AC luma, 2 DC chroma, 3 AC chroma
  uint8_t value;
  uint8_t extra_size;
  uint16_t extra;
};

// The number of bits in the magnitude of v: 0 gives 0, -5 gives 3 and 1023 gives 10.
int Category(int v) {
  if (v < 0) v = -v;
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

// Negative values are sent as v + 2^size - 1, so their top bit is 0 and the decoder can tell the
// sign: with size 3, 5 becomes 101 and -5 becomes 2, or 010.
uint16_t ExtraBits(int v, int size) { return uint16_t(v >= 0 ? v : v + (1 << size) - 1); }

// Quality 75 gives scale 50, so a base entry of 16 becomes (800 + 50) / 100 = 8. At quality 100
// the scale is 0 and every entry is raised to 1, which keeps the later division valid; the upper
// limit of 255 fits the 8-bit table entries.
void ScaleQuant(const uint8_t* base, int quality, uint8_t* out) {
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  for (int i = 0; i < 64; ++i) {
    int q = (base[i] * scale + 50) / 100;
    out[i] = uint8_t(q < 1 ? 1 : q > 255 ? 255 : q);
  }
}

// The 8x8 block of one plane at (x, y), edges repeated. step: bytes between
// horizontally neighbouring samples of the plane in the YUY2 row.
void LoadBlock(const PictureIn& p, int plane_width, int x0, int y0, int offset, int step, int16_t out[64]) {
  for (int y = 0; y < 8; ++y) {
    int sy = y0 + y;
    if (sy >= p.height) sy = p.height - 1;
    const uint8_t* row = p.yuy2 + size_t(sy) * size_t(p.stride);
    for (int x = 0; x < 8; ++x) {
      int sx = x0 + x;
      if (sx >= plane_width) sx = plane_width - 1;
      // Subtracting 128 centres the samples on zero, giving -128 to 127 as input to the DCT.
      out[y * 8 + x] = int16_t(row[offset + sx * step] - 128);
    }
  }
}

// Collects codes most significant bit first and emits whole bytes. Between calls fewer than 8 bits
// are pending; bits already written stay in acc_ above them and are cut off by the cast to
// uint8_t.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
  void Put(uint32_t bits, int n) {
    acc_ = (acc_ << n) | (bits & ((1u << n) - 1));
    count_ += n;
    while (count_ >= 8) {
      const uint8_t b = uint8_t(acc_ >> (count_ - 8));
      out_->push_back(b);
      if (b == 0xFF) out_->push_back(0);  // byte stuffing
      count_ -= 8;
    }
  }
  void Flush() {
    // With 3 bits pending, five 1 bits are added. Going through Put means that a final 0xFF byte
    // is stuffed too.
    if (count_ > 0) Put(0x7F, 8 - count_);  // pad with 1 bits
  }

 private:
  std::vector<uint8_t>* out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

void Marker(std::vector<uint8_t>* out, uint8_t code) {
  out->push_back(0xFF);
  out->push_back(code);
}
void Word(std::vector<uint8_t>* out, int v) {
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}

}  // namespace

// Counts 16x8 units, rounded up, of four blocks each. 640x480 has 40 * 60 = 2400 units, which
// gives 2400 * 4 * 432 + 1024 = 4148224 bytes.
size_t MaxImageBytes(int width, int height) {
  const size_t mcus = size_t((width + 15) / 16) * size_t((height + 7) / 8);
  return mcus * 4 * 432 + 1024;
}

bool Encode(const PictureIn& p, int quality, std::vector<uint8_t>* out) {
  out->clear();
  if (!p.yuy2 || p.width < 2 || (p.width & 1) || p.width > 65535 || p.height < 1 || p.height > 65535 ||
      p.stride < 2 * p.width)
    return false;
  uint8_t quant[2][64];
  ScaleQuant(kLumaQuant, quality, quant[0]);
  ScaleQuant(kChromaQuant, quality, quant[1]);

  // Decide: every block's symbols, with the counts for the tables.
  std::vector<Symbol> symbols;
  symbols.reserve(size_t(p.width) * size_t(p.height) / 8);
  uint32_t counts[4][256] = {};
  // The last quantised DC value of each component, carried from block to block over the whole
  // picture.
  int predictor[3] = {0, 0, 0};
  const int chroma_width = p.width / 2;
  int16_t block[64], coef[64];
  for (int my = 0; my < p.height; my += 8) {
    for (int mx = 0; mx < p.width; mx += 16) {
      // Y0 Y1 Cb Cr: component, plane x, byte offset, step.
      const struct {
        // Two luma blocks side by side and one block of each chroma plane cover 16x8 pixels. In a
        // YUY2 row luma is every second byte, while Cb and Cr are every fourth, starting at bytes
        // 1 and 3.
        int component, x, offset, step, width;
      } blocks[4] = {{0, mx, 0, 2, p.width}, {0, mx + 8, 0, 2, p.width}, {1, mx / 2, 1, 4, chroma_width},
                     {2, mx / 2, 3, 4, chroma_width}};
      for (const auto& b : blocks) {
        LoadBlock(p, b.width, b.x, my, b.offset, b.step, block);
        kiv::video::ForwardDct(block, coef);
        const uint8_t* q = quant[b.component ? 1 : 0];
        const uint8_t dc_table = b.component ? 2 : 0, ac_table = uint8_t(dc_table + 1);
        int zz[64];
        for (int i = 0; i < 64; ++i) {
          const int c = coef[kZigzag[i]], d = q[kZigzag[i]];
          // Rounds to the nearest step, symmetrically about zero: with d = 10, 24 becomes 2 and
          // -25 becomes -3.
          zz[i] = c >= 0 ? (c + d / 2) / d : -((-c + d / 2) / d);
        }
        const int diff = zz[0] - predictor[b.component];
        predictor[b.component] = zz[0];
        int size = Category(diff);
        symbols.push_back({dc_table, uint8_t(size), uint8_t(size), ExtraBits(diff, size)});
        ++counts[dc_table][size];
        int run = 0;
        for (int i = 1; i < 64; ++i) {
          if (zz[i] == 0) {
            ++run;
            continue;
          }
          // The run field has four bits, so 0xF0 stands for 16 zeros. 35 zeros followed by a 5
          // give two 0xF0 symbols and then 0x33 with the extra bits 101.
          while (run > 15) {
            symbols.push_back({ac_table, 0xF0, 0, 0});
            ++counts[ac_table][0xF0];
            run -= 16;
          }
          // Baseline AC magnitudes stop at 1023 (category 10).
          if (zz[i] > 1023) zz[i] = 1023;
          if (zz[i] < -1023) zz[i] = -1023;
          size = Category(zz[i]);
          const uint8_t value = uint8_t((run << 4) | size);
          symbols.push_back({ac_table, value, uint8_t(size), ExtraBits(zz[i], size)});
          ++counts[ac_table][value];
          run = 0;
        }
        // Trailing zeros become one end-of-block symbol. A block whose last coefficient is not
        // zero has none, as the decoder has then reached 64 values.
        if (run > 0) {
          symbols.push_back({ac_table, 0x00, 0, 0});
          ++counts[ac_table][0x00];
        }
      }
    }
  }
  // A symbol that was not counted has no code, so every push_back above needs its matching count.
  HuffmanTable tables[4];
  for (int t = 0; t < 4; ++t) tables[t] = BuildTable(counts[t]);

  // Write: headers in the order of the standard, then the scan.
  out->reserve(symbols.size() * 2 + 1024);
  Marker(out, 0xD8);  // SOI
  Marker(out, 0xDB);  // DQT, both tables in zig-zag order
  // Segment lengths include their own two bytes but not the marker: 2 + 2 * (1 + 64) = 132.
  Word(out, 2 + 2 * 65);
  for (int t = 0; t < 2; ++t) {
    out->push_back(uint8_t(t));
    for (int i = 0; i < 64; ++i) out->push_back(quant[t][kZigzag[i]]);
  }
  Marker(out, 0xC0);  // SOF0
  Word(out, 8 + 3 * 3);
  out->push_back(8);
  Word(out, p.height);
  Word(out, p.width);
  out->push_back(3);
  // Id, sampling factors, quantisation table. 0x21 gives luma two blocks across and one down per
  // unit, against one for each chroma plane, matching the block order above.
  const uint8_t components[3][3] = {{1, 0x21, 0}, {2, 0x11, 1}, {3, 0x11, 1}};
  for (const auto& c : components) out->insert(out->end(), c, c + 3);
  Marker(out, 0xC4);  // DHT
  size_t length = 2;
  // 17 is the class byte plus the 16 length counts; bits[0] is not written.
  for (const HuffmanTable& t : tables) length += 17 + t.values.size();
  Word(out, int(length));
  // The high half is 0 for DC and 1 for AC, the low half is the table id, in the order of
  // Symbol::table.
  const uint8_t classes[4] = {0x00, 0x10, 0x01, 0x11};
  for (int t = 0; t < 4; ++t) {
    out->push_back(classes[t]);
    out->insert(out->end(), tables[t].bits + 1, tables[t].bits + 17);
    out->insert(out->end(), tables[t].values.begin(), tables[t].values.end());
  }
  Marker(out, 0xDA);  // SOS
  Word(out, 6 + 2 * 3);
  out->push_back(3);
  const uint8_t scan[3][2] = {{1, 0x00}, {2, 0x11}, {3, 0x11}};
  for (const auto& s : scan) out->insert(out->end(), s, s + 2);
  out->push_back(0);
  out->push_back(63);
  out->push_back(0);
  BitWriter bits(out);
  for (const Symbol& s : symbols) {
    const HuffmanTable& t = tables[s.table];
    bits.Put(t.code[s.value], t.size[s.value]);
    if (s.extra_size) bits.Put(s.extra, s.extra_size);
  }
  // The last byte must be filled before the end marker, which starts on a byte boundary.
  bits.Flush();
  Marker(out, 0xD9);  // EOI
  return true;
}

}  // namespace kiv::mjpeg
