// The engine's message catalogue (ids below 1000 and their English defaults).
// Report a message with LocalizedText(msg::kName) or, for a formatted one,
// FormatLocalized(msg::kName, args...).
#ifndef KIV_ENGINE_CORE_MESSAGES_H
#define KIV_ENGINE_CORE_MESSAGES_H

#include <stddef.h>

namespace kiv {

struct Message {
  int id;
  char kind;       // 'E', 'W', 'H' (warning with HRESULT), 'I', 'N' (no report)
  bool formatted;  // the text is a printf format
  const char* text;
};

namespace msg {
#define KIV_MESSAGE(name, id, kind, formatted, text) \
  inline constexpr Message name = {id, kind, formatted != 0, text};
#include "messages.inc"
#undef KIV_MESSAGE
}  // namespace msg

// Every entry of the catalogue, in id order.
extern const Message kMessageCatalogue[];
extern const size_t kMessageCatalogueSize;

}  // namespace kiv

#endif
