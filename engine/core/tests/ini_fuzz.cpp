// Fuzz target: any bytes as an ini file. Parsing, every getter, putting
// values and writing back must neither crash nor lose what was read: the
// written image parses to itself.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "ini_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string image(reinterpret_cast<const char*>(data), size);
  kiv::IniParser p("fuzz.ini");
  p.Parse(image);
  // Look up names taken from the input itself, so present keys are hit.
  size_t cut = image.find('=');
  std::string key = cut == std::string::npos ? image.substr(0, 8) : image.substr(0, cut);
  p.GetValue("", key);
  p.GetIntValue("Settings", "Locale");
  p.SetValue("Fuzz", key, image.substr(0, 16), true);
  std::string once = p.Serialize();
  kiv::IniParser again("fuzz.ini");
  again.Parse(once);
  if (again.Serialize() != once) __builtin_trap();
  return 0;
}
