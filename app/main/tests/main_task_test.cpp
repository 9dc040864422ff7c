// Kiv.exe started with a task file on its command line, as the launcher
// starts it: it records the card for the task's duration and then carries
// out the after-recording action 1 (the program ends). A second start with a
// task replaces the instance that records.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/components/globals.h"
#include "app/main/tests/live_card.h"
#include "app/main/tests/test_paths.h"
#include "kiv_names.h"

namespace kiv::app {
namespace {

using test::BinFolder;
using test::FilesStartingWith;
using test::OutFolder;

// Lists a recording for the decode check (as a copy whose name has no
// blanks, which the check's list cannot carry).
void ListRecording(const std::string& recording, const char* seconds) {
  // Numbers the copies across all tests of one run, so each gets its own name: task-1.mpeg, then
  // task-2.mpeg.
  static int n = 0;
  const std::string path = OutFolder() + "task-" + std::to_string(++n) + ".mpeg";
  ASSERT_TRUE(CopyFileA(recording.c_str(), path.c_str(), FALSE)) << recording;
  // Drops the two characters of the drive and turns the slashes: Z:\out\task-1.mpeg goes on the
  // list as /out/task-1.mpeg.
  std::string host = path.substr(2);
  for (char& c : host)
    if (c == '\\') c = '/';
  std::ofstream(OutFolder() + "recordings.txt", std::ios::app | std::ios::binary)
      << host << " 352 288 25/1 " << seconds << "\n";
}

class KivTaskTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }

  // A task file for the card, written through the engine's task object.
  void WriteTask(const std::string& task, const std::string& recording, long seconds, long shutdown_mode) {
    // The engine objects are needed only to write the file, and all three references are released
    // before a test starts Kiv.exe.
    IKivComEngine* engine = test::MainEngine(BinFolder());
    ASSERT_NE(engine, nullptr);
    IUnit* unit = nullptr;
    IRecorder* recorder = nullptr;
    EXPECT_EQ(test::MainRecorder(engine, &unit, &recorder), S_OK);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(test::WriteDemoTask(engine, recorder, task, recording, seconds, shutdown_mode), S_OK);
    recorder->Release();
    unit->Release();
    engine->Release();
  }

  // Hands back the process handle, which the caller must close, or null when the start failed. The
  // quotes round the task keep a path with blanks in one argument.
  HANDLE Start(const std::string& task) {
    std::string cmd = "\"" + BinFolder() + "Kiv.exe\" " KIV_SWITCH_TASK "\"" + task + "\"";
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, BinFolder().c_str(), &si, &pi))
      return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
  }
};

TEST_F(KivTaskTest, ATaskOnTheCommandLineRecordsItsDurationThenEndsTheProgram) {
  const std::string out = OutFolder();
  // Recordings carry a stamp after task-demo~, so a new one need not overwrite those of earlier
  // runs, and leftovers would spoil the count of one below.
  for (const std::string& f : FilesStartingWith(out, "task-demo~")) DeleteFileA(f.c_str());
  const std::string task = out + "demo.task";
  WriteTask(task, out + "task-demo.mpg", 4, 1);
  const DWORD start = GetTickCount();
  HANDLE kiv = Start(task);
  ASSERT_NE(kiv, nullptr);
  ASSERT_EQ(WaitForSingleObject(kiv, 60000), WAIT_OBJECT_0) << "the after-recording action 1 ends the program";
  const DWORD took = GetTickCount() - start;
  DWORD code = 99;
  GetExitCodeProcess(kiv, &code);
  CloseHandle(kiv);
  EXPECT_EQ(code, 0u);
  // The time runs from before the start, so it includes the program's own start-up; only the lower
  // bound of 4 s can be checked.
  EXPECT_GE(took, 4000u) << "it ended before the task's duration";
  std::vector<std::string> files = FilesStartingWith(out, "task-demo~");
  ASSERT_EQ(files.size(), 1u) << "one recording with the start's stamp in its name";
  ListRecording(files[0], "4");
}

TEST_F(KivTaskTest, ASecondStartWithATaskReplacesTheRecordingInstance) {
  const std::string out = OutFolder();
  for (const char* p : {"long-demo~", "short-demo~"})
    for (const std::string& f : FilesStartingWith(out, p)) DeleteFileA(f.c_str());
  WriteTask(out + "long.task", out + "long-demo.mpg", 60, 1);
  WriteTask(out + "short.task", out + "short-demo.mpg", 3, 1);
  HANDLE first = Start(out + "long.task");
  ASSERT_NE(first, nullptr);
  // Recording: its file has grown.
  bool recording = false;
  // Waits up to about 30 s (300 times 100 ms) for the file to hold data. Starting the second
  // instance earlier could catch the first one before it records, and the test would not show a
  // replacement.
  for (int i = 0; i < 300 && !recording; ++i, Sleep(100)) {
    std::vector<std::string> f = FilesStartingWith(out, "long-demo~");
    WIN32_FILE_ATTRIBUTE_DATA a = {};
    recording = !f.empty() && GetFileAttributesExA(f[0].c_str(), GetFileExInfoStandard, &a) && a.nFileSizeLow > 0;
  }
  ASSERT_TRUE(recording) << "the first instance does not record";
  HANDLE second = Start(out + "short.task");
  ASSERT_NE(second, nullptr);
  // 20 s is far below the 60 s of the first task, so an end within it points to the second start
  // and not to the task running out.
  EXPECT_EQ(WaitForSingleObject(first, 20000), WAIT_OBJECT_0) << "the recording instance gave way";
  EXPECT_EQ(WaitForSingleObject(second, 60000), WAIT_OBJECT_0) << "the second recorded its task and ended";
  // The waits above do not stop the test when they fail, so an instance still running is killed
  // before its handle is closed.
  for (HANDLE h : {first, second}) {
    if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) TerminateProcess(h, 1);
    CloseHandle(h);
  }
  std::vector<std::string> files = FilesStartingWith(out, "short-demo~");
  ASSERT_EQ(files.size(), 1u);
  ListRecording(files[0], "3");
  files = FilesStartingWith(out, "long-demo~");
  ASSERT_EQ(files.size(), 1u);
  // The first recording was cut short at no fixed moment, so a dash stands in the seconds column.
  ListRecording(files[0], "-");
}

}  // namespace
}  // namespace kiv::app
