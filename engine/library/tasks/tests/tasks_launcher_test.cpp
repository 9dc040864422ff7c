// End to end: the launcher Kivstart.exe runs in this prefix, pointed at a
// program folder whose main program is a stand-in that reads its task through
// PersistTask. A task saved through the engine's Scheduler a few seconds
// before its time must start the stand-in once, on time, with what was saved.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/tests/temp_folder.h"
#include "engine/library/jobs/jobcalendar.h"
#include "engine/library/jobs/jobclock.h"
#include "kiv_names.h"
#include "kivcore.h"
#include "test_support.h"

namespace {

using kiv::test::Bstr;

// The trailing backslash is kept so names can be appended directly: C:\t\a.exe gives C:\t\.
std::string ExeFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  return p.substr(0, p.rfind('\\') + 1);
}

// A file that is missing or cannot be opened reads as an empty string, so this can be polled
// before the file exists. Binary mode keeps line ends exactly as written.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The launcher's "Application Path", put back afterwards.
class ApplicationPath {
 public:
  // Creates the key if needed and reads the old value before writing the new one, since the
  // destructor restores from old_. The written size counts the terminating null, as REG_SZ data
  // should.
  explicit ApplicationPath(const std::string& path) {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExA(key_, KIV_VALUE_APPLICATION_PATH, nullptr, nullptr, reinterpret_cast<BYTE*>(old_),
                            &size) == ERROR_SUCCESS;
    RegSetValueExA(key_, KIV_VALUE_APPLICATION_PATH, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
  }
  ~ApplicationPath() {
    if (had_) {
      RegSetValueExA(key_, KIV_VALUE_APPLICATION_PATH, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_),
                     static_cast<DWORD>(strlen(old_) + 1));
    } else {
      // There was no value before, so it is removed rather than left empty.
      RegDeleteValueA(key_, KIV_VALUE_APPLICATION_PATH);
    }
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  bool had_ = false;
  char old_[MAX_PATH] = {};
};

// Tests cond at once, then about every 50 ms, so it runs at least once even with a zero timeout.
// The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
// ms.
bool WaitFor(const std::function<bool()>& cond, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!cond()) {
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(50);
  }
  return true;
}

HWND LauncherWindow() { return FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE); }

TEST(TasksWithLauncher, ASavedTaskStartsTheMainProgramOnceOnTimeWithWhatWasSaved) {
  // A launcher from elsewhere would satisfy the window wait below without the new process being
  // ready.
  ASSERT_EQ(LauncherWindow(), nullptr) << "a launcher is already running in this prefix";
  kivtest::TempFolder folder;
  const std::string program = folder.Join("Kiv.exe");
  ASSERT_TRUE(CopyFileA((ExeFolder() + "kiv_task_reader_stub.exe").c_str(), program.c_str(), FALSE));
  const std::string config = folder.Join(KIV_CONFIG_FOLDER);
  // Set before the launcher starts and held to the end of the test. A failed ASSERT returns from
  // the function, and the destructor then still puts the old value back.
  ApplicationPath registry(program);

  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // The quotes keep a folder name with spaces inside one argument.
  std::string cmd = "\"" + ExeFolder() + "..\\bin\\Kivstart.exe\"";
  ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  ASSERT_TRUE(WaitFor([] { return LauncherWindow() != nullptr; }, 15000));

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    CLSID engine_class{};
    ASSERT_EQ(CLSIDFromProgID(L"Kivcore.KivComEngine", &engine_class), S_OK);
    IKivComEngine* engine = nullptr;
    ASSERT_EQ(CoCreateInstance(engine_class, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine)),
              S_OK);
    // The configuration root is set before the scheduler is fetched; the settings path expected at
    // the end is built from this same folder.
    ASSERT_EQ(engine->SetConfigRoot(Bstr(config.c_str())), S_OK);
    ASSERT_EQ(engine->put_HostAppPath(Bstr(program.c_str())), S_OK);

    // Triggers start on the minute: save when the next one is 3 to 4 s away.
    ASSERT_TRUE(WaitFor(
        [] {
          // Times count in 100 ns units. At 12:00:56.5 the remainder is 35000000, or 3.5 s, which
          // is accepted. The window comes round every minute, so 65 s is enough to meet it.
          const uint64_t left = kJobMinute - JobLocalNow() % kJobMinute;
          return left >= 30000000ULL && left <= 40000000ULL;
        },
        65000));
    // Rounds down to the minute and adds one: 12:00:56.5 gives 12:01:00.
    const uint64_t due = (JobLocalNow() / kJobMinute + 1) * kJobMinute;
    const JobDateTime d = JobFieldsFromTime(due);
    TASK_TRIGGER once = {};
    once.cbTriggerSize = sizeof once;
    once.TriggerType = TASK_TIME_TRIGGER_ONCE;
    once.wBeginYear = d.year;
    once.wBeginMonth = d.month;
    once.wBeginDay = d.day;
    once.wStartHour = d.hour;
    once.wStartMinute = d.minute;

    IScheduler* scheduler = nullptr;
    ASSERT_EQ(engine->get_Scheduler(&scheduler), S_OK);
    ISchedulerTask* task = nullptr;
    ASSERT_EQ(scheduler->CreateTask(Bstr("Late News"), &task), S_OK);
    ASSERT_EQ(task->put_Duration(1234), S_OK);
    ASSERT_EQ(task->put_ShutdownMode(3), S_OK);
    ASSERT_EQ(task->put_GeneralMute(1), S_OK);
    ASSERT_EQ(task->put_NeedPreview(1), S_OK);
    ASSERT_EQ(task->put_FileNameToRecord(Bstr("late news.mpg")), S_OK);
    ASSERT_EQ(task->put_Folder(Bstr("C:\\Films")), S_OK);
    ASSERT_EQ(task->SetTrigger(&once), S_OK);
    // The references are dropped right after saving, so the start does not depend on the test
    // holding the engine.
    ASSERT_EQ(task->Save(), S_OK);
    task->Release();
    scheduler->Release();
    engine->Release();

    const std::string read = folder.Join("read.txt");
    uint64_t seen = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          // The blank line ends the record, so a half-written file is not taken as finished.
          if (ReadAll(read).find("\n\n") == std::string::npos) return false;
          // Taken when the poll sees the record, which can be a little after it was written.
          seen = JobLocalNow();
          return true;
        },
        20000))
        << "the main program was not started";
    EXPECT_GE(seen, due) << "started before its time";
    EXPECT_LE(seen, due + 2 * 10000000ULL) << "started more than 2 s late";
    // Leaves time for a second start to show; the whole file is then compared, so an extra record
    // would fail the test.
    Sleep(3500);
    const std::string settings = config + "\\" KIV_TASK_STORE_FOLDER "\\Late News.task";
    EXPECT_EQ(ReadAll(read), "path=\"" + settings + "\"\n"
                             "Duration=1234\nShutdownMode=3\nGeneralMute=1\nNeedPreview=1\n"
                             "FileNameToRecord=late news.mpg\nFolder=C:\\Films\n\n")
        << "started once, with what was saved";
  }
  // Outside the block, after the interface pointers obtained in it were released.
  CoUninitialize();

  // Posting returns at once, so a hung launcher is caught by the 10 s wait on its process.
  if (HWND w = LauncherWindow()) PostMessageA(w, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT) {
    ADD_FAILURE() << "launcher did not end; terminating it";
    // A launcher left running would make the window check at the top fail on the next run.
    TerminateProcess(pi.hProcess, 1);
  }
  CloseHandle(pi.hProcess);
}

}  // namespace
