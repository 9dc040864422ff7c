/*
 * Implements a chain of COM objects: the enumerator hands out the device, the device hands out the
 * registers, and the registers replay a queue of read results. Each handover adds a reference that
 * the caller must release, so a test can compare the counts. FakeRemoteConfig chooses which step
 * fails.
 */
#include "launcher/tests/fake_remote.h"

#include "launcher/app/remote_receiver.h"

HRESULT FakeObject::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // IUnknown is answered even with answers_iid off, so the switch hides only the object's own
  // interface.
  if (IsEqualGUID(riid, IID_IUnknown) || (answers_iid && IsEqualGUID(riid, iid_))) {
    *out = this;
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

FakeRegisters::FakeRegisters() : FakeObject(IID_KivRemoteRegisters) {}

HRESULT FakeRegisters::Select(ULONG reg) {
  selected.push_back(reg);
  return S_OK;
}

HRESULT FakeRegisters::Read(BYTE* buf, ULONG count, ULONG* read) {
  ReadResult r{S_OK, 1, 0};
  if (!reads.empty()) {
    r = reads.front();
    reads.pop_front();
  }
  // The byte is stored whatever the result or count reported, so a caller that ignores those would
  // pick it up.
  if (count >= 1) *buf = r.byte;
  *read = r.got;
  return r.hr;
}

FakeDevice::FakeDevice(FakeRegisters* regs, HRESULT hr)
    : FakeObject(IID_KivRemoteDevice), regs_(regs), hr_(hr) {}

HRESULT FakeDevice::GetRegisters(IUnknown** out) {
  *out = nullptr;
  if (FAILED(hr_)) return hr_;
  regs_->AddRef();
  *out = regs_;
  return S_OK;
}

FakeEnumerator::FakeEnumerator(FakeDevice* device, const FakeRemoteConfig& cfg)
    : FakeObject(IID_KivRemoteDeviceEnum), device_(device), cfg_(cfg) {}

HRESULT FakeEnumerator::GetCount(ULONG* count) {
  *count = cfg_.count;
  return cfg_.count_hr;
}

HRESULT FakeEnumerator::GetItem(ULONG index, IUnknown** out) {
  // Recorded before the failure check, so a failing call still shows the index asked for.
  last_index = index;
  *out = nullptr;
  if (FAILED(cfg_.item_hr)) return cfg_.item_hr;
  device_->AddRef();
  *out = device_;
  return S_OK;
}

FakeRemote::FakeRemote(const FakeRemoteConfig& cfg)
    : device(&registers, cfg.registers_hr), enumerator(&device, cfg) {
  device.answers_iid = cfg.device_answers_iid;
  registers.answers_iid = cfg.registers_answer_iid;
}
