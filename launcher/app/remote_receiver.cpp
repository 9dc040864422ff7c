#include "launcher/app/remote_receiver.h"

#include <ocidl.h>
#include <oleauto.h>
#include <strmif.h>
#include <uuids.h>

#include <string>

#include "launcher/remote/remote_key_map.h"

const GUID IID_KivRemoteDeviceEnum = {
    0xB8A9279D, 0xC453, 0x11D4, {0xAD, 0x45, 0x00, 0x60, 0x08, 0x0B, 0xA6, 0x34}};
const GUID IID_KivRemoteDevice = {
    0xB8A9279F, 0xC453, 0x11D4, {0xAD, 0x45, 0x00, 0x60, 0x08, 0x0B, 0xA6, 0x34}};
const GUID IID_KivRemoteRegisters = {
    0xB50FC4B0, 0xCD0E, 0x11D4, {0xAD, 0x5D, 0x00, 0x60, 0x08, 0x0B, 0xA6, 0x34}};

namespace {

typedef HRESULT(STDMETHODCALLTYPE* GetCountFn)(IUnknown*, ULONG*);
typedef HRESULT(STDMETHODCALLTYPE* GetItemFn)(IUnknown*, ULONG, IUnknown**);
typedef HRESULT(STDMETHODCALLTYPE* GetObjectFn)(IUnknown*, IUnknown**);
typedef HRESULT(STDMETHODCALLTYPE* SelectFn)(IUnknown*, ULONG);
typedef HRESULT(STDMETHODCALLTYPE* ReadFn)(IUnknown*, BYTE*, ULONG, ULONG*);

template <typename F>
F Slot(IUnknown* p, int n) {
  void** vtbl = *reinterpret_cast<void***>(p);
  return reinterpret_cast<F>(vtbl[n]);
}

void ReleaseAndClear(IUnknown** p) {
  if (*p) (*p)->Release();
  *p = nullptr;
}

}  // namespace

CRemoteReceiver::~CRemoteReceiver() {
  ReleaseAndClear(&registers_);
  ReleaseAndClear(&device_);
}

HRESULT CRemoteReceiver::Open() {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"VampCOM.VampDeviceEnum.1", &clsid);
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  IUnknown* enumerator = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_KivRemoteDeviceEnum,
                        reinterpret_cast<void**>(&enumerator));
  if (FAILED(hr)) return hr;
  if (!enumerator) return E_POINTER;
  hr = OpenWith(enumerator);
  enumerator->Release();
  return hr;
}

HRESULT CRemoteReceiver::OpenWith(IUnknown* enumerator) {
  if (!enumerator) return E_POINTER;
  ULONG count = 0;
  HRESULT hr = Slot<GetCountFn>(enumerator, 7)(enumerator, &count);
  if (FAILED(hr)) return hr;
  if (count < 1) return E_FAIL;

  IUnknown* item = nullptr;
  hr = Slot<GetItemFn>(enumerator, 8)(enumerator, 0, &item);
  if (FAILED(hr)) return hr;
  if (!item) return E_POINTER;
  ReleaseAndClear(&device_);
  hr = item->QueryInterface(IID_KivRemoteDevice, reinterpret_cast<void**>(&device_));
  item->Release();
  if (FAILED(hr)) return hr;
  if (!device_) return E_POINTER;

  IUnknown* regs = nullptr;
  hr = Slot<GetObjectFn>(device_, 22)(device_, &regs);
  if (FAILED(hr)) return hr;
  if (!regs) return E_POINTER;
  ReleaseAndClear(&registers_);
  hr = regs->QueryInterface(IID_KivRemoteRegisters, reinterpret_cast<void**>(&registers_));
  regs->Release();
  if (FAILED(hr)) return hr;
  return registers_ ? S_OK : E_POINTER;
}

int CRemoteReceiver::ReadKey() {
  if (!registers_) return -1;
  Slot<SelectFn>(registers_, 8)(registers_, kKeyRegister);
  BYTE key = 0;
  ULONG read = 0;
  const HRESULT hr = Slot<ReadFn>(registers_, 14)(registers_, &key, 1, &read);
  if (FAILED(hr) || read != 1 || key == 0) return -1;
  return key;
}

bool RemoteCardPresent() {
  ICreateDevEnum* devenum = nullptr;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_ICreateDevEnum, reinterpret_cast<void**>(&devenum))))
    return false;
  IEnumMoniker* monikers = nullptr;
  const HRESULT hr = devenum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0);
  devenum->Release();
  if (hr != S_OK || !monikers) return false;
  bool found = false;
  IMoniker* m = nullptr;
  while (!found && monikers->Next(1, &m, nullptr) == S_OK) {
    IPropertyBag* bag = nullptr;
    if (SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                   reinterpret_cast<void**>(&bag)))) {
      VARIANT v;
      VariantInit(&v);
      if (SUCCEEDED(bag->Read(L"DevicePath", &v, nullptr)) && v.vt == VT_BSTR && v.bstrVal) {
        const int n = WideCharToMultiByte(CP_ACP, 0, v.bstrVal, -1, nullptr, 0, nullptr, nullptr);
        if (n > 0) {
          std::string path(n, '\0');
          WideCharToMultiByte(CP_ACP, 0, v.bstrVal, -1, &path[0], n, nullptr, nullptr);
          found = RemoteIsSupportedCardPath(path.c_str());
        }
      }
      VariantClear(&v);
      bag->Release();
    }
    m->Release();
  }
  monikers->Release();
  return found;
}

std::unique_ptr<CRemoteReceiver> OpenCardReceiver() {
  if (!RemoteCardPresent()) return nullptr;
  auto r = std::make_unique<CRemoteReceiver>();
  if (FAILED(r->Open())) return nullptr;
  return r;
}
