// Writes the demo task of `make run` (scripts/run.sh): a task file that
// records the test card's first station with its sound into the film
// archive's capture shelf, shown in the preview, and then ends the program
// (after-recording action 1):
//   demo_task <program folder> <task file> <seconds>
// Prints "recording: <path>", the name the main program stamps with its start
// time (name~stamp.ext).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main/tests/live_card.h"

namespace {

int Fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "demo_task: %s failed: 0x%08lx\n", what, static_cast<unsigned long>(hr));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: demo_task <program folder> <task file> <seconds>\n");
    return 2;
  }
  std::string bin = argv[1];
  if (bin.back() != '\\') bin += '\\';
  const std::string task = argv[2];
  const long seconds = std::atol(argv[3]);
  namespace test = kiv::app::test;
  if (FAILED(CoInitialize(nullptr))) return 1;
  IKivComEngine* engine = test::MainEngine(bin);
  if (!engine) return Fail("the engine", E_FAIL);
  std::string recording;
  if (IFilmArchive* archive = test::MainArchive(engine, bin)) {
    recording = test::CapturePath(archive, "Demo");
    archive->Release();
  }
  if (recording.empty()) return Fail("the capture shelf's path", E_FAIL);

  IUnit* unit = nullptr;
  IRecorder* recorder = nullptr;
  HRESULT hr = test::MainRecorder(engine, &unit, &recorder);
  if (FAILED(hr)) return Fail("the recorder with the test card", hr);
  hr = test::WriteDemoTask(engine, recorder, task, recording, seconds, 1, true);
  recorder->Release();
  unit->Release();
  engine->Release();
  CoUninitialize();
  if (FAILED(hr)) return Fail("the task file", hr);
  std::printf("recording: %s\n", recording.c_str());
  return 0;
}
