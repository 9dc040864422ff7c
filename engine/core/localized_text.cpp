/*
 * Looks up message texts by id and formats them, letting ChooseFormat decide between translation
 * and default before any argument is read.
 */
#include "localized_text.h"

#include <stdarg.h>

#include "format_text.h"

namespace kiv {

namespace {

std::string FormatV(int id, const char* def, va_list args) {
  // The default serves twice: as the lookup's fallback and as the text the translation is compared
  // with.
  std::string fallback = def;
  std::string translated = LocalizedText(id, fallback);
  return FormatTextV(ChooseFormat(translated, fallback), args);
}

}  // namespace

std::string LocalizedText(const Message& message) { return LocalizedText(message.id, message.text); }

std::string FormatLocalizedId(int id, const char* def, ...) {
  va_list args;
  va_start(args, def);
  std::string s = FormatV(id, def, args);
  va_end(args);
  return s;
}

}  // namespace kiv
