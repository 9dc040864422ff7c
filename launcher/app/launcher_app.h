// CLauncherApp: Kivstart's application object. "/closeall" anywhere in the
// command line (case-sensitive) closes the running launcher and ends; a second
// launcher (the refresh event exists) ends at once; otherwise COM joins the
// multithreaded apartment and the hidden main window is made.
#ifndef KIV_LAUNCHER_APP_H
#define KIV_LAUNCHER_APP_H

#include "platform/appframe/app_object.h"

class CLauncherApp : public AppObject {
 public:
  bool InitInstance() override;
};

// Sends WM_CLOSE to the window titled "Kivstart", if there is one. True when
// one was found.
bool CloseRunningLauncher();

#endif
