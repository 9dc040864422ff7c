// Times the DVD build stages after multiplexing on one large title: the
// navigation fix-up over the title's VOB (what the file writer runs when the
// multiplexer's output closes), then chapter cells, joined VOB files,
// information files and the ISO 9660 + UDF image.
//
//   bench_dvd_image <title.vob> <menu.vob> <work-folder> <image>
//
// title.vob and menu.vob are DVD program streams with navigation packs
// (run.sh makes them with ffmpeg). Prints the seconds of each stage.
#include <stdarg.h>
#include <stdio.h>

#include <chrono>
#include <filesystem>

#include "mpeg_item_fixture.h"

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
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: %s title.vob menu.vob work-folder image\n", argv[0]);
    return 2;
  }
  auto t0 = std::chrono::steady_clock::now();
  DvdItem title, menu;
  // The items are scanned and fixed up in place, as the multiplexer and the
  // file writer leave them.
  if (!dvdtest::index_dvd_item(argv[1], true, title) || !dvdtest::index_dvd_item(argv[2], true, menu)) {
    fprintf(stderr, "cannot index the input program streams\n");
    return 1;
  }
  double index_time = seconds_since(t0);

  DvdTitleSetJob job;
  job.disc.pal = true;
  job.disc.audio_type = 2;
  job.work_folder = std::string(argv[3]) + "/";
  job.output_name = argv[4];
  job.flags = 2;
  job.intro = menu;
  DvdMenu m;
  m.item = menu;
  DvdButton play;
  play.type = BUTTON_VIDEO;
  play.area.x_start = 100, play.area.x_end = 300, play.area.y_start = 400, play.area.y_end = 450;
  play.title = title;
  DvdButton chapter = play;
  chapter.type = BUTTON_CHAPTER;
  chapter.area.x_start = 400, chapter.area.x_end = 600;
  chapter.chapter_frame = title.pictures / 2;
  m.buttons = {play, chapter};
  job.menus = {m};
  DiscServices svc;
  svc.err_printf = print_error;
  auto t1 = std::chrono::steady_clock::now();
  int r = build_dvd_title_set(svc, job);
  double build_time = seconds_since(t1);
  uint64_t bytes = std::filesystem::file_size(argv[1]);
  printf("input %.1f MB: index and fix-up %.2f s, title set and image %.2f s, total %.2f s (%s)\n", bytes / 1e6,
         index_time, build_time, index_time + build_time, r == 0 ? "ok" : "failed");
  return r;
}
