// The recorder unit as a client uses it: the engine from the registered
// Kivcore.dll by ProgID, CreateUnit(ukRecorder), the test card and its sound
// from the engine's device lists. Recordings are listed for the host's decode
// check (check_recordings.sh), which runs ffprobe over them afterwards.
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dshow.h>
#include <ks.h>
#include <ksmedia.h>
#include <uuids.h>

#include "devices/broadcast/marker.h"
#include "devices/card/card_guids.h"
#include "engine/library/cutlist/cut_range_list.h"
#include "kivcore.h"
#include "module_loader.h"
#include "com_testing.h"

namespace {

using kiv::test::Bstr;
using kiv::test::Narrow;

constexpr char kArchiveEvent[] = "BcKivFaChangedEvent";

std::string TestOut() {
  const char* d = getenv("KIV_TEST_OUT");
  return d ? d : "/tmp";
}

// A fresh Windows folder below KIV_TEST_OUT.
std::string OutFolder(const std::string& name) {
  std::string w = "Z:" + TestOut() + "/" + name;
  for (char& c : w)
    if (c == '/') c = '\\';
  CreateDirectoryA(("Z:" + TestOut()).c_str(), nullptr);
  CreateDirectoryA(w.c_str(), nullptr);
  return w;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void ListRecording(const std::string& windows_path, const char* seconds) {
  std::string u = windows_path.substr(2);
  for (char& c : u)
    if (c == '\\') c = '/';
  FILE* list = fopen((TestOut() + "/recordings.txt").c_str(), "ab");
  if (!list) return;
  fprintf(list, "%s 352 288 25/1 %s\n", u.c_str(), seconds);
  fclose(list);
}

// Lets the video window's messages through while waiting.
void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }
}

constexpr ULONG kKivOneHz = 175250000;
constexpr ULONG kKivTwoHz = 203250000;

template <class T>
void Drop(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Tunes the recorder's card through its graph (the unit has no channel
// objects yet): the tuner on the frequency, its sound routed to the card's
// audio output.
HRESULT Tune(IRecorder* recorder, ULONG hz) {
  IGraphBuilder* gb = nullptr;
  GUID iid = IID_IGraphBuilder;
  HRESULT hr = recorder->QueryGraphInterface(&iid, reinterpret_cast<void**>(&gb));
  if (FAILED(hr)) return hr;
  ICaptureGraphBuilder2* builder = nullptr;
  IBaseFilter* capture = nullptr;
  IAMTVTuner* tuner = nullptr;
  IAMCrossbar* crossbar = nullptr;
  IKsPropertySet* props = nullptr;
  hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                        reinterpret_cast<void**>(&builder));
  if (SUCCEEDED(hr)) hr = builder->SetFiltergraph(gb);
  if (SUCCEEDED(hr)) {
    // The capture filter is the one with the analog video decoder.
    IEnumFilters* filters = nullptr;
    gb->EnumFilters(&filters);
    IBaseFilter* f = nullptr;
    while (!capture && filters && filters->Next(1, &f, nullptr) == S_OK) {
      IAMAnalogVideoDecoder* d = nullptr;
      if (SUCCEEDED(f->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&d)))) {
        d->Release();
        capture = f;
      } else {
        f->Release();
      }
    }
    Drop(filters);
    if (!capture) hr = E_FAIL;
  }
  if (SUCCEEDED(hr))
    hr = builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture, IID_IAMTVTuner, reinterpret_cast<void**>(&tuner));
  if (SUCCEEDED(hr))
    hr = builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture, IID_IAMCrossbar,
                                reinterpret_cast<void**>(&crossbar));
  if (SUCCEEDED(hr)) hr = tuner->put_InputType(0, TunerInputAntenna);
  if (SUCCEEDED(hr)) hr = tuner->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&props));
  if (SUCCEEDED(hr)) {
    KSPROPERTY_TUNER_FREQUENCY_S f{};
    f.Property.Set = PROPSETID_TUNER;
    f.Property.Id = KSPROPERTY_TUNER_FREQUENCY;
    f.Property.Flags = KSPROPERTY_TYPE_SET;
    f.Frequency = hz;
    f.Country = 49;
    hr = props->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, reinterpret_cast<BYTE*>(&f) + sizeof(KSPROPERTY),
                    sizeof f - sizeof(KSPROPERTY), &f, sizeof f);
  }
  if (SUCCEEDED(hr)) hr = crossbar->Route(1, 3);
  Drop(props);
  Drop(crossbar);
  Drop(tuner);
  Drop(capture);
  Drop(builder);
  Drop(gb);
  return hr;
}

// Records every event as a line of text.
class Sink : public _ICommonEvents, public _IDsEvents {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID__ICommonEvents))
      *ppv = static_cast<_ICommonEvents*>(this);
    else if (IsEqualIID(riid, IID__IDsEvents))
      *ppv = static_cast<_IDsEvents*>(this);
    else
      return *ppv = nullptr, E_NOINTERFACE;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnStateChange(LONG s) override { return Add("state " + std::to_string(s)); }
  STDMETHODIMP OnProgressBegin(LONG b, LONG e, LONG p) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      begins_.push_back({b, e, p});
    }
    return Add("begin");
  }
  STDMETHODIMP OnProgress(LONG) override { return Add("progress"); }
  STDMETHODIMP OnProgressEnd() override { return Add("end"); }
  STDMETHODIMP OnError(LONG hr, BSTR m) override { return Add("error " + std::to_string(hr) + " " + Narrow(m)); }
  STDMETHODIMP OnInfo(BSTR m) override { return Add("info " + Narrow(m)); }
  STDMETHODIMP OnWarning(BSTR m) override { return Add("warning " + Narrow(m)); }
  STDMETHODIMP OnDsMeidaEvent(LONG code, LONG, LONG) override { return Add("ds " + std::to_string(code)); }

  bool Has(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const std::string& l : lines_)
      if (l == line) return true;
    return false;
  }
  bool WaitFor(const std::string& line, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!Has(line)) {
      if (GetTickCount() - start > ms) return false;
      Pump(20);
    }
    return true;
  }
  // line, at some point after first.
  bool HasAfter(const std::string& first, const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    bool seen = false;
    for (const std::string& l : lines_) {
      if (seen && l == line) return true;
      if (l == first) seen = true;
    }
    return false;
  }
  bool WaitForAfter(const std::string& first, const std::string& line, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!HasAfter(first, line)) {
      if (GetTickCount() - start > ms) return false;
      Pump(20);
    }
    return true;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
    begins_.clear();
  }
  struct Begin {
    LONG begin, end, pos;
  };
  // OnProgressBegin's values, in order.
  std::vector<Begin> begins() {
    std::lock_guard<std::mutex> hold(lock_);
    return begins_;
  }
  // Lines that start with prefix.
  int Count(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    for (const std::string& l : lines_) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  std::string Log() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string all;
    for (const std::string& l : lines_) all += l + "\n";
    return all;
  }

 private:
  HRESULT Add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(line);
    return S_OK;
  }
  std::mutex lock_;
  std::vector<std::string> lines_;
  std::vector<Begin> begins_;
};

// An IDevice of the client's own whose Handle names no device record.
class ForeignDevice : public IDevice {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override { return *ppv = nullptr, E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Caption(BSTR* p) override { return *p = SysAllocString(L"mine"), S_OK; }
  STDMETHODIMP get_Handle(LONG* p) override {
    *p = static_cast<LONG>(reinterpret_cast<uintptr_t>(&garbage_));
    return S_OK;
  }

 private:
  char garbage_[64] = {};
};

class RecorderTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Kivcore.KivComEngine.1", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine_)),
              S_OK);
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = OutFolder(name);
    config_ = OutFolder(name + "/config");
    ASSERT_EQ(engine_->SetConfigRoot(Bstr(config_.c_str())), S_OK);
    // The maker's filters load from their module files beside the host.
    ASSERT_EQ(engine_->put_HostAppPath(Bstr((ProgramFolder() + "Kiv.exe").c_str())), S_OK);
    window_ = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(NewRecorder());
  }
  void TearDown() override {
    DropRecorder();
    if (engine_) engine_->Release();
    if (window_) DestroyWindow(window_);
    ComTest::TearDown();
  }
  void NewRecorder() {
    IUnit* unit = nullptr;
    ASSERT_EQ(engine_->CreateUnit(ukRecorder, &unit), S_OK);
    ASSERT_NE(unit, nullptr);
    unit_ = unit;
    ASSERT_EQ(unit->QueryInterface(IID_IRecorder, reinterpret_cast<void**>(&recorder_)), S_OK);
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(recorder_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    for (const IID* iid : {&IID__ICommonEvents, &IID__IDsEvents}) {
      IConnectionPoint* cp = nullptr;
      ASSERT_EQ(cpc->FindConnectionPoint(*iid, &cp), S_OK);
      DWORD cookie = 0;
      ASSERT_EQ(cp->Advise(static_cast<_ICommonEvents*>(&sink_), &cookie), S_OK);
      connections_.push_back({cp, cookie});
    }
    cpc->Release();
  }
  void DropRecorder() {
    for (auto& c : connections_) {
      c.first->Unadvise(c.second);
      c.first->Release();
    }
    connections_.clear();
    if (recorder_) recorder_->Release();
    recorder_ = nullptr;
    if (unit_) unit_->Release();
    unit_ = nullptr;
  }
  // LoadSettings, the window, the card and then its sound.
  void Prepare() {
    ASSERT_EQ(unit_->LoadSettings(), S_OK);
    ASSERT_EQ(recorder_->put_ParentHwnd(static_cast<LONG>(reinterpret_cast<LONG_PTR>(window_))), S_OK);
    IDevices* cards = nullptr;
    ASSERT_EQ(engine_->get_VideoDevices(&cards), S_OK);
    IDevice* card = nullptr;
    ASSERT_EQ(cards->get_Item(0, &card), S_OK);
    cards->Release();
    EXPECT_EQ(recorder_->AssignVideoDevice(card), S_OK);
    card->Release();
    IDevices* sources = nullptr;
    ASSERT_EQ(recorder_->get_AudioSources(&sources), S_OK);
    LONG count = 0;
    ASSERT_EQ(sources->get_Count(&count), S_OK);
    IDevice* sound = nullptr;
    for (LONG i = 0; i < count && !sound; ++i) {
      IDevice* d = nullptr;
      ASSERT_EQ(sources->get_Item(i, &d), S_OK);
      BSTR caption = nullptr;
      d->get_Caption(&caption);
      if (caption && wcscmp(caption, card::kAudioDeviceName) == 0)
        sound = d;
      else
        d->Release();
      SysFreeString(caption);
    }
    sources->Release();
    ASSERT_NE(sound, nullptr) << "the card's sound among " << count << " sources";
    EXPECT_EQ(recorder_->AssignAudioDevice(sound), S_OK);
    sound->Release();
  }
  LONG State() {
    DsStateType s = static_cast<DsStateType>(-1);
    EXPECT_EQ(recorder_->get_StateDs(&s), S_OK);
    return s;
  }

  IKivComEngine* engine_ = nullptr;
  IUnit* unit_ = nullptr;
  IRecorder* recorder_ = nullptr;
  HWND window_ = nullptr;
  std::string folder_, config_;
  Sink sink_;
  std::vector<std::pair<IConnectionPoint*, DWORD>> connections_;
};

TEST_F(RecorderTest, RecordsTheCardThroughRunAndStop) {
  HANDLE archive = CreateEventA(nullptr, FALSE, FALSE, kArchiveEvent);
  ASSERT_NE(archive, nullptr);
  DWORD waited = WAIT_FAILED;
  ASSERT_NO_FATAL_FAILURE(Prepare());
  BSTR caption = nullptr;
  ASSERT_EQ(unit_->get_Caption(&caption), S_OK);
  EXPECT_EQ(Narrow(caption), "KIV Recorder");
  SysFreeString(caption);
  const std::string film = folder_ + "\\film.mpg";
  ASSERT_EQ(recorder_->put_FileName(Bstr(film.c_str())), S_OK);
  LONG available = -1;
  EXPECT_EQ(recorder_->get_AvailableDiskTime(&available), S_OK);
  EXPECT_EQ(available, 0) << "no disk time while not recording";
  sink_.Clear();
  std::thread waiter([&] { waited = WaitForSingleObject(archive, 40000); });
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  EXPECT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  EXPECT_EQ(State(), dsStateShow | dsStateRecord);
  Pump(10000);
  EXPECT_EQ(recorder_->get_AvailableDiskTime(&available), S_OK);
  EXPECT_GT(available, 0);
  LONG position = 0;
  EXPECT_EQ(recorder_->get_Position(&position), S_OK);
  EXPECT_NEAR(position, 10000, 1500);
  // The grabbed picture is the station's: it carries its marker.
  LONG size = 0;
  ASSERT_EQ(recorder_->GrabFrame(&size, nullptr, nullptr), S_OK);
  ASSERT_GT(size, 0);
  std::string frame(size_t(size), '\0');
  AM_MEDIA_TYPE mt = {};
  ASSERT_EQ(recorder_->GrabFrame(&size, reinterpret_cast<LONG*>(&frame[0]), reinterpret_cast<_AMMediaType*>(&mt)),
            S_OK);
  ASSERT_TRUE(IsEqualGUID(mt.formattype, FORMAT_VideoInfo));
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
  const card::FrameFormat format{card::PixelFormat::kYUY2, int(vih->bmiHeader.biWidth), int(vih->bmiHeader.biHeight)};
  CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  uint8_t marker = 0;
  uint16_t counter = 0;
  EXPECT_TRUE(card::ReadMarker(reinterpret_cast<const uint8_t*>(frame.data()), format, &marker, &counter));
  Pump(10000);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  EXPECT_TRUE(sink_.WaitForAfter("state 16", "state 0", 5000)) << sink_.Log();
  EXPECT_EQ(State(), 0);
  waiter.join();
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "BcKivFaChangedEvent was pulsed";
  CloseHandle(archive);
  EXPECT_TRUE(FileExists(folder_ + "\\film.mpeg"));
  EXPECT_FALSE(FileExists(folder_ + "\\film.adx"));
  EXPECT_FALSE(FileExists(folder_ + "\\film.vdx"));
  ListRecording(folder_ + "\\film.mpeg", "20");
}

TEST_F(RecorderTest, StopsItselfAfterTheCaptureDurationAndKeepsItsState) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_CaptureDuration(10), S_OK);
  ULONG seconds = 0;
  ASSERT_EQ(recorder_->get_CaptureDuration(&seconds), S_OK);
  EXPECT_EQ(seconds, 10u);
  ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\film.mpg").c_str())), S_OK);
  sink_.Clear();
  const DWORD start = GetTickCount();
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(3000);
  // Paused, the running time and the file stand still.
  ASSERT_EQ(recorder_->Pause(), S_OK);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord | dsStatePause);
  LONG before = 0, after = 0;
  recorder_->get_Position(&before);
  Pump(2000);
  recorder_->get_Position(&after);
  EXPECT_NEAR(after, before, 300);
  ASSERT_EQ(recorder_->Continue(), S_OK);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord);
  ASSERT_TRUE(sink_.WaitForAfter("state 16", "state 0", 20000)) << sink_.Log();
  const DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 10000u);
  EXPECT_LT(took, 15000u);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord) << "the bits stay until Stop";
  ASSERT_EQ(recorder_->Stop(), S_OK);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(FileExists(folder_ + "\\film.adx")) << "a recording that ended itself keeps its index files\n" << sink_.Log();
  EXPECT_TRUE(FileExists(folder_ + "\\film.vdx"));
  // The paused seconds count towards the duration but hold no pictures.
  ListRecording(folder_ + "\\film.mpeg", "-");
}

// KIV ONE has an advertisement block from 20.48 s to 35.48 s of every
// minute; KIV TWO has none.
TEST_F(RecorderTest, TheAdDetectorWritesTheBreaksOfKivOne) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_AdDetectorActive(1), S_OK);
  LONG active = 0;
  ASSERT_EQ(recorder_->get_AdDetectorActive(&active), S_OK);
  EXPECT_EQ(active, 1);
  struct Case {
    const char* name;
    ULONG hz;
    bool breaks;
  };
  for (const Case& c : {Case{"one", kKivOneHz, true}, Case{"two", kKivTwoHz, false}}) {
    ASSERT_EQ(Tune(recorder_, c.hz), S_OK) << c.name;
    const std::string base = folder_ + "\\" + c.name;
    ASSERT_EQ(recorder_->put_FileName(Bstr((base + ".mpg").c_str())), S_OK);
    ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
    Pump(45000);
    ASSERT_EQ(recorder_->Stop(), S_OK);
    EXPECT_TRUE(FileExists(base + ".mpeg")) << c.name;
    ListRecording(base + ".mpeg", "-");
    if (!c.breaks) {
      EXPECT_FALSE(FileExists(base + ".cutl")) << c.name;
      continue;
    }
    kiv::engine::CutRangeList list;
    ASSERT_EQ(list.LoadFromFile(base + ".cutl"), S_OK) << sink_.Log();
    ASSERT_EQ(list.Count(), 1);
    auto pos = list.GetHeadPosition();
    const kiv::engine::CutRange block = list.GetNext(&pos);
    EXPECT_NEAR(double(block.start), 512.0, 25.0);
    EXPECT_NEAR(double(block.end), 887.0, 25.0);
  }
}

TEST_F(RecorderTest, SavedSettingsComeBackInANewRecorder) {
  LONG video = 7, audio = 7;
  // Nothing assigned: nothing is read or written.
  EXPECT_EQ(unit_->LoadSettings(), S_OK);
  EXPECT_EQ(unit_->SaveSettings(), S_OK);
  EXPECT_FALSE(FileExists(config_ + "\\common.ini"));
  EXPECT_EQ(recorder_->GetLastDevIndexes(&video, &audio), S_OK);
  EXPECT_EQ(video, -1);
  EXPECT_EQ(audio, -1);
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_PreviewDeinterlace(1), S_OK);
  ASSERT_EQ(recorder_->put_BorderThreshold(37), S_OK);
  ASSERT_EQ(unit_->SaveSettings(), S_OK);
  EXPECT_TRUE(FileExists(config_ + "\\common.ini"));
  DropRecorder();
  ASSERT_NO_FATAL_FAILURE(NewRecorder());
  EXPECT_EQ(recorder_->GetLastDevIndexes(&video, nullptr), S_OK);
  EXPECT_EQ(video, 0);
  LONG value = 0;
  EXPECT_EQ(recorder_->get_PreviewDeinterlace(&value), S_OK);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(unit_->LoadSettings(), S_OK);
  EXPECT_EQ(recorder_->get_BorderThreshold(&value), S_OK);
  EXPECT_EQ(value, 37);
  // The audio index needs the sources, which the video assignment lists.
  ASSERT_NO_FATAL_FAILURE(Prepare());
  audio = -1;
  EXPECT_EQ(recorder_->GetLastDevIndexes(nullptr, &audio), S_OK);
  EXPECT_GE(audio, 0);
}

TEST_F(RecorderTest, RefusesBadArguments) {
  EXPECT_EQ(unit_->get_Caption(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_StateDs(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_Position(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_FileName(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_AudioSources(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_CaptureDuration(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_ParentHwnd(nullptr), E_POINTER);
  LONG hwnd = 0;
  EXPECT_EQ(recorder_->get_ParentHwnd(&hwnd), E_NOTIMPL);
  EXPECT_EQ(recorder_->put_BorderCheck(1), E_NOTIMPL);
  LONG check = -1;
  EXPECT_EQ(recorder_->get_BorderCheck(&check), S_OK);
  EXPECT_EQ(check, 0);
  IUnknown* unit_ds = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(recorder_->QueryInterface(IID_IUnitDs, reinterpret_cast<void**>(&unit_ds)), E_NOINTERFACE);
  EXPECT_EQ(unit_ds, nullptr);
  ForeignDevice foreign;
  EXPECT_EQ(recorder_->AssignVideoDevice(&foreign), E_INVALIDARG);
  EXPECT_EQ(recorder_->AssignDevices(nullptr, &foreign), E_INVALIDARG);
  EXPECT_EQ(recorder_->RunTask(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->put_Position(0), E_FAIL) << "nothing is shown";
  // The sub-objects of the tuner, inputs, picture, presets and mixer.
  IChannels* channels = nullptr;
  EXPECT_EQ(recorder_->get_Channels(&channels), E_NOTIMPL);
  IAudioMixer* mixer = nullptr;
  EXPECT_EQ(recorder_->get_AudioMixer(&mixer), E_NOTIMPL);
}

TEST_F(RecorderTest, AFileNameThatCannotBePreparedIsAnError) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  // A file stands where the folder should be.
  const std::string blocker = folder_ + "\\blocker";
  HANDLE f = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  const std::string film = blocker + "\\sub\\film.mpg";
  ASSERT_EQ(recorder_->put_FileName(Bstr(film.c_str())), S_OK);
  const HRESULT hr = recorder_->Run(1, 1);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(State(), dsStateError);
  EXPECT_TRUE(sink_.Has("error " + std::to_string(hr) + " SetFileName(" + film + ") method call failed"))
      << sink_.Log();
}

TEST_F(RecorderTest, AJobFileThatCannotBeReadRunsNothing) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  const std::string missing = "\"" + folder_ + "\\missing.job\"";
  EXPECT_TRUE(FAILED(recorder_->RunJobFile(Bstr(missing.c_str()))));
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(sink_.Has("state 16")) << sink_.Log();
}

TEST_F(RecorderTest, ReleasedWhileRecordingStopsAndLeavesAPlayableFile) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\film.mpg").c_str())), S_OK);
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(5000);
  DropRecorder();
  EXPECT_TRUE(FileExists(folder_ + "\\film.mpeg"));
  ListRecording(folder_ + "\\film.mpeg", "-");
}

// Names of the files in folder that begin with "~kivts".
std::vector<std::string> TimeshiftFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\~kivts*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(f.cFileName);
  while (FindNextFileA(h, &f));
  FindClose(h);
  return names;
}

LONGLONG FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  return (LONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

void Touch(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// Pausing live television: the preview stops, the card is recorded into the
// time-shift folder, shown from the moment of pausing with the time-shift
// player's progress, and the preview comes back at the end, with only the
// engine's files deleted.
TEST_F(RecorderTest, PausesLiveTelevisionAndReturnsToThePreview) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  const std::string ts = folder_ + "\\ts";
  ASSERT_EQ(recorder_->put_TimeShiftFolder(Bstr(ts.c_str())), S_OK);
  Touch(ts + "\\~notes.txt");        // the user's
  Touch(ts + "\\~kivts0005.mpeg");   // left from an earlier run
  // The preview; under Wine's null graphics driver it cannot render, but the
  // recorder's state says what ran.
  ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\live.mpg").c_str())), S_OK);
  recorder_->Run(1, 0);
  EXPECT_TRUE(State() & dsStateShow);

  sink_.Clear();
  ASSERT_EQ(recorder_->StartTimeshift(), S_OK) << sink_.Log();
  EXPECT_EQ(State(), dsStateRecord | dsStateTimeshift);
  EXPECT_TRUE(sink_.Has("info SUCCESS: Timeshift started")) << sink_.Log();
  EXPECT_TRUE(sink_.Has("info Timeshift folder " + ts + "\\")) << sink_.Log();
  EXPECT_FALSE(FileExists(ts + "\\~kivts0005.mpeg"));
  const std::string segment = ts + "\\~kivts0000.mpeg";
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(4000);
  const LONGLONG early = FileSize(segment);
  Pump(6000);
  EXPECT_GT(early, 0);
  EXPECT_GT(FileSize(segment), early) << "the first segment grows";

  // 10 s after pausing: played from the start of the first segment.
  sink_.Clear();
  ASSERT_EQ(recorder_->ShowTimeshift(), S_OK) << sink_.Log();
  EXPECT_EQ(State(), dsStateRecord | dsStateTimeshift | dsStatePlay);
  EXPECT_TRUE(sink_.Has("info SUCCESS: Timeshift switched to show")) << sink_.Log();
  Pump(5500);
  std::vector<Sink::Begin> b = sink_.begins();
  ASSERT_GE(b.size(), 4u) << sink_.Log();
  EXPECT_LT(b.front().pos, 1500) << "from the moment of pausing";
  for (const Sink::Begin& r : b) {
    EXPECT_EQ(r.begin, 0);
    EXPECT_LE(r.pos, r.end + 3000);
  }
  // The ticks (after the start's report): the length is the data less 3 s
  // and grows; the position follows within it.
  EXPECT_GT(b.back().end, b[1].end) << "the length grows";
  EXPECT_GT(b.back().pos, b[1].pos);
  EXPECT_NEAR(b.back().end, 10000 + 5500 - 3000, 2500);
  EXPECT_EQ(sink_.Count("progress"), 0) << "time-shift progress is always OnProgressBegin";
  EXPECT_EQ(sink_.Count("end"), 0);

  // Position, Pause and Continue act on the player.
  ASSERT_EQ(recorder_->put_Position(6000), S_OK);
  Pump(1500);
  EXPECT_GE(sink_.begins().back().pos, 6000);
  ASSERT_EQ(recorder_->Pause(), S_OK);
  EXPECT_EQ(State(), dsStateRecord | dsStateTimeshift | dsStatePlay | dsStatePause);
  Pump(1200);
  const LONG held = sink_.begins().back().pos;
  Pump(2200);
  EXPECT_NEAR(sink_.begins().back().pos, held, 100) << "paused";
  ASSERT_EQ(recorder_->Continue(), S_OK);
  Pump(2200);
  EXPECT_GT(sink_.begins().back().pos, held + 1000) << "continued";

  // Back to live television.
  sink_.Clear();
  recorder_->CancelTimeshift(1);
  EXPECT_TRUE(State() & dsStateShow) << "the preview runs again";
  EXPECT_FALSE(State() & (dsStateRecord | dsStateTimeshift | dsStatePlay | dsStatePause));
  EXPECT_TRUE(TimeshiftFiles(ts).empty()) << TimeshiftFiles(ts).size() << " left, first " << TimeshiftFiles(ts)[0];
  EXPECT_TRUE(FileExists(ts + "\\~notes.txt")) << "the user's file stays";
  recorder_->Stop();
  EXPECT_EQ(State(), 0);
}

// A recording shown while it is written: paused 3 s behind it in the
// player's window, continued, and the preview back at cancel; the recording
// stays whole.
TEST_F(RecorderTest, ShowsARecordingWhileItIsWritten) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  const std::string film = folder_ + "\\film.mpg";
  ASSERT_EQ(recorder_->put_FileName(Bstr(film.c_str())), S_OK);
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(8000);
  sink_.Clear();
  // The preview that the player's window replaces has no renderer under
  // Wine's null graphics driver: hiding it answers E_NOINTERFACE there.
  const HRESULT hr = recorder_->ShowTimeshift();
  EXPECT_TRUE(hr == S_OK || hr == E_NOINTERFACE) << std::hex << hr << sink_.Log();
  EXPECT_TRUE(sink_.Has("info SUCCESS: Timeshift switched to show")) << sink_.Log();
  EXPECT_EQ(State(), dsStateShow | dsStateRecord | dsStatePlay | dsStatePause);
  LONG recorded = 0;
  EXPECT_EQ(recorder_->get_Position(&recorded), S_OK);
  // A tick of the paused player (the seek's own report may come before a
  // tick that still read the old position).
  Pump(1200);
  ASSERT_FALSE(sink_.begins().empty()) << sink_.Log();
  const LONG shown = sink_.begins().back().pos;
  EXPECT_NEAR(shown, recorded - 3000, 700) << "3 s behind the recording";
  // The player's picture is in the client's window.
  LONG w = 0, h = 0;
  EXPECT_EQ(recorder_->GetTrueWindowSize(&w, &h), S_OK);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(h, 288);
  bool visible_child = false;
  for (HWND c = GetWindow(window_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) visible_child |= IsWindowVisible(c) != 0;
  EXPECT_TRUE(visible_child) << "the player's window is shown";
  Pump(1500);
  EXPECT_NEAR(sink_.begins().back().pos, shown, 100) << "paused until Continue";

  ASSERT_EQ(recorder_->Continue(), S_OK);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord | dsStatePlay);
  Pump(2500);
  EXPECT_GT(sink_.begins().back().pos, shown + 1500) << "plays";

  const HRESULT back = recorder_->CancelTimeshift(0);  // the preview's window again (none here)
  EXPECT_TRUE(back == S_OK || back == E_NOINTERFACE) << std::hex << back;
  EXPECT_EQ(State(), dsStateShow | dsStateRecord);
  Pump(2000);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  EXPECT_TRUE(FileExists(folder_ + "\\film.mpeg"));
  ListRecording(folder_ + "\\film.mpeg", "-");
}

}  // namespace
