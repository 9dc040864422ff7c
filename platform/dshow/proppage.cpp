/*
 * Hosts a dialog resource as a COM property page. The frame supplies a site, objects and a parent
 * window, and the page passes these events to the virtual methods OnConnect, OnActivate,
 * OnApplyChanges, OnDeactivate and OnDisconnect. Three states are tracked separately: hwnd_ while
 * the dialog exists, connected_ while an object is attached, and dirty_ while there are unapplied
 * changes. Methods called in the wrong state return E_UNEXPECTED.
 */
#include "dshow/proppage.h"

#include <string.h>

CBasePropertyPage::CBasePropertyPage(const wchar_t* name, IUnknown* outer, HINSTANCE module, int dialog_id,
                                     int title_id)
    : CUnknown(name, outer), module_(module), dialog_id_(dialog_id), title_id_(title_id) {}

CBasePropertyPage::~CBasePropertyPage() {
  if (hwnd_) DestroyWindow(hwnd_);
  if (site_) site_->Release();
}

STDMETHODIMP CBasePropertyPage::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IPropertyPage)) return GetInterface(static_cast<IPropertyPage*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// A site can be set once; it must be cleared with null before another is accepted. Clearing a site
// that was never set is an error too.
STDMETHODIMP CBasePropertyPage::SetPageSite(IPropertyPageSite* site) {
  if (site) {
    if (site_) return E_UNEXPECTED;
    site_ = site;
    site_->AddRef();
    return S_OK;
  }
  if (!site_) return E_UNEXPECTED;
  site_->Release();
  site_ = nullptr;
  return S_OK;
}

INT_PTR CALLBACK CBasePropertyPage::DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  CBasePropertyPage* page;
  if (msg == WM_INITDIALOG) {
    // The page pointer arrives as the creation parameter and is kept in the window for later
    // messages. Messages sent before WM_INITDIALOG find zero there and are left to default
    // handling.
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    page = reinterpret_cast<CBasePropertyPage*>(lp);
    // Stored here because CreateDialogParamW hasn't returned yet, and OnReceiveMessage may already
    // need the window.
    if (page) page->hwnd_ = dlg;
  } else {
    page = reinterpret_cast<CBasePropertyPage*>(GetWindowLongPtrW(dlg, DWLP_USER));
  }
  if (!page) return FALSE;
  INT_PTR handled = page->OnReceiveMessage(dlg, msg, wp, lp);
  // TRUE lets the dialog manager set the initial focus, whatever the handler returned.
  return msg == WM_INITDIALOG ? TRUE : handled;
}

STDMETHODIMP CBasePropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (!rect) return E_POINTER;
  if (hwnd_) return E_UNEXPECTED;
  HWND wnd = CreateDialogParamW(module_, MAKEINTRESOURCEW(dialog_id_), parent, DialogProc,
                                reinterpret_cast<LPARAM>(this));
  if (!wnd) return E_OUTOFMEMORY;
  hwnd_ = wnd;
  // Runs before the page is placed and shown, so controls can be filled first. A failure is
  // returned, but the dialog stays open until Deactivate.
  HRESULT hr = OnActivate();
  Move(rect);
  Show(SW_SHOWNORMAL);
  return hr;
}

STDMETHODIMP CBasePropertyPage::Deactivate() {
  if (!hwnd_) return E_UNEXPECTED;
  // Comes before the window is destroyed, so the handler can still read its controls.
  HRESULT hr = OnDeactivate();
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  return hr;
}

STDMETHODIMP CBasePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  memset(info, 0, sizeof *info);
  info->cb = sizeof *info;
  wchar_t title[256] = L"";
  LoadStringW(module_, static_cast<UINT>(title_id_), title, 256);
  size_t bytes = (wcslen(title) + 1) * sizeof(wchar_t);
  info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!info->pszTitle) return E_OUTOFMEMORY;
  memcpy(info->pszTitle, title, bytes);
  // The page's size: that of its dialog, measured on a hidden instance.
  HWND probe = CreateDialogParamW(module_, MAKEINTRESOURCEW(dialog_id_), GetDesktopWindow(), DialogProc, 0);
  // The probe was created with a null page pointer, so DialogProc ignores its messages and hwnd_
  // is unaffected. A rectangle from 100 to 420 gives a width of 320. If creation failed, the size
  // stays zero and the call still succeeds.
  if (probe) {
    RECT r;
    GetWindowRect(probe, &r);
    info->size.cx = r.right - r.left;
    info->size.cy = r.bottom - r.top;
    DestroyWindow(probe);
  }
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::SetObjects(ULONG n, IUnknown** objects) {
  if (n > 0 && !objects) return E_POINTER;
  // The old object is let go before a new one is attached, and also when n is 0, which is how the
  // frame detaches the page.
  if (connected_) {
    OnDisconnect();
    connected_ = false;
  }
  if (n == 0) return S_OK;
  // Of several objects, the page works with the first.
  HRESULT hr = OnConnect(objects[0]);
  if (FAILED(hr)) {
    // OnDisconnect also follows a failed OnConnect, so overrides must cope with a half-made
    // connection.
    OnDisconnect();
    return hr;
  }
  connected_ = true;
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Show(UINT cmd) {
  if (!hwnd_) return E_UNEXPECTED;
  ShowWindow(hwnd_, static_cast<int>(cmd));
  InvalidateRect(hwnd_, nullptr, TRUE);
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!hwnd_) return E_UNEXPECTED;
  MoveWindow(hwnd_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Apply() {
  if (!connected_) return E_UNEXPECTED;
  if (!dirty_) return S_OK;
  HRESULT hr = OnApplyChanges();
  // After a failure the page stays dirty, so Apply can be tried again.
  if (SUCCEEDED(hr)) dirty_ = false;
  return hr;
}

void CBasePropertyPage::SetDirty() {
  dirty_ = true;
  if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
}
