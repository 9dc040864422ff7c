#include "live_pin.h"

namespace card {

LivePin::LivePin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, const wchar_t* name)
    : CBaseOutputPin(object_name, filter, lock, nullptr, name) {
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

LivePin::~LivePin() {
  if (thread_) {
    SetEvent(stop_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  if (clock_) clock_->Release();
  if (stop_) CloseHandle(stop_);
}

HRESULT LivePin::Active() {
  HRESULT hr = CBaseOutputPin::Active();
  if (FAILED(hr)) return hr;
  if (!stop_) return E_OUTOFMEMORY;
  ResetEvent(stop_);
  // Taken here, under the filter lock: the thread must not wait for that
  // lock, which Stop holds while it waits for the thread.
  if (clock_) clock_->Release();
  clock_ = nullptr;
  Filter()->GetSyncSource(&clock_);
  dropped_ = 0;
  delivered_ = 0;
  thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  if (!thread_) {
    CBaseOutputPin::Inactive();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT LivePin::Inactive() {
  if (stop_) SetEvent(stop_);
  // Decommitting releases a thread that waits for a buffer.
  HRESULT hr = CBaseOutputPin::Inactive();
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  if (clock_) clock_->Release();
  clock_ = nullptr;
  return hr;
}

DWORD WINAPI LivePin::ThreadMain(void* self) {
  static_cast<LivePin*>(self)->Stream();
  return 0;
}

void LivePin::Stream() {
  IReferenceClock* clock = clock_;
  const DWORD tick0 = GetTickCount();
  LONGLONG n = 0;
  bool first = true;
  BeginStreaming();
  while (WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0) {
    if (!Filter()->IsRunning()) {
      WaitForSingleObject(stop_, 10);
      continue;
    }
    REFERENCE_TIME now = 0;
    if (clock) {
      clock->GetTime(&now);
      now -= Filter()->StreamStart();
    } else {
      now = static_cast<REFERENCE_TIME>(GetTickCount() - tick0) * 10000;
    }
    REFERENCE_TIME ready = UnitStart(n + 1) - Latency(n);
    if (now < ready) {
      REFERENCE_TIME wait_ms = (ready - now) / 10000;
      WaitForSingleObject(stop_, static_cast<DWORD>(wait_ms < 1 ? 1 : wait_ms > 20 ? 20 : wait_ms));
      continue;
    }
    LONGLONG current = UnitAt(now);
    if (current - n > 4) {
      InterlockedExchangeAdd(&dropped_, static_cast<long>(current - n));
      n = current;
    }
    IMediaSample* sample = nullptr;
    if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || !sample) {
      WaitForSingleObject(stop_, 5);
      continue;
    }
    if (FillUnit(sample, n)) {
      sample->SetDiscontinuity(first);
      first = false;
      if (SUCCEEDED(Deliver(sample))) InterlockedIncrement(&delivered_);
    }
    sample->Release();
    ++n;
  }
}

}  // namespace card
