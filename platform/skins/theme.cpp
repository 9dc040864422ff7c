/*
 * Turns theme text into a Theme, driven by one table, kFields, that ties each section and key to a
 * member and a value kind. ParseTheme walks the lines, looks each key up in the table and lets
 * ParseValue write into a scratch theme. The caller's theme is assigned only after every table
 * entry has been seen, so a refusal at any point leaves it untouched.
 */
#include "platform/skins/theme.h"

#include <cstring>
#include <vector>

namespace kiv::skins {
namespace {

// Selects both the syntax of a value and the type that ParseValue casts the member pointer to.
enum class Kind { kColour, kGradient, kMetric, kFont, kName };

// member returns the address of one Theme member as void*, so kind must match that member's real
// type; the compiler cannot check this. A wrong kind would write through a pointer of the wrong
// type.
struct Field {
  const char* section;
  const char* key;
  Kind kind;
  void* (*member)(Theme&);
  int min = 0, max = 0;  // metrics
};

// The trailing arguments are the range of a metric. ## drops the comma before them when there are
// none, leaving min and max at 0.
#define KIV_FIELD(sec, key, kind, member, ...) \
  Field{sec, key, kind, [](Theme& t) -> void* { return &t.member; }, ##__VA_ARGS__}

// clang-format off
const Field kFields[] = {
    KIV_FIELD("theme", "name", Kind::kName, name),
    KIV_FIELD("colors", "face", Kind::kColour, face),
    KIV_FIELD("colors", "text", Kind::kColour, text),
    KIV_FIELD("colors", "panel", Kind::kColour, panel),
    KIV_FIELD("colors", "panel_border", Kind::kColour, panel_border),
    KIV_FIELD("colors", "button", Kind::kColour, button),
    KIV_FIELD("colors", "button_down", Kind::kColour, button_down),
    KIV_FIELD("colors", "button_text", Kind::kColour, button_text),
    KIV_FIELD("colors", "button_border", Kind::kColour, button_border),
    KIV_FIELD("colors", "disabled_text", Kind::kColour, disabled_text),
    KIV_FIELD("colors", "caption_text", Kind::kColour, caption_text),
    KIV_FIELD("colors", "list", Kind::kColour, list),
    KIV_FIELD("colors", "list_text", Kind::kColour, list_text),
    KIV_FIELD("colors", "highlight", Kind::kColour, highlight),
    KIV_FIELD("colors", "highlight_text", Kind::kColour, highlight_text),
    KIV_FIELD("colors", "indicator_on", Kind::kColour, indicator_on),
    KIV_FIELD("colors", "indicator_off", Kind::kColour, indicator_off),
    KIV_FIELD("colors", "track", Kind::kColour, track),
    KIV_FIELD("colors", "track_fill", Kind::kColour, track_fill),
    KIV_FIELD("gradients", "caption", Kind::kGradient, caption),
    KIV_FIELD("gradients", "panel", Kind::kGradient, panel_fill),
    KIV_FIELD("gradients", "button", Kind::kGradient, button_fill),
    KIV_FIELD("metrics", "caption_height", Kind::kMetric, caption_height, 12, 40),
    KIV_FIELD("metrics", "border", Kind::kMetric, border, 0, 8),
    KIV_FIELD("metrics", "button_bevel", Kind::kMetric, button_bevel, 0, 4),
    KIV_FIELD("fonts", "caption", Kind::kFont, caption_font),
    KIV_FIELD("fonts", "label", Kind::kFont, label_font),
    KIV_FIELD("fonts", "button", Kind::kFont, button_font),
};
// clang-format on
#undef KIV_FIELD

constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];

// Also strips '\r', which lets files with CR LF line ends parse like those with LF. A string of
// blanks becomes empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes exactly '#' and six hex digits in either case. Red and blue then change places for the
// COLORREF order: #28478C is read as 0x28478C and stored as 0x8C4728. A refusal leaves out
// unwritten.
bool ParseColour(const std::string& v, Colour* out) {
  if (v.size() != 7 || v[0] != '#') return false;
  uint32_t rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    int d = HexDigit(v[i]);
    if (d < 0) return false;
    rgb = rgb << 4 | static_cast<uint32_t>(d);
  }
  *out = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
  return true;
}

bool ParseInt(const std::string& v, int min, int max, int* out) {
  // Four digits at most keep n within 9999, so the sum below cannot overflow. Signs fail the digit
  // test, so "-1" is refused whatever the range.
  if (v.empty() || v.size() > 4) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < min || n > max) return false;
  *out = n;
  return true;
}

// Returns at least one part, and empty parts are kept: "Tahoma,8," gives "Tahoma", "8" and "",
// which the font case then refuses because the third part is not "bold".
std::vector<std::string> SplitCommas(const std::string& v) {
  std::vector<std::string> parts;
  size_t b = 0;
  for (;;) {
    size_t c = v.find(',', b);
    parts.push_back(Trim(v.substr(b, c == std::string::npos ? std::string::npos : c - b)));
    if (c == std::string::npos) return parts;
    b = c + 1;
  }
}

bool ParseValue(const Field& f, const std::string& v, Theme* t) {
  // Points into t, so a successful parse writes straight into the theme being built.
  void* m = f.member(*t);
  switch (f.kind) {
    case Kind::kName:
      if (v.empty() || v.size() > 63) return false;
      *static_cast<std::string*>(m) = v;
      return true;
    case Kind::kColour:
      return ParseColour(v, static_cast<Colour*>(m));
    case Kind::kGradient: {
      auto p = SplitCommas(v);
      auto* g = static_cast<Gradient*>(m);
      // A bad second colour leaves from already written. That is acceptable because ParseTheme
      // passes its scratch theme and drops it on failure; the font case relies on the same.
      return p.size() == 2 && ParseColour(p[0], &g->from) && ParseColour(p[1], &g->to);
    }
    case Kind::kMetric:
      return ParseInt(v, f.min, f.max, static_cast<int*>(m));
    case Kind::kFont: {
      auto p = SplitCommas(v);
      auto* font = static_cast<FontSpec*>(m);
      if (p.size() < 2 || p.size() > 3 || p[0].empty() || p[0].size() > 31) return false;
      if (!ParseInt(p[1], 5, 72, &font->points)) return false;
      if (p.size() == 3 && p[2] != "bold") return false;
      font->face = p[0];
      font->bold = p.size() == 3;
      return true;
    }
  }
  return false;
}

}  // namespace

ThemeResult ParseTheme(const char* data, size_t size, Theme* theme) {
  // All values go here first, and theme is assigned at the end only.
  Theme t;
  bool seen[kFieldCount] = {};
  std::string section;
  ThemeResult r;
  size_t pos = 0;
  int line_no = 0;
  while (pos < size) {
    size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    std::string line = Trim(std::string(data + pos, end - pos));
    // Steps over the newline. For a last line without one, pos becomes size + 1, which also ends
    // the loop.
    pos = end + 1;
    ++line_no;
    // '#' opens a comment only at the start of a line, so colour values are not affected. Comments
    // are skipped before the check for NUL bytes and may contain them.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.find('\0') != std::string::npos) return {ThemeError::kSyntax, line_no, {}};
    if (line[0] == '[') {
      // A lone "[" fails here, as its last character is not ']'; the line therefore has at least
      // two characters when size() - 2 is taken.
      if (line.back() != ']') return {ThemeError::kSyntax, line_no, {}};
      section = Trim(line.substr(1, line.size() - 2));
      bool known = false;
      for (const Field& f : kFields) known = known || section == f.section;
      if (!known) return {ThemeError::kUnknownKey, line_no, section};
      continue;
    }
    // The first '=' splits the line, so a name may itself contain one. A key before any section is
    // a syntax error, not an unknown key.
    size_t eq = line.find('=');
    if (eq == std::string::npos || section.empty()) return {ThemeError::kSyntax, line_no, {}};
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    // Section and key must both match, because "caption", "panel" and "button" each occur in more
    // than one section.
    size_t i = 0;
    while (i < kFieldCount && !(section == kFields[i].section && key == kFields[i].key)) ++i;
    if (i == kFieldCount) return {ThemeError::kUnknownKey, line_no, key};
    if (seen[i]) return {ThemeError::kDuplicate, line_no, key};
    if (!ParseValue(kFields[i], value, &t)) return {ThemeError::kBadValue, line_no, key};
    seen[i] = true;
  }
  // Reports the first gap in table order, not file order; an empty text therefore names "name".
  for (size_t i = 0; i < kFieldCount; ++i)
    if (!seen[i]) return {ThemeError::kMissing, 0, kFields[i].key};
  *theme = std::move(t);
  return r;
}

// Goes through ParseTheme like any other theme, so it must give every key of kFields. A key added
// to the table needs a value here too, and in each theme file.
const char* BuiltInThemeText() {
  return "[theme]\nname=Platinum Blue\n"
         "[colors]\nface=#D6DEEA\ntext=#1C2C48\npanel=#C4D0E4\npanel_border=#7C8CAC\n"
         "button=#E4EAF4\nbutton_down=#9CB4DC\nbutton_text=#1C2C48\nbutton_border=#6C7C9C\n"
         "disabled_text=#98A0B0\ncaption_text=#FFFFFF\nlist=#FFFFFF\nlist_text=#101010\n"
         "highlight=#3C64B4\nhighlight_text=#FFFFFF\nindicator_on=#30C040\n"
         "indicator_off=#8894A8\ntrack=#A8B4C8\ntrack_fill=#3C64B4\n"
         "[gradients]\ncaption=#28478C,#7E9CD4\npanel=#E8EEF8,#B4C4DC\n"
         "button=#F8FAFF,#CCD6E8\n"
         "[metrics]\ncaption_height=18\nborder=1\nbutton_bevel=1\n"
         "[fonts]\ncaption=Tahoma,8,bold\nlabel=Tahoma,8\nbutton=Tahoma,8\n";
}

}  // namespace kiv::skins
