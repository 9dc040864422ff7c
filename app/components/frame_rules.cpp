/*
 * Pure helpers over numbers and strings for the log, window placement, language choice and
 * recording names. They keep no state and touch neither window nor registry, so the caller applies
 * the results itself. PlacementNeedsCentring gives the verdict on stored bounds, and CentredOrigin
 * computes the origin to use instead.
 */
#include "app/components/frame_rules.h"

#include <cstdio>

namespace kiv::app {

LogColours ColoursOfKind(int kind) {
  switch (kind) {
    // The byte order is blue-green-red, so 0x000080 is dark red on a pale red background.
    case lkError: return {0x000080, 0xF0F0FF};
    case lkWarning: return {0x0080FF, 0xF0FFFF};
    // lkInfo and unknown kinds alike get green.
    default: return {0x008000, 0xF0FFF0};
  }
}

std::string FormatLogLine(int hour, int minute, int second, int milliseconds,
                          const std::string& kind_word, const std::string& text,
                          const std::string& code) {
  char stamp[32];
  // Integer division cuts to hundredths: 987 ms prints as 98.
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d:%02d", hour, minute, second,
                milliseconds / 10);
  // The blank before code stays even when code is empty, so such a line ends in a space.
  return std::string(stamp) + " " + kind_word + ": " + text + " " + code;
}

std::string ErrorCode(int32_t hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(hr));
  return buf;
}

// Only the top edge is tested against the bottom of the screen, so a form that merely hangs over
// it stays put. Left -50 with width 40 ends at -10, wholly off the screen, and is centred.
bool PlacementNeedsCentring(int left, int top, int width, int height, int screen_width,
                            int screen_height) {
  (void)height;
  return top < -3 || left + width < 0 || left >= screen_width || top >= screen_height;
}

void CentredOrigin(int width, int height, int screen_width, int screen_height, int* left,
                   int* top) {
  // A form wider than the screen gives a negative origin, which becomes 0 so that its top left
  // corner stays reachable.
  int l = (screen_width - width) / 2;
  int t = (screen_height - height) / 2;
  *left = l < 0 ? 0 : l;
  *top = t < 0 ? 0 : t;
}

std::string PlacementKeyPath(const std::string& company, const std::string& program_path,
                             const std::string& form_name) {
  std::string path = "Software\\";
  if (!company.empty()) path += company + "\\";
  size_t slash = program_path.find_last_of("\\/");
  path += slash == std::string::npos ? program_path : program_path.substr(slash + 1);
  // Cuts four characters whatever they are: "C:\Bin\Main.exe" with form "F" and no company gives
  // "Software\Main\F".
  path.erase(path.size() >= 4 ? path.size() - 4 : 0);
  return path + "\\" + form_name;
}

std::string LocaleForInstallCode(const std::string& code) {
  static const struct {
    const char* code;
    const char* locale;
  } kCodes[] = {
      {"en", "ENGLISH"},  {"de", "GERMAN"},  {"fr", "FRENCH"},
      {"it", "ITALIAN"},  {"jp", "JAPANESE"}, {"sp", "SPANISH"},
      {"ct", "CHINESE TRADITIONAL"}, {"cs", "CHINESE SIMPLIFIED"}, {"kr", "KOREAN"},
  };
  for (const auto& c : kCodes)
    if (code == c.code) return c.locale;
  return {};
}

// Matches part of the name, so both Chinese locales of kCodes give kChinese.
LabelScript ScriptOfLocale(const std::string& upper_name) {
  if (upper_name.find("JAPAN") != std::string::npos) return LabelScript::kJapanese;
  if (upper_name.find("CHINESE") != std::string::npos) return LabelScript::kChinese;
  return LabelScript::kOther;
}

std::string MakeFileNameSafe(std::string text) {
  for (char& c : text) {
    switch (c) {
      case '.': case '/': case '<': case '>': case '\\': case '|': c = '-'; break;
      case ':': c = '='; break;
      default: break;
    }
  }
  return text;
}

std::string StampedRecordingName(const std::string& name, const std::string& stamp) {
  size_t dot = name.find_last_of('.');
  size_t slash = name.find_last_of("\\/");
  std::string base = name, ext;
  // A dot inside a folder name is no extension: "C:\a.b\film" gets its stamp at the very end.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    base = name.substr(0, dot);
    ext = name.substr(dot);
  }
  return base + "~" + stamp + ext;
}

}  // namespace kiv::app
