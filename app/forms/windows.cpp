#include "app/forms/windows.h"

namespace kiv::app {

forms::Form* fKivMain = nullptr;
TfKivMessagesLog* fKivMessagesLog = nullptr;
TfKivSplash* fKivSplash = nullptr;
TfKivStartActions* fKivStartActions = nullptr;
TfKivPreview* fKivPreview = nullptr;
TfKivPlayList* fKivPlayList = nullptr;
TfKivChannels* fKivChannels = nullptr;

void ForwardKeyToMain(WORD& key, int shift) {
  // Typing into a text field is no shortcut.
  char name[16] = {};
  if (HWND focus = GetFocus()) GetClassNameA(focus, name, sizeof name);
  if (lstrcmpiA(name, "Edit") == 0 || lstrcmpiA(name, "ComboBox") == 0) return;
  if (fKivMain && fKivMain->OnKeyDown) fKivMain->OnKeyDown(fKivMain, key, shift);
}

}  // namespace kiv::app
