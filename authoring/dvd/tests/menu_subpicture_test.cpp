/*
 * Checks the drawing of button masks, their run-length encoding and the packing of button
 * highlights. The encoded unit is read back with a separate decoder written here, and the decoded
 * lines are compared with the mask that went in. The highlight is checked byte by byte against
 * values chosen so that a misplaced bit shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "menu_subpicture.h"
#include "nav_commands.h"
#include "test_support.h"

namespace {

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

// An independent run-length decoder of one field: returns the lines it
// decoded, each `width` pixels, starting at byte `at`, stopping at `end`.
std::vector<Bytes> decode_field(const Bytes& unit, uint32_t at, uint32_t end, uint32_t width, uint32_t lines) {
  std::vector<Bytes> out;
  // The position counts half bytes, high half first, because codes may start in the middle of a
  // byte.
  uint32_t nib = at * 2;
  auto get = [&]() -> uint32_t {
    uint32_t b = unit.at(nib / 2);
    uint32_t v = (nib % 2) ? (b & 15) : (b >> 4);
    ++nib;
    return v;
  };
  for (uint32_t l = 0; l < lines && nib / 2 < end; ++l) {
    Bytes line;
    while (line.size() < width) {
      // 4, 8, 12 or 16 bits: the leading zero bits tell the length.
      uint32_t v = get();
      // The low two bits of a code are the colour and the rest is the run. A first digit of 5 is
      // one pixel of colour 1; 1 needs another digit, and 0x14 is five pixels of colour 0.
      if (v < 0x4) {
        v = v << 4 | get();
        if (v < 0x10) {
          v = v << 4 | get();
          if (v < 0x40) v = v << 4 | get();
        }
      }
      uint32_t n = v >> 2, c = v & 3;
      // A run of zero means the rest of the line.
      if (n == 0) n = width - static_cast<uint32_t>(line.size());
      line.insert(line.end(), n, static_cast<uint8_t>(c));
    }
    // Each line starts on a whole byte, so an odd half byte is skipped.
    if (nib % 2) ++nib;
    out.push_back(line);
  }
  return out;
}

TEST(MenuSubpicture, FieldsDecodeBackToTheMask) {
  const uint32_t W = 720, H = 576;
  std::vector<MenuButton> buttons(2);
  buttons[0].x_start = 100, buttons[0].x_end = 299, buttons[0].y_start = 50, buttons[0].y_end = 90;
  buttons[1].x_start = 3, buttons[1].x_end = 5, buttons[1].y_start = 51, buttons[1].y_end = 400;
  Bytes mask = draw_button_mask(W, H, buttons);
  EXPECT_EQ(mask[50 * W + 100], 2);
  EXPECT_EQ(mask[50 * W + 300], 0);
  EXPECT_EQ(mask[90 * W + 299], 2);
  // A few pattern pixels of each kind make every run length class appear.
  for (uint32_t x = 400; x < 700; x += 7) mask[200 * W + x] = static_cast<uint8_t>(1 + x % 3);
  Bytes unit = encode_subpicture_unit(mask.data(), W, H, {7, 0, 0xB, 0xB}, {7, 7, 0xF, 0});
  ASSERT_FALSE(unit.empty());
  EXPECT_EQ(unit.size() % 2, 0u);
  EXPECT_EQ(be16(&unit[0]), unit.size());
  uint32_t dcsq = be16(&unit[2]);
  const uint8_t* s = &unit[dcsq];
  EXPECT_EQ(be16(s), 0);
  // A control sequence that points to itself is the last one.
  EXPECT_EQ(be16(s + 2), dcsq);
  EXPECT_EQ(Bytes(s + 4, s + 12), (Bytes{0x00, 0x03, 0x70, 0xBB, 0x04, 0x77, 0xF0, 0x05}));
  // Each pair is two 12-bit numbers: 00 02 CF gives 0 and 719, 00 22 3D gives 2 and 573.
  EXPECT_EQ(Bytes(s + 12, s + 18), (Bytes{0x00, 0x02, 0xCF, 0x00, 0x22, 0x3D}));  // x 0-719, y 2-573
  EXPECT_EQ(s[18], 0x06);
  EXPECT_EQ(be16(s + 19), 4);
  uint32_t bottom = be16(s + 21);
  EXPECT_EQ(s[23], 0xFF);
  auto top = decode_field(unit, 4, bottom, W, (H - 6) / 2 + 1);
  auto bot = decode_field(unit, bottom, dcsq, W, (H - 4) / 2);
  ASSERT_EQ(top.size(), 286u);
  ASSERT_EQ(bot.size(), 286u);
  for (uint32_t k = 0; k < top.size(); ++k) {
    EXPECT_EQ(top[k], Bytes(mask.begin() + (2 + 2 * k) * W, mask.begin() + (3 + 2 * k) * W)) << "top " << k;
    EXPECT_EQ(bot[k], Bytes(mask.begin() + (3 + 2 * k) * W, mask.begin() + (4 + 2 * k) * W)) << "bottom " << k;
  }
}

TEST(MenuSubpicture, OversizedOrTinyMasksAreRefused) {
  const uint32_t W = 720, H = 576;
  Bytes busy(W * H);
  // With one 4-bit code per pixel a line takes 360 bytes and 572 lines take 205920, far more than
  // the unit's 16-bit size can state.
  for (size_t i = 0; i < busy.size(); ++i) busy[i] = static_cast<uint8_t>(i % 4);  // a new run every pixel
  EXPECT_TRUE(encode_subpicture_unit(busy.data(), W, H, {}, {}).empty());
  Bytes tiny(W * 5, 0);
  EXPECT_TRUE(encode_subpicture_unit(tiny.data(), W, 5, {}, {}).empty());
  EXPECT_TRUE(encode_subpicture_unit(nullptr, W, H, {}, {}).empty());
}

TEST(MenuSubpicture, HighlightPacksButtonsAndColours) {
  uint8_t colours[48];
  for (int k = 0; k < 48; ++k) colours[k] = static_cast<uint8_t>(k & 15);
  std::vector<MenuButton> buttons(2);
  MenuButton& b = buttons[1];
  // Alternating bits in x and different values in y reveal a shift or a swap in the packed 10-bit
  // fields.
  b.x_start = 0x155, b.x_end = 0x2AA, b.y_start = 0x0F0, b.y_end = 0x1E0;
  b.up = 1, b.down = 2, b.left = 3, b.right = 4;
  b.colour_set = 3;
  b.auto_action = 1;
  b.has_command = true;
  b.command = navcmd::jump_chapter(7);
  auto h = build_highlight(buttons, colours);
  EXPECT_EQ(be16(&h[0]), 1);
  EXPECT_EQ(be16(&h[14]), 0x1000);
  EXPECT_EQ(h[17], 2);
  EXPECT_EQ(h[18], 2);
  // Colours are packed two to a byte in three groups of 16; the first and third groups are
  // compared.
  EXPECT_EQ(Bytes(&h[22], &h[30]), (Bytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  EXPECT_EQ(Bytes(&h[38], &h[46]), (Bytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  const uint8_t* e = &h[46 + 18];
  // The first byte joins colour set 3 in its top two bits with the upper bits of x_start: 11 and
  // 010101 give 0xD5. In the fourth, auto_action sits in the same place above y_start.
  EXPECT_EQ(Bytes(e, e + 10), (Bytes{0xD5, 0x52, 0xAA, 0x4F, 0x01, 0xE0, 1, 2, 3, 4}));
  EXPECT_EQ(Bytes(e + 10, e + 18), (Bytes{0x30, 0x05, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00}));
  // The first button has colour set 1 and no command.
  EXPECT_EQ(h[46] >> 6, 1);
  EXPECT_EQ(Bytes(&h[46 + 10], &h[46 + 18]), Bytes(8, 0));
  // Nothing beyond the second entry.
  EXPECT_EQ(Bytes(&h[46 + 36], h.end()), Bytes(kHighlightSize - 46 - 36, 0));
}

}  // namespace
