// A 5x7 bitmap font for the texts drawn into the test picture: digits,
// upper-case letters, space, ':' '-' '.' '/'. Lower-case letters are drawn
// as upper-case; any other character as a blank.
#ifndef KIV_DEVICES_FONT_H
#define KIV_DEVICES_FONT_H

#include <stdint.h>

namespace card {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Seven rows of the glyph for c, top first; bit 4 of a row is the leftmost
// column.
const uint8_t* Glyph(char c);

}  // namespace card

#endif
