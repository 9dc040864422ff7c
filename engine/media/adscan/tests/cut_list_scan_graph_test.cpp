// The advertisement scan graph under Wine, over recordings of the test
// card's KIV ONE made by the system encoder: its block from 20.48 s to
// 35.48 s of every minute becomes the recording's ".cutl", a recording
// without a block deletes an older one, and the marks come from the
// detector's events (a reversed pair stored as end = start, negative frames
// kept signed), and the progress carries the recording's duration and the
// scan's position.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "cut_list_scan_graph.h"
#include "engine_listener.h"
#include "engine_state.h"
#include "kiv_one_recording.h"
#include "module_loader.h"
#include "outside_filters.h"

namespace {

constexpr LONG kEcComplete = 1;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class Listener : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG code, LONG, LONG, kiv::EngineObject*) override {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(code);
    return S_OK;
  }
  HRESULT OnMessage(LONG, const char*, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnProgress(LONG begin, LONG end, LONG position, kiv::EngineObject*) override {
    std::lock_guard<std::mutex> hold(lock_);
    progress_.push_back({begin, end, position});
    return S_OK;
  }
  struct Progress {
    LONG begin, end, position;
  };
  std::vector<Progress> progress() {
    std::lock_guard<std::mutex> hold(lock_);
    return progress_;
  }
  int Count(LONG code) {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (LONG c : events_) n += c == code;
    return n;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    events_.clear();
    progress_.clear();
  }
  bool WaitFor(LONG code, DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
      if (Count(code)) return true;
      Sleep(20);
    }
    return false;
  }

 private:
  std::mutex lock_;
  std::vector<LONG> events_;
  std::vector<Progress> progress_;
};

// Scratch files under the temporary folder, deleted at the end.
class Scratch {
 public:
  std::string Name(const std::string& leaf) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + "kiv_adscan_" + std::to_string(GetCurrentProcessId()) + "_" + leaf;
    files_.push_back(path);
    return path;
  }
  ~Scratch() {
    for (const std::string& f : files_) {
      const std::string stem = f.substr(0, f.rfind('.'));
      for (const char* ext : {"", ".cutl", ".adx", ".vdx"}) DeleteFileA((*ext ? stem + ext : f).c_str());
    }
  }

 private:
  std::vector<std::string> files_;
};

class CutListScanGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
    ASSERT_EQ(g_.CreateGraph(), S_OK);
    g_.SetListener(&listener_);
  }
  void TearDown() override {
    g_.SetListener(nullptr);
    g_.ShutDown();
    CoUninitialize();
  }

  Scratch scratch_;
  Listener listener_;
  kiv::CutListScanGraph g_;
};

TEST_F(CutListScanGraphTest, ScanWritesTheBreakAndANewScanStartsFromNothing) {
  std::string why;
  const std::string long_rec = scratch_.Name("break.mpeg");
  ASSERT_TRUE(kiv::test::RecordKivOne(40, long_rec, &why)) << why;
  const std::string long_cutl = long_rec.substr(0, long_rec.size() - 5) + ".cutl";

  ASSERT_TRUE(SUCCEEDED(g_.DoAdDetection(long_rec, nullptr, 1)));  // S_FALSE while the graph starts
  // The position moves through the recording while the scan runs.
  std::vector<LONG> positions;
  const DWORD start = GetTickCount();
  while (!listener_.Count(kEcComplete) && GetTickCount() - start < 60000) {
    positions.push_back(g_.GetPosition());
    Sleep(5);
  }
  ASSERT_TRUE(listener_.Count(kEcComplete)) << "the scan did not complete";
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](LONG p) { return p > 0 && p < 39000; }))
      << "a position between the start and the end";
  EXPECT_NEAR(g_.GetPosition(), 40000, 100) << "the last picture";
  // The reports open with the recording's duration and stay inside it; a tick
  // after the end reports the end.
  g_.OnTick();
  const auto reports = listener_.progress();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front().position, 0);
  EXPECT_NEAR(reports.front().end, 40000, 100) << "the duration";
  for (const auto& r : reports) {
    EXPECT_EQ(r.begin, 0);
    EXPECT_EQ(r.end, reports.front().end);
    EXPECT_GE(r.position, 0);
    EXPECT_LE(r.position, r.end);
  }
  EXPECT_NEAR(reports.back().position, reports.back().end, 100);
  EXPECT_EQ(listener_.Count(BC_EC_ADVERTISEMENT), 1);
  EXPECT_EQ(g_.GetCutsCount(), 1);
  EXPECT_EQ(g_.pass(), 1);
  long long first = -1, last = -1;
  const std::string text = ReadText(long_cutl);
  ASSERT_EQ(sscanf(text.c_str(), "%lld %lld", &first, &last), 2) << text;
  EXPECT_NEAR(first / 25.0, 20.48, 1.0) << text;
  EXPECT_NEAR((last + 1) / 25.0, 35.48, 1.0) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  // An invalid pass changes nothing: the last scan's marks stay.
  for (LONG pass : {0, 3, -1}) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(g_.DoAdDetection(long_rec, nullptr, pass), E_INVALIDARG);
    EXPECT_EQ(g_.GetCutsCount(), 1);
    EXPECT_EQ(g_.pass(), 1);
  }

  // A recording that ends before the break: nothing marked, and an older
  // cut list of it goes.
  const std::string short_rec = scratch_.Name("nobreak.mpg");
  ASSERT_TRUE(kiv::test::RecordKivOne(6, short_rec, &why)) << why;
  const std::string short_cutl = short_rec.substr(0, short_rec.size() - 4) + ".cutl";
  std::ofstream(short_cutl, std::ios::binary) << "1 2\r\n";
  ASSERT_TRUE(Exists(short_cutl));
  listener_.Clear();
  ASSERT_TRUE(SUCCEEDED(g_.DoAdDetection(short_rec, nullptr, 2)));
  EXPECT_EQ(g_.GetCutsCount(), 0);
  ASSERT_TRUE(listener_.WaitFor(kEcComplete, 60000)) << "the second scan did not complete";
  EXPECT_EQ(listener_.Count(BC_EC_ADVERTISEMENT), 0);
  EXPECT_EQ(g_.GetCutsCount(), 0);
  EXPECT_EQ(g_.pass(), 2);
  EXPECT_FALSE(Exists(short_cutl));
  // The first recording's list is its own and stays.
  EXPECT_EQ(ReadText(long_cutl), text);
}

TEST_F(CutListScanGraphTest, MarkEventsAreStoredAsTheDetectorSentThem) {
  // A file the scan refuses still names the cut list the events go to.
  const std::string avi = scratch_.Name("other.avi");
  std::ofstream(avi, std::ios::binary) << "RIFF";
  EXPECT_EQ(g_.DoAdDetection(avi, nullptr, 1), E_FAIL);
  EXPECT_TRUE(g_.state() & kiv::kPlayError);

  const struct {
    LONG first, second;
  } marks[] = {{100, 200}, {300, 250}, {-7, -3}, {-1, 40}};
  for (const auto& m : marks) g_.OnGraphEvent(BC_EC_ADVERTISEMENT, m.first, m.second);
  EXPECT_EQ(g_.GetCutsCount(), 4);
  g_.OnGraphEvent(kEcComplete, 0, 0);
  EXPECT_EQ(ReadText(avi.substr(0, avi.size() - 4) + ".cutl"), "100 200\r\n300 300\r\n-7 -3\r\n-1 40\r\n");
  EXPECT_EQ(listener_.Count(BC_EC_ADVERTISEMENT), 4);
  EXPECT_EQ(listener_.Count(kEcComplete), 1);
}

TEST_F(CutListScanGraphTest, OnlyDoAdDetectionStartsAScan) {
  const std::string rec = scratch_.Name("unused.mpeg");
  EXPECT_EQ(g_.OpenFileName(rec, 1), E_NOTIMPL);
  EXPECT_FALSE(g_.built());
  EXPECT_EQ(g_.GetFileName(), "");
  EXPECT_EQ(g_.SetBorderCheck(1, 40), S_OK);
  EXPECT_EQ(g_.border_check(), 1);
  EXPECT_EQ(g_.border_threshold(), 40);
  // A missing MPEG file fails to load; the error bit tells.
  EXPECT_TRUE(FAILED(g_.DoAdDetection(rec, nullptr, 1)));
  EXPECT_TRUE(g_.state() & kiv::kPlayError);
  EXPECT_EQ(g_.GetCutsCount(), 0);
}

}  // namespace
