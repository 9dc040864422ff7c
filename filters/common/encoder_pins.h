// The encoder filter's two pins. They hold no codec state: every step that
// touches the codec run goes to the filter (encoder_filter.h).
#ifndef KIV_FILTERS_ENCODER_PINS_H
#define KIV_FILTERS_ENCODER_PINS_H

#include "dshow/inputpin.h"
#include "dshow/outputpin.h"

class EncoderFilter;

// "Input": raw samples from upstream.
//   CheckMediaType -> the filter's CheckInputType.
//   CompleteConnect: SetInputType, then the codec instance is created.
//   Active (filter lock): starts the codec run; Inactive (receive lock):
//   ends it, delivering the owed end of stream.
//   Receive (receive lock): samples that arrive outside a codec run are
//   dropped with S_OK; the rest go to EncodeSample.
//   EndOfStream (receive lock): ends the codec run; the end of stream goes
//   downstream once, after the codec's last bytes.
//   Flushes and segments are passed downstream.
class EncoderInputPin : public CBaseInputPin {
 public:
  EncoderInputPin(EncoderFilter* filter, CCritSec* lock, HRESULT* phr);

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* peer) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // Event code raised for every received sample when 0x8000 (EC_USER) or more,
  // with the sample's start time as its two parameters (low word first).
  LONG sample_event = 0;
  bool streaming() const { return streaming_; }

 private:
  EncoderFilter* encoder_;
  volatile bool streaming_ = false;
};

// "Output": the encoded byte stream. Offers nothing and accepts nothing while
// the input is unconnected (E_FAIL); asks the downstream allocator for one
// buffer of the output buffer size.
class EncoderOutputPin : public CBaseOutputPin {
 public:
  EncoderOutputPin(EncoderFilter* filter, CCritSec* lock, HRESULT* phr);

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* peer) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;

  // Quality messages from downstream go to the input pin's quality sink, or
  // else to the upstream pin; VFW_E_NOT_FOUND when there is neither.
  STDMETHODIMP Notify(IBaseFilter* sender, Quality q) override;

  // Audio build: the downstream filter is the File Writer.
  bool to_file_writer = false;

 private:
  EncoderFilter* encoder_;
};

#endif
