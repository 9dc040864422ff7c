// The system encoder's property pages for a client window: made from the
// encoder's own module file (by the CLSIDs the encoder names, without the
// registry) and handed over in one KIV_WM_ENCODER_PAGES message.
#include <ocidl.h>
#include <olectl.h>

#include "kiv_names.h"
#include "mpeg_preset.h"

namespace kiv {

namespace {

// Room for the pages of one message; later ones are left out.
constexpr ULONG kMaxEncoderPages = 31;

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

HRESULT MakePage(GetClassObjectFn get_class_object, REFCLSID clsid, IPropertyPage** page) {
  *page = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(page));
  factory->Release();
  if (FAILED(hr)) *page = nullptr;
  return hr;
}

}  // namespace

HRESULT MpegPreset::ShowEncoderPages(IBaseFilter* encoder, HWND owner) {
  if (!encoder) return E_POINTER;
  if (!encoder_module_) return E_UNEXPECTED;
  ISpecifyPropertyPages* specify = nullptr;
  HRESULT hr = encoder->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify));
  if (FAILED(hr)) return hr;
  CAUUID clsids = {0, nullptr};
  hr = specify->GetPages(&clsids);
  if (SUCCEEDED(hr) && clsids.cElems == 0) hr = E_FAIL;
  auto get_class_object =
      SUCCEEDED(hr) ? reinterpret_cast<GetClassObjectFn>(
                          reinterpret_cast<void*>(GetProcAddress(encoder_module_, "DllGetClassObject")))
                    : nullptr;
  if (SUCCEEDED(hr) && !get_class_object) hr = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  if (get_class_object) {
    IPropertyPage* pages[kMaxEncoderPages + 1] = {};
    const ULONG count = clsids.cElems < kMaxEncoderPages ? clsids.cElems : kMaxEncoderPages;
    for (ULONG i = 0; i < count; ++i) hr = MakePage(get_class_object, clsids.pElems[i], &pages[i]);
    if (SUCCEEDED(hr))
      SendMessageA(owner, KIV_WM_ENCODER_PAGES, WPARAM(pages), LPARAM(static_cast<IUnknown*>(encoder)));
    for (IPropertyPage* page : pages)
      if (page) page->Release();
  }
  CoTaskMemFree(clsids.pElems);
  specify->Release();
  return hr;
}

}  // namespace kiv
