// A recording scheduled with Kiv.exe closed, from end to end: the task is
// saved through the engine's scheduler, Kiv.exe is started at the task's
// minute, the recording stops after the task's duration, Kiv.exe ends (the
// after-recording action 1) and the film is in the archive's capture shelf,
// where ffprobe and the archive's own objects read its length. With the
// engine's own back-end the real Kivstart.exe starts Kiv.exe from the job
// record; with the system back-end the prefix's Task Scheduler service does.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main/tests/live_card.h"
#include "app/main/tests/test_paths.h"
#include "engine/library/jobs/jobclock.h"
#include "kiv_names.h"
#include "launcher/tests/registry_values.h"
#include "launcher/tests/wine_helpers.h"

namespace kiv::app {
namespace {

using test::BinFolder;
using test::FilesStartingWith;
using test::Narrow;
using test::OutFolder;
using test::ProcessesNamed;
using test::Wide;

// ffprobe's duration of the file in seconds, or -1. ffprobe is a host
// program: Wine starts it without a process handle to wait on, so its answer
// comes through a file that a shell renames into place when it is complete.
double ProbedSeconds(const std::string& windows_path) {
  auto host = [](std::string p) {
    p = p.substr(2);  // the Z: drive is the host's root
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  };
  const std::string out = OutFolder() + "probe.txt";
  DeleteFileA(out.c_str());
  std::string cmd = "Z:\\bin\\sh -c \"ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                    host(windows_path) + "' > '" + host(out) + ".tmp' && mv '" + host(out) + ".tmp' '" + host(out) +
                    "'\"";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  if (!WaitFor([&] { return GetFileAttributesA(out.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000)) return -1;
  std::ifstream f(out);
  double seconds = -1;
  f >> seconds;
  return f ? seconds : -1;
}

// The film box of the archive's shelf at folder whose path is file: its
// DirectShow duration in seconds, or -1 when the archive does not list it.
double ArchiveSeconds(IFilmArchive* archive, const std::string& folder, const std::string& file) {
  if (FAILED(archive->Refresh())) return -1;
  LONG shelves = 0;
  archive->get_ShelvesCount(&shelves);
  for (LONG i = 0; i < shelves; ++i) {
    IArchiveShelf* shelf = nullptr;
    if (FAILED(archive->get_Shelf(i, &shelf)) || !shelf) continue;
    BSTR b = nullptr;
    shelf->get_Path(&b);
    std::string path = Narrow(b);
    SysFreeString(b);
    if (!path.empty() && path.back() != '\\') path += '\\';
    double seconds = -1;
    if (lstrcmpiA(path.c_str(), folder.c_str()) == 0) {
      shelf->Refresh();
      LONG boxes = 0;
      shelf->get_FilmboxesCount(&boxes);
      for (LONG j = 0; j < boxes && seconds < 0; ++j) {
        IFilmBox* box = nullptr;
        if (FAILED(shelf->get_FilmBox(j, &box)) || !box) continue;
        box->get_Path(&b);
        if (lstrcmpiA(Narrow(b).c_str(), file.c_str()) == 0) box->get_DurationDs(&seconds);
        SysFreeString(b);
        box->Release();
      }
    }
    shelf->Release();
    if (seconds >= 0) return seconds;
  }
  return -1;
}

// The whole of a file, and whether it was there.
struct SavedFile {
  explicit SavedFile(std::string p) : path(std::move(p)) {
    std::ifstream in(path, std::ios::binary);
    existed = bool(in);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ~SavedFile() {
    if (existed) std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    else DeleteFileA(path.c_str());
  }
  std::string path, bytes;
  bool existed = false;
};

class ScheduledRecording : public ::testing::Test {
 protected:
  static constexpr long kSeconds = 5;

  void SetUp() override {
    ASSERT_EQ(FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE), nullptr) << "a launcher runs in this prefix";
    ASSERT_TRUE(ProcessesNamed("Kiv.exe").empty()) << "Kiv.exe must be closed";
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    engine_ = test::MainEngine(BinFolder());
    ASSERT_NE(engine_, nullptr);
    archive_ = test::MainArchive(engine_, BinFolder());
    ASSERT_NE(archive_, nullptr);
    IUnit* unit = nullptr;
    EXPECT_EQ(test::MainRecorder(engine_, &unit, &recorder_), S_OK);
    if (unit) unit->Release();
    ASSERT_NE(recorder_, nullptr);
  }

  void TearDown() override {
    if (launcher_) {
      if (WaitForSingleObject(launcher_, 0) == WAIT_TIMEOUT) {
        if (HWND w = FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE)) PostMessageA(w, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(launcher_, 10000) == WAIT_TIMEOUT) {
          ADD_FAILURE() << "the launcher did not end";
          TerminateProcess(launcher_, 1);
        }
      }
      CloseHandle(launcher_);
    }
    for (DWORD id : ProcessesNamed("Kiv.exe"))
      if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
        ADD_FAILURE() << "Kiv.exe still runs";
        TerminateProcess(h, 1);
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
      }
    if (task_) {
      EXPECT_EQ(scheduler_->DeleteTask(task_), S_OK);
      task_->Release();
    }
    if (scheduler_) scheduler_->Release();
    if (recorder_) recorder_->Release();
    if (archive_) archive_->Release();
    if (engine_) engine_->Release();
    CoUninitialize();
  }

  // A free path in the capture shelf for a recording named after base; the
  // films of that name an earlier run left there are deleted.
  void PrepareRecording(const char* base) {
    recording_ = test::CapturePath(archive_, base);
    ASSERT_FALSE(recording_.empty()) << "the archive has a capture shelf";
    shelf_ = recording_.substr(0, recording_.find_last_of('\\') + 1);
    stem_ = recording_.substr(shelf_.size());
    stem_ = stem_.substr(0, stem_.find_last_of('.'));
    for (const std::string& f : FilesStartingWith(shelf_, stem_ + "~")) DeleteFileA(f.c_str());
  }

  // A task of the engine's scheduler under name (system: the back-end it
  // must be): the card for kSeconds into the prepared recording, then Kiv.exe
  // ends; once at the local time due.
  void SaveTask(const char* name, LONG system, uint64_t due) {
    ASSERT_EQ(engine_->get_Scheduler(&scheduler_), S_OK);
    LONG backend = -1;
    ASSERT_EQ(scheduler_->get_UseSystemService(&backend), S_OK);
    ASSERT_EQ(backend, system) << "the scheduler's back-end";
    // A task a failed run left behind would make the new name unique.
    LONG n = 0;
    scheduler_->get_Count(&n);
    for (LONG i = n - 1; i >= 0; --i) {
      ISchedulerTask* t = nullptr;
      if (FAILED(scheduler_->get_Task(i, &t)) || !t) continue;
      BSTR old = nullptr;
      t->get_Name(&old);
      if (Narrow(old) == name) scheduler_->DeleteTask(t);
      SysFreeString(old);
      t->Release();
    }
    BSTR b = Wide(name);
    ASSERT_EQ(scheduler_->CreateTask(b, &task_), S_OK);
    SysFreeString(b);
    ASSERT_NE(task_, nullptr);
    ASSERT_EQ(test::FillCardTask(engine_, recorder_, task_, recording_, kSeconds, 1, false), S_OK);
    TASK_TRIGGER trigger = OnceAt(due);
    ASSERT_EQ(task_->SetTrigger(&trigger), S_OK);
    ASSERT_EQ(task_->Save(), S_OK);
  }

  // Kiv.exe appears at the due minute, not before and at most late_s late,
  // records, ends by itself, and is not started again.
  void ExpectKivRunsOnceAt(uint64_t due, int late_s) {
    HANDLE kiv = nullptr;
    uint64_t started = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          std::vector<DWORD> ids = ProcessesNamed("Kiv.exe");
          if (ids.empty()) return false;
          started = JobLocalNow();
          kiv = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, ids[0]);
          return true;
        },
        100000))
        << "Kiv.exe was not started";
    EXPECT_GE(started, due) << "started before its time";
    EXPECT_LE(started, due + uint64_t(late_s) * 10000000ULL) << "started more than " << late_s << " s late";
    ASSERT_NE(kiv, nullptr);
    EXPECT_EQ(WaitForSingleObject(kiv, 90000), WAIT_OBJECT_0) << "the recording ends by itself and Kiv.exe after it";
    DWORD code = 99;
    GetExitCodeProcess(kiv, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(kiv);
    Sleep(2500);  // checks of the second after
    EXPECT_TRUE(ProcessesNamed("Kiv.exe").empty()) << "Kiv.exe was started once only";
  }

  // One film of the recording's name, stamped with its start, in the capture
  // shelf, kSeconds long for ffprobe and for the archive.
  void ExpectFilmInCaptureShelf() {
    const std::vector<std::string> films = FilesStartingWith(shelf_, stem_ + "~");
    ASSERT_EQ(films.size(), 1u) << "one recording, stamped with its start, in " << shelf_;
    EXPECT_NEAR(ProbedSeconds(films[0]), kSeconds, 0.5) << "ffprobe's duration of " << films[0];
    EXPECT_NEAR(ArchiveSeconds(archive_, shelf_, films[0]), kSeconds, 0.5)
        << "the capture shelf lists the film with its length";
  }

  IKivComEngine* engine_ = nullptr;
  IFilmArchive* archive_ = nullptr;
  IRecorder* recorder_ = nullptr;
  IScheduler* scheduler_ = nullptr;
  ISchedulerTask* task_ = nullptr;
  HANDLE launcher_ = nullptr;
  std::string recording_, shelf_, stem_;
};

TEST_F(ScheduledRecording, TheLauncherStartsKivAtTheDueMinuteAndTheFilmLandsInTheCaptureShelf) {
  RegistryValues registry;
  PrepareRecording("scheduled");
  const uint64_t due = NextMinuteAfter(20000);
  SaveTask("Scheduled news", 0, due);
  const std::string store = BinFolder() + KIV_CONFIG_FOLDER "\\" KIV_TASK_STORE_FOLDER "\\";
  ASSERT_NE(GetFileAttributesA((store + "Scheduled news.kjb").c_str()), INVALID_FILE_ATTRIBUTES);

  registry.SetPath(BinFolder() + "Kiv.exe");
  registry.RemoveEnabled();  // on by default
  std::string cmd = "\"" + BinFolder() + "Kivstart.exe\"";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, BinFolder().c_str(), &si,
                             &pi));
  CloseHandle(pi.hThread);
  launcher_ = pi.hProcess;
  ASSERT_TRUE(WaitFor([] { return FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE) != nullptr; }, 15000));

  ExpectKivRunsOnceAt(due, 3);
  ExpectFilmInCaptureShelf();
}

// The Task Scheduler service of this prefix, started when it is not running;
// stopped again at destruction when this started it.
class SchedulerService {
 public:
  SchedulerService() {
    manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager_) service_ = OpenServiceA(manager_, "Schedule", SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS);
    if (!service_) return;
    if (State() != SERVICE_RUNNING) {
      started_ = StartServiceA(service_, 0, nullptr) != FALSE;
      WaitFor([this] { return State() == SERVICE_RUNNING; }, 15000);
    }
  }
  ~SchedulerService() {
    SERVICE_STATUS status;
    if (started_) ControlService(service_, SERVICE_CONTROL_STOP, &status);
    if (service_) CloseServiceHandle(service_);
    if (manager_) CloseServiceHandle(manager_);
  }
  DWORD State() {
    SERVICE_STATUS status = {};
    return service_ && QueryServiceStatus(service_, &status) ? status.dwCurrentState : 0;
  }

 private:
  SC_HANDLE manager_ = nullptr, service_ = nullptr;
  bool started_ = false;
};

TEST_F(ScheduledRecording, TheTaskSchedulerServiceStartsKivAtTheDueMinute) {
  // The system back-end, switched on in the program's common.ini for this test.
  SavedFile common(BinFolder() + KIV_CONFIG_FOLDER "\\common.ini");
  std::ofstream(common.path, std::ios::binary | std::ios::trunc) << "[Settings]\r\nUseSystemScheduler=1\r\n";
  SchedulerService service;
  ASSERT_EQ(service.State(), DWORD(SERVICE_RUNNING)) << "the Task Scheduler service does not run";
  PrepareRecording("system-scheduled");
  const uint64_t due = NextMinuteAfter(20000);
  SaveTask("System news", 1, due);
  ExpectKivRunsOnceAt(due, 5);
  ExpectFilmInCaptureShelf();
}

}  // namespace
}  // namespace kiv::app
