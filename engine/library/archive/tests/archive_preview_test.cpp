// The archive's preview as a client uses it: a recording of a shelf played
// in a window of the test, its reports arriving as events of the
// FilmArchive object. The test prefix has no sound device, so the process
// registers a recording sink as the system's audio renderer class.
#include <windows.h>
#include <ocidl.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_test_support.h"
#include "audio_sink_factory.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace {

using kiv::test::Bstr;
using kivtest::TempFolder;

constexpr LONG kEcComplete = 1;

std::string StreamFile(const std::string& name) {
  std::string s = "Z:";
  for (const char* c = KIV_ARCHIVE_STREAMS; *c; ++c) s += *c == '/' ? '\\' : *c;
  return s + "\\" + name;
}

// Keeps each event as a line: "begin", "progress <pos>", "end", "ds <code>".
class Sink : public kiv::test::UnitEventSink, public kiv::test::EventLines {
 public:
  STDMETHODIMP OnStateChange(LONG s) override { return Add("state " + std::to_string(s)); }
  STDMETHODIMP OnProgressBegin(LONG, LONG, LONG) override { return Add("begin"); }
  STDMETHODIMP OnProgress(LONG p) override { return Add("progress " + std::to_string(p)); }
  STDMETHODIMP OnProgressEnd() override { return Add("end"); }
  STDMETHODIMP OnError(LONG hr, BSTR) override { return Add("error " + std::to_string(hr)); }
  STDMETHODIMP OnInfo(BSTR) override { return Add("info"); }
  STDMETHODIMP OnWarning(BSTR) override { return Add("warning"); }
  STDMETHODIMP OnDsMeidaEvent(LONG code, LONG, LONG) override { return Add("ds " + std::to_string(code)); }
};

class PreviewTest : public kiv::test::ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    ASSERT_EQ(CoRegisterClassObject(CLSID_DSoundRender, &factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    ASSERT_EQ(engine_->put_HostAppPath(Bstr((kivtest::ProgramFolder() + "Kiv.exe").c_str())), S_OK);
    for (REFIID iid : {IID__ICommonEvents, IID__IDsEvents}) {
      IConnectionPointContainer* cpc = nullptr;
      ASSERT_EQ(archive_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
      IConnectionPoint* cp = nullptr;
      ASSERT_EQ(cpc->FindConnectionPoint(iid, &cp), S_OK);
      cpc->Release();
      DWORD c = 0;
      ASSERT_EQ(cp->Advise(static_cast<_ICommonEvents*>(&sink_), &c), S_OK);
      points_.push_back({cp, c});
    }
    window_ = CreateWindowExA(0, "STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (archive_) archive_->StopPreview();
    for (auto& p : points_) {
      p.first->Unadvise(p.second);
      p.first->Release();
    }
    if (window_) DestroyWindow(window_);
    CoRevokeClassObject(cookie_);
    ArchiveTest::TearDown();
  }
  // The first film box of the capture shelf.
  IFilmBox* FirstBox() {
    IArchiveShelf* shelf = Shelf(0);
    if (!shelf) return nullptr;
    shelf->Refresh();
    IFilmBox* box = nullptr;
    EXPECT_EQ(shelf->get_FilmBox(0, &box), S_OK);
    shelf->Release();
    return box;
  }

  kiv::test::AudioSinkFactory factory_;
  DWORD cookie_ = 0;
  Sink sink_;
  std::vector<std::pair<IConnectionPoint*, DWORD>> points_;
  HWND window_ = nullptr;
};

TEST_F(PreviewTest, PlaysInTheWindowWithItsReportsAsEvents) {
  TempFolder root;
  UseRoot(root);
  ASSERT_EQ(archive_->Refresh(), S_OK);
  ASSERT_TRUE(CopyFileA(StreamFile("still.mpg").c_str(), root.Join("Captured video\\still.mpg").c_str(), FALSE));
  IFilmBox* box = FirstBox();
  ASSERT_NE(box, nullptr);

  // Before anything was played the controls act on an empty graph.
  LONG pos = -1;
  EXPECT_EQ(archive_->get_PlaybackPosition(&pos), S_OK);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(archive_->StopPreview(), S_OK);

  ASSERT_EQ(archive_->put_PreviewParentHwnd(static_cast<LONG>(reinterpret_cast<LONG_PTR>(window_))), S_OK);
  LONG w = 0, h = 0;
  ASSERT_EQ(archive_->Preview(box, &w, &h), S_OK);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(h, 288);
  EXPECT_TRUE(sink_.WaitFor("begin", 3000));
  EXPECT_TRUE(sink_.WaitFor("progress", 3000)) << "ticks while it plays";

  EXPECT_EQ(archive_->put_PreviewMute(1), S_OK);
  LONG mute = 0;
  EXPECT_EQ(archive_->get_PreviewMute(&mute), S_OK);
  EXPECT_EQ(mute, 1);
  EXPECT_EQ(archive_->put_PlaybackPosition(1500), S_OK);
  EXPECT_EQ(archive_->get_PlaybackPosition(&pos), S_OK);
  EXPECT_GE(pos, 1400);
  EXPECT_TRUE(sink_.WaitFor("ds " + std::to_string(kEcComplete), 5000)) << "EC_COMPLETE at the end";

  EXPECT_EQ(archive_->StopPreview(), S_OK);

  // Standing on the first picture; a recording that went away fails.
  EXPECT_EQ(archive_->PreviewStatic(box, &w, &h), S_OK);
  EXPECT_EQ(archive_->StopPreview(), S_OK);
  ASSERT_TRUE(DeleteFileA(root.Join("Captured video\\still.mpg").c_str()));
  EXPECT_TRUE(FAILED(archive_->PreviewStatic(box, &w, &h)));
  EXPECT_TRUE(FAILED(archive_->Preview(box, &w, &h)));
  box->Release();
}

}  // namespace
