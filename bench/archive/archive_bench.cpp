// The archive's side of bench/archive/run.sh, timed inside the process (so
// Wine's start-up is not counted):
//   archive_bench facts <folder> [rounds]   Refresh of a shelf on the folder
//       and every fact of every recording (size, creation time, type, frame
//       size, rate, detector duration), fresh entries each round
//   archive_bench grab <file> [count]       GrabFrame of the file, count times
// Prints the best round's seconds on one line.
#include <windows.h>
#include <objbase.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "engine/library/archive/film_entry.h"
#include "engine/library/archive/shelf.h"
#include "engine_state.h"

namespace {

double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / double(f.QuadPart);
}

double Facts(const std::string& folder) {
  double start = Now();
  kiv::engine::Shelf shelf(folder, "");
  shelf.Refresh();
  double sink = 0;
  for (LONG i = 0; i < shelf.GetFilmEntryCount(); ++i) {
    kiv::engine::FilmEntry* e = shelf.GetFilmEntry(i);
    LONG w = 0, h = 0;
    e->GetFrameSize(&w, &h);
    sink += double(e->GetSize()) + double(e->GetCreationTime() != 0) + e->GetMpegType() + w + h + e->GetFrameRate() +
            e->GetDurationDs();
  }
  double took = Now() - start;
  if (sink == 0) fprintf(stderr, "no facts read\n");
  fprintf(stderr, "%ld recordings\n", shelf.GetFilmEntryCount());
  return took;
}

double Grab(const std::string& file, int count) {
  kiv::engine::FilmEntry entry(file, nullptr);
  double start = Now();
  int got = 0;
  for (int i = 0; i < count; ++i) {
    BYTE* bitmap = nullptr;
    ULONG size = 0;
    if (SUCCEEDED(entry.GrabFrame(&bitmap, &size)) && bitmap) ++got;
    if (bitmap) CoTaskMemFree(bitmap);
  }
  double took = Now() - start;
  if (got != count) fprintf(stderr, "%d of %d grabs gave a picture\n", got, count);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: archive_bench facts <folder> [rounds] | grab <file> [count]\n");
    return 2;
  }
  CoInitialize(nullptr);
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  kiv::SetHostPath(exe);  // the maker's filters lie beside this program
  std::string mode = argv[1];
  int n = argc > 3 ? atoi(argv[3]) : 3;
  double best = 1e9;
  if (mode == "facts") {
    for (int r = 0; r < n; ++r) {
      double t = Facts(argv[2]);
      if (t < best) best = t;
    }
  } else {
    best = Grab(argv[2], n);
  }
  printf("%.3f\n", best);
  CoUninitialize();
  return 0;
}
