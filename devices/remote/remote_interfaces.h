// The card driver's remote-control objects as a client reaches them: three
// dual interfaces (IDispatch in slots 3 to 6) whose later slots are called
// through the function table. Late binding is not offered: the IDispatch
// part has no type information.
//
//   IVampDeviceEnum  slot 7 get_Count, slot 8 get_Item;
//   IVampDevice      slot 7 get_Name, 8 get_DevicePath, 9 get_Index, 10 to
//                    21 the driver's video functions that this card does not
//                    offer (E_NOTIMPL), slot 22 get_Registers;
//   IVampRegisters   slot 7 get_Register, slot 8 put_Register (select),
//                    9 ReadByte, 10 WriteByte, 11 to 13 not offered
//                    (E_NOTIMPL), 14 Read, 15 Write.
#ifndef KIV_DEVICES_REMOTE_INTERFACES_H
#define KIV_DEVICES_REMOTE_INTERFACES_H

#include <windows.h>
#include <oaidl.h>

namespace card {

// {B8A9279D-C453-11D4-AD45-0060080BA634}
constexpr IID IID_IVampDeviceEnum = {0xb8a9279d, 0xc453, 0x11d4, {0xad, 0x45, 0x00, 0x60, 0x08, 0x0b, 0xa6, 0x34}};
// {B8A9279F-C453-11D4-AD45-0060080BA634}
constexpr IID IID_IVampDevice = {0xb8a9279f, 0xc453, 0x11d4, {0xad, 0x45, 0x00, 0x60, 0x08, 0x0b, 0xa6, 0x34}};
// {B50FC4B0-CD0E-11D4-AD5D-0060080BA634}
constexpr IID IID_IVampRegisters = {0xb50fc4b0, 0xcd0e, 0x11d4, {0xad, 0x5d, 0x00, 0x60, 0x08, 0x0b, 0xa6, 0x34}};

// The register that holds the remote control's last key (0: none).
constexpr long kRemoteKeyRegister = 0xF4;

struct IVampDeviceEnum : public IDispatch {
  // The number of cards with a remote-control receiver.
  virtual HRESULT STDMETHODCALLTYPE get_Count(long* count) = 0;
  // Card index (0-based) as a new object (its IDispatch); E_INVALIDARG out
  // of range.
  virtual HRESULT STDMETHODCALLTYPE get_Item(long index, IDispatch** device) = 0;
};

struct IVampDevice : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DevicePath(BSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Index(long* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved14() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved15() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved16() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved17() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved18() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved19() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved20() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved21() = 0;
  // The card's register file as a new object (its IDispatch).
  virtual HRESULT STDMETHODCALLTYPE get_Registers(IDispatch** registers) = 0;
};

struct IVampRegisters : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Register(long* reg) = 0;
  // Selects the register that the next read or write starts at (0 ... 255;
  // E_INVALIDARG otherwise).
  virtual HRESULT STDMETHODCALLTYPE put_Register(long reg) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReadByte(BYTE* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE WriteByte(BYTE value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
  // Reads count bytes from the selected register on (the selection moves
  // on, stopping at 255); reading the key register takes the oldest key
  // pressed, 0 when none. E_POINTER for null pointers, E_INVALIDARG for a
  // negative count.
  virtual HRESULT STDMETHODCALLTYPE Read(BYTE* buffer, long count, long* read) = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(const BYTE* buffer, long count, long* written) = 0;
};

}  // namespace card

#endif
