// The export's messages: defaults, validation, settings, handles, services
// and the routing by disc kind.
#include <gtest/gtest.h>

#include <string.h>

#include "context.h"
#include "discwright_api.h"
#include "sysfile.h"
#include "test_util.h"

using namespace dw;
using dwtest::g_printed;

namespace {

// The tests send messages straight to the dispatcher and then look inside the context behind the
// handle, which a client cannot see. Call shortens the usual form, with a record pointer as third
// argument and a number as fourth; messages that take a callback use BCDVDEngine directly, since a
// function pointer does not convert to const void*. Output from the engine lands in the shared
// g_printed, so a test clears it before a step whose messages it compares in full.
int Call(void* a1, uint32_t msg, const void* p1 = nullptr, uintptr_t p2 = 0) {
  return BCDVDEngine(a1, msg, reinterpret_cast<uintptr_t>(p1), p2);
}

// Gives tests an accepted record to spoil or adapt. It uses EXPECT because ASSERT can only be used
// in functions that return void.
dvd_engine_settings Defaults(uint32_t kind) {
  dvd_engine_settings s;
  EXPECT_EQ(Call(nullptr, BCDVD_GET_DEFAULTS, &s, kind), 0);
  return s;
}

TEST(GetDefaults, EachKindGetsItsDefaultsAndZerosElsewhere) {
  struct Row {
    uint32_t kind;
    uint8_t video, region, vcd_flag;
  } rows[] = {{0, 2, 63, 0}, {1, 2, 0, 0}, {2, 0, 0, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    dvd_engine_settings s;
    // The filler shows up every byte the engine fails to write, so the comparison also proves that
    // the unnamed fields are zeroed.
    memset(&s, 0xEE, sizeof s);
    ASSERT_EQ(Call(nullptr, BCDVD_GET_DEFAULTS, &s, r.kind), 0);
    // Built by byte offset and not by field name, which pins the record's layout as well as its
    // values. Kind 2, for example, expects 0 at offset 1, 2 at offset 19 and 1 at offset 22.
    uint8_t expect[64] = {};
    expect[0] = 3;
    expect[1] = r.video;
    expect[2] = 2;
    expect[13] = r.region;
    expect[14] = 1;
    expect[19] = (uint8_t)r.kind;
    expect[22] = r.vcd_flag;
    EXPECT_EQ(memcmp(&s, expect, 64), 0);
  }
  dvd_engine_settings s;
  memset(&s, 0xEE, sizeof s);
  // Kind 3 is one past the last valid kind, and it must be refused before anything is written.
  EXPECT_EQ(Call(nullptr, BCDVD_GET_DEFAULTS, &s, 3), 1);
  EXPECT_EQ(s.tv_system, 0xEE);  // untouched
  EXPECT_EQ(Call(nullptr, BCDVD_GET_DEFAULTS, nullptr, 0), 1);
}

struct ValidationCase {
  const char* label;
  void (*edit)(dvd_engine_settings&);
  // Names the check that failed, not its place in the order: code 7 for the aspect ratio is tested
  // before code 6 for relaxed standards.
  int code;
  const char* message;  // null: none
};

TEST(ValidateSettings, ChecksRunInOrderAndTheFirstFailureWins) {
  // The row "aspect 2, relaxed 5" has two bad fields and expects 7 with a single message, which
  // proves that checking stops at the first failure. Code 4 serves two rows, because an unknown
  // video type and one that does not suit SVCD belong to the same check.
  const ValidationCase cases[] = {
      {"defaults", [](dvd_engine_settings&) {}, 0, nullptr},
      {"author", [](dvd_engine_settings& s) { s.author_type = 3; }, 2, "Invalid author type setting (3), must be 0 .. 2"},
      {"tv", [](dvd_engine_settings& s) { s.tv_system = 200; }, 3, "Invalid tv type setting (200), must be 0 .. 3"},
      {"video", [](dvd_engine_settings& s) { s.video_type = 1; }, 4, "Invalid video type setting (1), must be 0 or 2"},
      {"svcd mpeg1", [](dvd_engine_settings& s) { s.author_type = 1; s.video_type = 0; }, 4,
       "Invalid author/video type settings (1/0), must be 2"},
      {"audio 3", [](dvd_engine_settings& s) { s.audio_type = 3; }, 5,
       "Invalid audio type setting (3), must be 0, 1, 2, 4 or 5"},
      {"vcd lpcm", [](dvd_engine_settings& s) { s.author_type = 2; s.video_type = 0; s.audio_type = 4; }, 5,
       "Invalid audio type setting (4), must be 2 for SVCD or VCD"},
      {"aspect 2, relaxed 5", [](dvd_engine_settings& s) { s.aspect_ratio = 2; s.relaxed_standards = 5; }, 7,
       "Invalid aspect ratio setting (2), range is 0 .. 1"},
      {"mpeg1 16:9", [](dvd_engine_settings& s) { s.video_type = 0; s.aspect_ratio = 1; }, 8,
       "Invalid aspect ratio setting (1) for MPEG1 video, should be 0"},
      {"relaxed", [](dvd_engine_settings& s) { s.relaxed_standards = 2; }, 6,
       "Invalid relaxed standards setting (2), range is 0 .. 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row starts from fresh DVD defaults, so a row for another kind has to set the author
    // type and whatever goes with it.
    dvd_engine_settings s = Defaults(0);
    c.edit(s);
    g_printed.Clear();
    // Here the callback is the third argument and the record the fourth, unlike
    // BCDVD_SET_SETTINGS, where the record is third. No handle exists to supply a callback.
    EXPECT_EQ(BCDVDEngine(nullptr, BCDVD_VALIDATE_SETTINGS, reinterpret_cast<uintptr_t>(dwtest::RecordingCallback),
                          reinterpret_cast<uintptr_t>(&s)),
              c.code);
    if (c.message)
      EXPECT_EQ(g_printed.errors, std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(g_printed.errors.empty());
  }
  // Without a callback the codes stay, the messages go nowhere.
  EXPECT_EQ(BCDVDEngine(nullptr, BCDVD_VALIDATE_SETTINGS, 0, 0), 1);
}

TEST(Create, AsksForTheServicesInOrderAndKeepsTheCallback) {
  g_printed.Clear();
  auto* ctx = dwtest::NewContext();
  // Compares the whole list, so an added, dropped or reordered request fails the test.
  EXPECT_EQ(g_printed.asked, (std::vector<std::string>{"malloc", "free", "err_printf", "prg_printf", "overall_prg",
                                                       "wrn_printf", "inf_printf", "yield"}));
  EXPECT_EQ(ctx->svc.resource, dwtest::RecordingCallback);
  // A new context has no accepted settings, and project messages are refused in that state.
  EXPECT_EQ(ctx->settings_accepted, 0u);
  dwtest::DestroyContext(ctx);
  // With no place to store the handle, creation fails.
  EXPECT_EQ(Call(nullptr, BCDVD_CREATE), 1);
}

TEST(Create, WithoutACallbackTheDefaultOneServesTheOutsideLibraries) {
  void* handle = nullptr;
  ASSERT_EQ(Call(&handle, BCDVD_CREATE), 0);
  auto* ctx = static_cast<dvd_engine_context*>(handle);
  ASSERT_EQ(ctx->svc.resource, DefaultResourceCallback);
  // Capture starts after creation, so only the three requests below appear in the text.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctx->svc.resource("overall_prg"), nullptr);
  EXPECT_NE(ctx->svc.resource("malloc"), nullptr);
  auto yield = reinterpret_cast<int (*)()>(ctx->svc.resource("yield"));
  // The callback prints each name it is asked for, and a second line for one it does not serve.
  // Reading the text also ends the capture, before yield is called.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "overall_prg\nNotInitialized: overall_prg\nmalloc\nyield\n");
  ASSERT_NE(yield, nullptr);
  EXPECT_EQ(yield(), 0);
  EXPECT_EQ(Call(ctx, BCDVD_DESTROY), 0);
}

void* ServesNothing(const char*) { return nullptr; }

TEST(Create, ServicesTheCallbackDoesNotServeAreReplaced) {
  void* handle = nullptr;
  ASSERT_EQ(BCDVDEngine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(ServesNothing), 0), 0);
  auto* ctx = static_cast<dvd_engine_context*>(handle);
  // The caller's callback is kept even though it served nothing; only the individual services are
  // replaced.
  EXPECT_EQ(ctx->svc.resource, ServesNothing);  // still handed to the outside libraries
  EXPECT_EQ(ctx->svc.yield(), 0);                // go on
  // A service left null would crash at this call, so reaching the next line is the test.
  ctx->svc.overall_prg(50);                      // the printers do nothing
  ctx->svc.err_printf("%s", "x");
  void* block = ctx->svc.malloc(16);             // the run-time heap
  ASSERT_NE(block, nullptr);
  ctx->svc.free(block);
  EXPECT_EQ(Call(ctx, BCDVD_DESTROY), 0);
}

void* FailingMalloc(size_t) { return nullptr; }
// Serves only the failing allocator, so that creation runs out of memory at its first allocation.
void* NoMemoryCallback(const char* name) {
  return strcmp(name, "malloc") == 0 ? reinterpret_cast<void*>(FailingMalloc) : nullptr;
}

TEST(Create, NoMemoryLeavesTheHandleAsItWas) {
  // A marker that is compared and never dereferenced. A failed creation must not overwrite it, not
  // even with null.
  void* handle = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(BCDVDEngine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(NoMemoryCallback), 0), 1);
  EXPECT_EQ(handle, reinterpret_cast<void*>(0x1234));
}

TEST(SetSettings, WorkFolderGetsATrailingSeparatorAndAFreshFolderWhenMissing) {
  dwtest::ScratchDir dir;
  auto* ctx = dwtest::NewContext();
  dvd_engine_settings s = Defaults(0);
  // The scratch folder's name ends in a separator. It is cut off here so that the engine has to
  // add it back.
  std::string given = dir.folder().substr(0, dir.folder().size() - 1);  // without the separator
  s.work_folder = given.c_str();
  ASSERT_EQ(Call(ctx, BCDVD_SET_SETTINGS, &s), 0);
  EXPECT_EQ(std::string(ctx->work_folder), given + kPathSep);
  EXPECT_EQ(ctx->settings_accepted, 1u);

  // No folder, an empty one, or one too long: a fresh folder of the library's
  // own, never the process's current folder.
  std::string too_long(2047, 'x');
  // The cast gives the three list elements one common type, which the loop needs to deduce the
  // list.
  for (const char* folder : {static_cast<const char*>(nullptr), "", too_long.c_str()}) {
    s.work_folder = folder;
    ASSERT_EQ(Call(ctx, BCDVD_SET_SETTINGS, &s), 0);
    std::string made = ctx->work_folder;
    EXPECT_NE(made, std::string(".") + kPathSep);
    EXPECT_EQ(made.back(), kPathSep);
    EXPECT_TRUE(PathExists(made.c_str()));
  }
  // Copied because the context, and the name inside it, are gone after the destroy message.
  std::string made = ctx->work_folder;
  Call(ctx, BCDVD_DESTROY);
  EXPECT_FALSE(PathExists(made.c_str())) << "the library's own empty folder is removed";
}

TEST(SetSettings, RefusedRecordLeavesTheContextAsItWas) {
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_SVCD, nullptr);
  // The bad record is of the DVD kind while the context holds SVCD. If any of it were copied
  // before the check failed, the author type below would show it.
  dvd_engine_settings bad = Defaults(0);
  bad.audio_type = 9;
  EXPECT_EQ(Call(ctx, BCDVD_SET_SETTINGS, &bad), 1);
  EXPECT_EQ(g_printed.errors, std::vector<std::string>{"Invalid audio type setting (9), must be 0, 1, 2, 4 or 5"});
  EXPECT_EQ(ctx->settings.author_type, DVD_AUTHOR_SVCD);
  EXPECT_EQ(ctx->settings_accepted, 1u);
  // A null record with a valid handle counts as success, whereas a null handle fails.
  EXPECT_EQ(Call(ctx, BCDVD_SET_SETTINGS, nullptr), 0);  // null record: nothing changes
  EXPECT_EQ(Call(nullptr, BCDVD_SET_SETTINGS, &bad), 1);
  dwtest::DestroyContext(ctx);
}

TEST(SetSettings, FillsIdentifiersPalettesAndTheDefaultVideoPerKind) {
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_VCD, nullptr);
  EXPECT_STREQ(ctx->vcd.image.system, "CD-RTOS CD-BRIDGE");
  EXPECT_STREQ(ctx->vcd.image.volume, "VCDVOLUME");
  EXPECT_STREQ(ctx->vcd.image.preparer, "BRINDLECAST VCD AUTHORING APPLICATION");
  EXPECT_STREQ(ctx->dvd.image.volume, "");  // the DVD set keeps its contents
  EXPECT_EQ(ctx->dvd.default_video.width, 352u);
  EXPECT_EQ(ctx->dvd.default_video.mpeg2, 0u);
  // The same context now changes from VCD to DVD. The VCD identifiers must survive, because each
  // kind fills only its own set.
  dvd_engine_settings s = Defaults(0);
  s.tv_system = 1;
  ASSERT_EQ(Call(ctx, BCDVD_SET_SETTINGS, &s), 0);
  EXPECT_STREQ(ctx->dvd.image.application, "BRINDLECAST DVD AUTHORING APPLICATION");
  EXPECT_STREQ(ctx->vcd.image.volume, "VCDVOLUME");
  EXPECT_EQ(ctx->dvd.default_video.height, 576u);
  // One frame at 25 per second in ticks of a 27 MHz clock: 27000000 / 25 = 1080000.
  EXPECT_EQ(ctx->dvd.default_video.frame_duration, 1080000);
  EXPECT_EQ(ctx->dvd.menu_palette[5], 0x51);
  // Reset keeps the settings and the DVD set, clears the SVCD/VCD state.
  EXPECT_EQ(Call(ctx, BCDVD_RESET), 0);
  EXPECT_STREQ(ctx->vcd.image.volume, "");
  EXPECT_STREQ(ctx->dvd.image.volume, "DVDVOLUME");
  EXPECT_EQ(ctx->settings_accepted, 1u);
  dwtest::DestroyContext(ctx);
}

// A size that does not fit is treated like an unknown message: the palette takes exactly 64 bytes
// and the button colours 16, so 63 and 64 are refused. The warning gives the message number as
// eight hex digits.
TEST(Messages, UnknownMessagesAndWrongSizesAreWarnedAbout) {
  auto* ctx = dwtest::NewContext();
  g_printed.Clear();
  uint8_t buf[64];
  struct Row {
    uint32_t msg;
    uintptr_t p2;
    const char* warning;
  } rows[] = {
      {BCDVD_GET_DEFAULT_PALETTE, 63, "Invalid message = 0x1000000A"},
      {BCDVD_GET_DEFAULT_BUTTON_COLORS, 64, "Invalid message = 0x1000000B"},
      {0x1000000E, 0, "Invalid message = 0x1000000E"},
      {6, 0, "Invalid message = 0x00000006"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.warning);
    g_printed.Clear();
    EXPECT_EQ(Call(ctx, r.msg, buf, r.p2), 1);
    EXPECT_EQ(g_printed.warnings, std::vector<std::string>{r.warning});
  }
  EXPECT_EQ(Call(nullptr, 0x1000000E), 1);
  ASSERT_EQ(Call(ctx, BCDVD_GET_DEFAULT_PALETTE, buf, 64), 0);
  // Entries are four bytes wide, so this is byte 2 of entry 3, at offset 14.
  EXPECT_EQ(buf[4 * 3 + 2], 0x11);
  ASSERT_EQ(Call(ctx, BCDVD_GET_DEFAULT_BUTTON_COLORS, buf, 16), 0);
  const uint8_t colors[16] = {3, 2, 1, 0, 7, 7, 7, 0, 7, 6, 5, 4, 7, 7, 7, 0};
  EXPECT_EQ(memcmp(buf, colors, 16), 0);
  dwtest::DestroyContext(ctx);
}

TEST(Messages, ProjectMessagesBeforeSettingsFailWithTheStateMessage) {
  auto* ctx = dwtest::NewContext();
  // One zeroed buffer serves all four messages, as the state is what gets reported and not the
  // record's contents.
  uint8_t record[512] = {};
  struct Row {
    uint32_t msg;
    const char* error;
  } rows[] = {
      {BCDVD_ADD_MENU, "Invalid state in dvd_add_menu"},
      {BCDVD_ADD_BUTTON, "invalid state in dvd_add_button"},
      {BCDVD_ADD_INTRO, "Invalid state in dvd_add_intro"},
      {BCDVD_ADD_NULL_MENU, "Invalid state in dvd_add_null_menu"},
  };
  for (const Row& r : rows) {
    g_printed.Clear();
    EXPECT_EQ(Call(ctx, r.msg, record), 1);
    EXPECT_EQ(g_printed.errors, std::vector<std::string>{r.error});
  }
  // On an empty project the counts are 0, and removing or clearing succeeds with nothing to do.
  EXPECT_EQ(Call(ctx, BCDVD_GET_MENU_COUNT), 0);
  EXPECT_EQ(Call(ctx, BCDVD_GET_BUTTON_COUNT), 0);
  EXPECT_EQ(Call(ctx, BCDVD_REMOVE_LAST_MENU), 0);
  EXPECT_EQ(Call(ctx, BCDVD_CLEAR_PROJECT), 0);
  dwtest::DestroyContext(ctx);
}

TEST(Messages, IntroOnSvcdFailsWithoutAMessageAndSvcdRoutesToItsOwnChecks) {
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_SVCD, nullptr);
  uint8_t record[512] = {};
  // An intro is refused for SVCD with the return value alone, so a client gets no text to show.
  EXPECT_EQ(Call(ctx, BCDVD_ADD_INTRO, record), 1);
  EXPECT_TRUE(g_printed.errors.empty());
  // The settings are accepted here, so it is the null record that brings up the state message. Its
  // text names the svcd function, which shows that the disc kind chose the route.
  EXPECT_EQ(Call(ctx, BCDVD_ADD_MENU, nullptr), 1);
  EXPECT_EQ(g_printed.errors, std::vector<std::string>{"Invalid state in svcd_add_menu"});
  g_printed.Clear();
  // No menu has been added yet, so there is nothing for the button to belong to.
  EXPECT_EQ(Call(ctx, BCDVD_ADD_BUTTON, record), 1);
  EXPECT_EQ(g_printed.errors, std::vector<std::string>{"invalid internal menu state"});
  dwtest::DestroyContext(ctx);
}

// These two are never called in the test; only their addresses are stored and compared.
void Progress(void*, int) {}
int Files(void*, const char*, const char*, int) { return 0; }

TEST(Messages, CallbacksNeedAHandle) {
  int user = 0;
  EXPECT_EQ(BCDVDEngine(nullptr, BCDVD_SET_PROGRESS_CALLBACK, 0, 0), 1);
  EXPECT_EQ(BCDVDEngine(nullptr, BCDVD_SET_FILE_CALLBACK, 0, 0), 1);
  // Reset and destroy accept a null handle and report success, in contrast to the two callback
  // messages above.
  EXPECT_EQ(BCDVDEngine(nullptr, BCDVD_RESET, 0, 0), 0);
  EXPECT_EQ(BCDVDEngine(nullptr, BCDVD_DESTROY, 0, 0), 0);
  auto* ctx = dwtest::NewContext();
  // The user pointer travels as third argument and the function as fourth.
  EXPECT_EQ(BCDVDEngine(ctx, BCDVD_SET_PROGRESS_CALLBACK, reinterpret_cast<uintptr_t>(&user),
                        reinterpret_cast<uintptr_t>(Progress)), 0);
  EXPECT_EQ(BCDVDEngine(ctx, BCDVD_SET_FILE_CALLBACK, reinterpret_cast<uintptr_t>(&user),
                        reinterpret_cast<uintptr_t>(Files)), 0);
  EXPECT_EQ(ctx->progress_callback, Progress);
  EXPECT_EQ(ctx->file_user, &user);
  // A pointer that is not a handle is refused rather than used.
  uint32_t not_a_context[4] = {};
  // Sixteen zero bytes stand in for a foreign pointer, and the dispatcher must answer 1.
  EXPECT_EQ(BCDVDEngine(not_a_context, BCDVD_GET_MENU_COUNT, 0, 0), 1);
  dwtest::DestroyContext(ctx);
}

}  // namespace
