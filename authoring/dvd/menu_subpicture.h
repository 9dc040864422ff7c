// The subpicture unit and highlight information of a menu: the button mask
// run-length coded as a DVD-Video subpicture (two interlaced fields), and the
// 694-byte highlight record of the navigation packs.
#ifndef KIV_AUTHORING_MENU_SUBPICTURE_H
#define KIV_AUTHORING_MENU_SUBPICTURE_H

#include <stdint.h>

#include <array>
#include <vector>

#include "pgc.h"

constexpr uint32_t kMaxSubpictureUnit = 53220;  // DVD-Video limit of one unit
constexpr uint32_t kHighlightSize = 694;
constexpr uint32_t kMaxButtons = 36;

struct MenuButton {
  uint32_t x_start = 0, x_end = 0, y_start = 0, y_end = 0;  // inclusive
  uint8_t left = 0, right = 0, up = 0, down = 0;            // neighbour numbers from 1
  uint8_t colour_set = 1;                                   // 1..3
  uint8_t auto_action = 0;
  bool has_command = false;
  DvdCommand command{};
};

// The mask drawn from button rectangles: 0 everywhere, 2 inside each button.
std::vector<uint8_t> draw_button_mask(uint32_t width, uint32_t height, const std::vector<MenuButton>& buttons);

// Codes mask (width x height bytes, low two bits used) into a subpicture unit:
// top field from line 2, bottom field from line 3, display area x 0..width-1,
// y 2..height-3, forced display with the given colour and contrast nibbles
// (e2, e1, p, b). Empty result: the unit would exceed kMaxSubpictureUnit or
// the picture is too small (fewer than 6 lines).
std::vector<uint8_t> encode_subpicture_unit(const uint8_t* mask, uint32_t width, uint32_t height,
                                            const std::array<uint8_t, 4>& colours,
                                            const std::array<uint8_t, 4>& contrasts);

// The highlight record: status 1, one button group (4:3), the three colour
// sets from the menu's 48 colour values (selection colours, selection
// contrasts, action colours, action contrasts per set), then one entry per
// button (at most 36).
std::array<uint8_t, kHighlightSize> build_highlight(const std::vector<MenuButton>& buttons,
                                                    const uint8_t colours[48]);

#endif
