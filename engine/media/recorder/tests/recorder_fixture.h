// What the recorder's COM tests share: the engine from the registered
// Kivcore.dll by ProgID, CreateUnit(ukRecorder) with its event sinks, the
// test card and its sound from the engine's device lists, and the list of
// recordings for the host's decode check (check_recordings.sh), which runs
// ffprobe over them afterwards.
#ifndef KIV_ENGINE_MEDIA_RECORDER_TESTS_RECORDER_FIXTURE_H
#define KIV_ENGINE_MEDIA_RECORDER_TESTS_RECORDER_FIXTURE_H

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
#include "devices/broadcast/stations.h"
#include "devices/card/card_guids.h"
#include "engine/library/cutlist/cut_range_list.h"
#include "kivcore.h"
#include "module_loader.h"
#include "com_testing.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace rectest {

using kiv::test::Bstr;
using kiv::test::Narrow;

// A test creates an event under this name and waits on it, so the name has to match the one the
// engine signals.
inline constexpr char kArchiveEvent[] = "BcKivFaChangedEvent";

// A host path with forward slashes and no drive letter. OutFolder puts "Z:" in front of it for the
// Windows calls, while the list files are opened with the path as it stands.
inline std::string TestOut() {
  const char* d = getenv("KIV_TEST_OUT");
  return d ? d : "/tmp";
}

// A fresh Windows folder below KIV_TEST_OUT.
inline std::string OutFolder(const std::string& name) {
  // With KIV_TEST_OUT unset, the name "T/config" gives "Z:/tmp/T/config" and then
  // "Z:\tmp\T\config".
  std::string w = "Z:" + TestOut() + "/" + name;
  for (char& c : w)
    if (c == '/') c = '\\';
  // CreateDirectoryA makes one level at a time, so the root comes first. For a nested name such as
  // "T/config" the caller must already have made "T". The results are ignored because a folder
  // that exists already is fine here.
  CreateDirectoryA(("Z:" + TestOut()).c_str(), nullptr);
  CreateDirectoryA(w.c_str(), nullptr);
  return w;
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Lists the recording for the decode check: its picture size (PAL, 25
// pictures a second) and length ("-" for any).
// "Z:\a\b" as the host's "/a/b".
inline std::string HostPath(const std::string& windows_path) {
  // Cuts the two characters of the drive, so "Z:\tmp\T\film.mpeg" becomes "/tmp/T/film.mpeg". The
  // path must start with a drive letter and a colon.
  std::string u = windows_path.substr(2);
  for (char& c : u)
    if (c == '\\') c = '/';
  return u;
}

// Adds one line per call, for example "/tmp/T/film.mpeg 352 288 25/1 20". The fields are separated
// by spaces, so the path must not contain one.
inline void ListRecording(const std::string& windows_path, const char* seconds, int width = 352, int height = 288) {
  const std::string u = HostPath(windows_path);
  // Append mode keeps the lines of earlier tests, and binary mode keeps the line end a bare "\n"
  // for the host's script.
  FILE* list = fopen((TestOut() + "/recordings.txt").c_str(), "ab");
  if (!list) return;
  fprintf(list, "%s %d %d 25/1 %s\n", u.c_str(), width, height, seconds);
  fclose(list);
}

// Lists the recording for the host's sound check: "silent" or "tone" after
// its first two seconds.
inline void ListSound(const std::string& windows_path, const char* expect) {
  // Sound expectations go to a file of their own, with the path and the expected word on a line,
  // such as "/tmp/T/film.mpeg tone".
  const std::string u = HostPath(windows_path);
  FILE* list = fopen((TestOut() + "/sounds.txt").c_str(), "ab");
  if (!list) return;
  fprintf(list, "%s %s\n", u.c_str(), expect);
  fclose(list);
}

// Lets the video window's messages through while waiting.
inline void Pump(DWORD ms) {
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32 ms.
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    // The null window takes messages for whatever windows the calling thread owns, so this must
    // run on the thread that created the preview window.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Gives the processor away between rounds, so a wait may overrun ms by about one such sleep.
    Sleep(20);
  }
}

// In hertz, 175.25 MHz and 203.25 MHz. Both fit the signed LONG that TuneTo casts them to.
inline constexpr ULONG kKivOneHz = 175250000;
inline constexpr ULONG kKivTwoHz = 203250000;

// Takes the pointer by reference and nulls it, so a second Drop, or one on a pointer that was
// never filled, does nothing.
template <class T>
inline void Drop(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Tunes the recorder's card to the frequency through its channels object:
// a frequency channel put first in the list and made current.
inline HRESULT TuneTo(IRecorder* recorder, ULONG hz) {
  IChannels* channels = nullptr;
  HRESULT hr = recorder->get_Channels(&channels);
  if (FAILED(hr)) return hr;
  IChannel* channel = nullptr;
  // Inserting at index 0 is what lets put_Current(0) pick the new entry whatever the list held
  // before. A second call pushes the earlier channel down instead of replacing it.
  hr = channels->InsertNew(0, LONG(hz), 2 /* frequency */, &channel);
  if (SUCCEEDED(hr)) hr = channels->put_Current(0);
  Drop(channel);
  Drop(channels);
  return hr;
}

// The recorder's last grabbed picture and its format.
struct Picture {
  // Raw bytes kept in a string, hence the casts to uint8_t wherever a sample is read as a number.
  std::string pixels;
  card::FrameFormat format{card::PixelFormat::kYUY2, 0, 0};
  // The marker it carries, or -1 (noise, a separator, hidden by the controls).
  int Marker() const {
    uint8_t marker = 0;
    uint16_t counter = 0;
    // An empty picture returns before ReadMarker is given a pointer to no data and a 0 by 0
    // format.
    if (pixels.empty() || !card::ReadMarker(reinterpret_cast<const uint8_t*>(pixels.data()), format, &marker, &counter))
      return -1;
    return marker;
  }
  // The mean of the YUY2 luma samples.
  double MeanLuma() const {
    double sum = 0;
    size_t n = 0;
    // YUY2 stores Y0 U Y1 V, so the luma samples are the even bytes: 16, 128, 235, 128 gives (16 +
    // 235) / 2 = 125.5. Without the uint8_t cast a signed char would read 235 as -21.
    for (size_t i = 0; i < pixels.size(); i += 2, ++n) sum += uint8_t(pixels[i]);
    return n ? sum / double(n) : 0;
  }
};

inline HRESULT Grab(IRecorder* recorder, Picture* picture) {
  LONG size = 0;
  // The first call passes no buffer and just asks for the size in bytes; the second, with a buffer
  // of that size, fetches the pixels and the media type.
  HRESULT hr = recorder->GrabFrame(&size, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  if (size <= 0) return E_FAIL;
  picture->pixels.assign(size_t(size), '\0');
  AM_MEDIA_TYPE mt = {};
  hr = recorder->GrabFrame(&size, reinterpret_cast<LONG*>(&picture->pixels[0]), reinterpret_cast<_AMMediaType*>(&mt));
  if (FAILED(hr)) return hr;
  // The format block may be read as a VIDEOINFOHEADER only if the type says so and the block is
  // there.
  if (!IsEqualGUID(mt.formattype, FORMAT_VideoInfo) || !mt.pbFormat) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
    picture->format = {card::PixelFormat::kYUY2, int(vih->bmiHeader.biWidth), int(vih->bmiHeader.biHeight)};
  }
  // The format block and pUnk are the caller's to free, also when the type was refused just above.
  // CoTaskMemFree accepts null.
  CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  return hr;
}

// The station of that name.
inline const card::Station* StationNamed(const char* name) {
  // Compares names exactly, case included. The result points into the card's own station table, so
  // the caller doesn't free it, and it is null for an unknown name.
  for (int i = 0; i < card::StationCount(); ++i)
    if (strcmp(card::Stations()[i].name, name) == 0) return &card::Stations()[i];
  return nullptr;
}

// Records every event as a line of text.
class Sink : public kiv::test::UnitEventSink {
 public:
  // The number is written in decimal, so the tests wait for whole lines such as "state 16" and
  // "state 0".
  STDMETHODIMP OnStateChange(LONG s) override { return Add("state " + std::to_string(s)); }
  STDMETHODIMP OnProgressBegin(LONG b, LONG e, LONG p) override {
    {
      // The inner block gives the lock back before Add takes it. Holding it across that call would
      // lock a non-recursive mutex twice on one thread.
      std::lock_guard<std::mutex> hold(lock_);
      begins_.push_back({b, e, p});
    }
    return Add("begin");
  }
  STDMETHODIMP OnProgress(LONG) override { return Add("progress"); }
  STDMETHODIMP OnProgressEnd() override { return Add("end"); }
  // The HRESULT appears as a signed decimal: E_FAIL, 0x80004005, reads "error -2147467259"
  // followed by the message.
  STDMETHODIMP OnError(LONG hr, BSTR m) override { return Add("error " + std::to_string(hr) + " " + Narrow(m)); }
  STDMETHODIMP OnInfo(BSTR m) override { return Add("info " + Narrow(m)); }
  STDMETHODIMP OnWarning(BSTR m) override { return Add("warning " + Narrow(m)); }
  STDMETHODIMP OnDsMeidaEvent(LONG code, LONG, LONG) override { return Add("ds " + std::to_string(code)); }

  // Compares whole lines, so "state 1" doesn't match "state 16".
  bool Has(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const std::string& l : lines_)
      if (l == line) return true;
    return false;
  }
  // Looks before it waits, so a line already logged returns at once. Call Clear before the action
  // under test, or an old line satisfies the wait. Pumping between looks keeps the window's
  // messages moving.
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
      // Tested before seen is set, so one entry can't count as both first and line. In "state 0",
      // "state 16", "state 0" with first "state 16", the last entry is the one that matches.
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
    // Returns a copy, which the caller can read after the lock is gone while events still arrive.
    std::lock_guard<std::mutex> hold(lock_);
    return begins_;
  }
  // Lines that start with prefix.
  int Count(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(lock_);
    int n = 0;
    // Adds 1 for a line that starts with prefix: "state" counts both "state 16" and "state 0". A
    // line shorter than the prefix doesn't match.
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
  // Guards both lists, since events may come in on another thread while the test reads them. It
  // isn't recursive, so a method holding it must not call another that locks.
  std::mutex lock_;
  std::vector<std::string> lines_;
  std::vector<Begin> begins_;
};

// An IDevice of the client's own whose Handle names no device record.
class ForeignDevice : public IDevice {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override { return *ppv = nullptr, E_NOINTERFACE; }
  // The counts are fixed because the object lives on the test's stack. References don't keep it
  // alive, so it must outlast the calls it is passed to.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Caption(BSTR* p) override { return *p = SysAllocString(L"mine"), S_OK; }
  // The handle is the address of garbage_, so it isn't null and a plain null check doesn't catch
  // it. The recorder has to find that it belongs to none of its devices.
  STDMETHODIMP get_Handle(LONG* p) override {
    *p = static_cast<LONG>(reinterpret_cast<uintptr_t>(&garbage_));
    return S_OK;
  }

 private:
  char garbage_[64] = {};
};

// SetUp leaves a bare recorder with its sinks connected. A test that needs the card calls Prepare
// itself, since some tests check the answers given while nothing is assigned.
class RecorderTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Kivcore.KivComEngine.1", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine_)),
              S_OK);
    // The folder carries the test's name, so tests don't overwrite each other's recordings or
    // settings.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = OutFolder(name);
    // Lies below folder_, which therefore has to be made first.
    config_ = OutFolder(name + "/config");
    ASSERT_EQ(engine_->SetConfigRoot(Bstr(config_.c_str())), S_OK);
    // The maker's filters load from their module files beside the host.
    ASSERT_EQ(engine_->put_HostAppPath(Bstr((ProgramFolder() + "Kiv.exe").c_str())), S_OK);
    window_ = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr, nullptr,
                            nullptr, nullptr);
    // An ASSERT inside a helper leaves just the helper. This wrapper makes its failure end SetUp
    // too.
    ASSERT_NO_FATAL_FAILURE(NewRecorder());
  }
  // Runs after a failed SetUp as well, hence the null checks. The recorder goes before the engine
  // that made it and the window it shows its picture in.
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
    // Kept in the member at once, so that TearDown releases the unit even if a later assertion
    // here fails.
    unit_ = unit;
    ASSERT_EQ(unit->QueryInterface(IID_IRecorder, reinterpret_cast<void**>(&recorder_)), S_OK);
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(recorder_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    for (const IID* iid : {&IID__ICommonEvents, &IID__IDsEvents}) {
      IConnectionPoint* cp = nullptr;
      ASSERT_EQ(cpc->FindConnectionPoint(*iid, &cp), S_OK);
      DWORD cookie = 0;
      // One sink serves both connection points, so their events end up in a single log in order of
      // arrival.
      ASSERT_EQ(cp->Advise(static_cast<_ICommonEvents*>(&sink_), &cookie), S_OK);
      // The connection point's reference is kept with its cookie, because DropRecorder needs both
      // to disconnect.
      connections_.push_back({cp, cookie});
    }
    cpc->Release();
  }
  // Disconnects the sinks before letting the recorder go, so events of its shutdown aren't logged.
  // It clears what it releases, so TearDown can call it again after a test already has.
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
    // Window handles have 32 significant bits, so the cut to LONG loses nothing.
    ASSERT_EQ(recorder_->put_ParentHwnd(static_cast<LONG>(reinterpret_cast<LONG_PTR>(window_))), S_OK);
    IDevices* cards = nullptr;
    ASSERT_EQ(engine_->get_VideoDevices(&cards), S_OK);
    IDevice* card = nullptr;
    ASSERT_EQ(cards->get_Item(0, &card), S_OK);
    cards->Release();
    // EXPECT rather than ASSERT, so the card's reference is still released when the assignment
    // fails.
    EXPECT_EQ(recorder_->AssignVideoDevice(card), S_OK);
    card->Release();
    // Must follow the card's assignment, which is what fills the recorder's list of audio sources.
    IDevice* sound = Source(card::kAudioDeviceName);
    ASSERT_NE(sound, nullptr) << "the card's sound among the recorder's sources";
    EXPECT_EQ(recorder_->AssignAudioDevice(sound), S_OK);
    sound->Release();
  }
  // The recorder's audio source of that caption (a new reference), or null.
  IDevice* Source(const wchar_t* name) {
    IDevices* sources = nullptr;
    if (FAILED(recorder_->get_AudioSources(&sources))) return nullptr;
    LONG count = 0;
    sources->get_Count(&count);
    IDevice* found = nullptr;
    // Stops at the first match and keeps that reference for the caller; devices that don't match
    // are released on the way.
    for (LONG i = 0; i < count && !found; ++i) {
      IDevice* d = nullptr;
      if (FAILED(sources->get_Item(i, &d))) continue;
      BSTR caption = nullptr;
      d->get_Caption(&caption);
      if (caption && wcscmp(caption, name) == 0)
        found = d;
      else
        d->Release();
      SysFreeString(caption);
    }
    sources->Release();
    return found;
  }
  LONG State() {
    // Starts at a value that no expected state equals, so a call that writes nothing can't pass
    // for state 0.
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

}  // namespace rectest

#endif
