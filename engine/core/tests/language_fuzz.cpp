// Fuzz target: any bytes as a language file. Opening it, looking up every
// catalogue message and formatting the formatted ones with their real
// arguments must never crash or touch memory it should not (the host build
// runs this under the address and undefined-behaviour sanitizers).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "kiv_temp_folder.h"
#include "language_file.h"
#include "language_manager.h"
#include "localized_text.h"
#include "messages.h"

namespace {

// A private folder for the run, removed with its files at exit.
std::string Folder() {
  static kiv::test::TempFolder folder("kivfuzz-");
  return folder.Folder();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Always localize the engine's messages, so the lookups reach the data.
  if (Folder().empty()) return 0;
  std::string image = "[SETUP]\r\nLocalizeSystemMessages=1\r\n[DATA]\r\n";
  image.append(reinterpret_cast<const char*>(data), size);
  FILE* f = fopen((Folder() + "/fuzz.loc").c_str(), "wb");
  if (!f) return 0;
  fwrite(image.data(), 1, image.size(), f);
  fclose(f);
  std::string common = Folder() + "\\common.ini";
  kiv::LanguageManager& m = kiv::GetLanguageManager();
  m.Load(Folder(), common);
  m.SetCurrent(1);
  for (size_t i = 0; i < kiv::kMessageCatalogueSize; ++i) {
    const kiv::Message& msg = kiv::kMessageCatalogue[i];
    kiv::LocalizedText(msg);
  }
  kiv::FormatLocalized(kiv::msg::kPresetActivated, "Custom", 1, 2, 3);
  kiv::FormatLocalized(kiv::msg::kTimeshiftFolder, "C:\\ts");
  kiv::FormatLocalized(kiv::msg::kDiskSpace, 1ULL, 2ULL);
  kiv::FormatLocalized(kiv::msg::kMinimumDiskSpace, 3LL);
  m.GetLocaleName(1);
  m.GetHelpFile();
  // Drop the file without writing NotFound entries back and forth.
  m.SetCurrent(0);
  m.Load(Folder() + "\\none", "");
  return 0;
}
