// A video output pin of the capture filter ("Capture" or "Preview"): its
// formats through IAMStreamConfig, its category through IKsPropertySet, and
// a streaming thread that draws the card's picture into each sample.
//
// Streaming (live_pin.h): frame n has the stream times [n * T, (n+1) * T)
// for the frame time T of the format and is sent when the graph clock
// reaches its start. The picture's frame counter is n.
//
// IAMStreamConfig: SetFormat checks the type (video_formats.h:
// VFW_E_INVALIDMEDIATYPE otherwise), answers VFW_E_NOT_STOPPED unless the
// filter is stopped, and from then on the pin offers and accepts only that
// type; on a connected pin it reconnects with the new type when the peer
// accepts it (VFW_E_TYPE_NOT_ACCEPTED otherwise, the old format stays).
// SetFormat(null) returns the pin to its full list. GetFormat gives the
// connection's type, else the set type, else the first offered one.
#ifndef KIV_DEVICES_VIDEO_PIN_H
#define KIV_DEVICES_VIDEO_PIN_H

#include <windows.h>
#include <strmif.h>

#include "live_pin.h"
#include "picture.h"

namespace card {

class CaptureFilter;

class VideoPin : public LivePin, public IAMStreamConfig, public IKsPropertySet {
 public:
  VideoPin(CaptureFilter* filter, CCritSec* lock, const wchar_t* name, const GUID& category);
  ~VideoPin() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;

  // IAMStreamConfig
  STDMETHODIMP SetFormat(AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP GetFormat(AM_MEDIA_TYPE** pmt) override;
  STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override;
  STDMETHODIMP GetStreamCaps(int index, AM_MEDIA_TYPE** pmt, BYTE* caps) override;

  // IKsPropertySet: the pin category only (pin_category.h).
  STDMETHODIMP Set(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data, DWORD size) override;
  STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data, DWORD size,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  FrameFormat CurrentFrame() const { return frame_; }
  REFERENCE_TIME FrameTime() const { return frame_time_; }

 protected:
  REFERENCE_TIME UnitStart(LONGLONG n) const override { return n * frame_time_; }
  LONGLONG UnitAt(REFERENCE_TIME t) const override { return t / frame_time_; }
  REFERENCE_TIME Latency(LONGLONG) const override { return frame_time_; }
  bool FillUnit(IMediaSample* sample, LONGLONG n) override;

 private:
  bool Lines525() const;

  CaptureFilter* capture_;
  GUID category_;
  bool format_set_ = false;
  CMediaType format_;          // the type given to SetFormat
  FrameFormat frame_;          // of the connection
  REFERENCE_TIME frame_time_ = 400000;
  PictureGenerator generator_;
};

}  // namespace card

#endif
