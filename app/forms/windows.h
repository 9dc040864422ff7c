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

// A key another window does not handle itself, handed to the main window's
// key handler (nothing while there is no main window, while the focus is in
// a text field, or for the arrow and paging keys of a focused track bar or list).
void ForwardKeyToMain(WORD& key, int shift);

}  // namespace kiv::app

#endif
