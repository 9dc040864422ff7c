// The timer list and the task editor on the registered engine with the test
// card: a task added through the real editor and shown in the list, edit,
// delete answered No and Yes, Cancel on a new task leaving nothing behind,
// the day edit that knows the month's length, the calendar drop-down, a
// refused trigger reported instead of closing, and every mode saved through
// the Windows Task Scheduler back-end and read back equal.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "app/components/globals.h"
#include "app/forms/calendar.h"
#include "app/forms/messages_log.h"
#include "app/forms/task_edit.h"
#include "app/forms/tests/card_recorder.h"
#include "app/forms/tests/window_driver.h"
#include "app/forms/timer_list.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the name cannot be read. SysFreeString accepts null, so one call
// serves both outcomes.
std::string NameOf(ISchedulerTask* t) {
  BSTR b = nullptr;
  std::string s = SUCCEEDED(t->get_Name(&b)) ? FromBstr(b) : "";
  SysFreeString(b);
  return s;
}

// The scheduler's task of that name (one added reference), or null.
ISchedulerTask* TaskNamed(IScheduler* s, const std::string& name) {
  LONG n = 0;
  s->get_Count(&n);
  for (LONG i = 0; i < n; ++i) {
    ISchedulerTask* t = nullptr;
    if (SUCCEEDED(s->get_Task(i, &t)) && t) {
      // The reference that get_Task added passes to the caller, who must release it; tasks that do
      // not match are released in the loop. If two tasks share the name, the one with the lower
      // index is returned.
      if (NameOf(t) == name) return t;
      t->Release();
    }
  }
  return nullptr;
}

LONG CountOf(IScheduler* s) {
  // Starts at -1 so that a get_Count that fails without writing a value cannot pass for an empty
  // scheduler. TearDown's loop also ends on it.
  LONG n = -1;
  s->get_Count(&n);
  return n;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code overload, a folder that cannot be opened gives an empty list instead of an
  // exception. The names are not sorted, so comparing two results relies on an unchanged folder
  // being listed in the same order.
  for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
  return out;
}

// The editor the modal loop shows, from its window.
TfKivTaskEdit* EditorOf(HWND h) { return dynamic_cast<TfKivTaskEdit*>(forms::Control::FromHandle(h)); }

// Searches for part of the text because channel entries carry a number in front, as in "001 KIV
// One". Returns the first matching index, or -1.
int EntryContaining(forms::ComboBox* c, const std::string& text) {
  for (int i = 0; i < c->Count(); ++i)
    if (c->Item(i).text.find(text) != std::string::npos) return i;
  return -1;
}

// The engine, the card, the archive and the message log are made once for the suite and reached
// through the application's globals, while the timer list window is made anew for each test.
// Editor and message windows run modal loops inside the call that opens them, so a test registers
// its answer first and then triggers the window.
class TasksWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::InitApp();
    // S_OK, not S_FALSE, is demanded: COM must not have been initialised on this thread before.
    // The matching CoUninitialize is the last step of the suite's teardown.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    config_ = new kiv::test::TempFolder("kivtasks-");
    archive_ = new kiv::test::TempFolder("kivtaskarchive-");
    preview_ = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                             nullptr);
    card_ = new test::CardRecorder;
    // The card works in the config folder, which is also where the tests find the "Tasks" store
    // and put common.ini.
    ASSERT_EQ(card_->Open(config_->Folder() + "\\", preview_), S_OK);
    IChannels* channels = card_->Channels();
    ASSERT_NE(channels, nullptr);
    IChannel* c = nullptr;
    ASSERT_EQ(channels->InsertNew(0, LONG(test::kKivOneHz), 2, &c), S_OK);
    ASSERT_EQ(c->put_Caption(test::Bstr("KIV One")), S_OK);
    c->Release();
    channels->Release();
    gEngine = card_->engine;
    // The globals hold references of their own beside those of the card recorder, and the teardown
    // gives them back with ReleaseAndClear before the card is deleted.
    gEngine->AddRef();
    gRecorder = card_->recorder;
    gRecorder->AddRef();
    ASSERT_EQ(gEngine->get_FilmArchive(&gFilmArchive), S_OK);
    // The archive has a temporary folder apart from the configuration, so a recording path can be
    // recognised by its prefix. The root is set before Refresh.
    ASSERT_EQ(gFilmArchive->put_RootFolder(test::Bstr(archive_->Folder().c_str())), S_OK);
    ASSERT_EQ(gFilmArchive->Refresh(), S_OK);
    fKivMessagesLog = new TfKivMessagesLog(nullptr);
  }
  static void TearDownTestSuite() {
    // TearDown has already deleted the window after each test, so this line relies on the global
    // being null again by then. The order below matters: windows, then the global references, then
    // the card that owns the engine, its preview window, the folders, and COM last.
    delete fKivEpgTimer;
    delete fKivMessagesLog;
    fKivMessagesLog = nullptr;
    ReleaseAndClear(gFilmArchive);
    ReleaseAndClear(gRecorder);
    ReleaseAndClear(gEngine);
    delete card_;
    DestroyWindow(preview_);
    delete archive_;
    delete config_;
    CoUninitialize();
  }
  void SetUp() override {
    ASSERT_NE(ShowTimerList(nullptr, gEngine), nullptr);
    test::Pump();
  }
  void TearDown() override {
    // Each test leaves an empty scheduler behind it.
    IScheduler* s = W()->Scheduler();
    // Index 0 is deleted again and again, since the remaining tasks move down. The break ends the
    // loop if the first task cannot be fetched. The scheduler is borrowed from the timer list, so
    // this has to finish before the window is deleted.
    while (CountOf(s) > 0) {
      ISchedulerTask* t = nullptr;
      if (FAILED(s->get_Task(0, &t)) || !t) break;
      s->DeleteTask(t);
      t->Release();
    }
    delete fKivEpgTimer;
    test::Pump();
  }
  static TfKivEpgTimer* W() { return fKivEpgTimer; }
  static std::string TaskStore() { return config_->Folder() + "\\Tasks"; }

  // Opens the editor with Insert; fill runs on it inside its modal loop and
  // answers it.
  static void AddTask(std::function<void(TfKivTaskEdit*)> fill) {
    // Registered before the key press because lvTaskKeyDown returns only after the editor has
    // closed. For the same reason a caller's fill may capture its locals by reference.
    test::AnswerWindow("TfKivTaskEdit", [fill](HWND h) { fill(EditorOf(h)); });
    W()->lvTaskKeyDown(W()->lvTask, VK_INSERT);
  }

  // A task through the editor: the channel, "Once" at start, minutes long,
  // "Exit Kiv" afterwards.
  static void AddOnce(const std::string& name, SYSTEMTIME start, int minutes) {
    AddTask([=](TfKivTaskEdit* e) {
      ASSERT_NE(e, nullptr);
      e->eTaskCaption->SetText(name);
      const int channel = EntryContaining(e->cbChannel, "KIV One");
      EXPECT_GE(channel, 0) << "the card's channels are listed";
      e->cbChannel->SetItemIndex(channel);
      // The mode is chosen before ReadControls, so that the struct already carries it when
      // ShowControls writes everything back with the new times.
      e->cbScheduleMode->SetItemIndex(kModeOnce);
      TriggerControls c = e->ReadControls();
      c.year = start.wYear, c.month = start.wMonth, c.day = start.wDay;
      c.start_hour = start.wHour, c.start_minute = start.wMinute;
      // Minutes since midnight, wrapped at 1440, because the end has a time but no date. A start
      // at 23:50 with 15 minutes gives 1430 + 15 = 1445, which becomes 5, that is 00:05.
      const int end = (start.wHour * 60 + start.wMinute + minutes) % (24 * 60);
      c.end_hour = end / 60, c.end_minute = end % 60;
      e->ShowControls(c);
      e->rgAfterRecording->SetItemIndex(1);
      // Posted rather than sent, so the click is handled by the editor's modal loop after this
      // function has returned.
      PostMessageA(e->btnOk->Handle(), BM_CLICK, 0, 0);
    });
  }

  static kiv::test::TempFolder *config_, *archive_;
  static HWND preview_;
  static test::CardRecorder* card_;
};

kiv::test::TempFolder *TasksWindows::config_, *TasksWindows::archive_;
HWND TasksWindows::preview_;
test::CardRecorder* TasksWindows::card_;

// Adds minutes to the local clock through FILETIME, so hours, days, months and years carry over by
// themselves. The seconds are kept.
SYSTEMTIME MinutesFromNow(int minutes) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  ULARGE_INTEGER u = {{ft.dwLowDateTime, ft.dwHighDateTime}};
  // FILETIME counts units of 100 nanoseconds, 10,000,000 to the second: 2 minutes add 2 * 60 *
  // 10,000,000 = 1,200,000,000.
  u.QuadPart += ULONGLONG(minutes) * 60 * 10000000ULL;
  ft = {u.LowPart, u.HighPart};
  FileTimeToSystemTime(&ft, &st);
  return st;
}

TEST_F(TasksWindows, AnEmptySchedulerShowsNoRowsAndNothingToEditOrDelete) {
  EXPECT_EQ(W()->Caption(), "TIMER");
  EXPECT_EQ(W()->lvTask->Count(), 0);
  EXPECT_FALSE(W()->aTaskEdit->Enabled());
  EXPECT_FALSE(W()->aTaskDelete->Enabled());
  W()->aTaskDelete->Execute();  // nothing selected: no question, nothing happens
  EXPECT_EQ(W()->lvTask->Count(), 0);
}

TEST_F(TasksWindows, ATaskAddedThroughTheEditorIsListedWithItsStartAndDuration) {
  // Two minutes ahead, so the start is still in the future when the row is filled; a task with no
  // next run would show "Never" instead of a time.
  const SYSTEMTIME start = MinutesFromNow(2);
  AddOnce("Evening news", start, 1);
  ASSERT_EQ(W()->lvTask->Count(), 1);
  forms::ListViewItem* row = W()->lvTask->Item(0);
  EXPECT_EQ(row->caption, "Evening news");
  ASSERT_EQ(row->sub_items.size(), 3u);
  EXPECT_EQ(row->sub_items[0], "KIV One");
  char hhmm[8];
  snprintf(hhmm, sizeof hhmm, "%02d:%02d", start.wHour, start.wMinute);
  // rfind with position 0 tests for a prefix. The text must begin with "At hh:mm on "; the date
  // that follows is not compared.
  EXPECT_EQ(row->sub_items[1].rfind("At " + std::string(hhmm) + " on ", 0), 0u) << row->sub_items[1];
  EXPECT_EQ(row->sub_items[2], "00:01");
  EXPECT_TRUE(W()->aTaskEdit->Enabled()) << "the first row is selected";

  ISchedulerTask* t = TaskNamed(W()->Scheduler(), "Evening news");
  ASSERT_NE(t, nullptr);
  LONG mode = -1, duration = -1;
  EXPECT_EQ(t->get_ShutdownMode(&mode), S_OK);
  EXPECT_EQ(mode, 1) << "Exit Kiv";
  EXPECT_EQ(t->get_Duration(&duration), S_OK);
  // The engine counts seconds where the list shows hours and minutes, so one minute is 60 here and
  // "00:01" in the row.
  EXPECT_EQ(duration, 60);
  BSTR file = nullptr;
  EXPECT_EQ(t->get_FileNameToRecord(&file), S_OK);
  const std::string path = FromBstr(file);
  SysFreeString(file);
  EXPECT_EQ(path.rfind(archive_->Folder(), 0), 0u) << "a free path in the capture shelf: " << path;
  TASK_TRIGGER trigger = {};
  // The structure's size must be filled in before GetTrigger; the Task Scheduler interfaces use it
  // to tell which layout the caller has.
  trigger.cbTriggerSize = sizeof trigger;
  EXPECT_EQ(t->GetTrigger(&trigger), S_OK);
  EXPECT_EQ(trigger.TriggerType, TASK_TIME_TRIGGER_ONCE);
  EXPECT_EQ(trigger.wStartHour, start.wHour);
  EXPECT_EQ(trigger.wStartMinute, start.wMinute);
  EXPECT_EQ(trigger.wBeginDay, start.wDay);
  t->Release();
  // A saved task is a pair of files named after its caption, which is why renaming and deleting
  // are checked on the folder too.
  EXPECT_TRUE(fs::exists(TaskStore() + "\\Evening news.task"));
  EXPECT_TRUE(fs::exists(TaskStore() + "\\Evening news.kjb"));
}

TEST_F(TasksWindows, RowsShowWhatCanBeReadOfATask) {
  // Made by the engine alone: a trigger in the past, 30 seconds.
  ISchedulerTask* t = nullptr;
  ASSERT_EQ(W()->Scheduler()->CreateTask(test::Bstr("Bare"), &t), S_OK);
  TASK_TRIGGER past = {};
  past.cbTriggerSize = sizeof past;
  // The trigger is read before it is changed, so fields not set below keep the values the engine
  // gave them.
  ASSERT_EQ(t->GetTrigger(&past), S_OK);
  past.TriggerType = TASK_TIME_TRIGGER_ONCE;
  past.wBeginYear = 2004, past.wBeginMonth = 3, past.wBeginDay = 1, past.wStartHour = 10;
  ASSERT_EQ(t->SetTrigger(&past), S_OK);
  ASSERT_EQ(t->put_Duration(30), S_OK);
  ASSERT_EQ(t->Save(), S_OK);
  t->Release();
  // The task was made behind the window's back, so the list has to be refilled by hand. After the
  // editor this is not needed: AddOnce leaves the row in place.
  W()->FillTaskList();
  ASSERT_EQ(W()->lvTask->Count(), 1);
  const forms::ListViewItem* row = W()->lvTask->Item(0);
  EXPECT_EQ(row->caption, "Bare");
  ASSERT_EQ(row->sub_items.size(), 3u);
  EXPECT_EQ(row->sub_items[1], "Never") << "no next run";
  EXPECT_EQ(row->sub_items[2], "00:00") << "30 seconds are no whole minute";

  // The time format handed to the scheduler shapes the next filling.
  AddOnce("Shaped", MinutesFromNow(90), 15);
  // The two %s take the time and the date, so " / " between them shows that the scheduler used
  // this format and not the window's "At ... on ...".
  ASSERT_EQ(W()->Scheduler()->put_TimeFormatString(test::Bstr("%s / %s")), S_OK);
  W()->FillTaskList();
  bool shaped = false;
  for (int i = 0; i < W()->lvTask->Count(); ++i)
    if (W()->lvTask->Item(i)->caption == "Shaped") shaped = W()->lvTask->Item(i)->sub_items[1].find(" / ") != std::string::npos;
  EXPECT_TRUE(shaped);
  // ApplyLanguage hands the window's own format back to the scheduler. Rows already listed keep
  // their text, hence the second FillTaskList.
  W()->ApplyLanguage();
  W()->FillTaskList();
  for (int i = 0; i < W()->lvTask->Count(); ++i) {
    if (W()->lvTask->Item(i)->caption == "Shaped") {
      EXPECT_EQ(W()->lvTask->Item(i)->sub_items[1].rfind("At ", 0), 0u) << "the window's own format again";
    }
  }
}

TEST_F(TasksWindows, EditShowsTheTaskAndTakesTheChangedValues) {
  AddOnce("Late film", MinutesFromNow(60), 90);
  ASSERT_EQ(W()->lvTask->Count(), 1);
  EXPECT_EQ(W()->lvTask->Item(0)->sub_items[2], "01:30");
  test::AnswerWindow("TfKivTaskEdit", [](HWND h) {
    TfKivTaskEdit* e = EditorOf(h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), "EDIT SCHEDULE");
    EXPECT_FALSE(e->IsNew());
    EXPECT_EQ(e->eTaskCaption->Text(), "Late film");
    EXPECT_EQ(e->cbScheduleMode->ItemIndex(), kModeOnce);
    EXPECT_EQ(e->DurationMinutes(), 90);
    EXPECT_EQ(e->rgAfterRecording->ItemIndex(), 1);
    ASSERT_GE(e->cbChannel->ItemIndex(), 0);
    EXPECT_EQ(e->cbChannel->Item(e->cbChannel->ItemIndex()).text, "001 KIV One") << "the task's channel is chosen";
    TriggerControls c = e->ReadControls();
    // The new end is counted from the start the editor shows, not from a fresh clock reading, so
    // the duration is exactly 45 minutes. A start at 23:30 gives 1410 + 45 = 1455, wrapped to 15,
    // or 00:15.
    const int end = (c.start_hour * 60 + c.start_minute + 45) % (24 * 60);
    c.end_hour = end / 60, c.end_minute = end % 60;
    e->ShowControls(c);
    e->eTaskCaption->SetText("Late film (short)");
    PostMessageA(e->btnOk->Handle(), BM_CLICK, 0, 0);
  });
  // Return opens the editor on the selected row and comes back after the posted OK, so the list
  // can be checked on the next line.
  W()->lvTaskKeyDown(W()->lvTask, VK_RETURN);
  ASSERT_EQ(W()->lvTask->Count(), 1);
  EXPECT_EQ(W()->lvTask->Item(0)->caption, "Late film (short)");
  EXPECT_EQ(W()->lvTask->Item(0)->sub_items[2], "00:45");
  EXPECT_TRUE(fs::exists(TaskStore() + "\\Late film (short).task"));
  EXPECT_FALSE(fs::exists(TaskStore() + "\\Late film.task")) << "the old name's files go";

  // Cancel on an existing task changes nothing.
  test::AnswerWindow("TfKivTaskEdit", [](HWND h) {
    TfKivTaskEdit* e = EditorOf(h);
    // The caption is changed before Cancel so that a save made by mistake would show up in the
    // list.
    e->eTaskCaption->SetText("Not this");
    PostMessageA(e->btnCancel->Handle(), BM_CLICK, 0, 0);
  });
  W()->lvTaskDblClick(W()->lvTask);
  ASSERT_EQ(W()->lvTask->Count(), 1);
  EXPECT_EQ(W()->lvTask->Item(0)->caption, "Late film (short)");
}

// The captions of the recorder's presets, in its order.
std::vector<std::string> RecorderPresets() {
  // Read from the recorder itself, to compare with what the editor's box shows. A preset whose
  // caption cannot be read is skipped, and an empty list is returned if the recorder gives no
  // presets.
  std::vector<std::string> captions;
  IPresets* presets = nullptr;
  if (FAILED(gRecorder->get_Presets(&presets)) || !presets) return captions;
  LONG n = 0;
  presets->get_Count(&n);
  for (LONG i = 0; i < n; ++i) {
    IPreset* p = nullptr;
    BSTR b = nullptr;
    if (SUCCEEDED(presets->get_Item(i, &p)) && p && SUCCEEDED(p->get_Caption(&b))) captions.push_back(FromBstr(b));
    // b is null when an earlier step of the condition failed, and SysFreeString accepts that. The
    // preset is released apart from it, as it may exist without a caption.
    SysFreeString(b);
    if (p) p->Release();
  }
  presets->Release();
  return captions;
}

// The caption of the task's preset, or an empty string if the task has none or it cannot be read.
// Both the string and the reference are given back on either path.
std::string PresetOf(ISchedulerTask* t) {
  IPreset* p = nullptr;
  BSTR b = nullptr;
  std::string caption = SUCCEEDED(t->get_Preset(&p)) && p && SUCCEEDED(p->get_Caption(&b)) ? FromBstr(b) : "";
  SysFreeString(b);
  if (p) p->Release();
  return caption;
}

// A preset outside the recorder's list is planted by changing the saved task file, since the
// editor offers no way to choose it. A new timer list then loads the file, the editor must show
// the preset as an extra entry, and OK must write it back.
TEST_F(TasksWindows, APresetTheRecorderNoLongerListsIsInsertedSelectedAndKept) {
  const std::vector<std::string> listed = RecorderPresets();
  // The extra entry is expected before the last one, so the list needs an end and something in
  // front of it for the position to mean anything.
  ASSERT_GE(listed.size(), 2u);
  ASSERT_EQ(std::count(listed.begin(), listed.end(), "MPEG1"), 0) << "the fixture needs a preset the recorder lacks";
  AddOnce("Old preset", MinutesFromNow(45), 10);
  // The task file as an older installation left it: an MPEG-1 preset.
  const std::string file = TaskStore() + "\\Old preset.task";
  std::string text;
  {
    // Opened in binary so that the carriage returns stay in the text; the next step uses one to
    // find the end of the value. The block closes the file before it is written again.
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t key = text.find("MpegType=");
  ASSERT_NE(key, std::string::npos) << text;
  // Replaces from the key up to, but not including, the carriage return. "MpegType=2\r\n" would
  // become "MpegType=0\r\n" with the rest of the file untouched.
  text.replace(key, text.find('\r', key) - key, "MpegType=0");
  ASSERT_EQ(text.find("Preset_Custom"), std::string::npos) << "a preset of the list's own kind: " << text;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the new timer list reads the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  // A new timer list reads the store anew.
  delete fKivEpgTimer;
  ASSERT_NE(ShowTimerList(nullptr, gEngine), nullptr);
  ASSERT_EQ(W()->lvTask->Count(), 1);
  {
    ISchedulerTask* t = TaskNamed(W()->Scheduler(), "Old preset");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(PresetOf(t), "MPEG1");
    t->Release();
  }

  std::vector<std::string> shown;
  int chosen = -1;
  test::AnswerWindow("TfKivTaskEdit", [&](HWND h) {
    TfKivTaskEdit* e = EditorOf(h);
    ASSERT_NE(e, nullptr);
    // The entries are copied out while the editor lives; after OK it is gone, and the comparison
    // is made on the copies.
    for (int i = 0; i < e->cbPresets->Count(); ++i) shown.push_back(e->cbPresets->Item(i).text);
    chosen = e->cbPresets->ItemIndex();
    PostMessageA(e->btnOk->Handle(), BM_CLICK, 0, 0);
  });
  W()->lvTaskKeyDown(W()->lvTask, VK_RETURN);
  std::vector<std::string> expected = listed;
  // With presets A, B, C the box should hold A, B, MPEG1, C. That is four entries, and the chosen
  // index is 4 - 2 = 2.
  expected.insert(expected.end() - 1, "MPEG1");
  EXPECT_EQ(shown, expected) << "inserted before the last entry";
  EXPECT_EQ(chosen, int(expected.size()) - 2) << "and chosen";

  // OK saves it back as it was.
  IScheduler* fresh = nullptr;
  // The check asks the engine for a scheduler again instead of trusting the one the window holds.
  // It comes with a reference, released below.
  ASSERT_EQ(gEngine->get_Scheduler(&fresh), S_OK);
  ISchedulerTask* t = TaskNamed(fresh, "Old preset");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(PresetOf(t), "MPEG1");
  t->Release();
  fresh->Release();
  std::ifstream in(file, std::ios::binary);
  const std::string saved(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(saved.find("MpegType=0\r\n"), std::string::npos) << saved;
}

// The texts of a window's children, one a line.
BOOL CALLBACK AppendText(HWND c, LPARAM lp) {
  char t[1024] = {};
  GetWindowTextA(c, t, sizeof t);
  *reinterpret_cast<std::string*>(lp) += std::string(t) + "\n";
  // TRUE keeps the enumeration going to the last child.
  return TRUE;
}

// EnumChildWindows also goes down into the children's own children, so texts inside nested panels
// are found. Since a line break follows each text, a search string ending in one checks that the
// text ends there.
std::string ChildTexts(HWND h) {
  std::string all;
  EnumChildWindows(h, AppendText, reinterpret_cast<LPARAM>(&all));
  return all;
}

TEST_F(TasksWindows, DeleteAnsweredNoChangesNothingAndYesDeletes) {
  AddOnce("Weather", MinutesFromNow(30), 5);
  ASSERT_EQ(W()->lvTask->Count(), 1);
  // Taken before the question, so that after No the same files must be there. Their contents are
  // not compared.
  const auto files = FilesIn(TaskStore());
  std::string question;
  test::AnswerWindow("TKivSkinMessage", [&](HWND h) {
    question = ChildTexts(h);
    PostMessageA(test::FindNamed(h, "btnNo"), BM_CLICK, 0, 0);
  });
  W()->lvTaskKeyDown(W()->lvTask, VK_DELETE);
  EXPECT_NE(question.find("Are you sure you want to delete the Weather task?\n"), std::string::npos) << question;
  EXPECT_EQ(W()->lvTask->Count(), 1);
  EXPECT_EQ(CountOf(W()->Scheduler()), 1);
  EXPECT_EQ(FilesIn(TaskStore()), files);

  // The second round goes through the action instead of the Delete key, so both ways to the
  // question are covered.
  test::ClickWhenShown("TKivSkinMessage", "btnYes");
  W()->aTaskDelete->Execute();
  EXPECT_EQ(W()->lvTask->Count(), 0);
  EXPECT_EQ(CountOf(W()->Scheduler()), 0);
  EXPECT_TRUE(FilesIn(TaskStore()).empty());
  EXPECT_FALSE(W()->aTaskDelete->Enabled());
}

TEST_F(TasksWindows, CancelOnANewTaskLeavesNothingBehind) {
  const auto files = FilesIn(TaskStore());
  // Set inside the callback: if the editor were not shown, the checks in it would not run, and the
  // test would otherwise pass without them.
  bool seen = false;
  AddTask([&](TfKivTaskEdit* e) {
    seen = true;
    EXPECT_TRUE(e->IsNew());
    EXPECT_EQ(e->Caption(), "NEW SCHEDULE");
    EXPECT_EQ(NameOf(e->Task()).rfind("New task", 0), 0u) << "the engine's name for a new task";
    EXPECT_EQ(CountOf(W()->Scheduler()), 1) << "the editor works on a real task";
    // The engine's own back-end: four modes, no wake-up, and the proposal
    // 0.01 to 0.02 day from now.
    EXPECT_EQ(e->cbScheduleMode->Count(), 4);
    EXPECT_FALSE(e->cbWakeUpPc->Visible());
    // 14 minutes 24 seconds apart: 14 or 15 minutes on the clock.
    EXPECT_GE(e->DurationMinutes(), 14);
    // The edits hold whole minutes, so the seconds decide: a start at 10:00:10 ends at 10:14:34
    // and shows 14 minutes, while 10:00:40 ends at 10:15:04 and shows 15.
    EXPECT_LE(e->DurationMinutes(), 15);
    // 0.01 day is 864 seconds, 14 minutes 24 seconds. The clock is read again here, a little after
    // the editor read it, and one minute of difference is allowed for that and for the 24 seconds.
    const SYSTEMTIME soon = MinutesFromNow(14);
    const TriggerControls c = e->ReadControls();
    const int apart = std::abs((c.start_hour * 60 + c.start_minute) - (soon.wHour * 60 + soon.wMinute));
    // The shorter way round the clock is taken. If one time is 23:59 and the other 00:00, apart is
    // 1439 and 1440 - 1439 = 1, which passes.
    EXPECT_LE(std::min(apart, 24 * 60 - apart), 1) << "the start 14 minutes 24 seconds from now";
    e->eTaskCaption->SetText("Never saved");
    PostMessageA(e->btnCancel->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(CountOf(W()->Scheduler()), 0);
  EXPECT_EQ(W()->lvTask->Count(), 0);
  EXPECT_EQ(FilesIn(TaskStore()), files);
}

TEST_F(TasksWindows, TheDayEditKeepsWithinTheMonth) {
  // A null task makes the editor create a new one in the scheduler at once, even without a modal
  // loop, so the end of the test has to cancel it.
  TfKivTaskEdit e(nullptr, nullptr, W()->Scheduler(), gEngine);
  struct Case {
    const char* label;
    int year, month;
    const char* typed;
    int day;  // what the edit holds afterwards
  } cases[] = {
      {"31 February is refused", 2027, 2, "31", 28},
      {"29 February in a common year", 2027, 2, "29", 28},
      {"29 February in a leap year", 2028, 2, "29", 29},
      {"31 April", 2027, 4, "31", 30},
      {"31 December", 2027, 12, "31", 31},
  };
  for (const Case& c : cases) {
    // Year and month go first because together they set the day's upper limit. The day is then
    // given a value valid in any month, followed by a typed "2" to fall back on.
    e.sbYear->SetValue(c.year);
    e.sbMonth->SetValue(c.month);
    e.sbDay->SetValue(1);
    e.sbDay->SetText("2");
    e.sbDay->SetText(c.typed);
    // The case's day is the month's last day. Typed text is either that day and accepted, or
    // beyond it and refused, leaving the "2" typed before: "31" in February 2027 leaves 2, "29" in
    // February 2028 gives 29.
    const int want = std::string(c.typed) == std::to_string(c.day) ? c.day : 2;
    EXPECT_EQ(e.sbDay->Value(), want) << c.label;
    EXPECT_EQ(e.sbDay->Max(), c.day) << c.label;
    // A value set from code is cut to the limit, unlike typed text, which is refused: 99 becomes
    // 28 in February 2027.
    e.sbDay->SetValue(99);
    EXPECT_EQ(e.sbDay->Value(), c.day) << c.label << ": the arrows and code stop at the month's end";
  }
  // Choosing a shorter month takes the day back to its last day.
  e.sbYear->SetValue(2027);
  e.sbMonth->SetValue(1);
  e.sbDay->SetValue(31);
  // Set as text, like typing. The limit falls from 31 to 28 and the day has to follow in both its
  // value and its shown text.
  e.sbMonth->SetText("2");
  EXPECT_EQ(e.sbDay->Value(), 28);
  EXPECT_EQ(e.sbDay->Text(), "28");
  e.sbYear->SetValue(2028);
  e.sbDay->SetValue(29);
  e.sbYear->SetText("2027");
  EXPECT_EQ(e.sbDay->Value(), 28) << "29 February 2028 becomes 28 February 2027";
  EXPECT_TRUE(IsValidDate(e.ReadControls().year, e.ReadControls().month, e.ReadControls().day));
  // There is no modal loop here, so the closing steps are called by hand in their order: the
  // result, the query, then FormClose. The count below shows that the task made by the constructor
  // is gone.
  e.SetModalResult(forms::mrCancel);
  bool close = true;
  e.FormCloseQuery(&e, close);
  forms::CloseAction a;
  e.FormClose(&e, a);
  EXPECT_EQ(CountOf(W()->Scheduler()), 0) << "the new task went with the Cancel";
}

TEST_F(TasksWindows, TheCalendarReportsEveryClickAndClosesOnADoubleClick) {
  TfKivTaskEdit e(nullptr, nullptr, W()->Scheduler(), gEngine);
  e.ShowForm();
  e.sbYear->SetValue(2027);
  e.sbMonth->SetValue(3);
  e.sbDay->SetValue(10);
  e.sbCallCalendarClick(e.sbCallCalendar);
  ASSERT_NE(fKivCalendar, nullptr);
  TfKivCalendar* first = fKivCalendar;
  e.sbCallCalendarClick(e.sbCallCalendar);
  // A second click on the button must keep the window already open; comparing the pointers shows
  // that no other one took its place.
  EXPECT_EQ(fKivCalendar, first) << "one drop-down at a time";
  test::Pump();
  EXPECT_EQ(fKivCalendar->MonthCalendar->Date(), (forms::CalendarDate{2027, 3, 10}));
  RECT r;
  GetWindowRect(fKivCalendar->Handle(), &r);
  // The lower left corner of the button, where the drop-down should hang. Left and Top are
  // relative to the button's parent, so the parent's window does the conversion to screen
  // coordinates.
  POINT under = {e.sbCallCalendar->Left(), e.sbCallCalendar->Top() + e.sbCallCalendar->Height()};
  ClientToScreen(e.sbCallCalendar->Parent()->Handle(), &under);
  EXPECT_EQ(r.left, under.x);
  EXPECT_EQ(r.top, under.y);
  // Three days clicked one after another: the last one stays.
  for (int day : {12, 20, 25}) {
    SYSTEMTIME st = {2027, 3, 0, WORD(day)};
    // Set from code first so that March 2027 is on show when its cells are searched.
    ASSERT_TRUE(fKivCalendar->MonthCalendar->SetDate({2027, 3, day}));
    MCHITTESTINFO hit = {};
    hit.cbSize = sizeof hit;
    // Find the day's cell by hit-testing the calendar's client area.
    RECT client;
    GetClientRect(fKivCalendar->MonthCalendar->Handle(), &client);
    bool clicked = false;
    // The layout depends on font and theme, so the cell is searched for in steps of 3 pixels,
    // small enough not to jump over one. The month is compared too, as the grid can also show days
    // of the neighbouring months.
    for (int y = 0; y < client.bottom && !clicked; y += 3)
      for (int x = 0; x < client.right && !clicked; x += 3) {
        hit.pt = {x, y};
        SendMessageA(fKivCalendar->MonthCalendar->Handle(), MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.uHit == MCHT_CALENDARDATE && hit.st.wDay == st.wDay && hit.st.wMonth == 3) {
          SendMessageA(fKivCalendar->MonthCalendar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
          SendMessageA(fKivCalendar->MonthCalendar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
          clicked = true;
        }
      }
    ASSERT_TRUE(clicked) << day;
    EXPECT_EQ(e.sbDay->Value(), day) << "reported at once";
    // Waits longer than the double-click time. Otherwise the next click could count as the second
    // half of a double click and close the calendar before all three days are tried.
    Sleep(GetDoubleClickTime() + 50);
  }
  EXPECT_EQ(e.sbMonth->Value(), 3);
  EXPECT_EQ(e.sbYear->Value(), 2027);
  // A double click closes it.
  const RECT c = {0, 0, 0, 0};
  (void)c;
  MCHITTESTINFO hit = {};
  hit.cbSize = sizeof hit;
  HWND cal = fKivCalendar->MonthCalendar->Handle();
  // Goes down one column at x = 40 until a date is hit; which date does not matter for closing.
  for (int y = 0; y < 400; y += 3) {
    hit.pt = {40, y};
    SendMessageA(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.uHit == MCHT_CALENDARDATE) {
      SendMessageA(cal, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, y));
      SendMessageA(cal, WM_LBUTTONUP, 0, MAKELPARAM(40, y));
      // The second press follows without a pause, so the two clicks count as a double click. The
      // loop is left straight after it, because the calendar may be on its way out.
      SendMessageA(cal, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, y));
      SendMessageA(cal, WM_LBUTTONUP, 0, MAKELPARAM(40, y));
      break;
    }
  }
  // The calendar goes while messages are pumped, and the global turning null is the sign that it
  // has.
  EXPECT_TRUE(test::PumpUntil([] { return fKivCalendar == nullptr; }, 2000));
  e.SetModalResult(forms::mrCancel);
  forms::CloseAction a;
  e.FormClose(&e, a);
}

TEST_F(TasksWindows, ATriggerTheEngineRefusesIsShownAndTheEditorStaysOpen) {
  AddOnce("Gone", MinutesFromNow(20), 10);
  // This reference keeps the task object alive after it is deleted from the scheduler, while the
  // editor still works on it. It is released once the editor has closed.
  ISchedulerTask* t = TaskNamed(W()->Scheduler(), "Gone");
  ASSERT_NE(t, nullptr);
  // Emptied first, so that the failure found in the log below comes from this test.
  fKivMessagesLog->aClearExecute(nullptr);
  std::string shown;
  bool stayed_open = false;
  test::AnswerWindow("TfKivTaskEdit", [&](HWND h) {
    TfKivTaskEdit* e = EditorOf(h);
    const HWND editor = h;
    // Another window deletes the task meanwhile: the engine refuses it all.
    W()->Scheduler()->DeleteTask(e->Task());
    // Registered from inside the editor's answer, before OK is posted, because the message appears
    // while that click is being handled. The locals captured by reference live on in the test,
    // which waits in Execute until the editor closes.
    test::AnswerWindow("TKivSkinMessage", [&shown, &stayed_open, editor](HWND m) {
      char text[256] = {};
      GetWindowTextA(m, text, sizeof text);
      shown = text;
      PostMessageA(test::FindNamed(m, "btnOk"), BM_CLICK, 0, 0);
      // After the message the editor is still there; then it is cancelled.
      test::AnswerWindowWhen("TfKivTaskEdit", [&stayed_open, editor](HWND again) {
        // A modal message disables its owner, so an enabled editor means the message is closed.
        // Returning false leaves the answer waiting for a later try.
        if (!IsWindowEnabled(again)) return false;  // the message is still up
        // The same window handle shows that the first editor stayed open, not that another was
        // opened in its place.
        stayed_open = again == editor;
        PostMessageA(EditorOf(again)->btnCancel->Handle(), BM_CLICK, 0, 0);
        return true;
      });
    });
    PostMessageA(e->btnOk->Handle(), BM_CLICK, 0, 0);
  });
  W()->aTaskEdit->Execute();
  t->Release();
  EXPECT_TRUE(stayed_open);
  EXPECT_FALSE(shown.empty()) << "a message was shown";
  // Calls the log's timer handler directly, so the entries are in the text without waiting for the
  // timer.
  fKivMessagesLog->TimerLogTimer(nullptr);
  const std::string log = fKivMessagesLog->AllText();
  EXPECT_NE(log.find("SetTrigger failed"), std::string::npos) << log;
  // 80004005 is E_FAIL, the code the engine gave for the deleted task.
  EXPECT_NE(log.find("80004005"), std::string::npos) << log;
  EXPECT_EQ(W()->lvTask->Count(), 0);
}

// ---- the Windows Task Scheduler back-end

std::string SystemTasksFolder() {
  char win[MAX_PATH] = {};
  GetWindowsDirectoryA(win, MAX_PATH);
  return std::string(win) + "\\Tasks";
}

// Switches the engine to the Windows scheduler, then takes each mode through a full round: set in
// one editor, saved, loaded into a second editor and compared. The timer list window keeps the
// engine's own scheduler throughout.
TEST_F(TasksWindows, EveryModeSavedThroughTheSystemSchedulerComesBackEqual) {
  std::FILE* ini = std::fopen((config_->Folder() + "\\common.ini").c_str(), "wb");
  ASSERT_NE(ini, nullptr);
  std::fputs("[Settings]\r\nUseSystemScheduler=1\r\n", ini);
  std::fclose(ini);
  IScheduler* system = nullptr;
  // The setting is read when a scheduler is asked for, so the file must be written and closed
  // before this call. Once the scheduler exists the file is deleted, and later tests get the
  // engine's own back-end again.
  ASSERT_EQ(gEngine->get_Scheduler(&system), S_OK);
  LONG use = 0;
  ASSERT_EQ(system->get_UseSystemService(&use), S_OK);
  ASSERT_EQ(use, 1);
  DeleteFileA((config_->Folder() + "\\common.ini").c_str());

  // A case sets the mode and the fields that mode uses; the date and times shared by all of them
  // are filled in by the loop.
  struct Case {
    const char* name;
    std::function<void(TriggerControls&)> set;
  } cases[] = {
      {"KivEdit Once", [](TriggerControls& c) { c.mode = kModeOnce; }},
      {"KivEdit Daily", [](TriggerControls& c) { c.mode = kModeDaily, c.every_day = 3; }},
      {"KivEdit Weekly", [](TriggerControls& c) {
         c.mode = kModeWeekly, c.every_week = 2, c.days_of_week[1] = c.days_of_week[5] = true;
       }},
      {"KivEdit Monthly day", [](TriggerControls& c) {
         c.mode = kModeMonthly, c.monthly_by_day = true, c.monthly_day = 17, c.months[0] = c.months[6] = true;
       }},
      {"KivEdit Monthly the", [](TriggerControls& c) {
         c.mode = kModeMonthly, c.monthly_by_day = false, c.monthly_week = 4, c.monthly_weekday = 6;
         c.months[11] = true;
       }},
      {"KivEdit Startup", [](TriggerControls& c) { c.mode = kModeAtStartup, c.duration_hours = 1; }},
      {"KivEdit Logon", [](TriggerControls& c) { c.mode = kModeAtLogon, c.duration_minutes = 25; }},
      {"KivEdit Idle", [](TriggerControls& c) { c.mode = kModeWhenIdle, c.idle_minutes = 12, c.duration_minutes = 7; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TriggerControls want;
    {
      TfKivTaskEdit e(nullptr, nullptr, system, gEngine);
      EXPECT_EQ(e.cbScheduleMode->Count(), kModeCount) << "all seven modes";
      EXPECT_TRUE(e.cbWakeUpPc->Visible());
      e.eTaskCaption->SetText(k.name);
      TriggerControls c = e.ReadControls();
      // A date far ahead and a recording from 21:05 to 22:00, 55 minutes. It is set before the
      // case's own changes so that these win.
      c.year = 2031, c.month = 5, c.day = 14, c.start_hour = 21, c.start_minute = 5, c.end_hour = 22, c.end_minute = 0;
      k.set(c);
      e.cbScheduleMode->SetItemIndex(c.mode);
      e.ShowControls(c);
      // Read back from the controls instead of taking c, so the comparison is with what the editor
      // showed and saved, including anything the controls adjusted.
      want = e.ReadControls();
      e.cbWakeUpPc->SetChecked(true);
      // The run-as dialog, then the empty-password warning.
      test::AnswerWindow("TfSecurityDlg", [](HWND h) {
        SetWindowTextA(test::FindNamed(h, "eUser"), "recorder");
        PostMessageA(test::FindNamed(h, "btnOk"), BM_CLICK, 0, 0);
      });
      std::string warning;
      test::AnswerWindow("TKivSkinMessage", [&warning](HWND h) {
        warning = ChildTexts(h);
        PostMessageA(test::FindNamed(h, "btnOk"), BM_CLICK, 0, 0);
      });
      // The editor is not shown modally, so the OK result and the close query are issued by hand.
      // Both answers above must be registered by now, as the query opens those dialogs. close
      // starts as false, so true can only come from the handler.
      e.SetModalResult(forms::mrOk);
      bool close = false;
      e.FormCloseQuery(&e, close);
      EXPECT_TRUE(close) << "saved";
      EXPECT_NE(warning.find("You have left empty field for the password.\n"
                             "The Windows scheduler may not launch task when password is absent.\n\n"
                             "If your windows account have empty password then you must set\n"),
                std::string::npos)
          << warning;
      // Drops answers that were not used, so that they cannot reply to a window of the next case.
      test::PendingAnswers().clear();
    }
    ISchedulerTask* t = TaskNamed(system, k.name);
    ASSERT_NE(t, nullptr);
    // A second editor built on the saved task fills its controls from the stored trigger, which
    // makes ReadControls the result of the whole round.
    TfKivTaskEdit back(nullptr, t, system, gEngine);
    const TriggerControls got = back.ReadControls();
    EXPECT_EQ(got.mode, want.mode);
    // Compared as a length because the start-up, logon and idle modes have a duration but no start
    // and end times; for the others it comes from the two times.
    EXPECT_EQ(DurationMinutes(got), DurationMinutes(want));
    EXPECT_TRUE(back.cbWakeUpPc->Checked());
    BSTR account = nullptr;
    if (SUCCEEDED(t->GetAccountInformation(&account))) {
      EXPECT_EQ(FromBstr(account), "recorder") << "the run-as account";
    }
    SysFreeString(account);
    // Relies on the order of the mode constants: once, daily, weekly and monthly come up to
    // kModeMonthly and have a date and times, the remaining three come after it.
    if (want.mode <= kModeMonthly) {
      EXPECT_EQ(got.year, want.year);
      EXPECT_EQ(got.month, want.month);
      EXPECT_EQ(got.day, want.day);
      EXPECT_EQ(got.start_hour, want.start_hour);
      EXPECT_EQ(got.start_minute, want.start_minute);
      EXPECT_EQ(got.end_hour, want.end_hour);
      EXPECT_EQ(got.end_minute, want.end_minute);
    }
    if (want.mode == kModeDaily) {
      EXPECT_EQ(got.every_day, want.every_day);
    }
    if (want.mode == kModeWeekly) {
      EXPECT_EQ(got.every_week, want.every_week);
      for (int i = 0; i < 7; ++i) EXPECT_EQ(got.days_of_week[i], want.days_of_week[i]) << i;
    }
    if (want.mode == kModeMonthly) {
      EXPECT_EQ(got.monthly_by_day, want.monthly_by_day);
      if (want.monthly_by_day) {
        EXPECT_EQ(got.monthly_day, want.monthly_day);
      } else {
        EXPECT_EQ(got.monthly_week, want.monthly_week);
        EXPECT_EQ(got.monthly_weekday, want.monthly_weekday);
      }
      for (int i = 0; i < 12; ++i) EXPECT_EQ(got.months[i], want.months[i]) << i;
    }
    if (want.mode == kModeWhenIdle) {
      // Wine's Task Scheduler refuses SetIdleWait (E_NOTIMPL): the editor
      // says so in the log instead of pretending.
      USHORT idle = 0, deadline = 0;
      // A probe: the idle wait just read is written back unchanged, so a scheduler that supports
      // it is not altered, and one that does not answers E_NOTIMPL.
      t->GetIdleWait(&idle, &deadline);
      if (t->SetIdleWait(idle, deadline) == E_NOTIMPL) {
        fKivMessagesLog->TimerLogTimer(nullptr);
        // 0x80004001 is E_NOTIMPL. The message names the 10 minutes, not the 12 that were asked
        // for.
        EXPECT_NE(fKivMessagesLog->AllText().find("idle wait of 10 minute(s): the new one was refused (0x80004001)"),
                  std::string::npos)
            << fKivMessagesLog->AllText();
      } else {
        EXPECT_EQ(got.idle_minutes, want.idle_minutes);
      }
    }
    system->DeleteTask(t);
    t->Release();
    // The path is that of the job file in the system's folder. The result is not checked, so it
    // does not matter if DeleteTask has removed the file already.
    DeleteFileA((SystemTasksFolder() + "\\" + k.name + ".job").c_str());
  }
  system->Release();
}

}  // namespace
}  // namespace kiv::app
