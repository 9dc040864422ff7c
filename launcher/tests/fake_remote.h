// A stand-in for the capture card driver's remote-control objects: the
// enumerator, device and register objects answering the function-table
// slots the launcher calls, with their reference counts and calls visible.
#ifndef KIV_LAUNCHER_TESTS_FAKE_REMOTE_H
#define KIV_LAUNCHER_TESTS_FAKE_REMOTE_H

#include <windows.h>
#include <unknwn.h>

#include <deque>
#include <vector>

struct FakeRemoteConfig {
  ULONG count = 1;
  HRESULT count_hr = S_OK;
  HRESULT item_hr = S_OK;
  bool device_answers_iid = true;
  HRESULT registers_hr = S_OK;
  bool registers_answer_iid = true;
};

class FakeObject : public IUnknown {
 public:
  explicit FakeObject(const GUID& iid) : iid_(iid) {}
  // No virtual destructor: it would take function-table slots after Release.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // owned by the test
  LONG refs = 1;
  bool answers_iid = true;

 private:
  GUID iid_;
};

// Slots 3-7 unused, 8 Select, 9-13 unused, 14 Read.
class FakeRegisters : public FakeObject {
 public:
  FakeRegisters();
  virtual HRESULT STDMETHODCALLTYPE S3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S7() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE Select(ULONG reg);
  virtual HRESULT STDMETHODCALLTYPE S9() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S10() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S11() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S12() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S13() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE Read(BYTE* buf, ULONG count, ULONG* read);

  // Each read takes the next {result, bytes read, byte}; empty: {S_OK, 1, 0}.
  struct ReadResult {
    HRESULT hr;
    ULONG got;
    BYTE byte;
  };
  std::deque<ReadResult> reads;
  std::vector<ULONG> selected;  // registers selected, in order
};

// Slots 3-21 unused, 22 GetRegisters.
class FakeDevice : public FakeObject {
 public:
  FakeDevice(FakeRegisters* regs, HRESULT hr);
#define KIV_FAKE_SLOT(n) virtual HRESULT STDMETHODCALLTYPE S##n() { return E_NOTIMPL; }
  KIV_FAKE_SLOT(3) KIV_FAKE_SLOT(4) KIV_FAKE_SLOT(5) KIV_FAKE_SLOT(6) KIV_FAKE_SLOT(7)
  KIV_FAKE_SLOT(8) KIV_FAKE_SLOT(9) KIV_FAKE_SLOT(10) KIV_FAKE_SLOT(11) KIV_FAKE_SLOT(12)
  KIV_FAKE_SLOT(13) KIV_FAKE_SLOT(14) KIV_FAKE_SLOT(15) KIV_FAKE_SLOT(16) KIV_FAKE_SLOT(17)
  KIV_FAKE_SLOT(18) KIV_FAKE_SLOT(19) KIV_FAKE_SLOT(20) KIV_FAKE_SLOT(21)
#undef KIV_FAKE_SLOT
  virtual HRESULT STDMETHODCALLTYPE GetRegisters(IUnknown** out);

 private:
  FakeRegisters* regs_;
  HRESULT hr_;
};

// Slots 3-6 unused, 7 GetCount, 8 GetItem.
class FakeEnumerator : public FakeObject {
 public:
  FakeEnumerator(FakeDevice* device, const FakeRemoteConfig& cfg);
  virtual HRESULT STDMETHODCALLTYPE S3() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S4() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S5() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE S6() { return E_NOTIMPL; }
  virtual HRESULT STDMETHODCALLTYPE GetCount(ULONG* count);
  virtual HRESULT STDMETHODCALLTYPE GetItem(ULONG index, IUnknown** out);
  ULONG last_index = 99;

 private:
  FakeDevice* device_;
  FakeRemoteConfig cfg_;
};

// The three objects together.
struct FakeRemote {
  explicit FakeRemote(const FakeRemoteConfig& cfg = FakeRemoteConfig());
  FakeRegisters registers;
  FakeDevice device;
  FakeEnumerator enumerator;
};

#endif
