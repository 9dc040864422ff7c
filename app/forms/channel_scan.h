// The channel scan window ("AUTOTUNE"): searches the tuner for receivable
// channels over a range of cable or aerial channel numbers or over a
// frequency interval in MHz, optionally after emptying the list. The engine
// scans on the calling thread and reports progress through the channel
// list's events; each report lets the window's messages run, which is how
// Stop (answered with E_ABORT at the next report), repainting and Close get
// through. The window is modal and closes only after the scan has returned.
#ifndef KIV_APP_FORMS_CHANNEL_SCAN_H
#define KIV_APP_FORMS_CHANNEL_SCAN_H

#include <functional>
#include <string>

#include "app/components/event_handler.h"
#include "kivcore.h"
#include "platform/forms/controls.h"
#include "platform/forms/spin_edit.h"
#include "platform/forms/views.h"

namespace kiv::app {

// Scan types: the index of the tune-mode entry is the type the engine gets.
enum TScanType { stCable = 0, stAerial = 1, stFrequency = 2 };

class TfKivChannelsScan : public forms::Form {
 public:
  // channels: kept with one reference (null: Start does nothing).
  TfKivChannelsScan(forms::Component* owner, IChannels* channels);
  ~TfKivChannelsScan() override;

  void ApplyLanguage();
  bool Scanning() const { return btnStart->Tag() == 1; }

  void rgScanModeClick();
  void btnStartClick();

  forms::RadioGroup* rgScanMode;
  forms::Panel* gbScanRange;
  forms::Label *lLowValue, *lHiValue;
  forms::SpinEdit *udLowValue, *udHiValue;
  forms::CheckBox* cbClearListBeforeScanning;
  forms::ProgressBar* ProgressBar;
  forms::Button *btnStart, *btnClose;
  TKivEventHandler* ehChannels;

  // After the scan's last report: the channel window shows the new list.
  std::function<void()> OnListChanged;
  // On close: the recorder's settings are saved, so the engine stores the list.
  std::function<void()> SaveRecorderSettings;

 private:
  void ProgressBegin(long begin, long end, long pos);
  void Progress(long pos, HRESULT& answer);
  void ProgressEnd();

  IChannels* FChannels = nullptr;
  std::string FStart = "Start", FStop = "Stop", FFromChannel = "From channel", FToChannel = "To channel",
              FBeginFreq = "Begin freq", FEndFreq = "End freq";
};

}  // namespace kiv::app

#endif
