// A theme: the look of every skinned form and control, read from a small text
// format (".kskn" files and RCDATA resources). Portable.
//
//   ; comment
//   [theme]      name=Platinum Blue
//   [colors]     face=#D4DCEC            (one key per colour below, #RRGGBB)
//   [gradients]  caption=#3050A0,#A0B8E8 (from, to: top to bottom)
//   [metrics]    caption_height=18       (pixels, ranges below)
//   [fonts]      caption=Tahoma,8,bold   (face, points 5..72, optional "bold")
//
// Every key of every section must be given exactly once; a theme with a
// missing, repeated, unknown or malformed entry is refused as a whole.
#ifndef KIV_PLATFORM_SKINS_THEME_H
#define KIV_PLATFORM_SKINS_THEME_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv::skins {

using Colour = uint32_t;  // 0x00BBGGRR, as Win32 COLORREF

struct Gradient {
  Colour from = 0;
  Colour to = 0;
};

struct FontSpec {
  std::string face;
  int points = 8;
  bool bold = false;
};

struct Theme {
  std::string name;
  // [colors]
  Colour face = 0;           // form background
  Colour text = 0;           // text on the face
  Colour panel = 0;          // panel background
  Colour panel_border = 0;
  Colour button = 0;         // speed button, up
  Colour button_down = 0;    // speed button, down
  Colour button_text = 0;
  Colour button_border = 0;
  Colour disabled_text = 0;
  Colour caption_text = 0;   // title bar text
  Colour list = 0;           // list and edit background
  Colour list_text = 0;
  Colour highlight = 0;      // selection
  Colour highlight_text = 0;
  Colour indicator_on = 0;   // display-only indicators
  Colour indicator_off = 0;
  Colour track = 0;          // track and progress bars: the groove
  Colour track_fill = 0;     // and the filled part
  // [gradients]
  Gradient caption;          // title bar
  Gradient panel_fill;       // header panels
  Gradient button_fill;      // buttons, up
  // [metrics]
  int caption_height = 18;   // 12..40
  int border = 1;            // 0..8, frame and panel border width
  int button_bevel = 1;      // 0..4
  // [fonts]
  FontSpec caption_font;
  FontSpec label_font;
  FontSpec button_font;
};

// Why a theme was refused.
enum class ThemeError {
  kNone = 0,
  kSyntax,        // a line that is neither section, key=value, comment nor blank
  kUnknownKey,    // a section or key this format does not have
  kDuplicate,     // a key given twice
  kBadValue,      // a value that does not parse or lies out of range
  kMissing,       // a key that was not given
};

struct ThemeResult {
  ThemeError error = ThemeError::kNone;
  int line = 0;        // 1-based line of the problem, 0 for kMissing
  std::string key;     // the key concerned
};

// Parses size bytes of theme text into theme. On a refusal theme is left as
// it was and the result tells the first problem.
ThemeResult ParseTheme(const char* data, size_t size, Theme* theme);

// The theme built into every program (design time): "Platinum Blue".
const char* BuiltInThemeText();

}  // namespace kiv::skins

#endif
