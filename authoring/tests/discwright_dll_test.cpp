// Discwright.dll as a client loads it: by file name, BCDVDEngine by name and
// as ordinal 1, called with the four 32-bit arguments of the export.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "discwright_api.h"

namespace {

struct Dll : ::testing::Test {
  HMODULE module = LoadLibraryA("Discwright.dll");
  BCDVDEngine_fn engine = module ? reinterpret_cast<BCDVDEngine_fn>(reinterpret_cast<void*>(GetProcAddress(module, "BCDVDEngine"))) : nullptr;
  ~Dll() override {
    if (module) FreeLibrary(module);
  }
};

std::string g_error;
void Err(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  g_error = buf;
}
void* Callback(const char* name) { return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(Err) : nullptr; }

TEST_F(Dll, ExportsTheDispatcherByNameAndOrdinal) {
  ASSERT_NE(module, nullptr);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))), reinterpret_cast<void*>(engine));
}

TEST_F(Dll, ACreatedContextTakesSettingsAndIsDestroyed) {
  ASSERT_NE(engine, nullptr);
  dvd_engine_settings s;
  ASSERT_EQ(engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), DVD_AUTHOR_SVCD), 0);
  EXPECT_EQ(s.author_type, DVD_AUTHOR_SVCD);
  void* handle = nullptr;
  ASSERT_EQ(engine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Callback), 0), 0);
  ASSERT_NE(handle, nullptr);
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  s.work_folder = folder;
  EXPECT_EQ(engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0);
  s.video_type = 0;
  EXPECT_EQ(engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 1);
  EXPECT_EQ(g_error, "Invalid author/video type settings (1/0), must be 2");
  EXPECT_EQ(engine(nullptr, BCDVD_VALIDATE_SETTINGS, 0, reinterpret_cast<uintptr_t>(&s)), 4);
  EXPECT_EQ(engine(handle, BCDVD_GET_MENU_COUNT, 0, 0), 0);
  uint8_t palette[64];
  EXPECT_EQ(engine(handle, BCDVD_GET_DEFAULT_PALETTE, reinterpret_cast<uintptr_t>(palette), 64), 0);
  EXPECT_EQ(palette[1], 0xEA);
  EXPECT_EQ(engine(handle, BCDVD_DESTROY, 0, 0), 0);
}

}  // namespace
