// What the authoring tests share: an _ICommonEvents sink that records the
// events with their threads and can answer progress with a cancel, the
// Authoring object opened as a client opens it, test recordings and small
// readers of the written discs.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivcore.h"
#include "test_support.h"

namespace kiv::authoring_test {

struct Event {
  enum Kind { kBegin, kProgress, kEnd, kError, kInfo, kWarning, kState } kind;
  LONG value;
  std::string text;
  DWORD thread;
  DWORD tick;
};

class Sink : public _ICommonEvents {
 public:
  std::vector<Event> events;
  LONG cancel_at = -1;  // answer OnProgress with -1 from this position on (-1: never)
  DWORD cancel_tick = 0;
  bool cancel_requested = false;  // answer every OnProgress with -1 once set
  HWND post_to = nullptr;         // receives WM_COMMAND IDCANCEL at the first OnProgress

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnStateChange(LONG State) override;
  STDMETHODIMP OnProgressBegin(LONG Begin, LONG End, LONG Pos) override;
  STDMETHODIMP OnProgress(LONG Pos) override;
  STDMETHODIMP OnProgressEnd() override;
  STDMETHODIMP OnError(LONG hr, BSTR Message) override;
  STDMETHODIMP OnInfo(BSTR Message) override;
  STDMETHODIMP OnWarning(BSTR Message) override;

  std::string Errors() const;
  // The progress ran Begin, rising positions, End, all on `thread`.
  ::testing::AssertionResult ProgressedOn(DWORD thread) const;
};

// An Authoring object made by ProgID with the sink connected.
class Client {
 public:
  Client() = default;
  ~Client();
  HRESULT Create();
  HRESULT Open(const std::string& templates);
  IAuthoring* a = nullptr;
  IBurnSession* burn = nullptr;
  Sink sink;

 private:
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
};

std::string ProgramDir();             // the program folder, with a backslash
std::string ShippedTemplates();       // its "templates" folder
std::string TempDir(const std::string& leaf);  // a fresh folder under the temporary folder
void RemoveTree(const std::string& path);
std::vector<std::string> ListDir(const std::string& folder);  // names, without "." and ".."
std::string ReadAll(const std::string& path);
bool Exists(const std::string& path);

// A recording of the test card's station through the system encoder with
// the DVD preset (720 x 576 PAL MPEG-2, Layer II sound).
bool RecordDvd(const std::string& path, double seconds, std::string* why);
// A file that make_fixtures.sh made with ffmpeg (pal-svcd.mpg, pal-vcd.mpg,
// damaged.mpg, text.mpg).
std::string Fixture(const std::string& name);
// The folder where the tests leave what check_titles.sh decodes.
std::string OutDir();

// An ISO 9660 file of an image (path like "VIDEO_TS/VTS_01_0.IFO").
bool IsoFile(const std::string& image, const std::string& path, std::string* data);
// Program chains of a title set's information file with their playing
// times in seconds.
std::vector<double> TitleTimes(const std::string& vts_ifo);
// The first and last sector (in the title VOB set) of each program chain.
std::vector<std::pair<uint32_t, uint32_t>> TitleSectors(const std::string& vts_ifo);

}  // namespace kiv::authoring_test
