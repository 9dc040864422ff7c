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
#include "app/main/tests/test_paths.h"

namespace {

std::string Narrow(BSTR b) {
  if (!b) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, b, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, b, -1, s.data(), n, nullptr, nullptr);
  return s;
}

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
  using kiv::app::test::Wide;
  if (FAILED(CoInitialize(nullptr))) return 1;
  IKivComEngine* engine = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                                reinterpret_cast<void**>(&engine));
  if (FAILED(hr)) return Fail("the engine", hr);
  BSTR b = Wide(bin + "config\\");
  engine->SetConfigRoot(b);
  SysFreeString(b);
  b = Wide(bin + "Kiv.exe");
  engine->put_HostAppPath(b);
  SysFreeString(b);

  std::string recording;
  IFilmArchive* archive = nullptr;
  if (SUCCEEDED(engine->get_FilmArchive(&archive)) && archive) {
    b = Wide(kiv::app::test::MainArchiveFolder(bin));
    archive->put_RootFolder(b);
    SysFreeString(b);
    archive->Refresh();
    BSTR p = Wide("Demo"), m = Wide(""), e = Wide(""), out = nullptr;
    if (SUCCEEDED(archive->ConstructPathToCapture(p, m, e, &out))) recording = Narrow(out);
    SysFreeString(p);
    SysFreeString(m);
    SysFreeString(e);
    SysFreeString(out);
    archive->Release();
  }
  if (recording.empty()) return Fail("the capture shelf's path", E_FAIL);

  IUnit* unit = nullptr;
  IRecorder* recorder = nullptr;
  hr = engine->CreateUnit(ukRecorder, &unit);
  if (SUCCEEDED(hr)) hr = unit->QueryInterface(IID_IRecorder, reinterpret_cast<void**>(&recorder));
  if (FAILED(hr)) return Fail("the recorder", hr);
  unit->LoadSettings();
  IDevices* cards = nullptr;
  IDevice* card_device = nullptr;
  hr = engine->get_VideoDevices(&cards);
  if (SUCCEEDED(hr)) hr = cards->get_Item(0, &card_device);
  if (cards) cards->Release();
  if (SUCCEEDED(hr)) hr = recorder->AssignVideoDevice(card_device);
  if (card_device) card_device->Release();
  if (FAILED(hr)) return Fail("the test card", hr);
  hr = kiv::app::test::WriteDemoTask(engine, recorder, task, recording, seconds, 1, true);
  recorder->Release();
  unit->Release();
  engine->Release();
  CoUninitialize();
  if (FAILED(hr)) return Fail("the task file", hr);
  std::printf("recording: %s\n", recording.c_str());
  return 0;
}
