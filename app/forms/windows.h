// One global pointer per window of the main program; null while the window
// does not exist. A window that frees itself clears its own pointer.
#ifndef KIV_APP_FORMS_WINDOWS_H
#define KIV_APP_FORMS_WINDOWS_H

#include "platform/forms/control.h"

namespace kiv::app {

class TfKivMessagesLog;
class TfKivSplash;
class TfKivStartActions;
class TfKivPreview;
class TfKivPlayList;
class TfKivChannels;
class TfKivImageControls;

extern forms::Form* fKivMain;
extern TfKivMessagesLog* fKivMessagesLog;
extern TfKivSplash* fKivSplash;
extern TfKivStartActions* fKivStartActions;
extern TfKivPreview* fKivPreview;
extern TfKivPlayList* fKivPlayList;
extern TfKivChannels* fKivChannels;
extern TfKivImageControls* fKivImageControls;

}  // namespace kiv::app

#endif
