// The recorder's capture graph over the test card, made as the recorder
// makes it: the card and its sound from the engine's device lists, a preset
// of the engine's PresetList, the host path in the program folder (so the
// maker's filters load from their module files there).
#ifndef KIV_ENGINE_MEDIA_CAPTURE_TESTS_CAPTURE_FIXTURE_H
#define KIV_ENGINE_MEDIA_CAPTURE_TESTS_CAPTURE_FIXTURE_H

#include <windows.h>
#include <strmif.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "avi_capture_graph.h"
#include "engine/library/presets/preset_list.h"
#include "engine/media/devices/device_list.h"
#include "engine_listener.h"

namespace captest {

constexpr ULONG kKivOneHz = 175250000;
constexpr ULONG kKivTwoHz = 203250000;

// What reaches the graph's listener.
class Listener : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG state, kiv::EngineObject*) override;
  HRESULT OnDsEvent(LONG code, LONG p1, LONG p2, kiv::EngineObject*) override;
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject*) override;
  HRESULT OnProgress(LONG, LONG, LONG, kiv::EngineObject*) override { return S_OK; }
  std::vector<LONG> states();
  int EventCount(LONG code);
  std::vector<LONG> EventParams(LONG code);
  // An error message (kind a failure HRESULT) with this text and code.
  bool HasError(const std::string& text, HRESULT hr);
  std::string Log();

 private:
  std::mutex lock_;
  std::vector<LONG> states_;
  std::vector<std::pair<LONG, LONG>> events_;  // (code, param1)
  std::vector<std::pair<LONG, std::string>> messages_;
};

// The folder for this test's files: a fresh Windows path below KIV_TEST_OUT.
std::string OutFolder(const std::string& name);
// The Unix form of a Windows path of OutFolder (for listing to the host).
std::string UnixPath(const std::string& windows_path);
bool FileExists(const std::string& path);
LONGLONG FileSize(const std::string& path);
// Appends a line to KIV_TEST_OUT/recordings.txt for the host's decode check.
void ListRecording(const std::string& line);

struct CaptureRig {
  Listener listener;
  kiv::PresetList presets;
  std::unique_ptr<kiv::AviCaptureGraph> graph;

  CaptureRig();
  ~CaptureRig();
  // The card and its sound assigned; the tuner on the frequency, the
  // crossbar routing the tuner's sound, the decoder in the standard.
  // Without sound the card's audio device is left unassigned.
  HRESULT Open(long standard = AnalogVideo_PAL_B, ULONG hz = kKivTwoHz, bool sound = true);
  // The tuner, crossbar and decoder of the assigned card, as Open sets them.
  HRESULT Tune(long standard, ULONG hz);
  // A preset of the list by its index (0 VCD, 1 SVCD, 2 DVD, 3 custom, 4 AVI).
  kiv::Preset* Preset(long index) { return presets.GetItem(index); }
};

}  // namespace captest

#endif
