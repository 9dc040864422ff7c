/*
 * Gives tests files to work on and a library context whose printed output can be checked.
 * RecordingCallback hands the library functions that format each message and append it to
 * g_printed, which tests then read. Those functions receive no context, so contexts alive together
 * share this one record. NewContextWithSettings empties it as the last step of setup.
 */
#include "test_util.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "sysfile.h"

namespace dwtest {

ScratchDir::ScratchDir() : temp_("kivdw-"), folder_(temp_.File("")) {}

ScratchDir* NewMemoryScratchDir() {
#ifndef _WIN32
  // A folder the caller chose (the fuzz script's own, removed when it ends)
  // is kept.
  const char* given = getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The change affects the whole process and must come before the
  // ScratchDir below is constructed.
  if ((!given || !*given) && dw::PathExists("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
#endif
  return new ScratchDir;
}

std::string ScratchDir::Path(const std::string& name) const { return folder_ + name; }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  // A file that can't be opened gives an empty vector, just as an empty file does; FileExists
  // tells the two apart.
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& path) { return dw::PathExists(path.c_str()); }

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = (uint8_t)rng();
  return v;
}

Printed g_printed;

static std::string Format(const char* fmt, va_list ap) {
  char buf[4096];
  // Text beyond 4095 characters is cut, since vsnprintf keeps the last byte for the terminator.
  vsnprintf(buf, sizeof buf, fmt, ap);
  return buf;
}
static void Err(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  g_printed.errors.push_back(Format(fmt, ap));
  va_end(ap);
}
static void Wrn(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  g_printed.warnings.push_back(Format(fmt, ap));
  va_end(ap);
}
static void Inf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  g_printed.infos.push_back(Format(fmt, ap));
  va_end(ap);
}

static void Overall(int percent) { g_printed.overall.push_back(percent); }
static void Progress(int percent, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  g_printed.progress.push_back(std::to_string(percent) + "|" + Format(fmt, ap));
  va_end(ap);
}
static int Yield() { return g_printed.yield_answer; }

void* RecordingCallback(const char* name) {
  // Recorded before the lookup, so names answered with null appear in asked too.
  g_printed.asked.push_back(name);
  if (!strcmp(name, "err_printf")) return reinterpret_cast<void*>(Err);
  if (!strcmp(name, "wrn_printf")) return reinterpret_cast<void*>(Wrn);
  if (!strcmp(name, "inf_printf")) return reinterpret_cast<void*>(Inf);
  if (!strcmp(name, "overall_prg")) return reinterpret_cast<void*>(Overall);
  if (!strcmp(name, "prg_printf")) return reinterpret_cast<void*>(Progress);
  if (!strcmp(name, "yield")) return reinterpret_cast<void*>(Yield);
  return nullptr;  // the library's replacements serve the rest
}

dw::dvd_engine_context* NewContext() {
  void* handle = nullptr;
  if (BCDVDEngine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(RecordingCallback), 0) != 0) abort();
  return static_cast<dw::dvd_engine_context*>(handle);
}

dw::dvd_engine_context* NewContextWithSettings(uint32_t kind, const char* work_folder) {
  dw::dvd_engine_context* ctx = NewContext();
  dvd_engine_settings s;
  BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), kind);
  // Defaults come first because s starts uninitialized; work_folder is set afterwards so that they
  // can't overwrite it.
  s.work_folder = work_folder;
  if (BCDVDEngine(ctx, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0) != 0) abort();
  // Drops what setup recorded and puts yield_answer back to 0, so a test must set its own answer
  // after this call.
  g_printed.Clear();
  return ctx;
}

void DestroyContext(dw::dvd_engine_context* ctx) { BCDVDEngine(ctx, BCDVD_DESTROY, 0, 0); }

}  // namespace dwtest
