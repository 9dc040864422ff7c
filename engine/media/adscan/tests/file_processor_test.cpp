// DsFileProcessor through the registered engine (Kivcore.dll), as a client
// uses it: its interfaces, argument checks, and a scan of a KIV ONE
// recording with a cut list handed to the detector.
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <vector>
#include <sstream>
#include <string>

#include "kiv_one_recording.h"
#include "kivcore.h"
#include "module_loader.h"
#include "com_testing.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace {

using kiv::test::Bstr;

// Only builds the name and creates no file; the process id keeps test processes running side by
// side apart.
std::string TempName(const std::string& leaf) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + "kiv_dsfp_" + std::to_string(GetCurrentProcessId()) + "_" + leaf;
}

// Keeps the progress events a client sees.
class ProgressSink : public kiv::test::CommonEventSink {
 public:
  STDMETHODIMP OnProgressBegin(LONG begin, LONG end, LONG position) override {
    std::lock_guard<std::mutex> hold(lock_);
    begins_.push_back({begin, end, position});
    return S_OK;
  }
  STDMETHODIMP OnProgress(LONG position) override {
    std::lock_guard<std::mutex> hold(lock_);
    positions_.push_back(position);
    return S_OK;
  }

  struct Begin {
    LONG begin, end, position;
  };
  // Returns a copy made under the lock, so the test can walk it while events still arrive on
  // another thread.
  std::vector<Begin> begins() {
    std::lock_guard<std::mutex> hold(lock_);
    return begins_;
  }
  std::vector<LONG> positions() {
    std::lock_guard<std::mutex> hold(lock_);
    return positions_;
  }

 private:
  std::mutex lock_;
  std::vector<Begin> begins_;
  std::vector<LONG> positions_;
};

// Gives each test a fresh engine and file processor, both made through COM. The host path is set
// on the engine before the processor is created. Both pointers start null, so TearDown also works
// when an assertion ends SetUp halfway.
class FileProcessorTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine_)),
              S_OK);
    ASSERT_EQ(engine_->put_HostAppPath(Bstr((ProgramFolder() + "Kiv.exe").c_str())), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DsFileProcessor, nullptr, CLSCTX_INPROC_SERVER, IID_IDsFileProcessor,
                               reinterpret_cast<void**>(&fp_)),
              S_OK);
  }
  void TearDown() override {
    if (fp_) fp_->Release();
    if (engine_) engine_->Release();
    ComTest::TearDown();
  }

  IKivComEngine* engine_ = nullptr;
  IDsFileProcessor* fp_ = nullptr;
};

TEST_F(FileProcessorTest, InterfacesAndArgumentChecks) {
  // IPlayer and IUnit must be refused: the object's interface table lists only its own interface,
  // IDispatch and the connection point container.
  kiv::test::ExpectInterfaces(fp_, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IDsFileProcessor, "IDsFileProcessor", S_OK},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", S_OK},
      {&IID_IPlayer, "IPlayer", E_NOINTERFACE},
      {&IID_IUnit, "IUnit", E_NOINTERFACE},
  });
  EXPECT_EQ(fp_->get_CutsCount(nullptr), E_POINTER);
  // Starts at -1 so that the 0 below proves the call wrote the value.
  LONG count = -1;
  EXPECT_EQ(fp_->get_CutsCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  const Bstr name(TempName("none.mpeg").c_str());
  // The file does not exist, yet the answer is E_INVALIDARG and not a load failure: the pass is
  // checked before the graph is built.
  for (LONG pass : {0, 3}) EXPECT_EQ(fp_->DoAdDetection(name, nullptr, pass), E_INVALIDARG) << pass;
  // Here the pass is valid, so the refusal comes from building the graph, which takes only MPEG
  // names.
  EXPECT_EQ(fp_->DoAdDetection(Bstr(TempName("film.avi").c_str()), nullptr, 1), E_FAIL);
  // Any nonzero check value is accepted; 5 reaches the graph as 1.
  EXPECT_EQ(fp_->SetBorderCheck(5, 40), S_OK);
}

TEST_F(FileProcessorTest, ScansARecordingWithACutListGiven) {
  // Dropping the five characters of ".mpeg" leaves the stem that the cut list's name is built on.
  const std::string rec = TempName("break.mpeg"), stem = rec.substr(0, rec.size() - 5);
  std::string why;
  // 40 seconds hold the whole block, 20.48 s to 35.48 s, with some programme after it.
  ASSERT_TRUE(kiv::test::RecordKivOne(40, rec, &why)) << why;
  ICutList* list = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CutList, nullptr, CLSCTX_INPROC_SERVER, IID_ICutList,
                             reinterpret_cast<void**>(&list)),
            S_OK);
  IConnectionPointContainer* points = nullptr;
  ASSERT_EQ(fp_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)), S_OK);
  IConnectionPoint* common = nullptr;
  ASSERT_EQ(points->FindConnectionPoint(IID__ICommonEvents, &common), S_OK);
  points->Release();
  ProgressSink progress;
  DWORD cookie = 0;
  ASSERT_EQ(common->Advise(&progress, &cookie), S_OK);
  EXPECT_EQ(fp_->SetBorderCheck(1, 30), S_OK);
  // SUCCEEDED rather than S_OK, because running a graph may answer S_FALSE while it is still
  // starting.
  EXPECT_TRUE(SUCCEEDED(fp_->DoAdDetection(Bstr(rec.c_str()), list, 1)));
  LONG count = 0;
  const DWORD start = GetTickCount();
  // The cut list is written when the scan ends, so its appearance serves as the finish signal.
  // After 60 seconds without it the loop gives up, and the read below fails the test. The unsigned
  // tick difference stays right when the counter wraps.
  while (GetTickCount() - start < 60000 && GetFileAttributesA((stem + ".cutl").c_str()) == INVALID_FILE_ATTRIBUTES)
    Sleep(50);
  EXPECT_EQ(fp_->get_CutsCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  std::ifstream in(stem + ".cutl", std::ios::binary);
  long long first = -1, last = -1;
  ASSERT_TRUE(in >> first >> last) << "no cut list written";
  // At 25 frames a second the block starts at frame 512 (20.48 s). The last frame is inclusive,
  // hence the + 1: 886 + 1 = 887 frames are 35.48 s. One second of tolerance is 25 frames.
  EXPECT_NEAR(first / 25.0, 20.48, 1.0);
  EXPECT_NEAR((last + 1) / 25.0, 35.48, 1.0);
  // Windows refuses to delete a file that this stream still holds open, and the cut list is
  // deleted below.
  in.close();
  // The scan opens its progress with the recording's duration; positions
  // reported while it runs lie inside the recording.
  const auto begins = progress.begins();
  ASSERT_FALSE(begins.empty());
  EXPECT_EQ(begins.front().begin, 0);
  // Progress is in milliseconds; the tolerance of 100 is two and a half frames of 40 ms.
  EXPECT_NEAR(begins.front().end, 40000, 100);
  EXPECT_EQ(begins.front().position, 0);
  for (LONG p : progress.positions()) {
    EXPECT_GT(p, 0);
    EXPECT_LT(p, begins.front().end);
  }
  common->Unadvise(cookie);
  common->Release();
  // Releasing the object ends the scan.
  fp_->Release();
  // Null keeps TearDown from releasing the object a second time.
  fp_ = nullptr;
  list->Release();
  for (const char* ext : {".mpeg", ".cutl", ".adx", ".vdx"}) DeleteFileA((stem + ext).c_str());
}

}  // namespace
