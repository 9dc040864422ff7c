/*
 * Swallows video samples, keeps the furthest media time they reached and turns the end of the
 * stream into EC_COMPLETE. The pin adds its segment start to each sample time and hands the sum to
 * the filter's atomic position. The end-of-stream flag is shared by the pin, Pause and Run, and is
 * touched under the filter lock.
 */
#include "scan_sink.h"

#include <uuids.h>

#include "dshow/mediatype.h"

namespace kiv {

namespace {

// {6F1C2A90-3B7E-4C51-9D20-5A8E4B7C1D36}: the sink's class id (not registered).
constexpr CLSID kClsidScanSink = {0x6F1C2A90, 0x3B7E, 0x4C51, {0x9D, 0x20, 0x5A, 0x8E, 0x4B, 0x7C, 0x1D, 0x36}};

}  // namespace

ScanSinkPin::ScanSinkPin(ScanSink* sink, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin(L"Scan sink pin", sink, lock, phr, L"In"), sink_(sink) {}

HRESULT ScanSinkPin::CheckMediaType(const CMediaType* pmt) {
  return pmt && IsEqualGUID(*pmt->Type(), MEDIATYPE_Video) ? S_OK : S_FALSE;
}

STDMETHODIMP ScanSinkPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // S_FALSE, the base class's answer during a flush, also leaves here, so a refused sample never
  // moves the position.
  if (hr != S_OK) return hr;
  REFERENCE_TIME start = 0, stop = 0;
  // Sample times count from the segment start: a segment at 10000000 and a sample at 400000 give
  // 10400000. A sample without a time leaves the position alone.
  if (SUCCEEDED(sample->GetTime(&start, &stop))) sink_->Reached(segment_start_ + start);
  return S_OK;
}

STDMETHODIMP ScanSinkPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  sink_->StreamEnded();
  return S_OK;
}

STDMETHODIMP ScanSinkPin::BeginFlush() {
  {
    CAutoLock hold(&sink_->lock_);
    sink_->ended_ = false;
  }
  return CBaseInputPin::BeginFlush();
}

STDMETHODIMP ScanSinkPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  segment_start_ = start;
  return CBaseInputPin::NewSegment(start, stop, rate);
}

ScanSink::ScanSink() : CBaseFilter(L"Scan sink", nullptr, &lock_, kClsidScanSink), pin_(this, &lock_, nullptr) {}

STDMETHODIMP ScanSink::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (IsEqualIID(riid, IID_IAMFilterMiscFlags)) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) ScanSink::GetMiscFlags() { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

STDMETHODIMP ScanSink::Pause() {
  CAutoLock hold(&lock_);
  if (IsStopped()) {
    position_ = -1;
    ended_ = false;
  }
  return CBaseFilter::Pause();
}

STDMETHODIMP ScanSink::Run(REFERENCE_TIME start) {
  CAutoLock hold(&lock_);
  HRESULT hr = CBaseFilter::Run(start);
  // An end that arrived while paused was only remembered by StreamEnded; it is reported here.
  if (SUCCEEDED(hr) && ended_) NotifyEvent(EC_COMPLETE, S_OK, 0);
  return hr;
}

void ScanSink::Reached(LONGLONG media_time) {
  LONGLONG seen = position_;
  // A failed exchange reloads seen, so the position only rises: with 500 stored, 400 ends the loop
  // at once.
  while (media_time > seen && !position_.compare_exchange_weak(seen, media_time)) {
  }
}

void ScanSink::StreamEnded() {
  bool running;
  {
    CAutoLock hold(&lock_);
    ended_ = true;
    running = IsRunning();
  }
  // Outside the filter lock: the graph manager may be stopping the graph (and
  // wait for this filter) while the event waits for the graph manager.
  if (running) NotifyEvent(EC_COMPLETE, S_OK, 0);
}

}  // namespace kiv
