/*
 * Builds the next-run text, replacing a format that does not have exactly two "%s" before it
 * reaches FormatText.
 */
#include "trigger_text.h"

#include <vector>

#include "format_text.h"

namespace kiv {

const char kDefaultTimeFormat[] = "At %s on %s";

bool IsUsableTimeFormat(const std::string& format) {
  std::vector<std::string> conversions;
  return FormatConversions(format, &conversions) && conversions.size() == 2 && conversions[0] == "%s" &&
         conversions[1] == "%s";
}

std::string FormatTriggerText(const std::string& format, const std::string& time,
                              const std::string& date) {
  // The conditional yields a temporary string; binding it to a const reference keeps it alive
  // until the return.
  const std::string& f = IsUsableTimeFormat(format) ? format : std::string(kDefaultTimeFormat);
  return FormatText(f.c_str(), time.c_str(), date.c_str());
}

}  // namespace kiv
