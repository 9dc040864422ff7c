/*
 * Edits one scheduled recording, either an existing task or one the constructor creates through
 * the scheduler. Data flows from the task into FTrigger and the controls when the form opens, and
 * back through ReadControls, FTrigger and the task when the user presses OK. TriggerControls is
 * the plain value between the controls and the trigger conversion, so ReadControls and
 * ShowControls do the control side of every such exchange. Saving takes place in FormCloseQuery,
 * which can keep the window open after a failure; FormClose then deletes a new task that was not
 * confirmed. The device, preset and channel combos carry COM pointers in their entries, which the
 * destructor clears before it drops the task, scheduler and engine.
 */
#include "app/forms/task_edit.h"

#include <cstdio>

#include "app/components/form_utils.h"
#include "app/forms/config.h"
#include "app/forms/messages_log.h"
#include "app/forms/security_dlg.h"
#include "app/forms/windows.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

using forms::Make;
// A captioned frame: a radio group without items.
using GroupBox = forms::RadioGroup;

// clang-format off
const forms::ControlDef kLayout[] = {
    {Make<forms::Panel>, "pHeader", nullptr, 0, 0, 620, 58},
    {Make<forms::Label>, "lTaskCaption", "pHeader", 8, 9, 84, 16, "Job name"},
    {Make<forms::Edit>, "eTaskCaption", "pHeader", 96, 5, 516, 22},
    {Make<forms::Label>, "lFileName", "pHeader", 8, 34, 84, 16, "File name"},
    {Make<forms::Edit>, "eFileName", "pHeader", 96, 30, 490, 22},
    {Make<forms::SpeedButton>, "sbFileSaveDlg", "pHeader", 590, 30, 22, 22, "..."},
    {Make<GroupBox>, "gbSource", nullptr, 8, 64, 372, 76, "Source"},
    {Make<forms::Label>, "lVideoDevice", "gbSource", 12, 22, 100, 16, "Video device"},
    {Make<forms::ComboBox>, "cbDevicesVideo", "gbSource", 116, 18, 244, 200},
    {Make<forms::Label>, "lAudioDevice", "gbSource", 12, 48, 100, 16, "Audio device"},
    {Make<forms::ComboBox>, "cbDevicesAudio", "gbSource", 116, 44, 244, 200},
    {Make<GroupBox>, "gbTimer", nullptr, 8, 146, 372, 288, "Timer"},
    {Make<forms::Label>, "lChannel", "gbTimer", 12, 22, 100, 16, "Channel"},
    {Make<forms::ComboBox>, "cbChannel", "gbTimer", 116, 18, 244, 300},
    {Make<forms::Label>, "lPreset", "gbTimer", 12, 48, 100, 16, "Preset"},
    {Make<forms::ComboBox>, "cbPresets", "gbTimer", 116, 44, 244, 200},
    {Make<forms::Label>, "lMode", "gbTimer", 12, 74, 100, 16, "Mode"},
    {Make<forms::ComboBox>, "cbScheduleMode", "gbTimer", 116, 70, 244, 200},
    {Make<forms::PageControl>, "PageControl", "gbTimer", 8, 98, 356, 128},
    {Make<forms::PageControl>, "PageControlTime", "gbTimer", 8, 230, 356, 50},
    {Make<forms::RadioGroup>, "rgAfterRecording", nullptr, 388, 64, 224, 112, "After recording"},
    {Make<GroupBox>, "gbSystem", nullptr, 388, 182, 224, 96, "System"},
    {Make<forms::CheckBox>, "cbStartWithActivePreview", "gbSystem", 12, 22, 206, 18, "Start with active preview"},
    {Make<forms::CheckBox>, "cbMuteMasterVolume", "gbSystem", 12, 44, 206, 18, "Mute master volume at startup"},
    {Make<forms::CheckBox>, "cbWakeUpPc", "gbSystem", 12, 66, 206, 18, "Wake up PC from sleep mode"},
    {Make<forms::Button>, "btnOk", nullptr, 408, 406, 98, 26, "OK"},
    {Make<forms::Button>, "btnCancel", nullptr, 514, 406, 98, 26, "&Cancel"},
};

// The mode pages, in the order of the mode list, and the time pages.
const char* const kModePages[kModeCount] = {"tsOnce", "tsDaily", "tsWeekly", "tsMonthly",
                                            "tsAtStartup", "tsAtLogon", "tsWhenIdle"};

// What the pages hold. The date row starts on the Once page and moves to
// whichever of the first four pages is shown.
const forms::ControlDef kPages[] = {
    {Make<forms::Label>, "lStartDate1", "tsDaily", 200, 2, 150, 14, "Start date"},
    {Make<forms::Label>, "lStartDate2", "tsWeekly", 200, 2, 150, 14, "Start date"},
    {Make<forms::Label>, "lStartDate3", "tsMonthly", 200, 2, 150, 14, "Start date"},
    {Make<forms::Label>, "lDay", "tsOnce", 200, 18, 40, 14, "day"},
    {Make<forms::Label>, "lMonth", "tsOnce", 242, 18, 40, 14, "month"},
    {Make<forms::Label>, "lYear", "tsOnce", 284, 18, 50, 14, "year"},
    {Make<forms::SpinEdit>, "sbDay", "tsOnce", 200, 34, 40, 22},
    {Make<forms::SpinEdit>, "sbMonth", "tsOnce", 242, 34, 40, 22},
    {Make<forms::SpinEdit>, "sbYear", "tsOnce", 284, 34, 50, 22},
    {Make<forms::SpeedButton>, "sbCallCalendar", "tsOnce", 336, 34, 18, 22, "..."},
    {Make<forms::Label>, "lEvery1", "tsDaily", 8, 38, 40, 16, "Every"},
    {Make<forms::SpinEdit>, "sbEveryDay", "tsDaily", 50, 34, 60, 22},
    {Make<forms::Label>, "lDays", "tsDaily", 114, 38, 70, 16, "day(s)"},
    {Make<forms::Label>, "lEvery2", "tsWeekly", 8, 4, 40, 16, "Every"},
    {Make<forms::SpinEdit>, "sbWeekly", "tsWeekly", 50, 0, 48, 22},
    {Make<forms::Label>, "lWeeksOn", "tsWeekly", 102, 4, 90, 16, "week(s) on:"},
    {Make<forms::CheckList>, "lbDaysOfWeek", "tsWeekly", 8, 28, 186, 76},
    {Make<forms::CheckBox>, "rbMonthlyDay", "tsMonthly", 8, 2, 50, 18, "Day"},
    {Make<forms::SpinEdit>, "sbMonthlyDays", "tsMonthly", 60, 0, 50, 22},
    {Make<forms::CheckBox>, "rbMonthlyThe", "tsMonthly", 8, 27, 50, 18, "The"},
    {Make<forms::ComboBox>, "cbMonthlyWeek", "tsMonthly", 60, 25, 64, 200},
    {Make<forms::ComboBox>, "cbMonthlyWDay", "tsMonthly", 126, 25, 70, 200},
    {Make<forms::CheckList>, "lbMonths", "tsMonthly", 8, 70, 340, 56},
    {Make<forms::Label>, "lOfTheMonths", "tsMonthly", 8, 52, 150, 16, "of the month(s)"},
    {Make<forms::Label>, "lIdleFor", "tsWhenIdle", 8, 8, 220, 16, "When the computer has been idle for:"},
    {Make<forms::SpinEdit>, "sbMinutesIdle", "tsWhenIdle", 8, 30, 60, 22},
    {Make<forms::Label>, "lIdleMinutes", "tsWhenIdle", 72, 34, 60, 16, "minute(s)"},
    {Make<forms::Label>, "lHour1", "tsStartEnd", 56, 0, 44, 14, "hour"},
    {Make<forms::Label>, "lMin1", "tsStartEnd", 104, 0, 44, 14, "min"},
    {Make<forms::Label>, "lHour2", "tsStartEnd", 200, 0, 44, 14, "hour"},
    {Make<forms::Label>, "lMin2", "tsStartEnd", 248, 0, 44, 14, "min"},
    {Make<forms::Label>, "lStart", "tsStartEnd", 8, 20, 44, 16, "Start"},
    {Make<forms::SpinEdit>, "seStartHour", "tsStartEnd", 56, 16, 44, 22},
    {Make<forms::SpinEdit>, "seStartMin", "tsStartEnd", 104, 16, 44, 22},
    {Make<forms::Label>, "lEnd", "tsStartEnd", 156, 20, 40, 16, "End"},
    {Make<forms::SpinEdit>, "seEndHour", "tsStartEnd", 200, 16, 44, 22},
    {Make<forms::SpinEdit>, "seEndMin", "tsStartEnd", 248, 16, 44, 22},
    {Make<forms::Label>, "lHour3", "tsDuration", 64, 0, 50, 14, "hour"},
    {Make<forms::Label>, "lMin3", "tsDuration", 118, 0, 44, 14, "min"},
    {Make<forms::Label>, "lDuration", "tsDuration", 8, 20, 54, 16, "Duration"},
    {Make<forms::SpinEdit>, "seDurationHour", "tsDuration", 64, 16, 50, 22},
    {Make<forms::SpinEdit>, "seDurationMin", "tsDuration", 118, 16, 44, 22},
};
// clang-format on

// The spin edits' ranges.
const struct {
  // The control's name, looked up by the constructor, which applies the range to it. The sbYear
  // limits are repeated in that control's OnChanging handler, so both places must change together.
  const char* name;
  int min, max;
} kRanges[] = {
    {"sbDay", 1, 31},           {"sbMonth", 1, 12},       {"sbYear", 2003, 2100},    {"sbEveryDay", 1, 9999},
    {"sbWeekly", 1, 99},        {"sbMonthlyDays", 1, 31}, {"sbMinutesIdle", 1, 9999}, {"seStartHour", 0, 23},
    {"seStartMin", 0, 59},      {"seEndHour", 0, 23},     {"seEndMin", 0, 59},       {"seDurationHour", 0, 999},
    {"seDurationMin", 0, 59},
};

// A list's comma text: items split at commas, double-quoted items may hold
// commas and blanks ("" is a quote inside them).
std::vector<std::string> CommaText(const std::string& text) {
  std::vector<std::string> items;
  size_t i = 0;
  // The bound is inclusive so that a comma at the very end still yields an empty last item: "a,"
  // gives "a" and "". An empty text gives one empty item.
  while (i <= text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::string item;
    if (i < text.size() && text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        // A doubled quote adds one quote and skips the second, so "" inside an item does not end
        // it. A single quote ends the item, and the text up to the next comma is dropped.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') item += text[++i];
        else if (text[i] == '"') { ++i; break; }
        else item += text[i];
      }
      while (i < text.size() && text[i] != ',') ++i;
    } else {
      while (i < text.size() && text[i] != ',') item += text[i++];
      while (!item.empty() && item.back() == ' ') item.pop_back();
    }
    items.push_back(item);
    // Stopping here, before the comma is skipped, tells the end of the text from a comma that
    // still has an item after it.
    if (i >= text.size()) break;
    ++i;  // the comma
  }
  return items;
}

// Refills a combo, for instance after a language change, while keeping the selected position. The
// change handler is taken off meanwhile, so the refill cannot run it; a position beyond the new
// list is not restored.
void SetComboItems(forms::ComboBox* combo, const std::vector<std::string>& items) {
  const int index = combo->ItemIndex();
  auto handler = std::move(combo->OnChange);
  // A moved-from function object is not guaranteed to be empty, so it is emptied explicitly.
  combo->OnChange = nullptr;
  combo->Clear();
  for (const std::string& s : items) combo->Add(s);
  if (index >= 0 && index < combo->Count()) combo->SetItemIndex(index);
  combo->OnChange = std::move(handler);
}

// Lets one helper serve the task's LONG getters by taking the getter as a member pointer. The
// fallback is returned on failure even if the getter has written to v.
long ReadLong(HRESULT (STDMETHODCALLTYPE IPersistTask::*get)(LONG*), IPersistTask* task, long fallback) {
  LONG v = fallback;
  return SUCCEEDED((task->*get)(&v)) ? v : fallback;
}

// Gives 0 both for no device and for a failed query.
long HandleOf(IDevice* device) {
  LONG h = 0;
  return device && SUCCEEDED(device->get_Handle(&h)) ? h : 0;
}

// The entry of combo whose device has the handle of device, or -1.
int IndexOfDevice(forms::ComboBox* combo, IDevice* device) {
  // Devices are compared by handle, not by pointer, because the task and the engine's list may
  // hand out different COM objects for the same device.
  const long wanted = HandleOf(device);
  if (!device) return -1;
  for (int i = 0; i < combo->Count(); ++i)
    if (HandleOf(static_cast<IDevice*>(combo->Item(i).object)) == wanted) return i;
  return -1;
}

// The pointer is borrowed from the combo entry without AddRef, so it is valid only while that
// entry exists. Callers cast it to the interface stored in that particular combo.
IUnknown* SelectedObject(forms::ComboBox* combo) {
  const int i = combo->ItemIndex();
  return i >= 0 && i < combo->Count() ? static_cast<IUnknown*>(combo->Item(i).object) : nullptr;
}

double Now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  // The value is an automation date: whole days with the time of day as a fraction, so 0.5 is
  // twelve hours and 0.01 is 14.4 minutes.
  double d = 0;
  SystemTimeToVariantTime(&st, &d);
  // SystemTimeToVariantTime drops the milliseconds; the seconds are enough.
  return d;
}

std::string Hex(HRESULT hr) {
  // The text needs 11 bytes: "0x", eight digits and the terminating zero.
  char text[16];
  snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

}  // namespace

// Order matters here: frames, then pages, then the controls on the pages, then handlers and texts,
// and the task's data last. Throws TaskEditAbort when a new task cannot be created. A task passed
// in is edited in place and gets its own reference.
TfKivTaskEdit::TfKivTaskEdit(forms::Component* owner, ISchedulerTask* task, IScheduler* scheduler,
                             IKivComEngine* engine)
    : forms::Form(owner, "TfKivTaskEdit") {
  SetName("fKivTaskEdit");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kLayout);
  PageControl = Find<forms::PageControl>("PageControl");
  PageControlTime = Find<forms::PageControl>("PageControlTime");
  // Adding the pages in this order makes a page's index equal to its mode number, which
  // cbScheduleModeChange relies on.
  for (const char* page : kModePages) PageControl->AddPage(page, page);
  tsStartEnd = PageControlTime->AddPage("tsStartEnd", "tsStartEnd");
  tsDuration = PageControlTime->AddPage("tsDuration", "tsDuration");
  // The pages' tabs are never shown: the mode list chooses the page.
  PageControl->SetTabsVisible(false);
  PageControlTime->SetTabsVisible(false);
  // These controls name the pages as their parents, so they can be built only after the AddPage
  // calls.
  forms::BuildLayout(*this, kPages);

  pHeader = Find<forms::Panel>("pHeader");
  eTaskCaption = Find<forms::Edit>("eTaskCaption");
  eFileName = Find<forms::Edit>("eFileName");
  sbFileSaveDlg = Find<forms::SpeedButton>("sbFileSaveDlg");
  sbCallCalendar = Find<forms::SpeedButton>("sbCallCalendar");
  gbSource = Find<GroupBox>("gbSource");
  gbTimer = Find<GroupBox>("gbTimer");
  gbSystem = Find<GroupBox>("gbSystem");
  rgAfterRecording = Find<forms::RadioGroup>("rgAfterRecording");
  cbDevicesVideo = Find<forms::ComboBox>("cbDevicesVideo");
  cbDevicesAudio = Find<forms::ComboBox>("cbDevicesAudio");
  cbChannel = Find<forms::ComboBox>("cbChannel");
  cbPresets = Find<forms::ComboBox>("cbPresets");
  cbScheduleMode = Find<forms::ComboBox>("cbScheduleMode");
  cbMonthlyWeek = Find<forms::ComboBox>("cbMonthlyWeek");
  cbMonthlyWDay = Find<forms::ComboBox>("cbMonthlyWDay");
  sbDay = Find<forms::SpinEdit>("sbDay");
  sbMonth = Find<forms::SpinEdit>("sbMonth");
  sbYear = Find<forms::SpinEdit>("sbYear");
  sbEveryDay = Find<forms::SpinEdit>("sbEveryDay");
  sbWeekly = Find<forms::SpinEdit>("sbWeekly");
  sbMonthlyDays = Find<forms::SpinEdit>("sbMonthlyDays");
  sbMinutesIdle = Find<forms::SpinEdit>("sbMinutesIdle");
  seStartHour = Find<forms::SpinEdit>("seStartHour");
  seStartMin = Find<forms::SpinEdit>("seStartMin");
  seEndHour = Find<forms::SpinEdit>("seEndHour");
  seEndMin = Find<forms::SpinEdit>("seEndMin");
  seDurationHour = Find<forms::SpinEdit>("seDurationHour");
  seDurationMin = Find<forms::SpinEdit>("seDurationMin");
  lbDaysOfWeek = Find<forms::CheckList>("lbDaysOfWeek");
  lbMonths = Find<forms::CheckList>("lbMonths");
  lbDaysOfWeek->SetColumns(2);
  lbMonths->SetColumns(4);
  rbMonthlyDay = Find<forms::CheckBox>("rbMonthlyDay");
  rbMonthlyThe = Find<forms::CheckBox>("rbMonthlyThe");
  // The two monthly choices are check boxes drawn as radio buttons; their click handlers below
  // clear the other one by hand.
  rbMonthlyDay->SetRadio(true);
  rbMonthlyThe->SetRadio(true);
  rbMonthlyDay->SetChecked(true);
  cbStartWithActivePreview = Find<forms::CheckBox>("cbStartWithActivePreview");
  cbMuteMasterVolume = Find<forms::CheckBox>("cbMuteMasterVolume");
  cbWakeUpPc = Find<forms::CheckBox>("cbWakeUpPc");
  lDay = Find<forms::Label>("lDay");
  lMonth = Find<forms::Label>("lMonth");
  lYear = Find<forms::Label>("lYear");
  btnOk = Find<forms::Button>("btnOk");
  btnCancel = Find<forms::Button>("btnCancel");
  btnOk->SetModalResult(forms::mrOk);
  btnCancel->SetModalResult(forms::mrCancel);
  rgAfterRecording->SetItems({"Nothing", "Exit Kiv", "Power off", "Sleep Mode"});
  rgAfterRecording->SetItemIndex(0);
  for (const auto& r : kRanges) Find<forms::SpinEdit>(r.name)->SetRange(r.min, r.max);
  // No day beyond the month's last is accepted, typed or stepped, and the
  // day follows a change of month or year.
  sbDay->OnChanging = [](forms::SpinEdit* s, const std::string& text, bool& allow) {
    int v = 0;
    allow = text.empty() || (forms::SpinEdit::ParseInt(text, &v) && v >= s->Min() && v <= s->Max());
  };
  // Works with the month in the proposed text, as the field's own value may still be the old one.
  // With day 31 set, a change from 3 to 4 brings the day down to 30.
  sbMonth->OnChanging = [this](forms::SpinEdit*, const std::string& text, bool&) {
    int m = 0;
    if (forms::SpinEdit::ParseInt(text, &m) && m >= 1 && m <= 12) KeepDayInMonth(sbYear->Value(), m);
  };
  sbYear->OnChanging = [this](forms::SpinEdit*, const std::string& text, bool&) {
    int y = 0;
    // Half-typed years are passed over: on the way to 2024 the texts 2, 20 and 202 leave the day
    // alone.
    if (forms::SpinEdit::ParseInt(text, &y) && y >= 2003 && y <= 2100) KeepDayInMonth(y, sbMonth->Value());
  };

  cbDevicesVideo->OnChange = [this](forms::ComboBox* c) { cbDevicesVideoChange(c); };
  cbScheduleMode->OnChange = [this](forms::ComboBox* c) { cbScheduleModeChange(c); };
  rbMonthlyDay->OnClick = [this](forms::Control* c) {
    rbMonthlyThe->SetChecked(false);
    rbNDayOfMonthClick(c);
  };
  rbMonthlyThe->OnClick = [this](forms::Control* c) {
    rbMonthlyDay->SetChecked(false);
    rbNDayOfMonthClick(c);
  };
  sbFileSaveDlg->OnClick = [this](forms::Control* c) { sbFileSaveDlgClick(c); };
  sbCallCalendar->OnClick = [this](forms::Control* c) { sbCallCalendarClick(c); };
  OnCloseQuery = [this](forms::Form* f, bool& can_close) { FormCloseQuery(f, can_close); };
  OnClose = [this](forms::Form* f, forms::CloseAction& a) { FormClose(f, a); };
  SaveDialog.default_ext = "mpeg";
  SaveDialog.initial_dir = ".";
  SaveDialog.filter = "mpeg files|*.mpeg;*.mpg";
  SetClientSize(620, 440);
  Create();
  CenterOnScreen();

  SaveRecorderSettings(gRecorder);
  // The form holds its own references to the engine and the scheduler; the destructor releases
  // them, or the abort path below does.
  if (engine) engine->AddRef();
  FEngine = engine;
  if (scheduler) scheduler->AddRef();
  FScheduler = scheduler;
  LONG use = 1;
  if (FScheduler && SUCCEEDED(FScheduler->get_UseSystemService(&use))) FUseSystemService = use;
  ApplyLanguage();
  // Without the system service the last three modes, startup, logon and idle, are removed, which
  // leaves the four with a calendar date. This must follow ApplyLanguage, which fills the list.
  if (FUseSystemService == 0)
    for (int i = 0; i < 3 && cbScheduleMode->Count() > 0; ++i) cbScheduleMode->Delete(cbScheduleMode->Count() - 1);
  const double now = Now();
  // Proposes a recording that starts about 14 minutes from now and ends about 29 minutes from now.
  // An existing task's trigger replaces these values later.
  SetDefaultTimes(now + 0.01, now + 0.02);
  // A fallback name, replaced below by the task's own file or by a path from the film archive when
  // either can be had.
  eFileName->SetText("recording.mpeg");

  // Carries the result of the last step in either branch down to the FillFromTask call, which runs
  // only on success.
  HRESULT hr = E_FAIL;
  if (task) {
    task->AddRef();
    FTask = task;
    FIsNew = false;
    // Replaces the caption for a new schedule that ApplyLanguage has just set.
    SetCaption(Localize(1601, "EDIT SCHEDULE"));
    BSTR file = nullptr;
    hr = FTask->get_FileNameToRecord(&file);
    if (SUCCEEDED(hr)) {
      eFileName->SetText(FromBstr(file));
      SaveDialog.file_name = eFileName->Text();
    }
    SysFreeString(file);
  } else {
    FIsNew = true;
    // The BSTRs passed as arguments remain the caller's, so each is freed after the call.
    // SysFreeString accepts null, which covers a path that was never returned.
    BSTR empty = SysAllocString(L"");
    hr = FScheduler ? FScheduler->CreateTask(empty, &FTask) : E_POINTER;
    SysFreeString(empty);
    if (FAILED(hr) || !FTask) {
      FTask = nullptr;
      // The destructor does not run for an object whose constructor throws, so the references
      // taken above are released by hand.
      ReleaseAndClear(FScheduler);
      ReleaseAndClear(FEngine);
      throw TaskEditAbort{};
    }
    cbScheduleMode->SetItemIndex(kModeOnce);
    if (gFilmArchive) {
      BSTR prefix = SysAllocString(L"recording"), none = SysAllocString(L""), path = nullptr;
      hr = gFilmArchive->ConstructPathToCapture(prefix, none, none, &path);
      if (SUCCEEDED(hr)) {
        eFileName->SetText(FromBstr(path));
        SaveDialog.file_name = eFileName->Text();
      }
      SysFreeString(path);
      SysFreeString(prefix);
      SysFreeString(none);
    }
  }
  if (SUCCEEDED(hr)) FillFromTask(!FIsNew);
  // Waking the computer is offered only when the system's scheduler service runs the tasks.
  cbWakeUpPc->SetVisible(FUseSystemService != 0);
}

// The combos are emptied while they still exist, since their entries hold COM pointers that the
// controls know only as plain pointers.
TfKivTaskEdit::~TfKivTaskEdit() {
  RaiseDestroy();
  // An open calendar has a callback that captures this form, so it must not outlive it. A calendar
  // with a different owner is left alone.
  if (fKivCalendar && fKivCalendar->Owner() == this) delete fKivCalendar;
  for (forms::ComboBox* c : {cbDevicesVideo, cbDevicesAudio, cbPresets, cbChannel}) ClearObjectStrings(c);
  ReleaseAndClear(FTask);
  ReleaseAndClear(FScheduler);
  ReleaseAndClear(FEngine);
}

// Loads the controls from FTask and the lists from the engine and recorder. For a new task the
// trigger is read but not shown, so the proposed times stay. The video combo's handler is off
// while devices are selected, and the channel list is filled once at the end.
void TfKivTaskEdit::FillFromTask(bool existing) {
  auto video_change = std::move(cbDevicesVideo->OnChange);
  cbDevicesVideo->OnChange = nullptr;
  BSTR name = nullptr;
  if (SUCCEEDED(FTask->get_Name(&name))) eTaskCaption->SetText(FromBstr(name));
  SysFreeString(name);
  // The structure's size has to be set before GetTrigger is called.
  FTrigger.cbTriggerSize = sizeof FTrigger;
  FTask->GetTrigger(&FTrigger);
  if (existing) LoadTriggerControls();

  cbStartWithActivePreview->SetChecked(ReadLong(&IPersistTask::get_NeedPreview, FTask, 0) != 0);
  cbMuteMasterVolume->SetChecked(ReadLong(&IPersistTask::get_GeneralMute, FTask, 0) != 0);
  LONG wake = 0;
  cbWakeUpPc->SetChecked(SUCCEEDED(FTask->get_EnableWakeUpPC(&wake)) && wake != 0);
  // Starting at -1 and testing the range means that a failed or unknown mode leaves the first
  // entry, chosen by the constructor.
  LONG mode = -1;
  if (SUCCEEDED(FTask->get_ShutdownMode(&mode)) && mode >= 0 && mode < rgAfterRecording->Count())
    rgAfterRecording->SetItemIndex(mode);

  IDevices* devices = nullptr;
  if (FEngine && SUCCEEDED(FEngine->get_VideoDevices(&devices)) && devices) {
    FillDeviceList(devices, cbDevicesVideo);
    devices->Release();
  }
  if (cbDevicesVideo->Count() > 0) {
    // The first device is the default; a match with the task or with the recorder's last indexes
    // may replace it below.
    cbDevicesVideo->SetItemIndex(0);
    // The index returned here is used only for a new task; an existing one brings its own preset.
    const int current_preset = static_cast<int>(FillPresetList(gRecorder, cbPresets));
    IDevices* sources = nullptr;
    if (gRecorder && SUCCEEDED(gRecorder->get_AudioSources(&sources)) && sources) {
      FillDeviceList(sources, cbDevicesAudio);
      sources->Release();
      if (cbDevicesAudio->Count() > 0) cbDevicesAudio->SetItemIndex(0);
    } else {
      // ApplyToTask tests this state too and then leaves the task's audio device untouched.
      cbDevicesAudio->SetEnabled(false);
    }
    if (existing) {
      IDevice* d = nullptr;
      if (SUCCEEDED(FTask->get_VideoDevice(&d)) && d) {
        const int i = IndexOfDevice(cbDevicesVideo, d);
        // A device that is no longer present gives -1, and the first entry stays selected.
        if (i >= 0) cbDevicesVideo->SetItemIndex(i);
        d->Release();
      }
      d = nullptr;
      if (SUCCEEDED(FTask->get_AudioDevice(&d)) && d) {
        const int i = IndexOfDevice(cbDevicesAudio, d);
        if (i >= 0) cbDevicesAudio->SetItemIndex(i);
        d->Release();
      }
      IPreset* preset = nullptr;
      BSTR caption = nullptr;
      if (SUCCEEDED(FTask->get_Preset(&preset)) && preset && SUCCEEDED(preset->get_Caption(&caption))) {
        const std::string text = FromBstr(caption);
        int found = -1;
        // Presets are matched by caption, and the loop stops at the first equal one.
        for (int i = 0; i < cbPresets->Count() && found < 0; ++i)
          if (cbPresets->Item(i).text == text) found = i;
        if (found < 0) {
          // A preset the recorder no longer lists: it goes before the last entry.
          preset->AddRef();
          // An empty list has no last entry to stay behind, so the preset simply becomes entry 0.
          if (cbPresets->Count() == 0) {
            cbPresets->Add(text, preset);
            found = 0;
          } else {
            // The last entry is copied, deleted and added again after the preset. With three
            // entries the count goes 3, 2, 3, 4, and the new one ends up at 4 - 2 = 2. The old
            // last entry's object pointer moves along with its text.
            const forms::ListItem last = cbPresets->Item(cbPresets->Count() - 1);
            cbPresets->Delete(cbPresets->Count() - 1);
            cbPresets->Add(text, preset);
            cbPresets->Add(last.text, last.object);
            found = cbPresets->Count() - 2;
          }
        }
        cbPresets->SetItemIndex(found);
      }
      SysFreeString(caption);
      // Drops the reference from get_Preset; an entry added above keeps the one from its own
      // AddRef.
      if (preset) preset->Release();
    } else if (gRecorder) {
      LONG video = -1, audio = -1;
      // A new task starts with the devices the recorder used last. The indexes are checked against
      // the lists, which may have become shorter since.
      if (SUCCEEDED(gRecorder->GetLastDevIndexes(&video, &audio))) {
        if (video >= 0 && video < cbDevicesVideo->Count()) cbDevicesVideo->SetItemIndex(video);
        if (cbDevicesAudio->Enabled() && audio >= 0 && audio < cbDevicesAudio->Count())
          cbDevicesAudio->SetItemIndex(audio);
      }
      if (current_preset >= 0 && current_preset < cbPresets->Count()) cbPresets->SetItemIndex(current_preset);
      else if (cbPresets->Count() > 0) cbPresets->SetItemIndex(0);
    }
  } else {
    // Without a video device there is nothing to record from, so the dialog can only be cancelled.
    btnOk->SetEnabled(false);
  }
  cbDevicesVideo->OnChange = std::move(video_change);
  // Called by hand because the handler was detached during the selections; this fills the channels
  // of the device finally chosen.
  cbDevicesVideoChange(cbDevicesVideo);
}

// Sets every text of the form and can run again, since SetComboItems keeps the selections. The
// names in the table must match those in the two layouts, because Find's result is used directly.
void TfKivTaskEdit::ApplyLanguage() {
  SetCaption(Localize(1600, "NEW SCHEDULE"));
  const struct {
    const char* name;
    int id;
    const char* english;
  } texts[] = {
      {"lTaskCaption", 1602, "Job name"},     {"lFileName", 1603, "File name"},
      {"gbSource", 1604, "Source"},           {"lVideoDevice", 1605, "Video device"},
      {"lAudioDevice", 1606, "Audio device"}, {"gbTimer", 1607, "Timer"},
      {"lChannel", 1608, "Channel"},          {"lPreset", 1609, "Preset"},
      {"lDay", 1610, "day"},                  {"lMonth", 1611, "month"},
      {"lYear", 1612, "year"},                {"lMode", 1613, "Mode"},
      {"lHour1", 1614, "hour"},               {"lHour2", 1614, "hour"},
      {"lHour3", 1614, "hour"},               {"lMin1", 1615, "min"},
      {"lMin2", 1615, "min"},                 {"lMin3", 1615, "min"},
      {"lStart", 1616, "Start"},              {"lEnd", 1617, "End"},
      {"gbSystem", 1618, "System"},           {"cbStartWithActivePreview", 1619, "Start with active preview"},
      {"cbMuteMasterVolume", 1620, "Mute master volume at startup"},
      {"cbWakeUpPc", 1621, "Wake up PC from sleep mode"},
      {"rgAfterRecording", 1622, "After recording"},
      {"btnCancel", 1627, "&Cancel"},         {"btnOk", 1628, "OK"},
      {"lDuration", 1630, "Duration"},        {"lEvery1", 1632, "Every"},
      {"lDays", 1633, "day(s)"},              {"lEvery2", 1634, "Every"},
      {"lWeeksOn", 1635, "week(s) on:"},      {"rbMonthlyDay", 1637, "Day"},
      {"rbMonthlyThe", 1638, "The"},          {"lIdleFor", 1641, "When the computer has been idle for:"},
      {"lIdleMinutes", 1642, "minute(s)"},    {"lStartDate1", 1656, "Start date"},
      {"lStartDate2", 1656, "Start date"},    {"lStartDate3", 1656, "Start date"},
      {"lOfTheMonths", 1657, "of the month(s)"},
  };
  for (const auto& t : texts) Find<forms::Control>(t.name)->SetCaption(Localize(t.id, t.english));
  const char* const items[] = {"Nothing", "Exit Kiv", "Power off", "Sleep Mode"};
  // The four texts have consecutive ids, 1623 to 1626, so their order must match the shutdown
  // modes stored in the task.
  for (int i = 0; i < 4; ++i) rgAfterRecording->SetItemText(i, Localize(1623 + i, items[i]));
  SaveDialog.title = Localize(1629, "Select record file name");
  // An item's position is its mode number and its page index, so a translation must keep the same
  // seven items in the same order. Quotes are needed only around an item that contains a comma.
  SetComboItems(cbScheduleMode,
                CommaText(Localize(1631, "Once,Daily,Weekly,Monthly,\"At System Startup\",\"At Logon\",\"When idle\"")));
  // Sunday comes first, so index 0 in both the weekday list and the monthly combo means Sunday.
  const std::vector<std::string> days =
      CommaText(Localize(1636, "Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday"));
  SetComboItems(cbMonthlyWDay, days);
  lbDaysOfWeek->SetItems(days);
  SetComboItems(cbMonthlyWeek, CommaText(Localize(1639, "first,second,third,fourth,last")));
  lbMonths->SetItems(CommaText(
      Localize(1640, "January,February,March,April,May,June,July,August,September,October,November,December")));
  FPasswordWarningCaption = Localize(1650, "Warning");
  const char* const lines[] = {"You have left empty field for the password.",
                               "The Windows scheduler may not launch task when password is absent.",
                               "If your windows account have empty password then you must set",
                               "a new password for your windows account into the Control Panel",
                               "and specify same password here."};
  // Ids 1651 to 1655, one for each line; SetRunAsAccount joins them into a single message.
  for (int i = 0; i < 5; ++i) FPasswordWarningLines[i] = Localize(1651 + i, lines[i]);
  // Used later as a printf format: a translation must keep two %s, the failed step first and the
  // error code second.
  FSaveFailedText = Localize(1658, "The task is not scheduled: %s failed with the error %s.");
  // Also a printf format, with the number of minutes as %d before the error code as %s.
  FIdleWaitFailedText = Localize(1659, "The scheduler keeps its idle wait of %d minute(s): the new one was refused (%s).");
}

// Fits the day's range to the given month and pulls the day back if needed. February 2024 gives a
// range of 1 to 29, so day 31 becomes 29. A result of 0 or less from DaysInMonth changes nothing.
void TfKivTaskEdit::KeepDayInMonth(int year, int month) {
  const int days = DaysInMonth(year, month);
  if (days <= 0) return;
  // Read before the range changes, so that the user's day is what gets compared, whatever SetRange
  // does to the value.
  const int day = sbDay->Value();
  sbDay->SetRange(1, days);
  // The second test catches a field whose text no longer agrees with its value, such as a cleared
  // one, and writes the number back.
  if (day > days || sbDay->Text() != std::to_string(sbDay->Value())) sbDay->SetValue(day > days ? days : day);
}

// Takes all timer controls into one value, from every page and not just the visible one. A combo
// without a selection counts as its first entry, and ClampControls runs before anything is
// returned.
TriggerControls TfKivTaskEdit::ReadControls() const {
  TriggerControls c;
  c.mode = cbScheduleMode->ItemIndex() < 0 ? kModeOnce : cbScheduleMode->ItemIndex();
  c.day = sbDay->Value(), c.month = sbMonth->Value(), c.year = sbYear->Value();
  c.start_hour = seStartHour->Value(), c.start_minute = seStartMin->Value();
  c.end_hour = seEndHour->Value(), c.end_minute = seEndMin->Value();
  c.duration_hours = seDurationHour->Value(), c.duration_minutes = seDurationMin->Value();
  c.every_day = sbEveryDay->Value();
  c.every_week = sbWeekly->Value();
  // The second bound guards against a translated list with fewer than seven entries; days without
  // an entry keep the value they start with.
  for (int i = 0; i < 7 && i < lbDaysOfWeek->Count(); ++i) c.days_of_week[i] = lbDaysOfWeek->Checked(i);
  // Only the second button is asked, so the choice falls on the day of the month unless that one
  // is checked.
  c.monthly_by_day = !rbMonthlyThe->Checked();
  c.monthly_day = sbMonthlyDays->Value();
  c.monthly_week = cbMonthlyWeek->ItemIndex() < 0 ? 0 : cbMonthlyWeek->ItemIndex();
  c.monthly_weekday = cbMonthlyWDay->ItemIndex() < 0 ? 0 : cbMonthlyWDay->ItemIndex();
  for (int i = 0; i < 12 && i < lbMonths->Count(); ++i) c.months[i] = lbMonths->Checked(i);
  c.idle_minutes = sbMinutesIdle->Value();
  ClampControls(&c);
  return c;
}

// Writes a value back to the controls after clamping a copy. The mode combo is not touched;
// LoadTriggerControls selects the mode itself.
void TfKivTaskEdit::ShowControls(const TriggerControls& in) {
  TriggerControls c = in;
  ClampControls(&c);
  sbYear->SetValue(c.year);
  sbMonth->SetValue(c.month);
  // The day's range must fit the new month before the day is set. Going from 30 April to 31 March,
  // the old maximum of 30 would still apply to the 31.
  KeepDayInMonth(c.year, c.month);
  sbDay->SetValue(c.day);
  seStartHour->SetValue(c.start_hour), seStartMin->SetValue(c.start_minute);
  seEndHour->SetValue(c.end_hour), seEndMin->SetValue(c.end_minute);
  seDurationHour->SetValue(c.duration_hours), seDurationMin->SetValue(c.duration_minutes);
  sbEveryDay->SetValue(c.every_day);
  sbWeekly->SetValue(c.every_week);
  for (int i = 0; i < 7 && i < lbDaysOfWeek->Count(); ++i) lbDaysOfWeek->SetChecked(i, c.days_of_week[i]);
  rbMonthlyDay->SetChecked(c.monthly_by_day);
  rbMonthlyThe->SetChecked(!c.monthly_by_day);
  sbMonthlyDays->SetValue(c.monthly_day);
  cbMonthlyWeek->SetItemIndex(c.monthly_week);
  cbMonthlyWDay->SetItemIndex(c.monthly_weekday);
  for (int i = 0; i < 12 && i < lbMonths->Count(); ++i) lbMonths->SetChecked(i, c.months[i]);
  sbMinutesIdle->SetValue(c.idle_minutes);
}

// Reads, changes and shows the whole set, so the other settings survive. The qualified call is
// needed because this method hides the free function of the same name.
void TfKivTaskEdit::SetDefaultTimes(double start, double end) {
  TriggerControls c = ReadControls();
  kiv::app::SetDefaultTimes(start, end, &c);
  ShowControls(c);
}

// Starts from the current controls, so whatever the trigger does not describe keeps its shown
// value. The trigger, the duration and the idle wait are merged in by the free function.
void TfKivTaskEdit::LoadTriggerControls() {
  TriggerControls c = ReadControls();
  USHORT idle = 0, deadline = 0;
  // If the task cannot tell its idle wait, the minutes already shown are passed in.
  if (FAILED(FTask->GetIdleWait(&idle, &deadline))) idle = static_cast<USHORT>(c.idle_minutes);
  const long duration = ReadLong(&IPersistTask::get_Duration, FTask, 0);
  kiv::app::LoadTriggerControls(FTrigger, duration, idle, &c);
  ShowControls(c);
  // Setting the buttons from code may not raise a click, so the fields that depend on them are
  // enabled here.
  rbNDayOfMonthClick(nullptr);
  // A mode that was removed from the list cannot be selected; the previous selection then stays,
  // and the call below shows the page that goes with it.
  if (c.mode < cbScheduleMode->Count()) cbScheduleMode->SetItemIndex(c.mode);
  cbScheduleModeChange(cbScheduleMode);
}

// Fills FTrigger from the controls without handing it to the task; FormCloseQuery does that with
// SetTrigger. Returns false when the controls cannot be turned into a trigger. The idle wait is
// not part of the trigger and goes to the task directly.
bool TfKivTaskEdit::SaveTriggerControls() {
  const TriggerControls c = ReadControls();
  if (!kiv::app::SaveTriggerControls(c, &FTrigger)) return false;
  if (c.mode == kModeWhenIdle) {
    USHORT idle = 0, deadline = 0;
    // Both values are needed later: the deadline is passed back unchanged, and the old wait
    // appears in the warning if the new one is refused.
    FTask->GetIdleWait(&idle, &deadline);
    // The recording still runs when the computer is idle, after the wait the
    // scheduler already has: said in the log, not refused.
    const HRESULT hr = FTask->SetIdleWait(static_cast<USHORT>(c.idle_minutes), deadline);
    if (FAILED(hr) && fKivMessagesLog) {
      char text[256];
      snprintf(text, sizeof text, FIdleWaitFailedText.c_str(), static_cast<int>(idle), Hex(hr).c_str());
      fKivMessagesLog->LogWarning(text);
    }
  }
  return true;
}

int TfKivTaskEdit::DurationMinutes() const { return kiv::app::DurationMinutes(ReadControls()); }

// Rebuilds the channel list for the selected video device. The combo is emptied and disabled
// first, so the early returns leave no channels of the previous device behind.
void TfKivTaskEdit::cbDevicesVideoChange(forms::ComboBox*) {
  ClearObjectStrings(cbChannel);
  cbChannel->SetEnabled(false);
  IDevice* device = static_cast<IDevice*>(SelectedObject(cbDevicesVideo));
  if (!device || !FTask) return;
  // An id of 0 stands for no known channel; the loop then matches nothing, and the first entry is
  // selected.
  LONG current_id = 0;
  IChannel* current = nullptr;
  if (SUCCEEDED(FTask->get_Channel(&current)) && current) {
    if (FAILED(current->get_Id(&current_id))) current_id = 0;
    current->Release();
  }
  IChannelsList* list = nullptr;
  if (FAILED(FTask->GetDeviceChannels(device, &list)) || !list) return;
  LONG count = 0;
  list->get_Count(&count);
  int remembered = 0;
  for (LONG i = 0; i < count; ++i) {
    IChannel* channel = nullptr;
    // A channel that cannot be fetched is skipped, but the number shown for later ones still
    // follows their place in the device's list.
    if (FAILED(list->get_Item(i, &channel)) || !channel) continue;
    BSTR caption = nullptr;
    if (SUCCEEDED(channel->get_Caption(&caption))) {
      char number[16];
      snprintf(number, sizeof number, "%03ld ", static_cast<long>(i + 1));
      LONG id = 0;
      // Remembers the combo position and not i, as the two differ once a channel has been skipped:
      // if the second of three fails, the third is shown as "003" but sits at position 1.
      if (SUCCEEDED(channel->get_Id(&id)) && id == current_id && current_id != 0) remembered = cbChannel->Count();
      // The entry takes over the reference from get_Item, so there is no Release here; the other
      // branch releases because it stores nothing.
      cbChannel->Add(number + FromBstr(caption), channel);
    } else {
      channel->Release();
    }
    SysFreeString(caption);
  }
  if (count != 0) {
    cbChannel->SetEnabled(true);
    // With no usable channel the combo is empty, and the test prevents selecting an entry that
    // does not exist.
    if (remembered < cbChannel->Count()) cbChannel->SetItemIndex(remembered);
  }
  list->Release();
}

// Shows the pages for the chosen mode. Modes 0 to 3 use the start and end times, the later ones a
// duration, since they have no fixed start.
void TfKivTaskEdit::cbScheduleModeChange(forms::ComboBox*) {
  const int m = cbScheduleMode->ItemIndex();
  if (m < 0) return;
  PageControl->SetActivePageIndex(m);
  PageControlTime->SetActivePageIndex(m > kModeMonthly ? 1 : 0);
  // The later modes have no date, so the date row stays on the page where it was last shown.
  if (m > kModeMonthly) return;
  forms::Panel* page = PageControl->Page(m);
  for (forms::Control* c : std::initializer_list<forms::Control*>{lDay, lMonth, lYear, sbDay, sbMonth, sbYear,
                                                                  sbCallCalendar})
    c->SetParent(page);
  // Day, month, year in that order of the tab key.
  SetWindowPos(sbMonth->Handle(), sbDay->Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The tab key follows the order of sibling windows, so this works only after SetParent has put
  // the three fields on the same page.
  SetWindowPos(sbYear->Handle(), sbMonth->Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Leaves only the fields of the checked monthly choice enabled. The sender is not used, so
// LoadTriggerControls can call it with null.
void TfKivTaskEdit::rbNDayOfMonthClick(forms::Control*) {
  sbMonthlyDays->SetEnabled(rbMonthlyDay->Checked());
  cbMonthlyWeek->SetEnabled(rbMonthlyThe->Checked());
  cbMonthlyWDay->SetEnabled(rbMonthlyThe->Checked());
}

void TfKivTaskEdit::sbFileSaveDlgClick(forms::Control*) {
  // The dialog opens with the name as typed in the field; the field changes only if the dialog is
  // confirmed.
  SaveDialog.file_name = eFileName->Text();
  if (SaveDialog.Execute(Handle())) eFileName->SetText(SaveDialog.file_name);
}

void TfKivTaskEdit::sbCallCalendarClick(forms::Control*) {
  // One calendar at a time: while one is open, further clicks do nothing.
  if (fKivCalendar) return;
  POINT at = {sbCallCalendar->Left(), sbCallCalendar->Top() + sbCallCalendar->Height()};
  // Left and Top are relative to the button's parent, so the parent's window does the conversion.
  // The parent changes with the mode page and is asked for each time.
  ClientToScreen(sbCallCalendar->Parent()->Handle(), &at);
  auto* calendar = new TfKivCalendar(this);
  calendar->MonthCalendar->SetDate({sbYear->Value(), sbMonth->Value(), sbDay->Value()});
  calendar->FOnDatePicked = [this](TfKivCalendar* c, const forms::CalendarDate& d) { CalendarDatePicked(c, d); };
  calendar->SetBounds(at.x, at.y, calendar->Width(), calendar->Height());
  calendar->ShowForm();
}

void TfKivTaskEdit::CalendarDatePicked(TfKivCalendar*, const forms::CalendarDate& date) {
  // Going through the full set makes ShowControls apply year and month before the day, so a picked
  // 31 is not cut by the old month's range.
  TriggerControls c = ReadControls();
  c.year = date.year, c.month = date.month, c.day = date.day;
  ShowControls(c);
}

// Logs the failure if the log window exists and then tells the user; what names the step that
// failed.
void TfKivTaskEdit::ReportFailure(const std::string& what, HRESULT hr) {
  char text[512];
  snprintf(text, sizeof text, FSaveFailedText.c_str(), what.c_str(), Hex(hr).c_str());
  if (fKivMessagesLog) fKivMessagesLog->LogError(text, hr);
  skins::SkinMessage(this, text, Caption(), false, IDI_WARNING);
}

// Writes the fields outside the trigger to the task. They reach the scheduler's storage only with
// the later Save. A combo without a selected object leaves the task's property as it was.
void TfKivTaskEdit::ApplyToTask() {
  BSTR b = ToBstr(eTaskCaption->Text());
  FTask->put_Name(b);
  SysFreeString(b);
  b = ToBstr(eFileName->Text());
  FTask->put_FileNameToRecord(b);
  SysFreeString(b);
  if (auto* d = static_cast<IDevice*>(SelectedObject(cbDevicesVideo))) FTask->put_VideoDevice(d);
  if (auto* d = static_cast<IDevice*>(SelectedObject(cbDevicesAudio)); d && cbDevicesAudio->Enabled())
    FTask->put_AudioDevice(d);
  if (auto* p = static_cast<IPreset*>(SelectedObject(cbPresets))) FTask->put_Preset(p);
  if (auto* c = static_cast<IChannel*>(SelectedObject(cbChannel))) FTask->put_Channel(c);
  FTask->put_NeedPreview(cbStartWithActivePreview->Checked() ? 1 : 0);
  FTask->put_GeneralMute(cbMuteMasterVolume->Checked() ? 1 : 0);
  FTask->put_EnableWakeUpPC(cbWakeUpPc->Checked() ? 1 : 0);
  // No selection is stored as 0, the entry that does nothing after recording.
  FTask->put_ShutdownMode(rgAfterRecording->ItemIndex() < 0 ? 0 : rgAfterRecording->ItemIndex());
}

// Does the saving when the form closes with OK; any other result passes straight through. The
// order is properties, trigger, duration, account and then Save, which must come last to include
// them all.
void TfKivTaskEdit::FormCloseQuery(forms::Form*, bool& can_close) {
  if (GetModalResult() != forms::mrOk || !FTask) return;
  ApplyToTask();
  // Refused in advance, so each early return below keeps the window open for a correction; only a
  // successful Save allows the close.
  can_close = false;
  if (!SaveTriggerControls()) {
    ReportFailure("SetTrigger", E_INVALIDARG);
    return;
  }
  HRESULT hr = FTask->SetTrigger(&FTrigger);
  if (FAILED(hr)) {
    ReportFailure("SetTrigger", hr);
    return;
  }
  // The controls count in minutes and the task in seconds: 1 hour 30 minutes is 90, stored as
  // 5400.
  FTask->put_Duration(DurationMinutes() * 60);
  if (FUseSystemService != 0) SetRunAsAccount();
  hr = FTask->Save();
  if (FAILED(hr)) {
    ReportFailure("Save", hr);
    return;
  }
  can_close = true;
}

// The form frees itself on closing. A new task already exists in the scheduler from the
// constructor on, so leaving without OK has to delete it there.
void TfKivTaskEdit::FormClose(forms::Form*, forms::CloseAction& action) {
  action = forms::CloseAction::kFree;
  if (GetModalResult() != forms::mrOk && FIsNew && FTask && FScheduler) {
    FScheduler->DeleteTask(FTask);
    // Keeps a second close from deleting the task again. FTask itself is still referenced and is
    // released by the destructor.
    FIsNew = false;
  }
}

// Asks for the Windows account under which the system's scheduler runs the task. Cancelling leaves
// the account information unset but does not stop the save in FormCloseQuery.
void TfKivTaskEdit::SetRunAsAccount() {
  // SamCompatibleUserName loads Secur32.dll from the system folder only and
  // answers empty on an older Windows or when the name cannot be told.
  const std::string windows_user = SamCompatibleUserName();
  if (windows_user.empty()) return;
  TfSecurityDlg dialog(this);
  // The current user is only a proposal: a name the dialog already shows is kept.
  if (dialog.eUser->Text().empty()) dialog.eUser->SetText(windows_user);
  if (dialog.ShowModal() != forms::mrOk) return;
  const std::string user = dialog.eUser->Text();
  std::string password = dialog.ePassword->Text();
  // An empty password brings a warning, not a refusal; after the message it is passed to the task
  // like any other.
  if (password.empty()) {
    const std::string text = FPasswordWarningLines[0] + "\n" + FPasswordWarningLines[1] + "\n\n" +
                             FPasswordWarningLines[2] + "\n" + FPasswordWarningLines[3] + "\n" +
                             FPasswordWarningLines[4];
    skins::SkinMessage(this, text, FPasswordWarningCaption);
  }
  BSTR u = ToBstr(user), p = ToBstr(password);
  FTask->SetAccountInformation(u, p);
  // The string and the BSTR are overwritten before their memory is given back, so this must stay
  // ahead of SysFreeString. SecureZeroMemory is used because the compiler may drop an ordinary
  // fill of memory that is not read again.
  SecureZeroMemory(password.data(), password.size());
  SecureZeroMemory(p, SysStringByteLen(p));
  SysFreeString(u);
  SysFreeString(p);
}

}  // namespace kiv::app
