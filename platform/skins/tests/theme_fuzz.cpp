// Fuzz target: any bytes either parse into a complete theme or are refused.
#include "platform/skins/theme.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kiv::skins::Theme t;
  kiv::skins::ThemeResult r = kiv::skins::ParseTheme(reinterpret_cast<const char*>(data), size, &t);
  if (r.error == kiv::skins::ThemeError::kNone && t.name.empty()) std::abort();
  return 0;
}
