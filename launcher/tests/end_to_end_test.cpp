// Kivstart.exe running in this Wine prefix: pointed at a program folder by the
// HKLM "Application Path" value, as an installation does, with a stand-in main
// program that records its command lines.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine/library/jobs/jobclock.h"
#include "kiv_names.h"
#include "launcher/tests/registry_values.h"
#include "launcher/tests/wine_helpers.h"

namespace {

// Starts the launcher and returns its process handle, which the caller must close, or nullptr on
// failure. The arguments are appended straight after the closing quote, so they bring their own
// leading space, as in " /closeall".
HANDLE StartLauncher(const std::string& args) {
  std::string cmd = "\"" + TestExeFolder() + "..\\bin\\Kivstart.exe\"" + args;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessA wants a writable command line, hence &cmd[0] and not c_str().
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// Searches by title alone, so it finds a launcher whoever started it.
HWND LauncherWindow() { return FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE); }

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Runs one real launcher per test against a temporary program folder. TearDown also runs when
// SetUp stops at a failed assertion, so launcher_ stays null until a process exists.
class KivstartEndToEnd : public ::testing::Test {
 protected:
  KivstartEndToEnd() : folder_("kiv_e2e") {}
  void SetUp() override {
    ASSERT_EQ(LauncherWindow(), nullptr) << "a launcher is already running in this prefix";
    ASSERT_TRUE(CopyFileA((TestExeFolder() + "kiv_launcher_stub.exe").c_str(),
                          (folder_.Root() + "Kiv.exe").c_str(), FALSE));
    registry_.SetPath(folder_.Root() + "Kiv.exe");
    // With no stored value the launcher falls back to its default, which the test expects to be
    // on.
    registry_.RemoveEnabled();
    launcher_ = StartLauncher("");
    ASSERT_NE(launcher_, nullptr);
    // The window is the sign that the launcher is ready to take messages.
    ASSERT_TRUE(WaitFor([] { return LauncherWindow() != nullptr; }, 15000));
  }
  void TearDown() override {
    if (!launcher_) return;
    // A zero timeout only asks whether the process still runs; the test may have closed it
    // already.
    if (WaitForSingleObject(launcher_, 0) == WAIT_TIMEOUT) {
      // Posted, not sent, so a launcher that hangs cannot block the cleanup before the timed wait.
      if (HWND w = LauncherWindow()) PostMessageA(w, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(launcher_, 10000) == WAIT_TIMEOUT) {
        ADD_FAILURE() << "launcher did not end; terminating it";
        TerminateProcess(launcher_, 1);
      }
    }
    CloseHandle(launcher_);
  }

  RegistryValues registry_;
  ProgramFolder folder_;
  HANDLE launcher_ = nullptr;
};

TEST_F(KivstartEndToEnd, StartsTheDueTaskOnceAnswersMessagesAndCloses) {
  HWND w = LauncherWindow();
  {
    SCOPED_TRACE("a second launcher ends at once");
    HANDLE second = StartLauncher("");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WaitForSingleObject(second, 10000), WAIT_OBJECT_0);
    CloseHandle(second);
    EXPECT_EQ(LauncherWindow(), w);
  }
  {
    SCOPED_TRACE("51001 and 51002 from another process");
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, KIV_ID_SCHEDULER_QUERY, 0), 1) << "on by default";
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, KIV_ID_SCHEDULER_ENABLE, 0), 0);
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, KIV_ID_SCHEDULER_QUERY, 0), 0);
    // Switched on again because the due-task step below needs the scheduler running.
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, KIV_ID_SCHEDULER_ENABLE, 1), 0);
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, KIV_ID_SCHEDULER_QUERY, 0), 1);
  }
  {
    SCOPED_TRACE("a due task starts the main program once");
    const uint64_t due = NextMinuteAfter(3000);
    const std::string task = folder_.Write("config\\Tasks\\News.task", "[Task]\r\n");
    WriteJob(folder_, "News", OnceAt(due));
    // A record whose path would break the command line never starts.
    WriteJob(folder_, "Bad", OnceAt(due), folder_.Tasks() + "\\x\" /evil \"y.task");
    // Opened, not created, so the call fails unless the event already exists. Both records are on
    // disk before it is signalled, so one rescan can pick up both.
    HANDLE ev = OpenEventA(EVENT_MODIFY_STATE, FALSE, KIV_REFRESH_TASKS_EVENT);
    ASSERT_NE(ev, nullptr) << "the launcher owns the refresh event";
    SetEvent(ev);
    CloseHandle(ev);

    uint64_t seen = 0;
    const bool started = WaitFor(
        [&] {
          if (Lines(folder_.Read("calls.txt")) == 0) return false;
          // Taken once the line is in the file, so it is never earlier than the real start, and
          // the lateness bound also covers the polling delay.
          seen = JobLocalNow();
          return true;
        },
        75000);
    ASSERT_TRUE(started) << "the main program was not started";
    EXPECT_GE(seen, due) << "started before its time";
    // Times have 10,000,000 units to a second, so the bound is due plus 20,000,000.
    EXPECT_LE(seen, due + 2 * 10000000ULL) << "started more than 2 s late";
    // A check starts at most one job, so a wrongly accepted second record would only start at a
    // later check.
    Sleep(3500);  // three more checks
    const std::string calls = folder_.Read("calls.txt");
    EXPECT_EQ(Lines(calls), 1) << calls;
    EXPECT_NE(calls.find(std::string(" /task:\"") + task + "\"\r\n"), std::string::npos) << calls;
  }
  {
    SCOPED_TRACE("/closeall closes the running launcher");
    // Switch off first, then delete the stored value: the 0 read at the end must then have been
    // written afterwards by the closing launcher, and it differs from the default.
    SendMessageA(w, WM_COMMAND, KIV_ID_SCHEDULER_ENABLE, 0);
    registry_.RemoveEnabled();
    HANDLE closer = StartLauncher(" /closeall");
    ASSERT_NE(closer, nullptr);
    EXPECT_EQ(WaitForSingleObject(closer, 10000), WAIT_OBJECT_0);
    CloseHandle(closer);
    EXPECT_EQ(WaitForSingleObject(launcher_, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(LauncherWindow(), nullptr);
    // Neither 0 nor 1, so a value that was not filled in shows up.
    DWORD enabled = 99;
    EXPECT_TRUE(registry_.Enabled(&enabled));
    EXPECT_EQ(enabled, 0u) << "the state at the end is written back";
  }
}

TEST(KivstartCloseAll, WithoutARunningLauncherEndsWithoutEffect) {
  // Without this check /closeall could end a launcher that the test did not start.
  ASSERT_EQ(LauncherWindow(), nullptr);
  HANDLE closer = StartLauncher(" /closeall");
  ASSERT_NE(closer, nullptr);
  EXPECT_EQ(WaitForSingleObject(closer, 10000), WAIT_OBJECT_0);
  CloseHandle(closer);
  EXPECT_EQ(LauncherWindow(), nullptr);
  HANDLE ev = OpenEventA(EVENT_MODIFY_STATE, FALSE, KIV_REFRESH_TASKS_EVENT);
  EXPECT_EQ(ev, nullptr) << "the closing launcher made the event";
  if (ev) CloseHandle(ev);
}

}  // namespace
