// Saves screenshots of a scheduled recording as a person sees it (run under
// Xvfb with Wine's X11 driver by scripts/scheduled_screenshots.sh):
//   scheduled_shots <out> <program folder>
// A task of the engine's own scheduler for the test card, due at the next
// minute, in the timer list before it runs ("timer-due-before"); the real
// Kivstart.exe starting Kiv.exe at that minute, which records it
// ("scheduled-recording", the screen, with the timer list below); and the timer list once Kiv.exe has
// ended, the task without a further run ("timer-due-after"). Prints each
// step and the film's path; the exit status is the number of failed steps.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/components/globals.h"
#include "app/forms/timer_list.h"
#include "app/main/tests/live_card.h"
#include "app/main/tests/test_paths.h"
#include "engine/library/jobs/jobclock.h"
#include "kiv_names.h"
#include "launcher/tests/registry_values.h"
#include "launcher/tests/wine_helpers.h"
#include "platform/skins/skins.h"
#include "window_shots.h"

namespace {

using namespace kiv;
using app::test::Wide;

using test::Check;
using test::g_failures;
using test::Pump;

std::string g_out;

void Save(HWND h, const char* name) { Check(kiv::test::SaveWindow(h, g_out + "\\" + name + ".bmp"), name); }

bool KivRuns() { return !app::test::ProcessesNamed("Kiv.exe").empty(); }

// The list's rows as a person reads them.
std::string Rows(app::TfKivEpgTimer* list) {
  std::string rows;
  for (int i = 0; i < list->lvTask->Count(); ++i) {
    const forms::ListViewItem* row = list->lvTask->Item(i);
    rows += "  " + row->caption;
    for (const std::string& cell : row->sub_items) rows += " | " + cell;
    rows += "\n";
  }
  return rows;
}

void Show(app::TfKivEpgTimer* list, const char* name) {
  list->FillTaskList();
  list->SetBounds(440, 540, 560, 200);  // below Kiv.exe's windows
  SetWindowPos(list->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  Pump(800);
  std::printf("%s:\n%s", name, Rows(list).c_str());
  Save(list->Handle(), name);
}

int Run(const std::string& bin) {
  IKivComEngine* engine = app::test::MainEngine(bin);
  if (!engine) return 1;
  std::string recording;
  if (IFilmArchive* archive = app::test::MainArchive(engine, bin)) {
    recording = app::test::CapturePath(archive, "Night news");
    archive->Release();
  }
  Check(!recording.empty(), "the archive has a capture shelf");
  if (recording.empty()) return 1;
  // Films an earlier run left under that name go first.
  const std::string shelf = recording.substr(0, recording.find_last_of('\\') + 1);
  std::string title = recording.substr(shelf.size());
  title = title.substr(0, title.find_last_of('.')) + "~";
  for (const std::string& f : app::test::FilesStartingWith(shelf, title)) DeleteFileA(f.c_str());
  IUnit* unit = nullptr;
  IRecorder* recorder = nullptr;
  Check(SUCCEEDED(app::test::MainRecorder(engine, &unit, &recorder)), "the recorder with the test card");
  if (!recorder) return 1;
  app::gEngine = engine;

  app::TfKivEpgTimer* list = app::ShowTimerList(nullptr, engine);
  Check(list != nullptr, "the timer list opens");
  if (!list) return 1;
  const uint64_t due = NextMinuteAfter(25000);
  ISchedulerTask* task = nullptr;
  BSTR b = Wide("Night news");
  HRESULT hr = list->Scheduler()->CreateTask(b, &task);
  SysFreeString(b);
  // A minute of the first station, shown in the preview, under the station's name.
  if (SUCCEEDED(hr)) hr = app::test::FillCardTask(engine, recorder, task, recording, 60, 1, true);
  IChannel* channel = nullptr;
  if (SUCCEEDED(hr) && SUCCEEDED(task->get_Channel(&channel)) && channel) {
    b = Wide(card::Stations()[0].name);
    channel->put_Caption(b);
    SysFreeString(b);
    hr = task->put_Channel(channel);
    channel->Release();
  }
  TASK_TRIGGER trigger = OnceAt(due);
  if (SUCCEEDED(hr)) hr = task->SetTrigger(&trigger);
  if (SUCCEEDED(hr)) hr = task->Save();
  Check(SUCCEEDED(hr), "the task is saved, due at the next minute");
  Show(list, "timer-due-before");

  RegistryValues registry;
  registry.SetPath(bin + "Kiv.exe");
  registry.RemoveEnabled();
  std::string cmd = "\"" + bin + "Kivstart.exe\"";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  Check(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, bin.c_str(), &si, &pi),
        "the launcher starts");
  Check(WaitFor([] { return KivRuns(); }, 100000), "the launcher starts Kiv.exe at the due minute");
  Check(JobLocalNow() >= due, "not before its time");
  Pump(8000);  // Kiv.exe's windows up and recording
  Save(GetDesktopWindow(), "scheduled-recording");
  Check(WaitFor([] { return !KivRuns(); }, 90000), "the recording ends and Kiv.exe with it");
  Show(list, "timer-due-after");
  // The main program stamps the film's name with its start: name~stamp.ext.
  const std::vector<std::string> films = app::test::FilesStartingWith(shelf, title);
  Check(films.size() == 1, "the film is in the capture shelf");
  for (const std::string& f : films) std::printf("film: %s\n", f.c_str());

  if (HWND w = FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE)) PostMessageA(w, WM_CLOSE, 0, 0);
  if (pi.hProcess) {
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  if (task) {
    list->Scheduler()->DeleteTask(task);
    task->Release();
  }
  delete list;
  recorder->Release();
  if (unit) unit->Release();
  app::gEngine = nullptr;
  engine->Release();
  return g_failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scheduled_shots <out> <program folder>\n");
    return 2;
  }
  g_out = argv[1];
  std::string bin = argv[2];
  if (bin.back() != '\\') bin += '\\';
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
  skins::ThemeList::Instance().SetCurrent(0);
  app::ProgramFolder = bin;
  CoInitialize(nullptr);
  const int failures = Run(bin);
  CoUninitialize();
  return failures;
}
