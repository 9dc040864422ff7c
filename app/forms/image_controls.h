// The image controls window: brightness, contrast, saturation and hue of the
// capture device, each a track bar and a spin edit over the recorder's
// IVideoControls, and RESET. Values are the engine's percentages; every
// change goes to the engine at once. The main window makes one per assigned
// video device (created hidden); the channel window calls RefreshValues after
// each tune, since the engine applies the channel's own picture values.
#ifndef KIV_APP_FORMS_IMAGE_CONTROLS_H
#define KIV_APP_FORMS_IMAGE_CONTROLS_H

#include <windows.h>

#include "kivcore.h"
#include "platform/forms/controls.h"
#include "platform/forms/spin_edit.h"

namespace kiv::app {

class TfKivImageControls : public forms::Form {
 public:
  // controls: kept with one reference (may be null: every row disabled).
  TfKivImageControls(forms::Component* owner, IVideoControls* controls);
  ~TfKivImageControls() override;

  void ApplyLanguage();
  // Re-reads the four values from the engine.
  void RefreshValues();

  forms::Image *iBrightness, *iContrast, *iSaturation, *iHue;
  forms::TrackBar *tbBrightness, *tbContrast, *tbSaturation, *tbHue;
  forms::SpinEdit *seBrightness, *seContrast, *seSaturation, *seHue;
  forms::SpeedButton* sbReset;

 private:
  // One per row whose range could be read; a row's two controls carry its
  // index + 1 in their Tag (0: no link, the row is disabled).
  struct ControlLink {
    forms::TrackBar* track;
    forms::SpinEdit* spin;
    tagVideoControlProperty property;
  };
  void SetupControl(tagVideoControlProperty property, forms::TrackBar* track, forms::SpinEdit* spin);
  const ControlLink* LinkOf(const forms::Control* c) const;
  void tbPropertyChange(forms::TrackBar* track);
  void sePropertyChanging(forms::SpinEdit* spin, const std::string& text, bool& allow);
  void sePropertyExit(forms::SpinEdit* spin);
  void sbResetClick();

  IVideoControls* FVideoControls = nullptr;
  std::vector<ControlLink> links_;
  bool writing_ = false;  // a value moving from one control of a row to the other
};

}  // namespace kiv::app

#endif
