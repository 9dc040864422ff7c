// The remote-control objects of the card driver: the device enumerator
// (class "VampCOM.VampDeviceEnum.1"), a device per card and its register
// file. One card with a receiver (the first card) is present. The register
// file is the card's: 256 bytes kept in memory for the process, except the
// key register, which reads the key queue (key_queue.h).
#ifndef KIV_DEVICES_REMOTE_OBJECTS_H
#define KIV_DEVICES_REMOTE_OBJECTS_H

#include "dshow/unknown.h"
#include "remote_interfaces.h"

namespace card {

// The dispatch part of the objects: no type information, no names.
template <class Base>
class NoTypeInfo : public Base {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

class VampDeviceEnum : public CUnknown, public NoTypeInfo<IVampDeviceEnum> {
 public:
  static CUnknown* Create(IUnknown* outer, HRESULT* phr);
  explicit VampDeviceEnum(IUnknown* outer) : CUnknown(L"VampDeviceEnum", outer) {}
  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP get_Count(long* count) override;
  STDMETHODIMP get_Item(long index, IDispatch** device) override;
};

class VampDevice : public CUnknown, public NoTypeInfo<IVampDevice> {
 public:
  explicit VampDevice(long index) : CUnknown(L"VampDevice", nullptr), index_(index) {}
  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP get_Name(BSTR* name) override;
  STDMETHODIMP get_DevicePath(BSTR* path) override;
  STDMETHODIMP get_Index(long* index) override;
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved12() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved14() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved15() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved16() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved18() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved19() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved20() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved21() override { return E_NOTIMPL; }
  STDMETHODIMP get_Registers(IDispatch** registers) override;

 private:
  long index_;
};

class VampRegisters : public CUnknown, public NoTypeInfo<IVampRegisters> {
 public:
  VampRegisters() : CUnknown(L"VampRegisters", nullptr) {}
  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP get_Register(long* reg) override;
  STDMETHODIMP put_Register(long reg) override;
  STDMETHODIMP ReadByte(BYTE* value) override;
  STDMETHODIMP WriteByte(BYTE value) override;
  STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved12() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP Read(BYTE* buffer, long count, long* read) override;
  STDMETHODIMP Write(const BYTE* buffer, long count, long* written) override;

 private:
  BYTE ReadOne();
  long reg_ = 0;
};

}  // namespace card

#endif
