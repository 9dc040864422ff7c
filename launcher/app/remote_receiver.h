// CRemoteReceiver: the capture card driver's remote-control receiver, reached
// through the driver's COM objects by function-table slot (slot 0 being
// QueryInterface):
//   enumerator {B8A9279D-C453-11D4-AD45-0060080BA634}, from the ProgID
//     "VampCOM.VampDeviceEnum.1": slot 7 (ULONG* count), slot 8 (ULONG index,
//     IUnknown** device);
//   device {B8A9279F-C453-11D4-AD45-0060080BA634}: slot 22 (IUnknown** regs);
//   registers {B50FC4B0-CD0E-11D4-AD5D-0060080BA634}: slot 8 (ULONG register),
//     slot 14 (BYTE* buffer, ULONG count, ULONG* read).
// Any object that answers these slots can stand in for the driver's.
#ifndef KIV_LAUNCHER_REMOTE_RECEIVER_H
#define KIV_LAUNCHER_REMOTE_RECEIVER_H

#include <windows.h>
#include <unknwn.h>

#include <memory>

extern const GUID IID_KivRemoteDeviceEnum;
extern const GUID IID_KivRemoteDevice;
extern const GUID IID_KivRemoteRegisters;

class CRemoteReceiver {
 public:
  CRemoteReceiver() = default;
  ~CRemoteReceiver();  // releases the device and register interfaces
  CRemoteReceiver(const CRemoteReceiver&) = delete;
  CRemoteReceiver& operator=(const CRemoteReceiver&) = delete;

  // Creates the driver's enumerator from its ProgID (in process) and opens
  // device 0: the failing call's HRESULT (E_FAIL for no device), else S_OK.
  HRESULT Open();
  // The same from an enumerator already made (the caller keeps its reference).
  HRESULT OpenWith(IUnknown* enumerator);

  // The pending key byte 1-255, or -1 for none (also on a failed read).
  int ReadKey();

  static constexpr ULONG kKeyRegister = 0xF4;

 private:
  IUnknown* device_ = nullptr;
  IUnknown* registers_ = nullptr;
};

// Whether the system lists a video input device of a supported card.
bool RemoteCardPresent();

// The card test, then a receiver opened on it; null without card or when
// opening fails.
std::unique_ptr<CRemoteReceiver> OpenCardReceiver();

#endif
