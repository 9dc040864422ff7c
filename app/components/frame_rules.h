// The main program's rules that need no window: the messages log's line
// format, the window placement's checks and key path, and the language
// choices. Portable, so both builds test them.
#ifndef KIV_APP_COMPONENTS_FRAME_RULES_H
#define KIV_APP_COMPONENTS_FRAME_RULES_H

#include <cstdint>
#include <string>

namespace kiv::app {

// Kinds of a log line (the list item's object value).
enum LogKind : int { lkError = 1, lkInfo = 2, lkWarning = 3 };

struct LogColours {
  uint32_t text;        // 0x00BBGGRR
  uint32_t background;  // 0x00BBGGRR
};
LogColours ColoursOfKind(int kind);

// "hh:mm:ss:cc kind: text code"; cc are hundredths (milliseconds / 10).
// code is "%08x" of the HRESULT for errors and empty otherwise.
std::string FormatLogLine(int hour, int minute, int second, int milliseconds,
                          const std::string& kind_word, const std::string& text,
                          const std::string& code);
std::string ErrorCode(int32_t hr);

// Window placement. A stored coordinate of this value counts as absent.
constexpr int kPlacementAbsent = 10000;
// True when a form at these bounds is to be centred on a screen of that size.
bool PlacementNeedsCentring(int left, int top, int width, int height, int screen_width,
                            int screen_height);
// Origin that centres a width x height form (quotient toward zero, never below 0).
void CentredOrigin(int width, int height, int screen_width, int screen_height, int* left,
                   int* top);
// "Software\" [company "\"] program file name without its last four characters
// "\" form name. program_path may carry a folder (either slash).
std::string PlacementKeyPath(const std::string& company, const std::string& program_path,
                             const std::string& form_name);

// Locale name for the installer's "Install Language" code (exact, case-sensitive),
// or empty for an unknown code.
std::string LocaleForInstallCode(const std::string& code);

// Script of a language by its upper-cased name: the fonts the main window uses.
enum class LabelScript { kJapanese, kChinese, kOther };
LabelScript ScriptOfLocale(const std::string& upper_name);

// "Now" made safe for a file name: . / < > \ | become '-', ':' becomes '='.
std::string MakeFileNameSafe(std::string text);
// name = name without its extension + "~" + stamp + extension.
std::string StampedRecordingName(const std::string& name, const std::string& stamp);

}  // namespace kiv::app

#endif
