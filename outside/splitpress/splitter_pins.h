// The splitter's pins: the pull input on an IAsyncReader, and the "Video"
// and "Audio" outputs with their seeking interface.
#ifndef KIV_SPLITPRESS_SPLITTER_PINS_H
#define KIV_SPLITPRESS_SPLITTER_PINS_H

#include "dshow/outputpin.h"
#include "dshow/pin.h"

class Splitter;

class SplitterInputPin : public CBasePin {
 public:
  SplitterInputPin(Splitter* filter, CCritSec* lock, HRESULT* phr);
  ~SplitterInputPin() override;

  // A byte stream (MEDIATYPE_Stream) of an MPEG-1 system or MPEG-2 program
  // stream, or with its subtype left open.
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  // The peer must offer IAsyncReader; the file must hold a stream we carry
  // (VFW_E_TYPE_NOT_ACCEPTED otherwise).
  HRESULT CheckConnect(IPin* peer) override;
  HRESULT CompleteConnect(IPin* peer) override;
  HRESULT BreakConnect() override;
  // Nobody pushes into a pull pin: nothing to flush.
  STDMETHODIMP BeginFlush() override { return S_OK; }
  STDMETHODIMP EndFlush() override { return S_OK; }

  IAsyncReader* Reader() const { return reader_; }

 private:
  Splitter* splitter_;
  IAsyncReader* reader_ = nullptr;
};

class SplitterOutputPin : public CBaseOutputPin, public IMediaSeeking {
 public:
  enum class Kind { kVideo, kAudio };
  SplitterOutputPin(Splitter* filter, CCritSec* lock, HRESULT* phr, Kind kind);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;

  Kind kind() const { return kind_; }

  // IMediaSeeking. Time formats: TIME_FORMAT_MEDIA_TIME, and on the video pin
  // TIME_FORMAT_FRAME (frame numbers at the stream's frame rate).
  STDMETHODIMP GetCapabilities(DWORD* caps) override;
  STDMETHODIMP CheckCapabilities(DWORD* caps) override;
  STDMETHODIMP IsFormatSupported(const GUID* format) override;
  STDMETHODIMP QueryPreferredFormat(GUID* format) override;
  STDMETHODIMP GetTimeFormat(GUID* format) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* format) override;
  STDMETHODIMP SetTimeFormat(const GUID* format) override;
  STDMETHODIMP GetDuration(LONGLONG* duration) override;
  STDMETHODIMP GetStopPosition(LONGLONG* stop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* current) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                                 const GUID* source_format) override;
  STDMETHODIMP SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  STDMETHODIMP GetPositions(LONGLONG* current, LONGLONG* stop) override;
  STDMETHODIMP GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  STDMETHODIMP SetRate(double rate) override;
  STDMETHODIMP GetRate(double* rate) override;
  STDMETHODIMP GetPreroll(LONGLONG* preroll) override;

 private:
  bool InFrames() const;
  LONGLONG ToMediaTime(LONGLONG v) const;    // from the pin's format
  LONGLONG FromMediaTime(LONGLONG v) const;  // to the pin's format
  LONGLONG FrameTime() const;

  Splitter* splitter_;
  Kind kind_;
  GUID time_format_;
};

#endif
