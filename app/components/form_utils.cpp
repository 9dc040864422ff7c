#include "app/components/form_utils.h"

#include <shlobj.h>

namespace kiv::app {

void PressSpeedButton(forms::SpeedButton* button, bool down) {
  if (!button || !button->Enabled() || button->Down() == down) return;
  button->SetDown(down);
  button->Click();
}

void RaiseSpeedButton(forms::SpeedButton* button) {
  const bool all_up = button->AllowAllUp();
  button->SetAllowAllUp(true);
  button->SetDown(false);
  button->SetAllowAllUp(all_up);
}

template <class List>
static void ReleaseObjects(List* list) {
  for (int i = 0; i < list->Count(); ++i)
    if (auto* u = static_cast<IUnknown*>(list->Item(i).object)) u->Release();
  list->Clear();
}

void ClearObjectStrings(forms::ComboBox* list) { ReleaseObjects(list); }
void ClearObjectStrings(forms::ListBox* list) { ReleaseObjects(list); }

void ClearObjectListItems(forms::ListView* list) {
  std::vector<IUnknown*> objects;
  for (int i = 0; i < list->Count(); ++i)
    if (auto* u = static_cast<IUnknown*>(list->Data(i))) objects.push_back(u);
  list->Clear();
  for (IUnknown* u : objects) u->Release();
}

HRESULT FillDeviceList(IDevices* devices, forms::ComboBox* list) {
  ClearObjectStrings(list);
  if (!devices) return E_POINTER;
  long count = 0;
  HRESULT hr = devices->get_Count(&count);
  if (FAILED(hr) || count <= 0) return hr;
  for (long i = 0; i < count; ++i) {
    IDevice* device = nullptr;
    hr = devices->get_Item(i, &device);
    if (FAILED(hr) || !device) continue;
    BSTR caption = nullptr;
    hr = device->get_Caption(&caption);
    if (SUCCEEDED(hr)) list->Add(FromBstr(caption), device);
    else device->Release();
    SysFreeString(caption);
  }
  return hr;
}

std::string BrowseForFolder(HWND owner, const std::string& title) {
  IMalloc* alloc = nullptr;
  if (FAILED(SHGetMalloc(&alloc))) return {};
  BROWSEINFOA bi = {};
  bi.hwndOwner = owner;
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  std::string result;
  if (LPITEMIDLIST pidl = SHBrowseForFolderA(&bi)) {
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(pidl, path) && path[0]) result = path;
    alloc->Free(pidl);
  }
  alloc->Release();
  return result;
}

}  // namespace kiv::app
