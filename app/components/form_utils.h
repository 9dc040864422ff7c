// Free functions many windows share: pressing a speed button, emptying lists
// whose entries hold engine interfaces, filling a list from an engine device
// collection, and the shell's folder dialog.
#ifndef KIV_APP_COMPONENTS_FORM_UTILS_H
#define KIV_APP_COMPONENTS_FORM_UTILS_H

#include "app/components/globals.h"
#include "platform/forms/controls.h"
#include "platform/forms/list_view.h"

namespace kiv::app {

// When the button is enabled and its down state differs: set it, then click.
void PressSpeedButton(forms::SpeedButton* button, bool down);
// Raises a button, also the down button of a group that may not be all up
// (its group lets it up for this once); no click.
void RaiseSpeedButton(forms::SpeedButton* button);
// Releases every entry's object as IUnknown, then empties the list.
void ClearObjectStrings(forms::ComboBox* list);
void ClearObjectStrings(forms::ListBox* list);
// Releases every row's data as IUnknown, then empties the list view.
void ClearObjectListItems(forms::ListView* list);
// Fills list with the captions of devices, each entry holding its IDevice.
// The count's failure (or a count of 0 or less) is returned as it came;
// otherwise the result of the last engine call.
HRESULT FillDeviceList(IDevices* devices, forms::ComboBox* list);
// Hourglass while the object lives.
struct WaitCursor {
  WaitCursor() { forms::Application::Instance().BeginWait(); }
  ~WaitCursor() { forms::Application::Instance().EndWait(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The chosen folder's file-system path, or empty when cancelled.
std::string BrowseForFolder(HWND owner, const std::string& title);

}  // namespace kiv::app

#endif
