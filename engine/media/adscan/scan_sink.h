// ScanSink: where the scan's video ends. It takes every sample at once, as
// the system's Null Renderer does in a graph without a clock, and keeps the
// stream time of the latest one: how far the scan has come. Without a clock
// neither the graph manager nor the Null Renderer can tell that position. At
// the end of its stream it reports EC_COMPLETE, as every renderer does.
//
// Accepts video only. Threads: the position is written on the streaming
// thread and read from any thread.
#ifndef KIV_ENGINE_MEDIA_ADSCAN_SCAN_SINK_H
#define KIV_ENGINE_MEDIA_ADSCAN_SCAN_SINK_H

#include <windows.h>
#include <strmif.h>

#include <atomic>

#include "dshow/filter.h"
#include "dshow/inputpin.h"

namespace kiv {

class ScanSink;

class ScanSinkPin : public CBaseInputPin {
 public:
  ScanSinkPin(ScanSink* sink, CCritSec* lock, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  ScanSink* sink_;
  REFERENCE_TIME segment_start_ = 0;
};

class ScanSink : public CBaseFilter, public IAMFilterMiscFlags {
 public:
  ScanSink();

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  // AM_FILTER_MISC_FLAGS_IS_RENDERER: the graph waits for its EC_COMPLETE.
  STDMETHODIMP_(ULONG) GetMiscFlags() override;

  // A new start (from stopped) forgets the position and the end of stream;
  // running after the stream ended reports EC_COMPLETE then.
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }

  // Media time (100 ns) of the latest sample since the start; -1 before the
  // first one.
  LONGLONG Position() const { return position_; }

 private:
  friend class ScanSinkPin;
  void Reached(LONGLONG media_time);
  void StreamEnded();

  CCritSec lock_;
  ScanSinkPin pin_;
  std::atomic<LONGLONG> position_{-1};
  bool ended_ = false;  // under lock_
};

}  // namespace kiv

#endif
