// The panels a picture is shown in (the archive's preview, the cutter's):
// black around and behind the picture.
#ifndef KIV_APP_FORMS_VIDEO_PANEL_H
#define KIV_APP_FORMS_VIDEO_PANEL_H

#include "app/components/time_line.h"

namespace kiv::app {

inline forms::Control* MakeVideoPanel(forms::Component* owner) {
  return new TTimeLineStrip(owner, RGB(0, 0, 0), false);
}

}  // namespace kiv::app

#endif
