// printf-style formatting of message texts that may come from a language file.
// A translated format is only trusted when its conversions ("%s", "%I64u")
// are exactly those of the English default, in the same order, so a language file
// can never make a format read arguments that were not passed or write memory.
#ifndef KIV_ENGINE_CORE_FORMAT_TEXT_H
#define KIV_ENGINE_CORE_FORMAT_TEXT_H

#include <stdarg.h>

#include <string>
#include <vector>

namespace kiv {

// The conversions of a format in order, each with its flags, width, precision
// and length ("%s", "%-5d", "%I64u"; "%%" converts nothing). False when the
// format holds an incomplete or unknown conversion, or "%n".
bool FormatConversions(const std::string& format, std::vector<std::string>* conversions);

// True when both formats are well formed and have the same conversions in
// the same order.
bool SameConversions(const std::string& a, const std::string& b);

// `translated` when SameConversions(translated, fallback), else `fallback`.
const std::string& ChooseFormat(const std::string& translated, const std::string& fallback);

// Formats like vsnprintf into a string of any length; "%I64" lengths are
// accepted in both builds. The caller vouches that the arguments match.
std::string FormatTextV(const std::string& format, va_list args);
std::string FormatText(const char* format, ...);

}  // namespace kiv

#endif
