// Message texts in the current language, for the engine's own reports.
#ifndef KIV_ENGINE_CORE_LOCALIZED_TEXT_H
#define KIV_ENGINE_CORE_LOCALIZED_TEXT_H

#include <string>

#include "language_manager.h"
#include "messages.h"

namespace kiv {

// The catalogue entry's text in the current language, or its default.
std::string LocalizedText(const Message& message);

// A formatted message: the translation is used as the format only when its
// conversions are those of the default (format_text.h), else
// the default is. The arguments must match the default's conversions.
std::string FormatLocalizedId(int id, const char* def, ...);
template <typename... Args>
std::string FormatLocalized(const Message& message, Args... args) {
  return FormatLocalizedId(message.id, message.text, args...);
}

}  // namespace kiv

#endif
