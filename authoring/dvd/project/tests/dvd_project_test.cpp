// The DVD project on a context made through BCDVDEngine, with real DVD files
// made by ffmpeg.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "discwright_api.h"
#include "dvd_project.h"

namespace {

using namespace dw;

// One list serves the whole test program, because the error callback has no context argument; the
// Project constructor empties it.
std::vector<std::string>& errors() {
  static std::vector<std::string> e;
  return e;
}
void record_error(const char* format, ...) {
  char t[1024];
  va_list a;
  va_start(a, format);
  // Formatting here, while the arguments are still valid, lets the tests compare finished
  // messages; text beyond 1023 characters is cut.
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  errors().push_back(t);
}
void quiet(const char*, ...) {}
void quiet_prg(int, const char*, ...) {}
// Looks up a client service by name. Other names, malloc and free among them, get null, and the
// engine is still expected to be created.
void* services(const char* name) {
  if (!strcmp(name, "err_printf")) return reinterpret_cast<void*>(record_error);
  if (!strcmp(name, "wrn_printf") || !strcmp(name, "inf_printf")) return reinterpret_cast<void*>(quiet);
  if (!strcmp(name, "prg_printf")) return reinterpret_cast<void*>(quiet_prg);
  return nullptr;
}

const std::filesystem::path& files() {
  // The static initialiser runs once per process, so the two one-second clips are encoded on first
  // use and shared by the tests. missing.mpg is not made here, which gives the tests a path that
  // fails analysis.
  static std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "kiv_dvd_project";
    std::filesystem::create_directories(d);
    for (const char* sys : {"pal", "ntsc"}) {
      std::string size = std::string(sys) == "pal" ? "720x576" : "720x480";
      std::string rate = std::string(sys) == "pal" ? "25" : "30000/1001";
      std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + size + ":rate=" + rate +
                        ":duration=1 -f lavfi -i sine=duration=1:sample_rate=48000 -target " + sys +
                        "-dvd -aspect 4:3 -c:a mp2 -b:a 224k '" + (d / (std::string(sys) + ".mpg")).string() + "' 2>/dev/null";
      // A failed encode marks the test as failed but does not stop it, so later errors about the
      // clips may follow from this one.
      if (system(cmd.c_str()) != 0) ADD_FAILURE() << "ffmpeg failed";
    }
    return d;
  }();
  return dir;
}
std::string file(const char* name) { return (files() / name).string(); }

struct Project {
  dvd_engine_context* ctx = nullptr;
  std::string pal = file("pal.mpg"), ntsc = file("ntsc.mpg"), missing = file("missing.mpg");
  // The defaults are TV system 1 and audio type 2. Settings are applied here because the add
  // operations refuse a context whose settings were not accepted, and the error list is cleared
  // last so that a test sees only its own messages.
  explicit Project(uint8_t tv_system = 1, uint8_t audio_type = 2) {
    void* h = nullptr;
    EXPECT_EQ(BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(services), 0), 0);
    ctx = static_cast<dvd_engine_context*>(h);
    settings(tv_system, audio_type);
    errors().clear();
  }
  ~Project() {
    DvdClearProject(ctx, 0, 0);  // the dispatcher's reset reaches these records once it routes here
    BCDVDEngine(ctx, BCDVD_DESTROY, 0, 0);
  }
  void settings(uint8_t tv_system, uint8_t audio_type = 2) {
    dvd_engine_settings s;
    // The defaults fill the whole structure first, so only the fields under test differ from them.
    BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), 0);
    s.tv_system = tv_system;
    s.audio_type = audio_type;
    s.relaxed_standards = 1;  // compliance is the analysis' business, tested there
    EXPECT_EQ(BCDVDEngine(ctx, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0);
  }
  int intro(const std::string& name) {
    // The zeroed record leaves audio_name null, which makes the audio name rule choose the source.
    dvd_intro_record r{};
    r.input_name = name.c_str();
    return DvdAddIntro(ctx, reinterpret_cast<uintptr_t>(&r), 0);
  }
  int menu(const std::string& name) {
    // All flags are zero, so palette, first colour set and mask take the library's defaults.
    dvd_menu_record r{};
    r.input_name = name.c_str();
    return DvdAddMenu(ctx, reinterpret_cast<uintptr_t>(&r), 0);
  }
  int button(int type, int xs, int xe, int ys, int ye, const std::string& name = "") {
    dvd_button_record r{};
    r.type = type;
    r.x_start = xs, r.x_end = xe, r.y_start = ys, r.y_end = ye;
    // An empty name becomes a null pointer, as chapter and menu buttons have no file; for a video
    // button it triggers the missing filename error.
    r.input_name = name.empty() ? nullptr : name.c_str();
    return DvdAddButton(ctx, reinterpret_cast<uintptr_t>(&r), 0);
  }
  std::string last_error() const { return errors().empty() ? "" : errors().back(); }
};

TEST(DvdProject, IntroKeepsItsAnalysis) {
  Project p(3);  // automatic TV system
  ASSERT_EQ(p.intro(p.pal), 0) << p.last_error();
  DvdProjectIntro* first = DvdIntro(p.ctx);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->video.height, 576u);
  EXPECT_STREQ(first->audio_name, p.pal.c_str());  // the file's own audio
  // A refused replacement leaves the first intro in place.
  EXPECT_EQ(p.intro(p.missing), 1);
  EXPECT_FALSE(errors().empty());
  // The same pointer shows that the refused intro was not linked and the first one was not freed.
  EXPECT_EQ(DvdIntro(p.ctx), first);
  EXPECT_EQ(DvdDefaultVideo(p.ctx).height, 576u);
  // New settings recompute the settings' default; the intro's stays the
  // project's default.
  p.settings(0);
  // DvdDefaultVideo reads the intro's own record while there is one, so TV system 0 does not turn
  // the height into 480.
  EXPECT_EQ(DvdDefaultVideo(p.ctx).height, 576u);
  EXPECT_EQ(DvdDefaultVideo(p.ctx).frame_duration, 1080000);
  // A second accepted intro replaces the first.
  p.settings(2);
  // An accepted replacement frees the old record, so first must not be used after this call and
  // the checks ask DvdIntro again.
  ASSERT_EQ(p.intro(p.pal), 0) << p.last_error();
  EXPECT_NE(DvdIntro(p.ctx), nullptr);
  DvdClearProject(p.ctx, 0, 0);
  EXPECT_EQ(DvdIntro(p.ctx), nullptr);
}

TEST(DvdProject, AudioNameRule) {
  struct Case {
    uint8_t audio_type;
    bool own_audio;
  } cases[] = {{2, true}, {0, false}};
  for (const Case& c : cases) {
    Project p(1, c.audio_type);
    ASSERT_EQ(p.menu(p.pal), 0) << p.last_error();
    // No audio name is given, so audio type 2 yields the video's path and audio type 0 yields
    // null, which means silence.
    ASSERT_EQ(p.button(1, 10, 100, 10, 100, p.pal), 0) << p.last_error();
    DvdProjectButton* b = DvdMenuAt(p.ctx, 0)->buttons[0];
    if (c.own_audio)
      EXPECT_STREQ(b->audio_name, p.pal.c_str());
    else
      EXPECT_EQ(b->audio_name, nullptr);
  }
}

TEST(DvdProject, NullMenuHasTheFrameOfTheTvSystem) {
  struct Case {
    uint8_t tv_system;
    // Only TV system 0 gives 480 lines; the other values, the automatic 3 included, give 576.
    uint32_t height;
  } cases[] = {{0, 480}, {1, 576}, {2, 576}, {3, 576}};
  for (const Case& c : cases) {
    Project p(c.tv_system);
    ASSERT_EQ(DvdAddNullMenu(p.ctx, 0, 0), 0);
    EXPECT_EQ(DvdMenuAt(p.ctx, 0)->video.width, 720u);
    EXPECT_EQ(DvdMenuAt(p.ctx, 0)->video.height, c.height);
    // The rectangle ends on the last valid column and line, 719 and height - 1, so this checks the
    // inclusive upper limits.
    EXPECT_EQ(p.button(1, 10, 719, 10, static_cast<int>(c.height) - 1, c.tv_system == 0 ? p.ntsc : p.pal), 0)
        << p.last_error();
    // One line further is refused. The rectangle is checked before the file is analysed, so the
    // PAL clip serves for TV system 0 as well. With y_start 10 and 480 lines the message reads 11
    // .. 479.
    EXPECT_EQ(p.button(1, 10, 100, 10, static_cast<int>(c.height), p.pal), 1);
    EXPECT_EQ(p.last_error(), "Invalid y_end, must be 11 .. " + std::to_string(c.height - 1));
    // A null menu makes menu buttons impossible, also on later menus.
    EXPECT_EQ(p.button(3, 10, 100, 10, 100), 1);
    EXPECT_EQ(p.last_error(), "Invalid menu button, a null menu has been specified");
    EXPECT_EQ(DvdAddNullMenu(p.ctx, 0, 0), 1);
    EXPECT_EQ(p.last_error(), "Invalid state in dvd_add_null_menu");
  }
}

TEST(DvdProject, ButtonChecks) {
  Project p;
  // The name is valid but there is no menu, so the menu check fails before any rectangle check.
  EXPECT_EQ(p.button(1, 0, 10, 0, 10, p.pal), 1);
  EXPECT_EQ(p.last_error(), "invalid internal menu state");
  ASSERT_EQ(p.menu(p.pal), 0) << p.last_error();
  struct Case {
    int type, xs, xe, ys, ye;  // button type 1 video, 2 chapter; its rectangle
    const char* message;
  } cases[] = {
      {.type = 2, .xs = 0, .xe = 10, .ys = 0, .ye = 10,
       .message = "Invalid chapter button, no video buttons have been specified"},
      {.type = 1, .xs = -1, .xe = 10, .ys = 0, .ye = 10, .message = "Invalid x_start, must be 0 .. 719"},
      {.type = 1, .xs = 100, .xe = 100, .ys = 0, .ye = 10, .message = "Invalid x_end, must be 101 .. 719"},
      {.type = 1, .xs = 0, .xe = 720, .ys = 0, .ye = 10, .message = "Invalid x_end, must be 1 .. 719"},
      {.type = 1, .xs = 0, .xe = 10, .ys = 576, .ye = 600, .message = "Invalid y_start, must be 0 .. 575"},
      {.type = 1, .xs = 0, .xe = 10, .ys = 20, .ye = 20, .message = "Invalid y_end, must be 21 .. 575"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.button(c.type, c.xs, c.xe, c.ys, c.ye, c.type == 1 ? p.pal : ""), 1) << c.message;
    EXPECT_EQ(p.last_error(), c.message);
    EXPECT_EQ(BCDVDEngine(p.ctx, BCDVD_GET_MENU_COUNT, 0, 0), 1);
    EXPECT_EQ(DvdMenuAt(p.ctx, 0)->button_count, 0u);
  }
  EXPECT_EQ(p.button(1, 0, 10, 0, 10, ""), 1);
  EXPECT_EQ(p.last_error(), "No filename specified for button");
  EXPECT_EQ(p.button(1, 0, 10, 0, 10, p.missing), 1);
  // This accepted video button sets video_button, which the chapter buttons below rely on.
  ASSERT_EQ(p.button(1, 0, 10, 0, 10, p.pal), 0) << p.last_error();
  // Chapter buttons stay possible after the video button is gone.
  DvdRemoveButtons(p.ctx, 0, 0);
  EXPECT_EQ(DvdMenuAt(p.ctx, 0)->button_count, 0u);
  // Neighbouring rectangles share a column, as k + 1 is both the end of one and the start of the
  // next; overlap is not refused. The loop fills the menu to its limit of 36, so the next button
  // fails.
  for (int k = 0; k < 36; ++k) ASSERT_EQ(p.button(2, k, k + 1, 0, 10), 0) << k << p.last_error();
  EXPECT_EQ(p.button(2, 0, 10, 0, 10), 1);
  EXPECT_EQ(p.last_error(), "Too many buttons on menu 1, at most 36");
  DvdProjectButton* b = DvdMenuAt(p.ctx, 0)->buttons[3];
  // The test record left colour_set and palette_flag at 0, so the stored button shows the
  // substituted values.
  EXPECT_EQ(b->caller.colour_set, 1);
  EXPECT_EQ(b->caller.palette[1], 0x51);  // the default button palette
}

TEST(DvdProject, MenusAndRemoval) {
  Project p;
  EXPECT_EQ(p.menu(""), 1);
  EXPECT_EQ(p.last_error(), "No filename specified for menu");
  EXPECT_EQ(p.menu(p.missing), 1);
  // Neither refused menu may take a slot in the table.
  EXPECT_EQ(p.ctx->menu_count, 0u);
  ASSERT_EQ(p.menu(p.pal), 0) << p.last_error();
  ASSERT_EQ(p.menu(p.pal), 0) << p.last_error();
  DvdProjectMenu* m = DvdMenuAt(p.ctx, 1);
  // The record was zeroed, so these values come from the default tables and not from the caller.
  EXPECT_EQ(m->palette[1], 0xEA);  // default menu palette
  EXPECT_EQ(m->colours[0], 3);     // default button colours
  EXPECT_EQ(m->sp_colours[0], 7);
  // A mask buffer exists even though the caller gave none; it is blank and has the size of the
  // analysed frame.
  EXPECT_NE(m->mask, nullptr);
  // A null menu is refused once a menu exists, here with two file menus in the table.
  EXPECT_EQ(DvdAddNullMenu(p.ctx, 0, 0), 1);
  DvdRemoveLastMenu(p.ctx, 0, 0);
  EXPECT_EQ(p.ctx->menu_count, 1u);
  DvdClearProject(p.ctx, 0, 0);
  EXPECT_EQ(p.ctx->menu_count, 0u);
  EXPECT_EQ(p.ctx->video_button, 0u);
}

}  // namespace
