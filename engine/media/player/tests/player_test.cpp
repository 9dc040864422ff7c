// The player unit as a client uses it: the engine from the registered
// Kivcore.dll, CreateUnit(ukPlayer), ffmpeg-made streams played through the
// maker's filters into the system's renderers (the prefix has a silent sound
// device).
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivcore.h"
#include "module_loader.h"
#include "test_filters.h"
#include "com_testing.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace {

using kiv::test::Bstr;
using kiv::test::Narrow;

constexpr LONG kEcComplete = 1;

// Puts the stream folder on drive Z: and turns its slashes round: a folder "/a/b" and the name
// "x.mpg" give "Z:\a\b\x.mpg".
std::string StreamFile(const char* name) {
  std::string s = "Z:";
  for (const char* c = KIV_STREAM_FOLDER; *c; ++c) s += *c == '/' ? '\\' : *c;
  return s + "\\" + name;
}

// Records every event as a line of text.
class Sink : public kiv::test::UnitEventSink, public kiv::test::EventLines {
 public:
  // The count is only a number to look at. The sink is a member of the fixture and dies with it,
  // so reaching zero must not delete it.
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP OnStateChange(LONG s) override { return Add("state " + std::to_string(s)); }
  // The end value stays out of the line because it is compared with a tolerance: (0, 2000, 0)
  // records "begin 0 0" and leaves 2000 in end. It is stored before the line is added, so whoever
  // finds the line can read it.
  STDMETHODIMP OnProgressBegin(LONG b, LONG e, LONG p) override {
    end = e;
    return Add("begin " + std::to_string(b) + " " + std::to_string(p));
  }
  STDMETHODIMP OnProgress(LONG p) override { return Add("progress " + std::to_string(p)); }
  STDMETHODIMP OnProgressEnd() override { return Add("end"); }
  STDMETHODIMP OnError(LONG hr, BSTR m) override { return Add("error " + std::to_string(hr) + " " + Narrow(m)); }
  STDMETHODIMP OnInfo(BSTR m) override { return Add("info " + Narrow(m)); }
  STDMETHODIMP OnWarning(BSTR m) override { return Add("warning " + Narrow(m)); }
  // Only the event code is kept; its two parameters are dropped, so code 1 becomes "ds 1".
  STDMETHODIMP OnDsMeidaEvent(LONG code, LONG, LONG) override { return Add("ds " + std::to_string(code)); }

  ULONG refs = 0;
  LONG end = 0;
};

// Gives each test a new engine and one player, held by two references: unit_ from CreateUnit and
// player_ from QueryInterface. Events are recorded only after a test calls Connect.
class PlayerTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine_)),
              S_OK);
    ASSERT_EQ(engine_->put_HostAppPath(Bstr((ProgramFolder() + "Kiv.exe").c_str())), S_OK);
    IUnit* unit = nullptr;
    ASSERT_EQ(engine_->CreateUnit(ukPlayer, &unit), S_OK);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->QueryInterface(IID_IPlayer, reinterpret_cast<void**>(&player_)), S_OK);
    unit_ = unit;
  }
  // The connections go first, while the player is still alive, so that it holds no link to sink_
  // when the fixture is destroyed. The null checks matter because a failed ASSERT in SetUp leaves
  // the later pointers unset and TearDown still runs.
  void TearDown() override {
    for (auto& c : connections_) {
      c.first->Unadvise(c.second);
      c.first->Release();
    }
    if (player_) player_->Release();
    if (unit_) unit_->Release();
    if (engine_) engine_->Release();
    ComTest::TearDown();
  }
  // Attaches sink_ to the connection point for iid. An ASSERT that fails here leaves only this
  // helper; the calling test goes on. The connection point is not released at the end, because
  // TearDown needs it together with the cookie for Unadvise.
  void Connect(REFIID iid) {
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(player_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    IConnectionPoint* cp = nullptr;
    ASSERT_EQ(cpc->FindConnectionPoint(iid, &cp), S_OK);
    cpc->Release();
    DWORD cookie = 0;
    // The same pointer is passed whichever iid is asked for. Under the COM rules for Advise, the
    // connection point itself queries the sink for the interface it serves.
    ASSERT_EQ(cp->Advise(static_cast<_ICommonEvents*>(&sink_), &cookie), S_OK);
    connections_.push_back({cp, cookie});
  }
  LONG State() {
    // Starts at -1 so that a getter which writes nothing cannot pass for state 0. The check is an
    // EXPECT because ASSERT macros cannot be used in a function that returns a value.
    DsStateType s = static_cast<DsStateType>(-1);
    EXPECT_EQ(player_->get_StateDs(&s), S_OK);
    return s;
  }

  IKivComEngine* engine_ = nullptr;
  IUnit* unit_ = nullptr;
  IPlayer* player_ = nullptr;
  Sink sink_;
  std::vector<std::pair<IConnectionPoint*, DWORD>> connections_;
};

TEST_F(PlayerTest, AnswersItsInterfacesButNotTheBasePart) {
  struct Case {
    const IID* iid;
    const char* label;
    HRESULT expected;
  } cases[] = {
      {&IID_IUnknown, "IUnknown", S_OK},   {&IID_IPlayer, "IPlayer", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK}, {&IID_IUnit, "IUnit", S_OK},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", S_OK},
      {&IID_IUnitDs, "IUnitDs", E_NOINTERFACE}, {&IID_IRecorder, "IRecorder", E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    // The pointer starts as a non-null marker, so finding nullptr after a refusal proves that
    // QueryInterface cleared it.
    IUnknown* p = kiv::test::Sentinel<IUnknown*>();
    EXPECT_EQ(player_->QueryInterface(*c.iid, reinterpret_cast<void**>(&p)), c.expected) << c.label;
    if (c.expected == S_OK)
      p->Release();
    else
      EXPECT_EQ(p, nullptr) << c.label;
  }
  // The two points, _ICommonEvents first.
  IConnectionPointContainer* cpc = nullptr;
  ASSERT_EQ(player_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(cpc->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* cp[3] = {};
  ULONG got = 0;
  // Asks for one more than expected: S_FALSE with got at 2 shows that there is no third point.
  EXPECT_EQ(points->Next(3, cp, &got), S_FALSE);
  ASSERT_EQ(got, 2u);
  IID iid;
  cp[0]->GetConnectionInterface(&iid);
  EXPECT_TRUE(IsEqualIID(iid, IID__ICommonEvents));
  cp[1]->GetConnectionInterface(&iid);
  EXPECT_TRUE(IsEqualIID(iid, IID__IDsEvents));
  for (ULONG i = 0; i < got; ++i) cp[i]->Release();
  points->Release();
  cpc->Release();
}

TEST_F(PlayerTest, UnitMembersOfAFreshPlayer) {
  BSTR caption = nullptr;
  ASSERT_EQ(unit_->get_Caption(&caption), S_OK);
  EXPECT_EQ(Narrow(caption), "KIV Player");
  SysFreeString(caption);
  // The player has no settings: saving writes no file below the root.
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  // The process id in the folder name keeps test runs that overlap from sharing a folder.
  std::string root = std::string(tmp) + "kiv_player_cfg_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(root.c_str(), nullptr);
  // The root is moved to the new, empty folder before SaveSettings, so a settings file written
  // there would show up in the count below.
  ASSERT_EQ(engine_->SetConfigRoot(Bstr(root.c_str())), S_OK);
  EXPECT_EQ(unit_->SaveSettings(), S_OK);
  EXPECT_EQ(unit_->LoadSettings(), S_OK);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((root + "\\*").c_str(), &found);
  int entries = 0;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = found.cFileName;
      // Windows lists "." and ".." even in an empty folder, so they must not count as entries.
      if (n != "." && n != "..") ++entries;
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  EXPECT_EQ(entries, 0) << "no settings file";
  RemoveDirectoryA(root.c_str());
  EXPECT_EQ(player_->Stop(), S_OK) << "a player that never opened a file";
  EXPECT_EQ(State(), 0);
  LONG hwnd = 7;
  EXPECT_EQ(player_->get_ParentHwnd(&hwnd), E_NOTIMPL);
  EXPECT_EQ(player_->get_ParentHwnd(nullptr), E_POINTER);
  double rate = 0;
  EXPECT_EQ(player_->get_PlaybackRate(&rate), S_OK);
  EXPECT_DOUBLE_EQ(rate, 1.0);
  LONG value = -1;
  EXPECT_EQ(player_->get_BreakAudio(&value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(player_->put_PreviewDeinterlace(1), S_OK);
  EXPECT_EQ(player_->get_PreviewDeinterlace(&value), S_OK);
  EXPECT_EQ(value, 1);
}

TEST_F(PlayerTest, GettersRefuseNullPointers) {
  EXPECT_EQ(unit_->get_Caption(nullptr), E_POINTER);
  EXPECT_EQ(player_->get_StateDs(nullptr), E_POINTER);
  EXPECT_EQ(player_->get_VideoWindowVisible(nullptr), E_POINTER);
  EXPECT_EQ(player_->get_Position(nullptr), E_POINTER);
  EXPECT_EQ(player_->get_PlaybackRate(nullptr), E_POINTER);
  EXPECT_EQ(player_->get_BreakAudio(nullptr), E_POINTER);
  EXPECT_EQ(player_->get_PreviewDeinterlace(nullptr), E_POINTER);
  // The fixture's player has a graph, so the call gets as far as the IID check and returns before
  // the second null is used.
  EXPECT_EQ(player_->QueryGraphInterface(nullptr, nullptr), E_POINTER);
}

// The steps build on one another: open, play, pause, seek, step, continue, run to the end, close.
// Moving one changes the state or position that the later checks expect.
TEST_F(PlayerTest, PlaysAFileWithEventsToTheClient) {
  Connect(IID__ICommonEvents);
  Connect(IID__IDsEvents);
  ASSERT_TRUE(SUCCEEDED(player_->OpenFileName(Bstr(StreamFile("mpeg1.mpg").c_str()))));
  EXPECT_EQ(State(), dsStatePlay);
  EXPECT_TRUE(sink_.Has("begin 0 0")) << "playback opens the progress";
  EXPECT_NEAR(sink_.end, 2000, 100) << "the progress ends at the duration";

  IMediaControl* control = nullptr;
  // QueryGraphInterface takes a pointer to a non-const GUID, so the IID constant is copied into a
  // local variable, which is reused for the next query.
  GUID iid = IID_IMediaControl;
  EXPECT_EQ(player_->QueryGraphInterface(&iid, reinterpret_cast<void**>(&control)), S_OK);
  if (control) control->Release();
  // The sound goes to the system's audio renderer.
  IGraphBuilder* graph = nullptr;
  iid = IID_IGraphBuilder;
  ASSERT_EQ(player_->QueryGraphInterface(&iid, reinterpret_cast<void**>(&graph)), S_OK);
  IBaseFilter* renderer = nullptr;
  EXPECT_EQ(graph->FindFilterByName(L"Audio Renderer", &renderer), S_OK);
  // Starting from CLSID_NULL, a missing renderer makes the comparison below fail instead of
  // comparing an unset value.
  CLSID clsid = CLSID_NULL;
  if (renderer) {
    renderer->GetClassID(&clsid);
    renderer->Release();
  }
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_DSoundRender));
  graph->Release();
  LONG width = 0, height = 0;
  EXPECT_EQ(player_->GetTrueWindowSize(&width, &height), S_OK);
  EXPECT_EQ(width, 176);
  EXPECT_EQ(height, 144);

  // Ticks come from the graph's event thread, so the test has to wait for one instead of looking
  // for it at once.
  EXPECT_TRUE(sink_.WaitFor("progress", 3000)) << "about once a second while it plays";

  EXPECT_TRUE(SUCCEEDED(player_->Pause()));
  // Pausing adds a bit and keeps the play bit; Continue below takes the state back to dsStatePlay
  // alone.
  EXPECT_EQ(State(), dsStatePlay | dsStatePause);
  // Emptied here so that "progress 1000" can only come from after the pause. Has does not wait as
  // WaitFor does, so the report is expected by the time put_Position returns.
  sink_.Clear();
  EXPECT_EQ(player_->put_Position(1000), S_OK);
  EXPECT_TRUE(sink_.Has("progress 1000"));
  LONG pos = 0;
  EXPECT_EQ(player_->get_Position(&pos), S_OK);
  EXPECT_NEAR(pos, 1000, 40);
  EXPECT_TRUE(SUCCEEDED(player_->StepNextFrame()));
  EXPECT_EQ(player_->get_Position(&pos), S_OK);
  // One frame is taken as about 40 position units, so a step from 1000 should land near 1040.
  EXPECT_NEAR(pos, 1040, 40);
  EXPECT_TRUE(SUCCEEDED(player_->StepPreviousFrame()));
  EXPECT_TRUE(SUCCEEDED(player_->Continue()));
  EXPECT_EQ(State(), dsStatePlay);

  // The seek to 1000 in a stream of about 2000 leaves roughly half of it to play before this event
  // is due.
  EXPECT_TRUE(sink_.WaitFor("ds 1", 5000)) << "EC_COMPLETE at the end of the file";
  EXPECT_EQ(State(), dsStatePlay) << "the player does not stop itself";
  sink_.Clear();
  EXPECT_EQ(player_->Close(), S_OK);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(sink_.Has("end")) << "the stop closes the progress";
}

// Follows one flag through three calls: rate 0.0 leaves the audio cut at 0, rate 2.0 sets it to 1,
// and put_BreakAudio(0) clears it while the file keeps playing.
TEST_F(PlayerTest, RateAndBreakAudio) {
  ASSERT_TRUE(SUCCEEDED(player_->OpenFileName(Bstr(StreamFile("mpeg1.mpg").c_str()))));
  LONG cut = -1;
  EXPECT_EQ(player_->put_PlaybackRate(0.0), S_OK);
  EXPECT_EQ(player_->get_BreakAudio(&cut), S_OK);
  EXPECT_EQ(cut, 0);
  EXPECT_EQ(player_->put_PlaybackRate(2.0), S_OK);
  EXPECT_EQ(player_->get_BreakAudio(&cut), S_OK);
  EXPECT_EQ(cut, 1);
  // Rendering the audio again: the graph manager makes a new system audio
  // renderer.
  EXPECT_EQ(player_->put_BreakAudio(0), S_OK);
  EXPECT_EQ(player_->get_BreakAudio(&cut), S_OK);
  EXPECT_EQ(cut, 0);
  EXPECT_EQ(State(), dsStatePlay) << "the graph plays on";
}

TEST_F(PlayerTest, FileThatCannotBePlayedSetsTheErrorBit) {
  Connect(IID__ICommonEvents);
  HRESULT hr = player_->OpenFileName(Bstr("Z:\\no\\such\\recording.mpg"));
  EXPECT_TRUE(FAILED(hr));
  // The error bit stands alone, without dsStatePlay, and stays until Stop resets the state to 0.
  EXPECT_EQ(State(), dsStateError);
  EXPECT_EQ(player_->Stop(), S_OK);
  EXPECT_EQ(State(), 0);
}

TEST_F(PlayerTest, DispatchReachesTheMembers) {
  IDispatch* disp = nullptr;
  ASSERT_EQ(player_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  OLECHAR* name = const_cast<OLECHAR*>(L"StateDs");
  DISPID id = 0;
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  // Pins the number as well as the name, because automation clients may bind to a DISPID early and
  // call Invoke without looking it up.
  EXPECT_EQ(id, 0x69);
  DISPPARAMS none = {};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  // No file was opened, so the state read by late binding is 0, the same as State() gives for a
  // fresh player.
  EXPECT_EQ(result.lVal, 0);
  VariantClear(&result);
  disp->Release();
}

}  // namespace
