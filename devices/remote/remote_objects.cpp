#include "remote_objects.h"

#include <new>

#include "card_guids.h"
#include "dshow/lock.h"
#include "key_queue.h"

namespace card {
namespace {

// The card's register file (the key register excepted).
struct RegisterFile {
  CCritSec lock;
  BYTE bytes[256] = {};
};

RegisterFile& Registers() {
  static RegisterFile file;
  return file;
}

template <class T>
HRESULT HandOut(T* object, IDispatch** out) {
  if (!object) return E_OUTOFMEMORY;
  return object->NonDelegatingQueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

}  // namespace

CUnknown* VampDeviceEnum::Create(IUnknown* outer, HRESULT* phr) {
  auto* e = new (std::nothrow) VampDeviceEnum(outer);
  if (!e) *phr = E_OUTOFMEMORY;
  return e;
}

STDMETHODIMP VampDeviceEnum::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IVampDeviceEnum) || IsEqualIID(riid, IID_IDispatch))
    return GetInterface(static_cast<IVampDeviceEnum*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP VampDeviceEnum::get_Count(long* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

STDMETHODIMP VampDeviceEnum::get_Item(long index, IDispatch** device) {
  if (!device) return E_POINTER;
  *device = nullptr;
  if (index != 0) return E_INVALIDARG;
  return HandOut(new (std::nothrow) VampDevice(index), device);
}

STDMETHODIMP VampDevice::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IVampDevice) || IsEqualIID(riid, IID_IDispatch))
    return GetInterface(static_cast<IVampDevice*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP VampDevice::get_Name(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(kFirstCard.friendly);
  return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP VampDevice::get_DevicePath(BSTR* path) {
  if (!path) return E_POINTER;
  *path = SysAllocString(kFirstCard.path);
  return *path ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP VampDevice::get_Index(long* index) {
  if (!index) return E_POINTER;
  *index = index_;
  return S_OK;
}

STDMETHODIMP VampDevice::get_Registers(IDispatch** registers) {
  if (!registers) return E_POINTER;
  *registers = nullptr;
  return HandOut(new (std::nothrow) VampRegisters(), registers);
}

STDMETHODIMP VampRegisters::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IVampRegisters) || IsEqualIID(riid, IID_IDispatch))
    return GetInterface(static_cast<IVampRegisters*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP VampRegisters::get_Register(long* reg) {
  if (!reg) return E_POINTER;
  *reg = reg_;
  return S_OK;
}

STDMETHODIMP VampRegisters::put_Register(long reg) {
  if (reg < 0 || reg > 255) return E_INVALIDARG;
  reg_ = reg;
  return S_OK;
}

BYTE VampRegisters::ReadOne() {
  if (reg_ == kRemoteKeyRegister) return PopKey();
  RegisterFile& f = Registers();
  CAutoLock g(&f.lock);
  return f.bytes[reg_];
}

STDMETHODIMP VampRegisters::ReadByte(BYTE* value) {
  if (!value) return E_POINTER;
  *value = ReadOne();
  return S_OK;
}

STDMETHODIMP VampRegisters::WriteByte(BYTE value) {
  long written = 0;
  return Write(&value, 1, &written);
}

STDMETHODIMP VampRegisters::Read(BYTE* buffer, long count, long* read) {
  if (!buffer || !read) return E_POINTER;
  if (count < 0) return E_INVALIDARG;
  for (long i = 0; i < count; ++i) {
    buffer[i] = ReadOne();
    if (reg_ < 255) ++reg_;
  }
  *read = count;
  return S_OK;
}

STDMETHODIMP VampRegisters::Write(const BYTE* buffer, long count, long* written) {
  if (!buffer || !written) return E_POINTER;
  if (count < 0) return E_INVALIDARG;
  RegisterFile& f = Registers();
  CAutoLock g(&f.lock);
  for (long i = 0; i < count; ++i) {
    // The key register is read-only: the receiver fills it.
    if (reg_ != kRemoteKeyRegister) f.bytes[reg_] = buffer[i];
    if (reg_ < 255) ++reg_;
  }
  *written = count;
  return S_OK;
}

}  // namespace card
