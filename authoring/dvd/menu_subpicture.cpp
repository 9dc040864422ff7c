/*
 * Codes a menu's button mask into a subpicture unit and packs its buttons into the highlight
 * record. Pixels pass from code_line through run to NibbleWriter, which appends to the unit under
 * construction. Both the mask and the record take their rectangles from the same MenuButton list,
 * so the drawn areas and the selectable ones agree as long as both get the same buttons.
 */
#include "menu_subpicture.h"

#include <string.h>

namespace {

struct NibbleWriter {
  std::vector<uint8_t>& out;
  // True while the low nibble of the last byte is still free.
  bool half = false;
  void nibble(uint32_t v) {
    if (!half)
      out.push_back(static_cast<uint8_t>((v & 15) << 4));
    else
      out.back() |= static_cast<uint8_t>(v & 15);
    half = !half;
  }
  void bits(uint32_t v, int count) {  // count is a multiple of 4
    for (int s = count - 4; s >= 0; s -= 4) nibble(v >> s);
  }
  // The skipped low nibble is already zero, because nibble pushes the high half with zeros below
  // it.
  void align() { half = false; }
};

// One run of n pixels (1..255) of colour c.
void run(NibbleWriter& w, uint32_t n, uint32_t c) {
  // Count and colour share one value, and its leading zeros tell a decoder how long the code is.
  // Five pixels of colour 2 give 22, written as the two nibbles 1 and 6. A count of 0 must not
  // come here, as it belongs to the end-of-line code.
  uint32_t v = (n << 2) | c;
  if (n < 4)
    w.bits(v, 4);
  else if (n < 16)
    w.bits(v, 8);
  else if (n < 64)
    w.bits(v, 12);
  else
    w.bits(v, 16);
}

void code_line(NibbleWriter& w, const uint8_t* line, uint32_t width) {
  uint32_t x = 0;
  while (x < width) {
    uint32_t c = line[x] & 3, n = 1;
    while (x + n < width && (line[x + n] & 3) == c) ++n;
    if (x == 0 && n == width) {
      w.bits(c, 16);  // the whole line: end-of-line code
    } else {
      // A code holds at most 255 pixels, so a run of 600 becomes 255, 255 and 90.
      for (uint32_t left = n; left > 0;) {
        uint32_t piece = left > 255 ? 255 : left;
        run(w, piece, c);
        left -= piece;
      }
    }
    x += n;
  }
  // Every line starts on a byte boundary, which also makes the field offsets taken from the unit's
  // size exact.
  w.align();
}

void be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

}  // namespace

std::vector<uint8_t> draw_button_mask(uint32_t width, uint32_t height, const std::vector<MenuButton>& buttons) {
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height, 0);
  // Edges are inclusive and clipped to the picture; a rectangle whose start lies past its end
  // draws nothing.
  for (const MenuButton& b : buttons)
    for (uint32_t y = b.y_start; y <= b.y_end && y < height; ++y)
      for (uint32_t x = b.x_start; x <= b.x_end && x < width; ++x) mask[static_cast<size_t>(y) * width + x] = 2;
  return mask;
}

std::vector<uint8_t> encode_subpicture_unit(const uint8_t* mask, uint32_t width, uint32_t height,
                                            const std::array<uint8_t, 4>& colours,
                                            const std::array<uint8_t, 4>& contrasts) {
  // Below 6 lines the unsigned subtraction under this check would wrap, and above 4096 a
  // coordinate would not fit its 12 bits.
  if (!mask || width == 0 || width > 4096 || height < 6 || height > 4096) return {};
  std::vector<uint8_t> unit(4, 0);
  NibbleWriter w{unit};
  // With 576 lines each field has 286: the top one takes 2, 4 to 572, the bottom one 3, 5 to 573.
  const uint32_t top_lines = (height - 6) / 2 + 1, bottom_lines = (height - 4) / 2;
  for (uint32_t k = 0; k < top_lines; ++k) code_line(w, mask + static_cast<size_t>(2 + 2 * k) * width, width);
  const uint32_t bottom_at = static_cast<uint32_t>(unit.size());
  for (uint32_t k = 0; k < bottom_lines; ++k) code_line(w, mask + static_cast<size_t>(3 + 2 * k) * width, width);
  const uint32_t dcsq = static_cast<uint32_t>(unit.size());
  uint8_t seq[26] = {};
  be16(seq, 0);         // start time
  // A sequence that points to itself is the last one.
  be16(seq + 2, dcsq);  // next sequence: itself
  seq[4] = 0x00;        // forced display
  seq[5] = 0x03;
  seq[6] = static_cast<uint8_t>(colours[0] << 4 | (colours[1] & 15));
  seq[7] = static_cast<uint8_t>(colours[2] << 4 | (colours[3] & 15));
  seq[8] = 0x04;
  seq[9] = static_cast<uint8_t>(contrasts[0] << 4 | (contrasts[1] & 15));
  seq[10] = static_cast<uint8_t>(contrasts[2] << 4 | (contrasts[3] & 15));
  seq[11] = 0x05;
  uint32_t x1 = 0, x2 = width - 1, y1 = 2, y2 = height - 3;
  // Start and end are packed as 12-bit pairs into three bytes: x 0 to 719 becomes 00 02 CF, y 2 to
  // 573 becomes 00 22 3D.
  seq[12] = static_cast<uint8_t>(x1 >> 4);
  seq[13] = static_cast<uint8_t>((x1 & 15) << 4 | x2 >> 8);
  seq[14] = static_cast<uint8_t>(x2);
  seq[15] = static_cast<uint8_t>(y1 >> 4);
  seq[16] = static_cast<uint8_t>((y1 & 15) << 4 | y2 >> 8);
  seq[17] = static_cast<uint8_t>(y2);
  seq[18] = 0x06;
  // The top field's data follows the four-byte unit header directly.
  be16(seq + 19, 4);
  be16(seq + 21, bottom_at);
  seq[23] = 0xFF;
  unit.insert(unit.end(), seq, seq + 24);
  if (unit.size() % 2) unit.push_back(0xFF);
  // The size limit also keeps the 16-bit offsets valid; a unit whose offsets were cut off above is
  // dropped here.
  if (unit.size() > kMaxSubpictureUnit) return {};
  be16(unit.data(), static_cast<uint32_t>(unit.size()));
  be16(unit.data() + 2, dcsq);
  return unit;
}

std::array<uint8_t, kHighlightSize> build_highlight(const std::vector<MenuButton>& buttons,
                                                    const uint8_t colours[48]) {
  std::array<uint8_t, kHighlightSize> h{};
  // Further buttons are dropped: 46 + 36 * 18 is exactly the record's 694 bytes.
  const uint32_t n = buttons.size() > kMaxButtons ? kMaxButtons : static_cast<uint32_t>(buttons.size());
  be16(h.data(), 1);
  be16(h.data() + 14, 0x1000);
  h[17] = static_cast<uint8_t>(n);
  h[18] = static_cast<uint8_t>(n);
  for (int set = 0; set < 3; ++set) {
    const uint8_t* c = colours + 16 * set;
    uint8_t* out = h.data() + 22 + 8 * set;
    for (int k = 0; k < 8; ++k) out[k] = static_cast<uint8_t>((c[2 * k] & 15) << 4 | (c[2 * k + 1] & 15));
  }
  for (uint32_t k = 0; k < n; ++k) {
    const MenuButton& b = buttons[k];
    uint8_t* e = h.data() + 46 + 18 * k;
    uint32_t set = b.colour_set >= 1 && b.colour_set <= 3 ? b.colour_set : 1;
    // Ten bits per coordinate keep a large value out of the colour set and auto action bits. Set 1
    // with x 100 to 199 gives the bytes 46 40 C7.
    uint32_t xs = b.x_start & 0x3FF, xe = b.x_end & 0x3FF, ys = b.y_start & 0x3FF, ye = b.y_end & 0x3FF;
    e[0] = static_cast<uint8_t>(set << 6 | xs >> 4);
    e[1] = static_cast<uint8_t>((xs & 15) << 4 | xe >> 8);
    e[2] = static_cast<uint8_t>(xe);
    e[3] = static_cast<uint8_t>((b.auto_action & 3) << 6 | ys >> 4);
    e[4] = static_cast<uint8_t>((ys & 15) << 4 | ye >> 8);
    e[5] = static_cast<uint8_t>(ye);
    e[6] = b.up & 0x3F;
    e[7] = b.down & 0x3F;
    e[8] = b.left & 0x3F;
    e[9] = b.right & 0x3F;
    // Without a command the eight bytes stay zero.
    if (b.has_command) memcpy(e + 10, b.command.data(), 8);
  }
  return h;
}
