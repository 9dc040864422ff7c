/*
 * Holds the program-wide engine pointers, which start null, and converts text between the engine's
 * BSTRs and the program's ANSI strings. Localize and CurrentLocaleName go through gLocalizer and
 * fall back to English while it is null or its calls fail.
 */
#include "app/components/globals.h"

#include <vector>

namespace kiv::app {

std::string ProgramFolder, TimeShiftFolder, FilmArchiveFolder;
IKivComEngine* gEngine = nullptr;
ILocalizer* gLocalizer = nullptr;
IFilmArchive* gFilmArchive = nullptr;
IRecorder* gRecorder = nullptr;
IPlayer* gPlayer = nullptr;
long PendingShutdownMode = 0;
DWORD InstanceStamp = 0;
bool IsFirstLaunch = false;
int AspiState = 0;

std::string FromBstr(BSTR b) {
  if (!b) return {};
  int wlen = static_cast<int>(SysStringLen(b));
  // The first call only measures. As wlen excludes the terminator, n is exactly the string's size.
  int n = WideCharToMultiByte(CP_ACP, 0, b, wlen, nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, b, wlen, s.data(), n, nullptr, nullptr);
  return s;
}

BSTR ToBstr(const std::string& s) {
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  // SysAllocStringLen adds the terminator itself. The caller owns the result and frees it with
  // SysFreeString.
  BSTR b = SysAllocStringLen(nullptr, n);
  if (b) MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), b, n);
  return b;
}

std::string Localize(int id, const std::string& english) {
  if (!gLocalizer) return english;
  BSTR def = ToBstr(english), out = nullptr;
  HRESULT hr = gLocalizer->Localize(id, def, &out);
  SysFreeString(def);
  std::string text = SUCCEEDED(hr) && out ? FromBstr(out) : english;
  // SysFreeString accepts null, so this also holds when the call delivered no text.
  SysFreeString(out);
  return text;
}

std::string CurrentLocaleName() {
  std::string name = "ENGLISH";
  long index = -1;
  if (gLocalizer && SUCCEEDED(gLocalizer->get_CurrentLocaleIndex(&index)) && index >= 0) {
    BSTR b = nullptr;
    if (SUCCEEDED(gLocalizer->get_LocaleName(index, &b))) name = FromBstr(b);
    SysFreeString(b);
  }
  CharUpperBuffA(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

}  // namespace kiv::app
