// The time-shift graph and player under Wine, over copies of ffmpeg-made
// program streams: a file that grows while it plays, the swap from one
// segment to the next at the end of the shown one, which files go after
// playing, and which reports reach the recorder.
#include <windows.h>
#include <evcode.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_listener.h"
#include "engine_state.h"
#include "module_loader.h"
#include "timeshift_graph.h"
#include "timeshift_player.h"

namespace {

std::string StreamFile(const char* name) {
  std::string s = "Z:";
  for (const char* c = KIV_STREAM_FOLDER; *c; ++c) s += *c == '/' ? '\\' : *c;
  return s + "\\" + name;
}

std::string ReadAll(const std::string& path) {
  std::string data;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return data;
  data.resize(GetFileSize(h, nullptr));
  DWORD got = 0;
  ReadFile(h, &data[0], static_cast<DWORD>(data.size()), &got, nullptr);
  data.resize(got);
  CloseHandle(h);
  return data;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A scratch folder of its own; what is left in it goes on destruction.
class ScratchFolder {
 public:
  ScratchFolder() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    path_ = std::string(tmp) + "kiv_timeshift_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((path_ + "*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
      do DeleteFileA((path_ + f.cFileName).c_str());
      while (FindNextFileA(h, &f));
      FindClose(h);
    }
    RemoveDirectoryA(path_.c_str());
  }
  std::string Copy(const char* stream, const std::string& name) {
    CopyFileA(StreamFile(stream).c_str(), (path_ + name).c_str(), FALSE);
    return path_ + name;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Appends a stream to a file in pieces, about as fast as it plays, so that
// a reader of the file meets its growing end.
class GrowingFile {
 public:
  GrowingFile(const std::string& path, const std::string& data, size_t first_bytes)
      : path_(path), data_(data), written_(std::min(first_bytes, data.size())) {
    Write(0, written_);
  }
  ~GrowingFile() {
    if (thread_.joinable()) thread_.join();
  }
  // The rest in pieces of `piece` bytes, one every `every_ms`.
  void Grow(size_t piece, DWORD every_ms) {
    thread_ = std::thread([=, this] {
      while (written_ < data_.size()) {
        Sleep(every_ms);
        const size_t n = std::min(piece, data_.size() - written_);
        Write(written_, n);
        written_ += n;
      }
      done_ = true;
    });
  }
  bool done() const { return done_; }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Write(size_t from, size_t n) {
    HANDLE h = CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    if (n) WriteFile(h, data_.data() + from, static_cast<DWORD>(n), &put, nullptr);
    CloseHandle(h);
  }
  std::string path_;
  std::string data_;
  std::atomic<size_t> written_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

struct Report {
  LONG begin, end, pos;
  kiv::EngineObject* sender;
};

class Listener : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG code, LONG, LONG, kiv::EngineObject* sender) override {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back({code, sender});
    return S_OK;
  }
  HRESULT OnMessage(LONG, const char*, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, kiv::EngineObject* sender) override {
    std::lock_guard<std::mutex> hold(lock_);
    reports_.push_back({begin, end, pos, sender});
    return S_OK;
  }
  std::vector<Report> reports() {
    std::lock_guard<std::mutex> hold(lock_);
    return reports_;
  }
  std::vector<std::pair<LONG, kiv::EngineObject*>> events() {
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
  }
  bool HasEvent(LONG code) {
    for (auto& e : events())
      if (e.first == code) return true;
    return false;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    reports_.clear();
    events_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<LONG, kiv::EngineObject*>> events_;
  std::vector<Report> reports_;
};

// Lets the messages of the video windows made on this thread through, as a
// client's thread does: a graph run from its event thread talks to them.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

template <typename Pred>
bool WaitUntil(Pred pred, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > ms) return false;
    Pump();
    Sleep(20);
  }
  return true;
}

void PumpFor(DWORD ms) {
  WaitUntil([] { return false; }, ms);
}

class TimeshiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
  }
  void TearDown() override { CoUninitialize(); }
  ScratchFolder folder_;
  Listener listener_;
};

// The graph's own listener sees what the player would see.
class GraphTest : public TimeshiftTest {
 protected:
  void SetUp() override {
    TimeshiftTest::SetUp();
    ASSERT_EQ(graph_.CreateGraph(), S_OK);
    graph_.SetListener(&listener_);
  }
  void TearDown() override {
    graph_.SetListener(nullptr);
    graph_.ShutDown();
    TimeshiftTest::TearDown();
  }
  kiv::TimeshiftGraph graph_;
};

// In live-file mode the reader waits at the end of a file that is still
// written: playback goes on through data that did not exist when it started,
// and ends (EC_COMPLETE) only once live mode is off.
TEST_F(GraphTest, FollowsAGrowingFileUntilLiveModeEnds) {
  const std::string data = ReadAll(StreamFile("mpeg2.mpg"));
  ASSERT_GT(data.size(), 100000u);
  const std::string path = folder_.path() + "~kivts0000.mpeg";
  GrowingFile file(path, data, data.size() / 4);
  graph_.SetLiveFile(1);
  ASSERT_HRESULT_SUCCEEDED(graph_.OpenFileName(path, 1));
  const LONG first_length = graph_.GetDuration();
  file.Grow(4096, 60);  // about 2.5 s for the rest: slower than it plays
  file.Wait();
  PumpFor(1500);
  EXPECT_FALSE(listener_.HasEvent(EC_COMPLETE)) << "the reader waits at the end of a live file";
  EXPECT_GT(graph_.GetPosition(), first_length + 1000) << "played past what the file held at the start ("
                                                        << first_length << " ms)";
  EXPECT_GT(graph_.GetDuration(), 1900) << "the length grew with the file";
  graph_.SetLiveFile(0);
  ASSERT_TRUE(WaitUntil([&] { return listener_.HasEvent(EC_COMPLETE); }, 5000)) << "ends once the file is complete";
  graph_.Stop();
}

// The tick reports the length less 3 s, never a position past it, in any
// state (the playback graph's tick needs exactly "playing").
TEST_F(GraphTest, TicksReportTheLengthLessThreeSeconds) {
  const std::string path = folder_.Copy("mpeg1.mpg", "clip.mpeg");
  graph_.SetLiveFile(1);
  ASSERT_HRESULT_SUCCEEDED(graph_.OpenFileName(path, 1));
  ASSERT_HRESULT_SUCCEEDED(graph_.Pause());
  listener_.Clear();
  ASSERT_TRUE(WaitUntil([&] { return !listener_.reports().empty(); }, 3000)) << "ticks while paused";
  const LONG length = graph_.GetDuration();
  ASSERT_GT(length, 1500);
  ASSERT_LT(length, kiv::kTimeshiftMarginMs) << "a stream of about 2 s";
  for (const Report& r : listener_.reports()) {
    EXPECT_EQ(r.begin, 0);
    EXPECT_EQ(r.end, 0) << "2 s of data less the 3 s margin is 0";
    EXPECT_EQ(r.pos, 0) << "the position never passes the reported end";
    EXPECT_EQ(r.sender, &graph_);
  }
  graph_.SetLiveFile(0);
  graph_.Stop();
}

class PlayerTest : public TimeshiftTest {
 protected:
  void SetUp() override {
    TimeshiftTest::SetUp();
    player_ = std::make_unique<kiv::TimeshiftPlayer>();
    ASSERT_TRUE(player_->ready());
    player_->SetListener(&listener_);
  }
  void TearDown() override {
    player_.reset();
    TimeshiftTest::TearDown();
  }
  std::unique_ptr<kiv::TimeshiftPlayer> player_;
};

// A recording shown while it is written, then two time-shift segments: each
// swap runs the prepared graph at the shown one's end; a played segment's
// files go (the recorder named it), the user's recording stays.
TEST_F(PlayerTest, SwapsToThePreparedSegmentAtTheEndAndDeletesOnlyTheEnginesSegments) {
  const std::string recording = folder_.Copy("mpeg1.mpg", "film.mpeg");
  const std::string first = folder_.Copy("mpeg2.mpg", "~kivts0001.mpeg");
  const std::string first_index = folder_.Copy("mpeg2.mpg", "~kivts0001.adx");
  const std::string second = folder_.Copy("mpeg1.mpg", "~kivts0002.mpeg");
  const std::string others_file = folder_.Copy("mpeg1.mpg", "~kivts0001.notes");

  ASSERT_HRESULT_SUCCEEDED(player_->FlipTimeshift(recording, false));
  EXPECT_EQ(player_->current(), 0);
  EXPECT_TRUE(player_->IsRunning());
  kiv::TimeshiftGraph* shown = player_->graph(0);
  kiv::TimeshiftGraph* other = player_->graph(1);
  EXPECT_EQ(shown->live_file(), 1);

  // The recording is complete now: it plays to its end during the 3 s wait,
  // and the swap waits for the prepared graph.
  const DWORD start = GetTickCount();
  ASSERT_HRESULT_SUCCEEDED(player_->FlipTimeshift(first, true));
  EXPECT_GE(GetTickCount() - start, 2900u) << "the new segment is opened after 3 s";
  EXPECT_EQ(shown->live_file(), 0);
  EXPECT_TRUE(other->built());
  ASSERT_TRUE(WaitUntil([&] { return player_->current() == 1 && !shown->built(); }, 5000)) << "swapped at the end";

  EXPECT_TRUE(other->IsRunning());
  EXPECT_TRUE(Exists(recording)) << "a recording in progress is the user's";

  // The next segment; the shown one (named by the recorder) goes after play
  // with its index file, the other's file beside it stays.
  ASSERT_HRESULT_SUCCEEDED(player_->FlipTimeshift(second, true));
  ASSERT_TRUE(WaitUntil([&] { return player_->current() == 0 && !other->built(); }, 6000));
  // (A file the finished graph's filters still hold goes at a later tick.)
  EXPECT_TRUE(WaitUntil([&] { return !Exists(first) && !Exists(first_index); }, 3000));
  EXPECT_TRUE(Exists(others_file));
  EXPECT_EQ(shown->GetFileName(), second);

  // EC_COMPLETE of the graph that is not current changes nothing.
  player_->OnDsEvent(EC_COMPLETE, 0, 0, player_->graph(1));
  EXPECT_EQ(player_->current(), 0);
  EXPECT_TRUE(shown->IsRunning());
  EXPECT_TRUE(Exists(second));

  // Progress reaches the recorder only from the current graph, with the
  // player as sender; graph events only when they report a failure.
  listener_.Clear();
  player_->OnProgress(0, 100, 50, player_->graph(1));
  player_->OnProgress(0, 100, 60, player_->graph(0));
  player_->OnDsEvent(EC_PAUSED, 0, 0, player_->graph(0));
  player_->OnDsEvent(EC_ERRORABORT, E_FAIL, 0, player_->graph(1));
  std::vector<Report> reports = listener_.reports();
  bool seen60 = false;
  for (const Report& r : reports) {
    EXPECT_NE(r.pos, 50) << "progress of the other graph is dropped";
    EXPECT_EQ(r.sender, player_.get());
    if (r.pos == 60) seen60 = true;
  }
  EXPECT_TRUE(seen60);
  auto events = listener_.events();
  ASSERT_EQ(events.size(), 1u) << "EC_PAUSED and EC_COMPLETE stay inside";
  EXPECT_EQ(events[0].first, EC_ERRORABORT);
  EXPECT_EQ(events[0].second, player_->graph(1)) << "the failing graph is the sender";

  // Stop releases both graphs, so that no file stays open.
  ASSERT_HRESULT_SUCCEEDED(player_->Stop());
  EXPECT_FALSE(player_->graph(0)->built());
  EXPECT_FALSE(player_->graph(1)->built());
  EXPECT_TRUE(DeleteFileA(second.c_str())) << "the shown segment's file is closed";
}

// A prepared segment that was never shown does not stay open after Stop.
TEST_F(PlayerTest, StopReleasesAPreparedSegmentToo) {
  const std::string shown = folder_.Copy("mpeg2.mpg", "~kivts0000.mpeg");
  const std::string prepared = folder_.Copy("mpeg2.mpg", "~kivts0001.mpeg");
  ASSERT_HRESULT_SUCCEEDED(player_->FlipTimeshift(shown, true));
  ASSERT_HRESULT_SUCCEEDED(player_->Pause());  // the shown one does not reach its end
  ASSERT_HRESULT_SUCCEEDED(player_->FlipTimeshift(prepared, true));
  EXPECT_TRUE(player_->graph(1)->built());
  EXPECT_EQ(player_->current(), 0);
  ASSERT_HRESULT_SUCCEEDED(player_->Stop());
  EXPECT_FALSE(player_->graph(1)->built());
  EXPECT_TRUE(DeleteFileA(prepared.c_str()));
  EXPECT_TRUE(DeleteFileA(shown.c_str()));
}

}  // namespace
