// Vidserve's filter: a pass-through for any media type (video or audio)
// that the capture graph uses to hold a branch while the graph keeps
// running. While its control says blocked, samples are taken and dropped;
// when it is released again, the time spent blocked is taken out of the
// time stamps that follow (and the first sample is marked as a
// discontinuity), so that a recording paused for a while continues without
// a hole that a multiplexer would fill. An instance at the end of a branch
// (output not connected) takes every sample and passes nothing on.
#ifndef KIV_VIDSERVE_VIDEO_SERVICE_H
#define KIV_VIDSERVE_VIDEO_SERVICE_H

#include "dshow/transform.h"
#include "outside_filters.h"

class VideoServiceFilter : public CTransformFilter, public IBcVideoServiceControl {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  VideoServiceFilter(IUnknown* outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IBcVideoServiceControl. SetBlocked: S_OK in every state.
  // GetBlocked: E_POINTER for a null pointer.
  STDMETHODIMP SetBlocked(BOOL blocked) override;
  STDMETHODIMP GetBlocked(BOOL* blocked) override;

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int n, CMediaType* out) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
  HRESULT StartStreaming() override;
  HRESULT Receive(IMediaSample* sample) override;

 private:
  CCritSec state_lock_;
  volatile bool blocked_ = false;
  // Time line (streaming thread, under state_lock_).
  bool have_last_ = false;     // a sample has been passed since the start
  REFERENCE_TIME last_end_ = 0;  // end of the last passed sample, input time
  bool resumed_ = false;       // the next sample follows a blocked stretch
  REFERENCE_TIME shift_ = 0;   // taken off every time stamp
};

#endif
