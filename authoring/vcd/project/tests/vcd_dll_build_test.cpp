// A VCD and an SVCD built through Discwright.dll as a client loads it, with the outside
// libraries loaded from the program folder by ordinal: a menu whose button
// plays a track with a chapter, from the ffmpeg fixture made at build time;
// once as a folder tree, once as a raw image whose every sector is checked.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "../../tests/raw_sector_check.h"
#include "discwright_api.h"
#include "ffmpeg_fixture.h"
#include "svcd_project.h"

namespace {

// Messages the engine prints through Err, in order. The test clears this before it loads the
// library and expects it still empty after both builds.
std::vector<std::string> g_errors;
// Formats like printf into a fixed buffer; vsnprintf cuts a message at 1023 characters and keeps
// it terminated.
void Err(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  g_errors.push_back(buf);
}
// The engine receives this at BCDVD_CREATE and looks functions up by name. Only err_printf is
// answered; any other name gets a null pointer.
void* Callback(const char* name) { return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(Err) : nullptr; }

std::vector<std::string> g_names;
// Records the reported names in order. A path with no file behind it adds a second "missing ..."
// entry, so the exact comparison with Kind::names fails and shows the path.
int OnFile(void*, const char* path, const char* name, int) {
  g_names.push_back(name);
  if (path && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) g_names.push_back(std::string("missing ") + path);
  return 0;
}

// Returns an empty vector when the file cannot be opened, which the callers' size assertions then
// catch.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

struct Kind {
  const char* label;
  uint32_t author_type;
  const char* fixture;
  std::vector<std::string> names;  // the file callback's reports
};

class VcdDll : public testing::TestWithParam<Kind> {};

TEST_P(VcdDll, BuildsTreeAndImage) {
  const Kind& k = GetParam();
  g_errors.clear();
  g_names.clear();
  HMODULE module = LoadLibraryA("Discwright.dll");
  ASSERT_NE(module, nullptr);
  auto engine = reinterpret_cast<BCDVDEngine_fn>(reinterpret_cast<void*>(GetProcAddress(module, "BCDVDEngine")));
  ASSERT_NE(engine, nullptr);
  const std::string clip = dwtest::Fixture(k.fixture);
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The label keeps the two kinds in separate folders. CreateDirectoryA results are ignored, so a
  // rerun reuses the folders that exist.
  const std::string root = std::string(temp) + "kiv_dll_" + k.label + "\\";
  const std::string work = root + "work", tree = root + "tree";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA(work.c_str(), nullptr);
  CreateDirectoryA(tree.c_str(), nullptr);

  void* h = nullptr;
  ASSERT_EQ(engine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Callback), 0), 0);
  dvd_engine_settings s;
  // The defaults are fetched without an engine handle, for the author type in the last argument;
  // only the work folder is then changed.
  engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), k.author_type);
  s.work_folder = work.c_str();
  ASSERT_EQ(engine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0);
  dw::svcd_menu_record menu{};
  menu.input_name = clip.c_str();
  ASSERT_EQ(engine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&menu), 0), 0) << g_errors.back();
  dw::svcd_button_record video{};
  video.type = dw::SVCD_BUTTON_VIDEO;
  video.x_start = 10;
  video.x_end = 100;
  video.y_start = 10;
  video.y_end = 50;
  video.input_name = clip.c_str();
  // The copy keeps the video button's rectangle. The input name is cleared because a chapter
  // button adds an entry to the track of the video button before it.
  dw::svcd_button_record chapter = video;
  chapter.type = dw::SVCD_BUTTON_CHAPTER;
  chapter.input_name = nullptr;
  chapter.chapter = 10;
  ASSERT_EQ(engine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&video), 0), 0) << g_errors.back();
  ASSERT_EQ(engine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&chapter), 0), 0) << g_errors.back();

  engine(h, BCDVD_SET_FILE_CALLBACK, 0, reinterpret_cast<uintptr_t>(OnFile));
  ASSERT_EQ(engine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(tree.c_str()), 1), 0) << g_errors.back();
  EXPECT_EQ(g_names, k.names);

  const std::string bin = root + "disc.bin";
  ASSERT_EQ(engine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(bin.c_str()), 2), 0) << g_errors.back();
  std::vector<uint8_t> raw = ReadAll(bin);
  ASSERT_GT(raw.size(), 0u);
  ASSERT_EQ(raw.size() % 2352, 0u);
  // The ENTRIES file at disc sector 301 names the track's first sector.
  const uint8_t* entries = &raw[(301 - 150) * 2352 + 24];
  // Disc sector 301 is sector 151 of the image, as the image starts at disc sector 150. The 24
  // bytes skipped there are sync (12), header (4) and subheader (8).
  ASSERT_EQ(memcmp(entries, "ENTRYVCD", 8), 0);
  // Low byte of the big-endian entry count: one entry for the video button and one for its
  // chapter.
  EXPECT_EQ(entries[11], 2);
  // Decodes packed BCD, so 0x12 gives 12. Bytes 13 to 15 are the minute, second and frame of the
  // first entry.
  auto dec = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
  const uint32_t track = dec(entries[13]) * 4500 + dec(entries[14]) * 75 + dec(entries[15]);
  for (uint32_t lbn = 0; lbn < raw.size() / 2352; lbn++) {
    const uint8_t* sector = &raw[size_t(lbn) * 2352];
    // Byte 18 is the submode byte of the subheader; its 0x20 bit marks a Form 2 sector.
    int form = (sector[18] & 0x20) ? 2 : 1;
    // lbn + 150 is the disc sector and track - 150 the start of the pregap. For a track at 1000
    // the check begins at disc sector 850, which is lbn 700.
    if (lbn + 150 >= track - 150) {
      EXPECT_EQ(form, 2) << lbn;  // pregap and track are Form 2
    }
    ASSERT_EQ(vcd_test::check_raw_sector(sector, lbn, form), "") << lbn;
  }
  std::vector<uint8_t> cue = ReadAll(root + "disc.cue");
  // The expected first line is exactly 24 bytes with its CR LF, so the size is checked before
  // those bytes are read.
  ASSERT_GE(cue.size(), 24u);
  EXPECT_EQ(std::string(cue.begin(), cue.begin() + 24), "FILE \"disc.bin\" BINARY\r\n");
  EXPECT_TRUE(g_errors.empty()) << g_errors[0];
  // The engine must be destroyed while its code is still loaded, so this comes before FreeLibrary.
  engine(h, BCDVD_DESTROY, 0, 0);
  FreeLibrary(module);
}

// The label doubles as the test name suffix, so it has to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VcdDll,
    testing::Values(Kind{"vcd", DVD_AUTHOR_VCD, "pal-vcd.mpg",
                         {"vcd", "info.vcd", "entries.vcd", "lot.vcd", "psd.vcd", "ext", "lot_x.vcd", "psd_x.vcd",
                          "scandata.dat", "segment", "item0001.dat", "mpegav", "avseq01.dat"}},
                    Kind{"svcd", DVD_AUTHOR_SVCD, "pal-svcd.mpg",
                         {"svcd", "info.svd", "entries.svd", "lot.svd", "psd.svd", "search.dat", "tracks.svd", "ext",
                          "scandata.dat", "segment", "item0001.mpg", "mpeg2", "avseq01.mpg"}}),
    [](const testing::TestParamInfo<Kind>& i) { return std::string(i.param.label); });

}  // namespace
