// The state of one Authwright context: the client's services, the disc kind,
// the file set, the menu templates, the writers and the disc authoring
// library's handle under it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "authwright_api.h"
#include "discwright_api.h"
#include "menu_template.h"
#include "writers.h"

namespace kiv::authwright {

constexpr uint32_t kContextMagic = 0x41574358;  // "XCWA"

struct OutputSettings {
  bool test_write = false;
  uint32_t cd_write = 0, dvd_write = 0, cd_rewrite = 0, dvd_rewrite = 0;
  std::string volume_name;
};

struct Context {
  uint32_t magic = kContextMagic;
  ResourceCallback host = nullptr;  // the client's service lookup
  BCDVDEngine_fn engine = nullptr;  // Discwright's dispatcher
  void* handle = nullptr;           // Discwright's context
  int disc_type = 0;                // 0 DVD, 1 SVCD, 2 VCD
  int tv_standard = 1;              // 1 PAL, anything else NTSC
  bool initialised = false;
  // A build runs: window messages run during it, and what they ask of this
  // context must not change or free what the build uses.
  bool busy = false;
  bool destroy_pending = false;
  std::vector<std::string> files;
  std::string templates_folder;
  std::vector<MenuTemplate> templates;
  std::vector<Writer> writers;
  int current_writer = -1;
  OutputSettings output;
  bool have_settings = false;
  AwSettingsRecord last_settings{};  // the last authoring settings, for builds
  std::string last_temp_folder;
};

}  // namespace kiv::authwright
