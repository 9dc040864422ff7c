// Drawing a menu: the template's background picture scaled to the menu's
// size, one framed button per title with the title's text, through GDI.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "menu_template.h"

namespace kiv::authwright {

// A top-down picture of width x height pixels, 4 bytes each in the order
// B, G, R, A (A = 255). Titles past kMaxMenuButtons are not drawn.
// Empty when GDI cannot make the picture.
std::vector<uint8_t> DrawMenu(const MenuTemplate& t, const std::vector<std::string>& titles, int width, int height);

// The title of a recording: its file name without folder and extension.
std::string TitleOf(const std::string& path);

}  // namespace kiv::authwright
