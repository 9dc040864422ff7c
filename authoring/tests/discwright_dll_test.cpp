// Discwright.dll as a client loads it: by file name, BCDVDEngine by name and
// as ordinal 1, called with the four 32-bit arguments of the export.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdarg.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "child_process.h"
#include "discwright_api.h"
#include "dvd_records.h"
#include "ffmpeg_fixture.h"

namespace {

// The tests drive the library through its single exported function and then judge the result by
// the bytes of the files it wrote. A project follows a fixed order: create a handle, set the
// settings, add a menu, add a button, build, destroy. Err keeps the engine's latest message in
// g_error, which the assertions print when a call fails. The fixture loads the DLL anew for each
// test, while the last two tests do without it and run a build inside a child process to see that
// the process can end.
struct Dll : ::testing::Test {
  HMODULE module = LoadLibraryA("Discwright.dll");
  // Must stay declared after module, because members are initialised in declaration order and this
  // one reads module. It is null when either the library or the export is not found, so each test
  // asserts it before the first call.
  BCDVDEngine_fn engine = module ? reinterpret_cast<BCDVDEngine_fn>(reinterpret_cast<void*>(GetProcAddress(module, "BCDVDEngine"))) : nullptr;
  // The engine's code may be unmapped here, so a handle has to be destroyed before the test body
  // ends.
  ~Dll() override {
    if (module) FreeLibrary(module);
  }
};

// Holds only the latest message, since each call to Err overwrites it. Tests clear it before a
// project so that an old message is not printed for a new failure.
std::string g_error;
void Err(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  // Cuts a message longer than 511 characters and still terminates it.
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  g_error = buf;
}
void* Callback(const char* name) { return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(Err) : nullptr; }

// Gives an empty string for a file that cannot be opened, so a missing output shows up as a failed
// size or content check.
std::string read(const std::string& path) {
  std::string data;
  // Binary mode matters on Windows: text mode would turn CR LF pairs into LF and stop at a 0x1A
  // byte.
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    fclose(f);
  }
  return data;
}

TEST_F(Dll, ExportsTheDispatcherByNameAndOrdinal) {
  ASSERT_NE(module, nullptr);
  ASSERT_NE(engine, nullptr);
  // MAKEINTRESOURCEA(1) makes GetProcAddress look up by ordinal, and both lookups must lead to the
  // same address.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))), reinterpret_cast<void*>(engine));
}

TEST_F(Dll, ACreatedContextTakesSettingsAndIsDestroyed) {
  ASSERT_NE(engine, nullptr);
  dvd_engine_settings s;
  // Defaults need no handle. The record goes in the third argument and the disc kind in the
  // fourth.
  ASSERT_EQ(engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), DVD_AUTHOR_SVCD), 0);
  EXPECT_EQ(s.author_type, DVD_AUTHOR_SVCD);
  void* handle = nullptr;
  // Creation takes the address of the handle variable as first argument; the later messages take
  // the handle itself.
  ASSERT_EQ(engine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Callback), 0), 0);
  ASSERT_NE(handle, nullptr);
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  s.work_folder = folder;
  EXPECT_EQ(engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0);
  // SVCD accepts only video type 2, so 0 spoils an otherwise accepted record. Setting it returns a
  // plain 1 and reports the text through the handle's callback, while validating the same record
  // returns 4, the code of the failed check.
  s.video_type = 0;
  EXPECT_EQ(engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 1);
  EXPECT_EQ(g_error, "Invalid author/video type settings (1/0), must be 2");
  EXPECT_EQ(engine(nullptr, BCDVD_VALIDATE_SETTINGS, 0, reinterpret_cast<uintptr_t>(&s)), 4);
  EXPECT_EQ(engine(handle, BCDVD_GET_MENU_COUNT, 0, 0), 0);
  uint8_t palette[64];
  // The fourth argument is the buffer size and has to be exactly 64, since dispatcher_test.cpp
  // expects 63 to be refused.
  EXPECT_EQ(engine(handle, BCDVD_GET_DEFAULT_PALETTE, reinterpret_cast<uintptr_t>(palette), 64), 0);
  EXPECT_EQ(palette[1], 0xEA);
  EXPECT_EQ(engine(handle, BCDVD_DESTROY, 0, 0), 0);
}

// A DVD from ffmpeg's pal-dvd file, built by the DLL with the outside
// libraries it loads from the program folder: a folder tree, then an image.
TEST_F(Dll, BuildsADvdWithTheOutsideLibraries) {
  ASSERT_NE(engine, nullptr);
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "kiv_dll_dvd\\";
  // CreateDirectoryA makes one level at a time, so the empty name comes first to create the root.
  // Folders left from an earlier run make the call fail, and that result is ignored.
  for (const char* sub : {"", "work", "out"}) CreateDirectoryA((root + sub).c_str(), nullptr);
  void* handle = nullptr;
  ASSERT_EQ(engine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Callback), 0), 0);
  dvd_engine_settings s;
  engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), DVD_AUTHOR_DVD);
  // The records hold bare char pointers, so these strings are named variables that outlive the
  // calls using them.
  const std::string work = root + "work", input = dwtest::Fixture("pal-dvd.mpg");
  s.work_folder = work.c_str();
  s.audio_type = 5;  // the fixture carries AC-3, copied as it is
  g_error.clear();
  ASSERT_EQ(engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0) << g_error;
  dvd_menu_record m{};
  m.input_name = input.c_str();
  ASSERT_EQ(engine(handle, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0), 0) << g_error;
  dvd_button_record b{};
  b.type = 1;
  b.x_start = 20, b.x_end = 120, b.y_start = 200, b.y_end = 240;
  b.input_name = input.c_str();
  ASSERT_EQ(engine(handle, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0), 0) << g_error;
  const std::string out = root + "out", iso = root + "disc.iso";
  // The fourth argument chooses the output: 1 writes a folder tree, 2 an image file.
  ASSERT_EQ(engine(handle, BCDVD_BUILD, reinterpret_cast<uintptr_t>(out.c_str()), 1), 0) << g_error;
  const std::string vts = out + "\\video_ts\\";
  std::string ifo = read(vts + "vts_01_0.ifo");
  EXPECT_EQ(ifo.substr(0, 12), "DVDVIDEO-VTS");
  // The BUP file is the backup of the IFO and must match it byte for byte.
  EXPECT_EQ(ifo, read(vts + "vts_01_0.bup"));
  EXPECT_EQ(read(vts + "video_ts.ifo").substr(0, 12), "DVDVIDEO-VMG");
  std::string title = read(vts + "vts_01_1.vob");
  ASSERT_GE(title.size(), 2048u);
  EXPECT_EQ(title.size() % 2048, 0u);
  // The pack header takes 14 bytes and the system header 24, so the first packet starts at 38, and
  // 0xBF is private stream 2. The explicit length 4 is needed because the literal begins with zero
  // bytes.
  EXPECT_EQ(title.substr(38, 4), std::string("\x00\x00\x01\xBF", 4)) << "a navigation pack opens the title";
  // The fixture's AC-3 reaches the title: private stream 1 packets of
  // sub-stream 0x80, as the title set's audio attributes announce.
  size_t ac3_packs = 0;
  for (size_t at = 0; at + 2048 <= title.size(); at += 2048) {
    // The low three bits of byte 13 give the number of stuffing bytes after the 14-byte pack
    // header. Without stuffing the packet starts at offset 14 of the pack.
    const size_t pes = at + 14 + (title[at + 13] & 7);
    if (title.compare(pes, 4, std::string("\x00\x00\x01\xBD", 4)) != 0) continue;
    // Byte 8 of the packet is the length of its optional header, and the payload follows at 9 plus
    // that length: a length of 5 puts the sub-stream number at 14. The cast keeps lengths from
    // 0x80 up from turning negative where char is signed.
    const size_t sub = pes + 9 + static_cast<uint8_t>(title[pes + 8]);
    ac3_packs += static_cast<uint8_t>(title[sub]) == 0x80;
  }
  EXPECT_GT(ac3_packs, 0u) << "AC-3 packs in the title";
  // Guards the indexing of the audio attributes below.
  ASSERT_GE(ifo.size(), 0x206u);
  EXPECT_EQ(static_cast<uint8_t>(ifo[0x203]), 1) << "one audio stream announced";
  EXPECT_EQ(static_cast<uint8_t>(ifo[0x204]) >> 5, 0) << "announced as AC-3";
  // The same handle builds again from the same project, so no menu or button has to be added
  // twice.
  ASSERT_EQ(engine(handle, BCDVD_BUILD, reinterpret_cast<uintptr_t>(iso.c_str()), 2), 0) << g_error;
  std::string image = read(iso);
  ASSERT_GT(image.size(), 300u * 2048);
  // The ISO 9660 volume descriptors begin at sector 16. Byte 0 there is the descriptor type, so
  // the identifier stands at 32769.
  EXPECT_EQ(image.substr(16 * 2048 + 1, 5), "CD001");
  // The first two packs of the title from the folder build must occur unchanged in the image.
  EXPECT_NE(image.find(title.substr(0, 4096)), std::string::npos) << "the image holds the title";
  EXPECT_EQ(engine(handle, BCDVD_DESTROY, 0, 0), 0);
}

// Each audio source reaches the title and the menu VOBs as the stream the
// title set announces, through the DLL and the outside libraries.
TEST_F(Dll, AudioSourcesReachTheVobs) {
  ASSERT_NE(engine, nullptr);
  struct Case {
    const char* label;
    const char* video;
    const char* audio;  // nullptr: the video file's own
    uint8_t audio_type;
    uint8_t substream;  // of private stream 1
    uint8_t coding;     // audio attributes, coding mode
  } cases[] = {
      {"AC-3 in the program stream", "pal-dvd.mpg", nullptr, 5, 0x80, 0},
      {"a separate AC-3 file", "pal-dvd.mpg", "pal-dvd.ac3", 5, 0x80, 0},
      {"linear PCM in the program stream", "pal-dvd-lpcm.mpg", nullptr, 4, 0xA0, 4},
      {"a WAV file with a LIST chunk", "pal-dvd-lpcm.mpg", "left-tone.wav", 4, 0xA0, 4},
  };
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "kiv_dll_audio\\";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The row's index names its folder, so one row's output cannot pass for another's.
    const std::string dir = root + std::to_string(&c - cases) + "\\";
    CreateDirectoryA(root.c_str(), nullptr);
    for (const char* sub : {"", "work", "out"}) CreateDirectoryA((dir + sub).c_str(), nullptr);
    void* handle = nullptr;
    ASSERT_EQ(engine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Callback), 0), 0);
    dvd_engine_settings s;
    engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), DVD_AUTHOR_DVD);
    const std::string work = dir + "work\\", video = dwtest::Fixture(c.video);
    const std::string audio = c.audio ? dwtest::Fixture(c.audio) : "";
    s.work_folder = work.c_str();
    s.audio_type = c.audio_type;
    g_error.clear();
    ASSERT_EQ(engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0) << g_error;
    dvd_menu_record m{};
    m.input_name = video.c_str();
    // A null name means that the sound comes from the video file, so the empty string in audio is
    // not passed on.
    m.audio_name = c.audio ? audio.c_str() : nullptr;
    ASSERT_EQ(engine(handle, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0), 0) << g_error;
    dvd_button_record b{};
    b.type = 1;
    b.x_start = 20, b.x_end = 120, b.y_start = 200, b.y_end = 240;
    b.input_name = video.c_str();
    b.audio_name = m.audio_name;
    ASSERT_EQ(engine(handle, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0), 0) << g_error;
    const std::string out = dir + "out";
    ASSERT_EQ(engine(handle, BCDVD_BUILD, reinterpret_cast<uintptr_t>(out.c_str()), 1), 0) << g_error;
    EXPECT_EQ(engine(handle, BCDVD_DESTROY, 0, 0), 0);
    const std::string vts = out + "\\video_ts\\";
    const std::string ifo = read(vts + "vts_01_0.ifo");
    ASSERT_GE(ifo.size(), 0x206u);
    EXPECT_EQ(static_cast<uint8_t>(ifo[0x203]), 1) << "one audio stream announced";
    // The coding mode is in the top three bits: 0 for AC-3 and 4 for linear PCM.
    EXPECT_EQ(static_cast<uint8_t>(ifo[0x204]) >> 5, c.coding);
    // The first file holds the title and the second the menu.
    for (const char* f : {"vts_01_1.vob", "vts_01_0.vob"}) {
      SCOPED_TRACE(f);
      const std::string vob = read(vts + f);
      size_t packs = 0, others = 0;
      for (size_t at = 0; at + 2048 <= vob.size(); at += 2048) {
        const size_t pes = at + 14 + (vob[at + 13] & 7);
        if (vob.compare(pes, 3, std::string("\x00\x00\x01", 3)) != 0) continue;
        const uint8_t id = static_cast<uint8_t>(vob[pes + 3]);
        if (id == 0xC0) ++others;
        if (id != 0xBD) continue;
        const uint8_t sub = static_cast<uint8_t>(vob[pes + 9 + static_cast<uint8_t>(vob[pes + 8])]);
        // Sub-streams below 0x80, such as subpictures, are not sound and go uncounted. In a PCM
        // row 0xA0 adds to packs, while 0x80 would add to others and fail the test.
        if (sub == c.substream) ++packs;
        else if (sub >= 0x80) ++others;
      }
      EXPECT_GT(packs, 0u) << "packs of the announced stream";
      EXPECT_EQ(others, 0u) << "no other audio";
    }
  }
}

// ---- a build on a client's thread, then the end of the client's process

const char kChildVariable[] = "KIV_DISCWRIGHT_END_CHILD";

// A DVD image of ffmpeg's pal-dvd file built on the calling thread with a
// module loaded for it and freed after it; 0 when the image was built.
int BuildImage(const std::string& root) {
  // Takes a reference of its own, because the test's fixture is not used on this thread.
  HMODULE module = LoadLibraryA("Discwright.dll");
  auto engine = module ? reinterpret_cast<BCDVDEngine_fn>(reinterpret_cast<void*>(GetProcAddress(module, "BCDVDEngine")))
                       : nullptr;
  int result = 1;
  void* handle = nullptr;
  if (engine && engine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Callback), 0) == 0) {
    dvd_engine_settings s;
    engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), DVD_AUTHOR_DVD);
    const std::string work = root + "work", input = dwtest::Fixture("pal-dvd.mpg"), iso = root + "disc.iso";
    s.work_folder = work.c_str();
    s.audio_type = 5;  // the fixture's AC-3
    dvd_menu_record m{};
    m.input_name = input.c_str();
    dvd_button_record b{};
    b.type = 1;
    b.x_start = 20, b.x_end = 120, b.y_start = 200, b.y_end = 240;
    b.input_name = input.c_str();
    // The chain stops at the first message that fails, and result keeps its 1 unless all four
    // succeed.
    if (engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0) == 0 &&
        engine(handle, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0) == 0 &&
        engine(handle, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0) == 0 &&
        engine(handle, BCDVD_BUILD, reinterpret_cast<uintptr_t>(iso.c_str()), 2) == 0)
      result = 0;
    // Runs after a failed step too, and must come before FreeLibrary, which may unmap the code it
    // calls.
    engine(handle, BCDVD_DESTROY, 0, 0);
  }
  if (module) FreeLibrary(module);
  return result;
}

// The string belongs to the creating thread, which has to keep it alive until this one ends.
DWORD WINAPI BuilderThread(void* root) { return static_cast<DWORD>(BuildImage(*static_cast<std::string*>(root))); }

// The child: the build on a thread of its own (as the engine's authoring
// runs it), which then ends; the process ends when the test program
// returns from main.
TEST(DiscwrightEndChild, BuildsOnItsOwnThread) {
  // The variable both marks the child and carries the folder to build in. In an ordinary run it is
  // unset and the test is skipped.
  const char* root = getenv(kChildVariable);
  if (!root) GTEST_SKIP() << "run by DiscwrightEnd in a child process";
  std::string folder = root;
  HANDLE thread = CreateThread(nullptr, 0, BuilderThread, &folder, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  // A start value other than 0, so that an exit code that could not be fetched counts as a
  // failure.
  DWORD code = 99;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  EXPECT_EQ(code, 0u) << g_error;
}

// A client whose thread built a disc, with the library freed, can end. No
// time limit of its own: a child that never ends is caught by the test's
// timeout.
TEST(DiscwrightEnd, TheClientEndsAfterABuildOnItsThread) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "kiv_dll_end\\";
  for (const char* sub : {"", "work"}) CreateDirectoryA((root + sub).c_str(), nullptr);
  // Removes the image of an earlier run, which could otherwise satisfy the checks below.
  DeleteFileA((root + "disc.iso").c_str());
  // The filter limits the child to the one building test. The child has its own g_error, so only
  // its exit code and the image file come back.
  const DWORD exit_code = kiv::test::RunThisProgramAsChild("DiscwrightEndChild.*", kChildVariable, root.c_str());
  EXPECT_EQ(exit_code, 0u) << "the child's build failed or it did not end cleanly";
  const std::string image = read(root + "disc.iso");
  ASSERT_GT(image.size(), 300u * 2048);
  EXPECT_EQ(image.substr(16 * 2048 + 1, 5), "CD001");
}

}  // namespace
