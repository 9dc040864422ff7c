// The encoder settings dialog TfPpHolder "ENCODER SETTINGS": hosts the OLE
// property pages an encoder filter offers, one tab each, as their page site.
// The configuration window makes it while the engine's KIV_WM_ENCODER_PAGES
// message is being answered, shows it modally and destroys it.
//
// OK applies every page before any is deactivated; Cancel and the close box
// apply nothing. Each page and the edited object are held with one reference
// from construction to destruction.
#ifndef KIV_APP_FORMS_ENCODER_HOST_H
#define KIV_APP_FORMS_ENCODER_HOST_H

#include <windows.h>
#include <ocidl.h>

#include "app/components/form_placement.h"
#include "platform/forms/controls.h"
#include "platform/skins/skins.h"

namespace kiv::app {

class TfPpHolder : public forms::Form {
 public:
  static constexpr int kMaxPages = 32;

  // pages: a null-ended array (may be null or empty; pages beyond the 32nd
  // are left out); object: what the pages edit (may be null).
  TfPpHolder(forms::Component* owner, IPropertyPage* const* pages, IUnknown* object);
  ~TfPpHolder() override;

  void ApplyLanguage();
  int PageCount() const { return FPageCount; }
  IPropertyPageSite* Site() { return &FPageSite; }

  forms::PageControl* PageControl;
  forms::Button *btnOk, *btnCancel;
  skins::SkinForm* SkinForm;
  TFormPlacement* FormPlacement;

 private:
  // The pages' site: a plain table of functions inside the window, not
  // reference counted, living exactly as long as the window.
  class PageSite : public IPropertyPageSite {
   public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 0; }
    STDMETHODIMP OnStatusChange(DWORD) override { return S_OK; }
    STDMETHODIMP GetLocaleID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_OK; }
  };

  void FormCreate();
  void FormDestroy();

  IPropertyPage* FPages[kMaxPages] = {};
  int FPageCount = 0;
  IUnknown* FPageObject = nullptr;
  PageSite FPageSite;
};

}  // namespace kiv::app

#endif
