// bench_vcd_image sectors N
//   Codes N raw sectors of each kind in memory and prints MB/s of user data.
// bench_vcd_image image MENU TRACK WORK OUTPUT [svcd]
//   Builds a VCD (or SVCD) image (one menu, one button playing TRACK)
//   through BCDVDEngine and prints the wall time. KIV_BENCH_TIME fixes the
//   clock (fixed_clock.h).
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <vector>

#include "cd_sector.h"
#include "discwright_api.h"
#include "fixed_clock.h"
#include "svcd_project.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Sectors(uint32_t n) {
  std::vector<uint8_t> data(CD_FORM2_DATA);
  // 131 is odd, so the low byte runs through all 256 values before it repeats: 7, 138, 13 and so
  // on. The buffer has the Form 2 size, the larger of the two, and Form 1 uses just its beginning.
  for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i * 131 + 7);
  uint8_t raw[CD_RAW_SECTOR];
  struct Kind {
    const char* name;
    int kind;
    uint32_t bytes;
  } kinds[] = {{"Form 1 (EDC, P and Q parity)", CD_SECTOR_DATA, CD_FORM1_DATA},
               {"Form 2 (EDC)", CD_SECTOR_MPEG, CD_FORM2_DATA}};
  for (const Kind& k : kinds) {
    auto start = std::chrono::steady_clock::now();
    uint32_t check = 0;
    for (uint32_t s = 0; s < n; s++) {
      // Makes neighbouring sectors differ in content as well as in address; the first byte repeats
      // after 256 sectors.
      data[0] = uint8_t(s);
      build_cd_sector(raw, CD_ADDRESS_BASE + s, k.kind, data.data(), k.bytes, 0);
      // Adds up the last byte of each raw sector. Printing the sum makes the result used, so the
      // coding can't be optimised away.
      check += raw[2351];
    }
    double t = Seconds(start);
    printf("%s: %u sectors in %.3f s, %.1f MB/s of user data, %.1f MB/s raw (check %u)\n", k.name, n, t,
           double(n) * k.bytes / t / 1e6, double(n) * double(CD_RAW_SECTOR) / t / 1e6, check);
  }
  return 0;
}

void Err(const char* format, ...) {
  va_list a;
  va_start(a, format);
  vfprintf(stderr, format, a);
  va_end(a);
  fputc('\n', stderr);
}
// Lookup handed to the engine as an integer: it gives the address of Err for "err_printf" and null
// for any other name.
void* Services(const char* name) { return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(Err) : nullptr; }

int Image(const char* menu, const char* track, const char* work, const char* output, int type) {
  // Started before the engine is created and read after it is destroyed, so both count in the
  // printed time.
  auto start = std::chrono::steady_clock::now();
  void* h = nullptr;
  if (BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Services), 0)) return 1;
  dvd_engine_settings s;
  // The defaults for the disc type come first, without an engine handle; work_folder is set
  // afterwards so that they can't overwrite it.
  BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), type);
  s.work_folder = work;
  dw::svcd_menu_record m{};
  m.input_name = menu;
  dw::svcd_button_record b{};
  b.type = dw::SVCD_BUTTON_VIDEO;
  b.x_start = 10;
  b.x_end = 100;
  b.y_start = 10;
  b.y_end = 50;
  b.input_name = track;
  // A non-zero result means failure, and || stops at the first one, so a failed menu leads to no
  // button and no build. r ends as 0 or 1, and the engine is destroyed either way.
  int r = BCDVDEngine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0) ||
          BCDVDEngine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0) ||
          BCDVDEngine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0) ||
          BCDVDEngine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(output), 2);
  BCDVDEngine(h, BCDVD_DESTROY, 0, 0);
  printf("ours: %s in %.2f s\n", r ? "failed" : "image", Seconds(start));
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "sectors") == 0) return Sectors(uint32_t(strtoul(argv[2], nullptr, 10)));
  // The disc is a VCD unless the last argument is exactly "svcd". Image's 0 or 1 becomes the exit
  // code; 2 is left for wrong usage.
  if ((argc == 6 || argc == 7) && strcmp(argv[1], "image") == 0)
    return Image(argv[2], argv[3], argv[4], argv[5],
                 argc == 7 && strcmp(argv[6], "svcd") == 0 ? DVD_AUTHOR_SVCD : DVD_AUTHOR_VCD);
  fprintf(stderr, "usage: bench_vcd_image sectors N | image MENU TRACK WORK OUTPUT [svcd]\n");
  return 2;
}
