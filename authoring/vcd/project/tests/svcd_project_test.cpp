// The SVCD and VCD project messages and the build's refusals through
// BCDVDEngine, on a small ffmpeg-made VCD stream.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../../image/tests/test_support.h"
#include "discwright_api.h"
#include "disc_sources.h"
#include "svcd_project.h"

namespace {

namespace fs = std::filesystem;
using dw::svcd_button_record;
using dw::svcd_menu_record;

// The list is shared by all tests in the process. Engine's constructor empties it after setup, so
// a test sees only messages raised by its own calls.
std::vector<std::string>& errors() {
  static std::vector<std::string> e;
  return e;
}
int g_yield_after = -1;  // yields answered 0 before the cancel; -1 never cancels
// The message is formatted into a fixed 1024-byte buffer, so vsnprintf cuts longer text to 1023
// characters and a terminator.
void record_error(const char* format, ...) {
  char t[1024];
  va_list a;
  va_start(a, format);
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  errors().push_back(t);
}
// With g_yield_after at 1, the first call returns 0 and leaves 0, the second returns 1 and leaves
// -1, and later calls return 0 again. The cancel is thus answered once and then disarms itself.
int yield() { return g_yield_after < 0 ? 0 : g_yield_after-- == 0; }
std::vector<std::string> g_progress_lines;
std::vector<int> g_overall;
void record_progress(int, const char* format, ...) {
  char t[1024];
  va_list a;
  va_start(a, format);
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  g_progress_lines.push_back(t);
}
void record_overall(int percent) { g_overall.push_back(percent); }
// The engine finds its callbacks by name through this function. The casts drop the signatures, so
// the compiler cannot notice when a callback's parameters stop matching what the engine calls.
// Other names get null.
void* services(const char* name) {
  if (strcmp(name, "err_printf") == 0) return reinterpret_cast<void*>(record_error);
  if (strcmp(name, "yield") == 0) return reinterpret_cast<void*>(yield);
  if (strcmp(name, "prg_printf") == 0) return reinterpret_cast<void*>(record_progress);
  if (strcmp(name, "overall_prg") == 0) return reinterpret_cast<void*>(record_overall);
  return nullptr;
}

// The clip is made once per process and reused. A failed attempt stores a non-empty placeholder,
// so ffmpeg is not run again and the exists check in Refusals reports it. The string is static, so
// its c_str() stays valid for records that point to it.
const std::string& vcd_file() {
  static std::string path;
  if (path.empty()) {
    fs::path dir = imgtest::scratch("svcd_project_src");
    path = (dir / "clip.mpg").string();
    if (!vcdtest::make_ffmpeg_stream("pal-vcd", 0.6, 440, path)) path = "<ffmpeg failed>";
  }
  return path;
}

// Holds one engine handle with its own work and output folders. Construction runs in a fixed
// order: create the handle, fetch defaults, adjust them, send them, then clear the error list. The
// destructor gives the handle back.
struct Engine {
  void* h = nullptr;
  fs::path dir;
  std::string work;
  explicit Engine(bool accept = true, uint8_t custom_navigation = 0) {
    dir = imgtest::scratch("svcd_project");
    work = (dir / "work").string();
    fs::create_directories(work);
    fs::create_directories(dir / "tree");
    BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(services), 0);
    dvd_engine_settings s;
    // Defaults are fetched without a handle and fill the whole struct, so the lines below need to
    // change just two things. Without this call the remaining fields would be uninitialised.
    BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), 2);
    // Points into the member string, not a local, so the pointer stays good as long as this Engine
    // lives.
    s.work_folder = work.c_str();
    // Writes byte 21 of the struct directly, so this depends on the layout of dvd_engine_settings:
    // moving a field would make it change something else without a compile error.
    reinterpret_cast<uint8_t*>(&s)[21] = custom_navigation;
    if (accept) {
      EXPECT_EQ(BCDVDEngine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0);
    }
    errors().clear();
  }
  ~Engine() { BCDVDEngine(h, BCDVD_DESTROY, 0, 0); }
  int menu(svcd_menu_record m) { return BCDVDEngine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0); }
  int menu(bool intro = false) {
    svcd_menu_record m{};
    m.input_name = vcd_file().c_str();
    m.intro = intro;
    return menu(m);
  }
  int null_menu() { return BCDVDEngine(h, BCDVD_ADD_NULL_MENU, 0, 0); }
  int button(svcd_button_record b) { return BCDVDEngine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0); }
  // Builds a valid 10 .. 20 square, so that a refusal comes from the type, the chapter or the
  // project's state and not from the coordinates. Only video buttons name a file; other types pass
  // null.
  int button(int32_t type, uint32_t chapter = 0) {
    svcd_button_record b{};
    b.type = type;
    b.x_start = 10;
    b.x_end = 20;
    b.y_start = 10;
    b.y_end = 20;
    b.input_name = type == dw::SVCD_BUTTON_VIDEO ? vcd_file().c_str() : nullptr;
    b.chapter = chapter;
    return button(b);
  }
  // Flag 1 asks for a folder tree and name is its folder; flag 2 asks for a disc image and name is
  // its file.
  int build(const std::string& name, uintptr_t flags) {
    return BCDVDEngine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(name.c_str()), flags);
  }
  std::string tree() const { return (dir / "tree").string(); }
};

// Each case runs on a fresh Engine. In the || chains a failing setup step also yields 1, just like
// the expected refusal, so the comparison of the message is what proves that the intended call was
// refused.
TEST(SvcdProject, Refusals) {
  ASSERT_TRUE(fs::exists(vcd_file()));
  struct Case {
    const char* what;
    std::function<int(Engine&)> run;  // the refused call, after any setup
    std::string message;
    uint8_t custom = 0;
  };
  svcd_button_record wide{};
  wide.type = dw::SVCD_BUTTON_VIDEO;
  wide.x_start = 10;
  // One past the largest accepted value: the limits are x_start + 1 = 11 and width - 1 = 351.
  wide.x_end = 352;
  wide.y_end = 5;
  wide.input_name = "clip.mpg";
  const Case cases[] = {
      {"an intro as the second menu", [](Engine& e) { return e.menu() || e.menu(true); },
       "Invalid state in svcd_add_menu, an intro must be the first menu added"},
      {"a menu without a file", [](Engine& e) { return e.menu(svcd_menu_record{}); }, "No filename specified for menu"},
      {"a null menu after an ordinary menu", [](Engine& e) { return e.menu() || e.null_menu(); },
       "Invalid state in dvd_add_null_menu"},
      {"a button without a menu", [](Engine& e) { return e.button(dw::SVCD_BUTTON_VIDEO); },
       "invalid internal menu state"},
      {"x_end at the menu's width", [wide](Engine& e) { return e.menu() || e.button(wide); },
       "Invalid x_end, must be 11 .. 351"},
      {"a chapter before any video button",
       [](Engine& e) { return e.menu() || e.button(dw::SVCD_BUTTON_CHAPTER); },
       "Invalid chapter button, no video buttons have been specified"},
      {"a menu button", [](Engine& e) { return e.menu() || e.button(3); },
       "Invalid button type (3), SVCD and VCD menus take video and chapter buttons"},
      {"a navigation target no project can have",
       [](Engine& e) {
         svcd_menu_record m{};
         m.input_name = vcd_file().c_str();
         // The target is one above the limit of 98. This case alone sets custom to 1, which
         // reaches the settings through Engine's second argument.
         m.targets[1] = 99;
         return e.menu(m);
       },
       "Invalid navigation target (99) for menu, must be 0 .. 98", 1},
      {"the 100th button of a menu",
       [](Engine& e) {
         // Setup failures return 0 here, which the check for 1 reports directly. One video button
         // plus 98 chapters (k = 1 .. 98) fill the menu with 99 buttons, so the final call adds
         // the 100th.
         if (e.menu() || e.button(dw::SVCD_BUTTON_VIDEO)) return 0;
         for (int k = 1; k < 99; k++)
           if (e.button(dw::SVCD_BUTTON_CHAPTER)) return 0;
         return e.button(dw::SVCD_BUTTON_CHAPTER);
       },
       "invalid internal menu state"},
      {"a build without menus", [](Engine& e) { return e.build(e.tree(), 1); }, "No menus have been added"},
      {"a build without an output name", [](Engine& e) { return e.menu() || e.build("", 1); },
       "Invalid output_name parameter"},
      {"a build of a tree and an image at once", [](Engine& e) { return e.menu() || e.build(e.tree(), 3); },
       "Invalid build flags (3), a folder tree and a disc image need separate builds"},
      {"a source removed before the build",
       [](Engine& e) {
         // The file must exist while the menu is added and be gone at build time, so that the
         // build is what fails. The expected message spells out the path from the scratch root
         // because no Engine exists yet when the table is filled.
         const fs::path gone = e.dir / "gone.mpg";
         fs::copy_file(vcd_file(), gone);
         svcd_menu_record m{};
         // Kept in a named local so that the record's pointer is still valid during the build
         // below.
         const std::string name = gone.string();
         m.input_name = name.c_str();
         if (e.menu(m)) return 0;
         fs::remove(gone);
         return e.build(e.tree(), 1);
       },
       "Unable to open file " + (imgtest::scratch_root() / "kiv_svcd_project" / "gone.mpg").string()},
      {"a chapter past the end of its track",
       [](Engine& e) {
         // Adding chapter 999 succeeds; the build refuses it once it is compared with the track.
         // The upper limit of 15 in the message depends on the clip's length, so changing the clip
         // in vcd_file() changes this text.
         return e.menu() || e.button(dw::SVCD_BUTTON_VIDEO) || e.button(dw::SVCD_BUTTON_CHAPTER, 999) ||
                e.build(e.tree(), 1);
       },
       "Chapter frame number (999) is out of range, 0 .. 15"},
  };
  for (const Case& c : cases) {
    Engine e(true, c.custom);
    EXPECT_EQ(c.run(e), 1) << c.what;
    ASSERT_FALSE(errors().empty()) << c.what;
    EXPECT_EQ(errors().back(), c.message) << c.what;
    // Holds for refused builds too: they must leave no temporary files in the work folder.
    EXPECT_TRUE(fs::is_empty(e.work)) << c.what;
  }
}

// The steps build on one another in a single project, so the expected counts and return values
// depend on their order.
TEST(SvcdProject, MenusAndButtonsComeAndGo) {
  Engine e;
  ASSERT_EQ(e.menu(true), 0);
  EXPECT_EQ(e.null_menu(), 0) << "a null menu may follow the intro";
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0);
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_CHAPTER, 5), 0);
  // The null menu counts as a menu, next to the intro.
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_GET_MENU_COUNT, 0, 0), 2);
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_GET_BUTTON_COUNT, 0, 0), 2);
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_REMOVE_BUTTONS, 0, 0), 0);
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_GET_BUTTON_COUNT, 0, 0), 0);
  // The video-button flag outlives its button.
  EXPECT_EQ(e.button(dw::SVCD_BUTTON_CHAPTER, 5), 0);
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_REMOVE_LAST_MENU, 0, 0), 0);
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_GET_MENU_COUNT, 0, 0), 1);
  // The intro is the last menu again, the same state in which the first null menu was accepted.
  EXPECT_EQ(e.null_menu(), 0) << "removing the null menu allows another";
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_CLEAR_PROJECT, 0, 0), 0);
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_GET_MENU_COUNT, 0, 0), 0);
  // A menu has to exist first; otherwise the chapter below would be refused for lack of a menu and
  // prove nothing about the flag.
  EXPECT_EQ(e.menu(), 0);
  EXPECT_EQ(e.button(dw::SVCD_BUTTON_CHAPTER), 1) << "clearing the project clears the video-button flag";
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_ADD_INTRO, 0, 0), 1);
}

// A chapter whose video button was removed has no track to belong to.
TEST(SvcdProject, BuildRefusesAnOrphanChapter) {
  Engine e;
  ASSERT_EQ(e.menu(), 0);
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0);
  ASSERT_EQ(BCDVDEngine(e.h, BCDVD_REMOVE_BUTTONS, 0, 0), 0);
  // Accepted because the flag set by the removed button still stands, which leaves the refusal to
  // the build.
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_CHAPTER), 0);
  EXPECT_EQ(e.build(e.tree(), 1), 1);
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().back(), "Invalid chapter button, no video buttons have been specified");
}

// Tracks are counted over the whole project: 1 in the first menu and 98 in the second make 99.
// Each video button counts, even though they all use the same clip.
TEST(SvcdProject, MoreThan98TracksAreRefusedBeforeMultiplexing) {
  Engine e;
  ASSERT_EQ(e.menu(), 0);
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0);
  ASSERT_EQ(e.menu(), 0);
  for (int k = 0; k < 98; k++) ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0) << k;
  EXPECT_EQ(e.build(e.tree(), 1), 1);
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().back(), "Too many tracks (99), a disc holds at most 98");
  // The first menu's segment item would be written here, so its absence shows that the limit is
  // checked before any menu is multiplexed.
  EXPECT_FALSE(fs::exists(e.dir / "tree" / "segment" / "item0001.dat"));
}

// Two parallel lists filled by on_file: entry i of names belongs to entry i of paths.
struct Reported {
  std::vector<std::string> names;
  std::vector<std::string> paths;
};
int on_file(void* user, const char* path, const char* name, int) {
  auto* r = static_cast<Reported*>(user);
  r->names.push_back(name);
  // A null path is stored as an empty string, which keeps both lists the same length.
  r->paths.push_back(path ? path : "");
  return 0;
}
// Returns the first match, or an empty vector when the name was never reported. Callers therefore
// check the size before they index into the result.
std::vector<uint8_t> file_named(const Reported& r, const std::string& name) {
  for (size_t i = 0; i < r.names.size(); i++)
    if (r.names[i] == name) return imgtest::read_all(fs::path(r.paths[i]));
  return {};
}

TEST(SvcdProject, StillMenuIsOnePictureWithoutAudio) {
  Engine e;
  const std::string still = (e.dir / "still.mpg").string();
  // testsrc is the sole input and supplies no sound, and -frames:v 1 stops after one picture.
  ASSERT_EQ(system(("ffmpeg -nostdin -v error -y -f lavfi -i testsrc -frames:v 1 -target pal-vcd -aspect 4:3 '" +
                    still + "'").c_str()),
            0);
  svcd_menu_record m{};
  m.input_name = still.c_str();
  m.still = 1;
  // gtest evaluates the streamed text only when the assertion fails, so errors()[0] is not touched
  // on success, when the list may be empty.
  ASSERT_EQ(e.menu(m), 0) << errors()[0];
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0) << errors()[0];
  Reported r;
  // Must be registered before the build. The engine gets the address of r, so r has to outlive the
  // build.
  BCDVDEngine(e.h, BCDVD_SET_FILE_CALLBACK, reinterpret_cast<uintptr_t>(&r), reinterpret_cast<uintptr_t>(on_file));
  ASSERT_EQ(e.build(e.tree(), 1), 0) << errors()[0];
  std::vector<uint8_t> item = file_named(r, "item0001.dat"), info = file_named(r, "info.vcd"),
                       psd = file_named(r, "psd.vcd");
  ASSERT_FALSE(item.empty());
  ASSERT_EQ(info.size(), 2048u);
  EXPECT_EQ(info[56], 0x14) << "a PAL still without audio";
  EXPECT_EQ(info[57], 0);
  ASSERT_GE(psd.size(), 2048u);
  EXPECT_EQ(psd[0], 0x18);
  EXPECT_EQ(psd[16], 255) << "a still menu waits";
  EXPECT_EQ(psd[17], 0x81);
  // One video packet stream with one picture and the end code, no audio.
  bool audio = false;
  uint32_t pictures = 0, end_codes = 0, run = 0xFFFFFFFFu;
  // Steps through the item in packs of 2324 bytes, the user data of a Mode 2 Form 2 sector; an
  // incomplete pack at the end is not examined.
  for (size_t pack = 0; pack + 2324 <= item.size(); pack += 2324) {
    // Starts after the 12-byte MPEG-1 pack header and looks for 00 00 01 C0, the start code of the
    // first audio stream.
    for (size_t k = 12; k + 4 <= 2324; k++)
      if (item[pack + k] == 0 && item[pack + k + 1] == 0 && item[pack + k + 2] == 1 && item[pack + k + 3] == 0xC0)
        audio = true;
    for (size_t k = 0; k < 2324; k++) {
      // Keeps the last four bytes as one number, so 00 00 01 B7 reads as 0x000001B7. It starts as
      // all ones because from zero the two bytes 01 00 alone would already look like a picture
      // start code.
      run = run << 8 | item[pack + k];
      pictures += run == 0x00000100u;
      end_codes += run == 0x000001B7u;
    }
  }
  EXPECT_FALSE(audio);
  EXPECT_EQ(pictures, 1u);
  EXPECT_GE(end_codes, 1u);
}

TEST(SvcdProject, NullMenuProjectHasNoSegmentItems) {
  Engine e;
  ASSERT_EQ(e.null_menu(), 0);
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0) << errors()[0];
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0) << errors()[0];
  Reported r;
  BCDVDEngine(e.h, BCDVD_SET_FILE_CALLBACK, reinterpret_cast<uintptr_t>(&r), reinterpret_cast<uintptr_t>(on_file));
  ASSERT_EQ(e.build(e.tree(), 1), 0) << errors()[0];
  // The comparison covers order as well as content. Folders are reported along with files, and
  // there is neither a psd.vcd nor an item file.
  const std::vector<std::string> want = {"vcd", "info.vcd", "entries.vcd", "ext", "scandata.dat", "segment",
                                         "mpegav", "avseq01.dat", "avseq02.dat"};
  EXPECT_EQ(r.names, want);
  std::vector<uint8_t> info = file_named(r, "info.vcd"), entries = file_named(r, "entries.vcd");
  ASSERT_EQ(info.size(), 2048u);
  EXPECT_EQ(info[44] | info[45] | info[46] | info[47], 0) << "no descriptor";
  EXPECT_EQ(info[51], 0);
  // Read as a big-endian 16-bit number; the shift binds tighter than the |.
  EXPECT_EQ(info[54] << 8 | info[55], 0);
  ASSERT_EQ(entries.size(), 2048u);
  // Two entries, one for each button, four bytes apart. Their track numbers start at 2 because
  // track 1 of a Video CD holds the file system.
  EXPECT_EQ(entries[11], 2);
  EXPECT_EQ(entries[12], 0x02);
  EXPECT_EQ(entries[16], 0x03);
}

// The volume descriptor's identifiers come from the settings message; a
// reset empties them until the next one.
TEST(SvcdProject, ResetEmptiesTheImageIdentifiers) {
  Engine e;
  // Runs once before and once after the reset, and adds its own menu and button each time.
  // Failures come back as text because gtest's ASSERT macros need a function that returns void;
  // the comparison then shows them.
  auto volume_of_image = [&e]() {
    const std::string bin = (e.dir / "disc.bin").string();
    if (e.menu() || e.button(dw::SVCD_BUTTON_VIDEO) || e.build(bin, 2)) return std::string("build failed");
    std::vector<uint8_t> raw = imgtest::read_all(fs::path(bin));
    // Raw sectors are 2352 bytes, so 17 of them (39984 bytes) are needed for sector 16 to be
    // complete.
    if (raw.size() < 17 * 2352) return std::string("short image");
    // The ISO 9660 primary volume descriptor sits in sector 16. The extra 24 bytes skip the sync
    // pattern (12), header (4) and subheader (8) of a Mode 2 sector, giving offset 37656.
    const uint8_t* pvd = &raw[16 * 2352 + 24];
    return std::string(reinterpret_cast<const char*>(pvd + 8), 32) + "|" +
           std::string(reinterpret_cast<const char*>(pvd + 40), 32) + "|" +
           std::string(reinterpret_cast<const char*>(pvd + 446), 40);
  };
  const std::string spaces32(32, ' ');
  EXPECT_EQ(volume_of_image(), "CD-RTOS CD-BRIDGE" + std::string(15, ' ') + "|VCDVOLUME" + std::string(23, ' ') +
                                   "|BRINDLECAST VCD AUTHORING APPLICATION   ");
  BCDVDEngine(e.h, BCDVD_RESET, 0, 0);
  // The reset drops the menus as well, so the second run starts from an empty project.
  EXPECT_EQ(BCDVDEngine(e.h, BCDVD_GET_MENU_COUNT, 0, 0), 0);
  EXPECT_EQ(volume_of_image(), spaces32 + "|" + spaces32 + "|" + std::string(40, ' '));
  EXPECT_TRUE(errors().empty()) << errors()[0];
}

TEST(SvcdProject, ProgressRunsFromZeroToAHundred) {
  Engine e;
  ASSERT_EQ(e.menu(), 0);
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0);
  // These globals keep lines from earlier builds, and Engine's constructor clears just the error
  // list.
  g_progress_lines.clear();
  g_overall.clear();
  ASSERT_EQ(e.build((e.dir / "disc.bin").string(), 2), 0) << errors()[0];
  ASSERT_FALSE(g_overall.empty());
  EXPECT_EQ(g_overall.front(), 0);
  EXPECT_EQ(g_overall.back(), 100);
  // Repeated values are allowed; only a step backwards fails.
  for (size_t i = 1; i < g_overall.size(); i++) EXPECT_LE(g_overall[i - 1], g_overall[i]) << i;
  auto seen = [](const std::string& text) {
    for (const std::string& l : g_progress_lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(seen("Processing file clip.mpg: 1% done ..."));
  EXPECT_TRUE(seen("Processing file clip.mpg: 100% done ..."));
}

TEST(SvcdProject, CancelStopsTheBuildWithoutAMessage) {
  Engine e;
  ASSERT_EQ(e.menu(), 0);
  ASSERT_EQ(e.button(dw::SVCD_BUTTON_VIDEO), 0);
  // Set after the menu and button are in place, so it counts yields from the build onwards: the
  // first is let through and the second cancels.
  g_yield_after = 1;
  EXPECT_EQ(e.build((e.dir / "disc.bin").string(), 2), 1);
  // Restored in case the build ended before the countdown did; a leftover value would cancel a
  // build in a later test.
  g_yield_after = -1;
  // A cancelled build returns 1 just as a refused one does; the empty error list tells them apart.
  EXPECT_TRUE(errors().empty()) << errors()[0];
  EXPECT_TRUE(fs::is_empty(e.work)) << "temporary files are deleted";
  // The image lies outside the work folder, so the check above does not cover it.
  EXPECT_FALSE(fs::exists(e.dir / "disc.bin"));
}

}  // namespace
