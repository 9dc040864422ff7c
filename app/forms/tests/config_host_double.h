// The main window as the configuration window sees it, for the window's
// tests and screenshots: devices go to gRecorder, presets come from it, and
// every other request is recorded. And two helpers over its lists.
#ifndef KIV_APP_FORMS_TESTS_CONFIG_HOST_DOUBLE_H
#define KIV_APP_FORMS_TESTS_CONFIG_HOST_DOUBLE_H

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/forms/config.h"

namespace kiv::app::test {

class TestHost : public TKivConfigHost {
 public:
  bool InVcrMode() const override { return vcr; }
  void SetVcrMode(bool on) override {
    calls.push_back(on ? "vcr" : "off");
    vcr = on;
  }
  void ExecuteStop() override { calls.push_back("stop"); }
  HRESULT AssignVideoDevice(IDevice* d) override {
    calls.push_back("assign video");
    return gRecorder ? gRecorder->AssignVideoDevice(d) : E_FAIL;
  }
  HRESULT AssignAudioDevice(IDevice* d) override {
    calls.push_back("assign audio");
    return gRecorder ? gRecorder->AssignAudioDevice(d) : E_FAIL;
  }
  HRESULT SaveRecorderSettings() override {
    calls.push_back("save");
    return S_OK;
  }
  void FormKeyDown(WORD& key, int) override { calls.push_back("key " + std::to_string(key)); }
  IAudioMixer* Mixer() const override { return mixer; }
  long FillPresetList(forms::ComboBox* list) override { return app::FillPresetList(gRecorder, list); }
  void UpdateAdDetectorButton(long type) override { ad_types.push_back(type); }
  void ApplyLanguage() override {
    calls.push_back("language");
    if (on_language) on_language();
  }
  void SetSchedulerActive(bool on) override { calls.push_back(on ? "scheduler on" : "scheduler off"); }

  bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }

  bool vcr = false;
  std::vector<std::string> calls;
  std::vector<long> ad_types;
  IAudioMixer* mixer = nullptr;
  std::function<void()> on_language;  // what re-localising every window does
};

// The main window's settings reload: the engine's devices and presets into
// the window, everything under the loading guard.
inline void ReloadSettings(TfKivRearWall& w) {
  w.FLoadingSettings = true;
  long video = -1, audio = -1;
  if (gRecorder) gRecorder->GetLastDevIndexes(&video, &audio);
  w.LoadVideoDevices(gEngine, video, audio);
  w.LoadPresets();
  w.FLoadingSettings = false;
}

// The texts of a list's entries, in order.
inline std::vector<std::string> Texts(const forms::ComboBox* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->Count(); ++i) out.push_back(list->Item(i).text);
  return out;
}

// The entry of that text, else the first that holds it.
inline int IndexOf(const forms::ComboBox* list, const std::string& part) {
  for (int i = 0; i < list->Count(); ++i)
    if (list->Item(i).text == part) return i;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Item(i).text.find(part) != std::string::npos) return i;
  return -1;
}

}  // namespace kiv::app::test

#endif
