// The main program's program-wide engine references and folders. Each engine
// pointer holds one reference; whoever sets one to null releases it first.
#ifndef KIV_APP_COMPONENTS_GLOBALS_H
#define KIV_APP_COMPONENTS_GLOBALS_H

#include <windows.h>

#include <string>

#include "kivcore.h"

namespace kiv::app {

extern std::string ProgramFolder;      // with trailing backslash
extern std::string TimeShiftFolder;
extern std::string FilmArchiveFolder;

extern IKivComEngine* gEngine;
extern ILocalizer* gLocalizer;
extern IFilmArchive* gFilmArchive;
extern IRecorder* gRecorder;
extern IPlayer* gPlayer;

extern long PendingShutdownMode;  // 0 nothing, 1 exit, 2 power off, 3 hibernate
extern DWORD InstanceStamp;
extern bool IsFirstLaunch;
extern int AspiState;

// Releases p (when set) and sets it to null.
template <class T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// BSTR <-> ANSI text of the program.
std::string FromBstr(BSTR b);
BSTR ToBstr(const std::string& s);

// The text of id in the current language, or the English default.
std::string Localize(int id, const std::string& english);
// The current language's name in upper case ("ENGLISH" without localizer).
std::string CurrentLocaleName();

}  // namespace kiv::app

#endif
