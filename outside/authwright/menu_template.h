// Menu templates: our own format, one "<name>.kmt" text file per template in
// the templates folder, with its background picture (a Windows bitmap file)
// beside it:
//
//   [Template]
//   Name=Evening blue          ; shown to the user
//   Background=evening.bmp     ; relative to the template file
//   TextColor=FFFFFF           ; RRGGBB of the title texts
//   FrameColor=F0C040          ; RRGGBB of the button frames
//   [Buttons]
//   Columns=2                  ; buttons per row, 1-6
//   Rows=3                     ; rows, 1-6 (more titles than Columns x Rows
//                              ;   get more, smaller buttons: up to 6 x 6)
//   Left=120                   ; the button area, in thousandths of the
//   Top=250                    ;   picture's width and height
//   Right=880
//   Bottom=900
//   Gap=30                     ; between buttons, thousandths of the width
//
// Templates are listed in the order of their file names.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace kiv::authwright {

struct MenuTemplate {
  std::string name;
  std::string background;  // full path of the bitmap
  uint32_t text_color = 0xFFFFFF, frame_color = 0xF0C040;
  int columns = 2, rows = 3;
  int left = 120, top = 250, right = 880, bottom = 900, gap = 30;
};

// The most titles one menu shows.
constexpr int kMaxMenuButtons = 36;

struct Grid {
  int columns, rows;
};

// The template's grid, grown (rows and columns in turn, each up to 6) until
// it holds `count` buttons or is 6 x 6.
Grid GridFor(const MenuTemplate& t, int count);

struct ButtonRect {
  int x0, y0, x1, y1;  // inclusive
};

// The templates of a folder; an unreadable template file is skipped.
std::vector<MenuTemplate> LoadTemplates(const std::string& folder);

// The rectangles of `count` buttons (at most kMaxMenuButtons) on a picture
// of width x height, row by row in the grid of GridFor. Each lies inside the
// picture.
std::vector<ButtonRect> LayoutButtons(const MenuTemplate& t, int count, int width, int height);

}  // namespace kiv::authwright
