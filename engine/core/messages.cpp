/*
 * Expands messages.inc into an array, so each entry copies the constant messages.h defines from
 * it.
 */
#include "messages.h"

namespace kiv {

const Message kMessageCatalogue[] = {
#define KIV_MESSAGE(name, id, kind, formatted, text) msg::name,
#include "messages.inc"
#undef KIV_MESSAGE
};

const size_t kMessageCatalogueSize = sizeof kMessageCatalogue / sizeof kMessageCatalogue[0];

}  // namespace kiv
