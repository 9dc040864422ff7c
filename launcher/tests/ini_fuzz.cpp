// Any bytes as an ini or language file: parsing, lookups, writing back and the
// section merge must not crash, and a merge keeps the text it was given.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "launcher/ini/ini_merge.h"
#include "launcher/ini/launcher_ini_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CLauncherIniData d("unused");
  d.Parse(text);
  d.GetValue("DATA", "0001");
  d.GetValueI("", "");
  CLauncherIniData again("unused");
  again.Parse(d.Serialize());
  if (again.Serialize() != d.Serialize()) abort();  // written form reads back the same
  const std::string merged = IniMergeSection(text, "NotFound", {{"10101", "Launch KIV"}});
  // Lines are only ever inserted: every byte of the original survives in order.
  size_t j = 0;
  for (size_t i = 0; i < merged.size() && j < text.size(); ++i)
    if (merged[i] == text[j]) ++j;
  if (j != text.size()) abort();
  return 0;
}
