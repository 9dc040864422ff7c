// Times a whole DVD build through BCDVDEngine on one large title: analysis
// of the inputs, multiplexing of the intro, the title and the menu by the
// outside multiplexer (with the navigation fix-up when each VOB closes),
// chapter cells, joined VOB files, information files and the ISO 9660 + UDF
// image.
//
//   bench_dvd_image <title.mpg> <menu.mpg> <work-folder> <image> [folder]
//
// title.mpg and menu.mpg are DVD-compliant program streams (run.sh makes
// them with ffmpeg). With "folder" the output is the folder tree under the
// image's name instead. Prints the seconds of the project and of the build.
// KIV_BENCH_TIME (seconds since 1970) stands for the clock, so that two
// builds of the same inputs can be compared byte for byte.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "discwright_api.h"
#include "dvd_records.h"
#include "fixed_clock.h"

extern "C" int BCDVDEngine(void* a1, uint32_t message, uintptr_t p1, uintptr_t p2);

namespace {
double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
void print_error(const char* format, ...) {
  va_list a;
  va_start(a, format);
  vfprintf(stderr, format, a);
  va_end(a);
  fputc('\n', stderr);
}
void quiet(const char*, ...) {}
void quiet_progress(int, const char*, ...) {}
void* services(const char* name) {
  if (!strcmp(name, "err_printf")) return reinterpret_cast<void*>(print_error);
  if (!strcmp(name, "wrn_printf") || !strcmp(name, "inf_printf")) return reinterpret_cast<void*>(quiet);
  if (!strcmp(name, "prg_printf")) return reinterpret_cast<void*>(quiet_progress);
  return nullptr;
}
int send(void* h, uint32_t message, const void* p1, uintptr_t p2 = 0) {
  return BCDVDEngine(h, message, reinterpret_cast<uintptr_t>(p1), p2);
}
}  // namespace

int main(int argc, char** argv) {
  const bool folder = argc == 6 && !strcmp(argv[5], "folder");
  if (argc != 5 && !folder) {
    fprintf(stderr, "usage: %s title.mpg menu.mpg work-folder image [folder]\n", argv[0]);
    return 2;
  }
  auto t0 = std::chrono::steady_clock::now();
  void* h = nullptr;
  if (BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(services), 0) != 0) return 1;
  dvd_engine_settings s;
  BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), 0);
  s.work_folder = argv[3];
  int r = send(h, BCDVD_SET_SETTINGS, &s);
  dvd_menu_record m{};
  m.input_name = argv[2];
  if (r == 0) r = send(h, BCDVD_ADD_MENU, &m);
  // A play button and a chapter one minute in, as dvdauthor's "-c 0,60".
  dvd_button_record b{};
  b.type = 1;
  b.x_start = 100, b.x_end = 300, b.y_start = 400, b.y_end = 450;
  b.input_name = argv[1];
  if (r == 0) r = send(h, BCDVD_ADD_BUTTON, &b);
  b.type = 2;
  b.input_name = nullptr;
  b.x_start = 400, b.x_end = 600;
  b.chapter_frame = 25 * 60;
  if (r == 0) r = send(h, BCDVD_ADD_BUTTON, &b);
  double project_time = seconds_since(t0);
  auto t1 = std::chrono::steady_clock::now();
  if (r == 0) r = send(h, BCDVD_BUILD, argv[4], folder ? 1 : 2);
  double build_time = seconds_since(t1);
  BCDVDEngine(h, BCDVD_DESTROY, 0, 0);
  uint64_t bytes = std::filesystem::file_size(argv[1]);
  printf("input %.1f MB: project (analysis) %.2f s, build (multiplexing, title set, image) %.2f s, total %.2f s (%s)\n",
         bytes / 1e6, project_time, build_time, project_time + build_time, r == 0 ? "ok" : "failed");
  return r;
}
