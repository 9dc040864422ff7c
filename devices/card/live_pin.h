// An output pin of a live source: a streaming thread that runs from Active
// to Inactive and delivers one unit (a video frame, an audio buffer) after
// another while the filter runs, nothing while it is paused.
//
// Unit n covers the stream times UnitStart(n) ... UnitStart(n + 1) and is
// delivered when the graph clock reaches UnitStart(n + 1) - Latency(),
// without a clock by the system tick count since the thread started. A
// thread that falls more than four units behind skips to the current unit
// and counts the skipped ones as dropped, as a card drops what it cannot
// hand on. Units are numbered from 0 at the stream start of each run.
#ifndef KIV_DEVICES_LIVE_PIN_H
#define KIV_DEVICES_LIVE_PIN_H

#include "dshow/outputpin.h"

namespace card {

class LivePin : public CBaseOutputPin {
 public:
  LivePin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, const wchar_t* name);
  ~LivePin() override;

  HRESULT Active() override;
  HRESULT Inactive() override;

  long UnitsDropped() const { return dropped_; }
  long UnitsDelivered() const { return delivered_; }

 protected:
  // Called on the streaming thread, once before the first unit of a run.
  virtual void BeginStreaming() {}
  virtual REFERENCE_TIME UnitStart(LONGLONG n) const = 0;
  // The unit that holds stream time t.
  virtual LONGLONG UnitAt(REFERENCE_TIME t) const = 0;
  // How long before its end a unit may be sent (a frame at its start, a
  // sound buffer when it is full).
  virtual REFERENCE_TIME Latency(LONGLONG n) const = 0;
  // Fills the sample with unit n (data, length, times); false to drop it.
  virtual bool FillUnit(IMediaSample* sample, LONGLONG n) = 0;

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Stream();

  HANDLE thread_ = nullptr;
  IReferenceClock* clock_ = nullptr;  // of the current run, referenced
  HANDLE stop_ = nullptr;
  volatile long dropped_ = 0;
  volatile long delivered_ = 0;
};

}  // namespace card

#endif
