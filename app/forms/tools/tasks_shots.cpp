// Saves screenshots of the scheduled-recording dialogs as a person sees them
// (run under Xvfb with Wine's X11 driver by scripts/tasks_screenshots.sh):
//   tasks_shots <out> <program folder>
// The run-as account dialog with a remembered account, the shut-down
// count-down for both power actions, and over the recorder with the test
// card: the timer list with three tasks, the task editor on each mode's page
// and the calendar drop-down. Each picture is a BMP of the window as it
// stands on the screen.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>


#include "app/forms/calendar.h"
#include "app/forms/security_dlg.h"
#include "app/forms/shut_down.h"
#include "app/forms/task_edit.h"
#include "app/forms/tests/card_recorder.h"
#include "app/forms/timer_list.h"
#include "platform/skins/skins.h"
#include "window_shots.h"

namespace {

using namespace kiv;

std::string g_folder;

bool SaveWindow(HWND h, const std::string& name) {
  const bool ok = test::SaveWindow(h, g_folder + "\\" + name + ".bmp");
  printf("%s %s\n", name.c_str(), ok ? "saved" : "NOT saved");
  return ok;
}

void RunAs() {
  {
    // A first use that remembers the account, as the task editor leaves it.
    app::TfSecurityDlg d(nullptr);
    d.eUser->SetText(app::SamCompatibleUserName());
    d.ePassword->SetText("a password");
    d.cbRemember->SetChecked(true);
    d.SetModalResult(forms::mrOk);
  }
  app::TfSecurityDlg d(nullptr);
  d.ShowForm();
  test::Pump(400);
  SaveWindow(d.Handle(), "run-as");
  // Leave the prefix copy as it was.
  d.cbRemember->SetChecked(false);
  d.SetModalResult(forms::mrOk);
}

void CountDown(int mode, const std::string& name) {
  app::TfShutDownForm f(nullptr);
  f.OnShow = [&](forms::Form*) {
    test::Pump(1300);
    SaveWindow(f.Handle(), name);
    f.btnAbortProcess->Click();
  };
  f.RunCountDown(mode, 20);
}

void Settle(DWORD ms) { app::test::CardRecorder::Pump(ms); }

// A task made through the editor as a user fills it in.
void AddTask(IScheduler* scheduler, const char* name, int mode, int start_hour, int minutes, int channel) {
  app::TfKivTaskEdit e(nullptr, nullptr, scheduler, app::gEngine);
  e.eTaskCaption->SetText(name);
  if (channel < e.cbChannel->Count()) e.cbChannel->SetItemIndex(channel);
  e.cbScheduleMode->SetItemIndex(mode);
  app::TriggerControls c = e.ReadControls();
  // A one-off task keeps the editor's proposal (a quarter of an hour from now).
  if (mode != app::kModeOnce) c.start_hour = start_hour, c.start_minute = 30;
  const int end = c.start_hour * 60 + c.start_minute + minutes;
  c.end_hour = end / 60 % 24, c.end_minute = end % 60;
  c.every_day = 1;
  c.days_of_week[1] = c.days_of_week[3] = true;
  e.ShowControls(c);
  e.SetModalResult(forms::mrOk);
  bool close = false;
  e.FormCloseQuery(&e, close);
  if (!close) fprintf(stderr, "the task %s was not saved\n", name);
}

int TimerAndEditor(const std::string& program) {
  app::ProgramFolder = program + "\\";
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string config = std::string(temp) + "kiv-tasks-shots";
  CreateDirectoryA(config.c_str(), nullptr);
  HWND preview = CreateWindowA("STATIC", "Live picture", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                               nullptr, nullptr);
  app::test::CardRecorder card;
  HRESULT hr = card.Open(config + "\\", preview, app::ProgramFolder);
  IChannels* channels = SUCCEEDED(hr) ? card.Channels() : nullptr;
  for (auto [hz, name] : {std::pair{app::test::kKivTwoHz, L"KIV TWO"}, {app::test::kKivOneHz, L"KIV ONE"}}) {
    IChannel* c = nullptr;
    if (channels && SUCCEEDED(channels->InsertNew(0, LONG(hz), 2, &c)) && c) {
      BSTR b = SysAllocString(name);
      c->put_Caption(b);
      SysFreeString(b);
      c->Release();
    }
  }
  if (channels) channels->Release();
  if (FAILED(hr)) {
    fprintf(stderr, "the recorder with the test card did not open: 0x%08lx\n", static_cast<unsigned long>(hr));
    return 1;
  }
  app::gEngine = card.engine;
  app::gEngine->AddRef();
  app::gRecorder = card.recorder;
  app::gRecorder->AddRef();
  int failures = 0;
  {
    app::TfKivEpgTimer* list = app::ShowTimerList(nullptr, app::gEngine);
    if (!list) return 1;
    AddTask(list->Scheduler(), "Evening news", app::kModeOnce, 19, 30, 0);
    AddTask(list->Scheduler(), "Weather", app::kModeDaily, 7, 5, 1);
    AddTask(list->Scheduler(), "Late film", app::kModeWeekly, 22, 105, 0);
    list->FillTaskList();
    list->SetBounds(20, 20, 520, 240);
    Settle(600);
    failures += !SaveWindow(list->Handle(), "timer-list");
    delete list;
  }
  {
    // The system scheduler's back-end offers all seven modes.
    FILE* ini = fopen((config + "\\common.ini").c_str(), "wb");
    if (ini) {
      fputs("[Settings]\r\nUseSystemScheduler=1\r\n", ini);
      fclose(ini);
    }
    IScheduler* system = nullptr;
    if (FAILED(app::gEngine->get_Scheduler(&system)) || !system) return failures + 1;
    app::TfKivTaskEdit e(nullptr, nullptr, system, app::gEngine);
    e.eTaskCaption->SetText("Evening news");
    e.SetBounds(20, 20, e.Width(), e.Height());
    e.ShowForm();
    app::TriggerControls c = e.ReadControls();
    c.days_of_week[1] = c.days_of_week[5] = true;
    c.months[0] = c.months[5] = c.months[11] = true;
    c.every_day = 2, c.every_week = 1, c.monthly_day = 15, c.idle_minutes = 20, c.duration_hours = 1;
    e.ShowControls(c);
    const char* const pages[] = {"editor-once", "editor-daily", "editor-weekly", "editor-monthly",
                                 "editor-startup", "editor-logon", "editor-idle"};
    for (int m = 0; m < app::kModeCount; ++m) {
      e.cbScheduleMode->SetItemIndex(m);
      Settle(400);
      failures += !SaveWindow(e.Handle(), pages[m]);
    }
    e.cbScheduleMode->SetItemIndex(app::kModeOnce);
    e.sbCallCalendarClick(e.sbCallCalendar);
    Settle(600);
    if (app::fKivCalendar) failures += !SaveWindow(app::fKivCalendar->Handle(), "calendar");
    else ++failures;
    e.SetModalResult(forms::mrCancel);
    forms::CloseAction a;
    e.FormClose(&e, a);  // the new task goes again
    system->Release();
  }
  app::ReleaseAndClear(app::gRecorder);
  app::ReleaseAndClear(app::gEngine);
  card.Close();
  DestroyWindow(preview);
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: tasks_shots <out> <program folder>\n");
    return 2;
  }
  g_folder = argv[1];
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
  skins::ThemeList::Instance().SetCurrent(0);
  RunAs();
  CountDown(2, "count-down-shut-down");
  CountDown(3, "count-down-hibernate");
  CoInitialize(nullptr);
  const int failures = TimerAndEditor(argv[2]);
  CoUninitialize();
  return failures ? 1 : 0;
}
