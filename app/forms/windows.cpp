#include "app/forms/windows.h"

#include <commctrl.h>

namespace kiv::app {

forms::Form* fKivMain = nullptr;
TfKivMessagesLog* fKivMessagesLog = nullptr;
TfKivSplash* fKivSplash = nullptr;
TfKivStartActions* fKivStartActions = nullptr;
TfKivPreview* fKivPreview = nullptr;
TfKivPlayList* fKivPlayList = nullptr;
TfKivChannels* fKivChannels = nullptr;
TfKivImageControls* fKivImageControls = nullptr;

void ForwardKeyToMain(WORD& key, int shift) {
  char name[32] = {};
  if (HWND focus = GetFocus()) GetClassNameA(focus, name, sizeof name);
  // Typing into a text field is no shortcut; nor are the keys with which a
  // track bar or a list moves.
  if (lstrcmpiA(name, "Edit") == 0 || lstrcmpiA(name, "ComboBox") == 0) return;
  const bool moves = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME ||
                     key == VK_END || key == VK_PRIOR || key == VK_NEXT;
  if (moves && (lstrcmpiA(name, TRACKBAR_CLASSA) == 0 || lstrcmpiA(name, "ListBox") == 0 ||
                lstrcmpiA(name, WC_LISTVIEWA) == 0 || lstrcmpiA(name, WC_TREEVIEWA) == 0))
    return;
  if (fKivMain && fKivMain->OnKeyDown) fKivMain->OnKeyDown(fKivMain, key, shift);
}

}  // namespace kiv::app
