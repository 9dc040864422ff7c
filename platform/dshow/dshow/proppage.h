// The base of OLE property pages for filters: IPropertyPage over a modeless
// dialog from the module's resources. The frame (the page site) drives it:
//   SetPageSite(site)    stores the site (E_UNEXPECTED when one is set already;
//                        null releases it)
//   SetObjects(n, objs)  disconnects from the previous object (OnDisconnect)
//                        and connects to objs[0] (OnConnect); n = 0 only
//                        disconnects
//   GetPageInfo          title from the string table, size of the dialog
//   Activate/Deactivate  create and destroy the dialog; OnActivate and
//                        OnDeactivate around them
//   Apply                OnApplyChanges when dirty, then not dirty
// Derived pages call SetDirty() when a control changes, which tells the site
// so that it enables its Apply button. Dialog messages go to
// OnReceiveMessage; WM_INITDIALOG is answered TRUE by the base.
#ifndef KIV_DSHOW_PROPPAGE_H
#define KIV_DSHOW_PROPPAGE_H

#include <ocidl.h>
#include <olectl.h>

#include "dshow/unknown.h"

class CBasePropertyPage : public CUnknown, public IPropertyPage {
 public:
  // module: where the dialog and the title string live.
  CBasePropertyPage(const wchar_t* name, IUnknown* outer, HINSTANCE module, int dialog_id, int title_id);
  ~CBasePropertyPage() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPropertyPage
  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
  STDMETHODIMP SetObjects(ULONG n, IUnknown** objects) override;
  STDMETHODIMP Show(UINT cmd) override;
  STDMETHODIMP Move(LPCRECT rect) override;
  STDMETHODIMP IsPageDirty() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHODIMP Apply() override;
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

  // Hooks of the derived page.
  virtual HRESULT OnConnect(IUnknown* object) { return S_OK; }
  virtual HRESULT OnDisconnect() { return S_OK; }
  virtual HRESULT OnActivate() { return S_OK; }
  virtual HRESULT OnDeactivate() { return S_OK; }
  virtual HRESULT OnApplyChanges() { return S_OK; }
  // TRUE when the message was handled.
  virtual INT_PTR OnReceiveMessage(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) { return FALSE; }

  void SetDirty();
  HWND window() const { return hwnd_; }
  bool connected() const { return connected_; }
  HINSTANCE module() const { return module_; }

 protected:
  IPropertyPageSite* site_ = nullptr;
  bool dirty_ = false;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

  HINSTANCE module_;
  int dialog_id_;
  int title_id_;
  HWND hwnd_ = nullptr;
  bool connected_ = false;
};

#endif
