// Drives a filter's property page as a property frame would: a site that
// records status changes, a parent window, and the IPropertyPage calls, with
// helpers that work the dialog's controls the way a user does (each sends the
// notification the control would send).
#ifndef KIV_FILTERS_TESTING_PAGE_HARNESS_H
#define KIV_FILTERS_TESTING_PAGE_HARNESS_H

#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "module_loader.h"

class RecordingSite : public IPropertyPageSite {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP OnStatusChange(DWORD flags) override;
  STDMETHODIMP GetLocaleID(LCID* id) override;
  STDMETHODIMP GetPageContainer(IUnknown** c) override;
  STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

  ULONG refs = 1;
  DWORD last_status = 0;
  int status_changes = 0;
};

class PageHarness {
 public:
  PageHarness() = default;
  ~PageHarness();
  // Makes the page through the module's class object and gives it the site.
  HRESULT Create(FilterModule& module, REFCLSID clsid);
  // SetObjects with the one object.
  HRESULT Connect(IUnknown* object);
  // A parent window and Activate in it; the dialog is found as its child.
  HRESULT Activate();
  void Deactivate();

  // The dialog's controls.
  HWND Item(int id) const { return GetDlgItem(dialog, id); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  // The control's own visibility (the frame window of the test is never shown).
  bool Visible(int id) const { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
  bool Checked(int id) const { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  std::string Text(int id) const;
  // Clicks a button, radio or check box.
  void Click(int id);
  // Types text into an edit (EN_CHANGE) and leaves it (EN_KILLFOCUS).
  void Type(int id, const char* text);
  // Selects an entry of a combo box (CBN_SELCHANGE); -1 for the selection.
  void Select(int id, int index);
  int Selection(int id) const;
  int Count(int id) const;
  std::string Entry(int id, int index) const;

  IPropertyPage* page = nullptr;
  RecordingSite site;
  HWND parent = nullptr;
  HWND dialog = nullptr;
};

// What the system's property frame (OleCreatePropertyFrame) showed for a
// filter: the tab titles and, per tab, the text of the page control with
// the given id. The module is registered first, since the frame makes the
// pages from their class ids; the frame runs on a thread of its own (a
// single-threaded apartment) and is cancelled once every tab was seen.
struct FrameView {
  HRESULT result = E_FAIL;  // of OleCreatePropertyFrame
  bool found = false;       // a frame window with tabs appeared
  std::vector<std::wstring> tabs;
  std::vector<std::string> texts;
};
FrameView ShowInPropertyFrame(FilterModule& module, REFCLSID filter, int text_id);

#endif
