// Helpers shared by the authoring tests: a scratch folder per test, small
// files, and a resource callback that records what the library prints.
#ifndef KIV_AUTHORING_TEST_UTIL_H
#define KIV_AUTHORING_TEST_UTIL_H

#include <stdint.h>

#include <string>
#include <vector>

#include "context.h"
#include "kiv_temp_folder.h"

namespace dwtest {

// A fresh folder under the system's temporary folder (kiv::test::TempFolder),
// removed with its files.
class ScratchDir {
 public:
  ScratchDir();
  std::string Path(const std::string& name) const;  // folder + separator + name
  const std::string& folder() const { return folder_; }  // ends in a separator

 private:
  kiv::test::TempFolder temp_;
  std::string folder_;
};

// For fuzz targets that write a file per input: a scratch folder in memory
// (/dev/shm) where there is one, unless TMPDIR names a folder already.
ScratchDir* NewMemoryScratchDir();

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed);

// What the library printed through the recording callback, one entry per
// call, formatted.
struct Printed {
  std::vector<std::string> errors, warnings, infos;
  std::vector<std::string> asked;  // service names asked for, in order
  std::vector<int> overall;        // overall_prg percents
  std::vector<std::string> progress;  // prg_printf: "<percent>|<formatted>"
  int yield_answer = 0;            // what the yield service answers
  void Clear() { *this = Printed(); }
};
extern Printed g_printed;
void* RecordingCallback(const char* name);

// A live context made through the dispatcher with RecordingCallback.
dw::dvd_engine_context* NewContext();
// ...with settings of kind accepted (defaults, then work folder).
dw::dvd_engine_context* NewContextWithSettings(uint32_t kind, const char* work_folder);
void DestroyContext(dw::dvd_engine_context* ctx);

}  // namespace dwtest

#endif
