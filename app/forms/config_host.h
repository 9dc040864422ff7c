// What the configuration window asks of the main window. The main window
// implements it and hands itself to the configuration window's constructor;
// the window's tests give a host of their own.
#ifndef KIV_APP_FORMS_CONFIG_HOST_H
#define KIV_APP_FORMS_CONFIG_HOST_H

#include <windows.h>

#include "kivcore.h"
#include "platform/forms/controls.h"

namespace kiv::app {

class TKivConfigHost {
 public:
  virtual ~TKivConfigHost() = default;
  // The operating mode: whether the recorder is the active unit (VCR), and
  // switching it on or off (off is the mode "off", not another unit).
  virtual bool InVcrMode() const = 0;
  virtual void SetVcrMode(bool on) = 0;
  // The main window's common stop action.
  virtual void ExecuteStop() = 0;
  // IRecorder::AssignVideoDevice with new channel and image-control windows
  // for the device; IRecorder::AssignAudioDevice.
  virtual HRESULT AssignVideoDevice(IDevice* device) = 0;
  virtual HRESULT AssignAudioDevice(IDevice* device) = 0;
  // IUnit::SaveSettings of the recorder.
  virtual HRESULT SaveRecorderSettings() = 0;
  // The main window's key handler (F1 opens the help).
  virtual void FormKeyDown(WORD& key, int shift) = 0;
  // The recorder's audio mixer, held by the main window (null: none); not
  // added to for the caller.
  virtual IAudioMixer* Mixer() const = 0;
  // Fills list with the recorder's presets (entries holding IPreset, one
  // reference each, the old ones released); returns IPresets::CurrentIndex,
  // -1 without presets. FillPresetList (config.h) does the work.
  virtual long FillPresetList(forms::ComboBox* list) = 0;
  // The ad-detector button for the preset's compression type.
  virtual void UpdateAdDetectorButton(long compression_type) = 0;
  // Re-localises every window after a change of language.
  virtual void ApplyLanguage() = 0;
  // Switches the launcher's scheduler on or off.
  virtual void SetSchedulerActive(bool on) = 0;
};

}  // namespace kiv::app

#endif
