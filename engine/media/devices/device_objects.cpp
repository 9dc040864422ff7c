#include "device_objects.h"

#include <stdint.h>

#include "engine/comsupport/handle_table.h"
#include "platform/com/strings.h"

namespace kiv::engine {

namespace {

// Makes an object of T without outer unknown, lets prepare set it up, and
// queries riid; the caller ends up with the only reference.
template <class T, class Prepare>
HRESULT MakeObject(REFIID riid, void** out, Prepare prepare) {
  T* obj = new (std::nothrow) T(nullptr);
  if (!obj) return E_OUTOFMEMORY;
  IUnknown* inner = obj->InnerUnknown();
  inner->AddRef();
  prepare(obj);
  HRESULT hr = obj->Construct();
  if (SUCCEEDED(hr)) hr = inner->QueryInterface(riid, out);
  inner->Release();
  return hr;
}

HRESULT ItemOf(const DeviceList& list, LONG index, IDevice** out) {
  if (index < 0 || index >= list.Count()) return E_INVALIDARG;
  return NewDeviceFor(list.GetItem(index), out);
}

}  // namespace

// Device

Device::~Device() {
  if (!record_) return;
  UnregisterHandle(record_);
  if (owned_) delete record_;
}

void Device::Attach(CaptureDevice* record, bool owned) {
  if (record_ || !record) return;
  record_ = record;
  owned_ = owned;
  RegisterHandle(record_, HandleKind::Device);
}

HRESULT Device::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IDevice>(this),
      com::EntryAs<IDispatch, IDevice>(this),
  });
}

STDMETHODIMP Device::get_Caption(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!record_) return E_HANDLE;
  return com::ReturnString(record_->GetFriendlyName(), pVal);
}

STDMETHODIMP Device::get_Handle(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!record_) return E_FAIL;
  *pVal = static_cast<LONG>(reinterpret_cast<uintptr_t>(record_));
  return S_OK;
}

HRESULT NewDeviceFor(const CaptureDevice* record, IDevice** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!record) return E_FAIL;
  std::unique_ptr<CaptureDevice> copy(new (std::nothrow) CaptureDevice(*record));
  if (!copy) return E_OUTOFMEMORY;
  // Once attached, the object owns the copy, also when the query fails.
  return MakeObject<Device>(IID_IDevice, reinterpret_cast<void**>(out),
                            [&copy](Device* d) { d->Attach(copy.release(), true); });
}

// VideoDevices

HRESULT VideoDevices::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IDevices>(this),
      com::EntryAs<IDispatch, IDevices>(this),
  });
}

STDMETHODIMP VideoDevices::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VideoDeviceList().Count();
  return S_OK;
}

STDMETHODIMP VideoDevices::get_Item(LONG Index, IDevice** pVal) {
  if (!pVal) return E_POINTER;
  return ItemOf(VideoDeviceList(), Index, pVal);
}

STDMETHODIMP VideoDevices::Refresh() {
  VideoDeviceList().ClearAndRefresh();
  return S_OK;
}

// AudioDevices

HRESULT AudioDevices::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IDevices>(this),
      com::EntryAs<IDispatch, IDevices>(this),
  });
}

STDMETHODIMP AudioDevices::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!owner_) return E_FAIL;
  AudioSourceList* list = owner_->GetAudioSources();
  *pVal = list ? list->Count() : 0;
  return S_OK;
}

STDMETHODIMP AudioDevices::get_Item(LONG Index, IDevice** pVal) {
  if (!pVal) return E_POINTER;
  AudioSourceList* list = owner_ ? owner_->GetAudioSources() : nullptr;
  if (!list) return E_FAIL;
  return ItemOf(*list, Index, pVal);
}

STDMETHODIMP AudioDevices::Refresh() {
  AudioSourceList* list = owner_ ? owner_->GetAudioSources() : nullptr;
  if (!list) return E_FAIL;
  list->ClearAndRefresh();
  return S_OK;
}

HRESULT NewAudioDevices(AudioSourceOwner* owner, IDevices** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return MakeObject<AudioDevices>(IID_IDevices, reinterpret_cast<void**>(out),
                                  [owner](AudioDevices* a) { a->Attach(owner); });
}

// Path lookups

HRESULT GetVideoDeviceByPath(const std::string& path, IDevice** out) {
  if (!out) return E_POINTER;
  return ItemOf(VideoDeviceList(), FindVideoDeviceIndexByPath(path), out);
}

int FindDeviceIndexByPath(AudioSourceOwner* owner, const std::string& path) {
  AudioSourceList* list = owner ? owner->GetAudioSources() : nullptr;
  if (!list) return -1;
  for (int i = 0; i < list->Count(); ++i)
    if (list->GetItem(i)->GetDevicePath() == path) return i;
  return -1;
}

}  // namespace kiv::engine
