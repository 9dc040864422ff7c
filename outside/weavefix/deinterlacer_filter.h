// Weavefix's filter: the preview deinterlacer. One video input (YUY2, UYVY,
// YV12, I420/IYUV, RGB24, RGB32 in FORMAT_VideoInfo or FORMAT_VideoInfo2),
// one output of the same type; each picture passes through the operation of
// deinterlace.h chosen by the control. Registered with a normal merit for
// those types, and, when it is in a graph with a free input, it is a
// candidate for intelligent connect like any filter there.
//
// IBcDeinterlacerControl codes:
//   1  mode: 0 weave (off), 1 blend, 2 bob; default 0
//   2  field that bob keeps: 0 top (even lines), 1 bottom; default 0
// SetParam: E_INVALIDARG for another code or a value out of range; a change
// applies from the next picture (also while running). GetParam: E_POINTER
// for a null pointer, E_INVALIDARG for another code. GetState: 1 while the
// pictures are being changed (running or paused, with a mode other than
// weave), else 0.
#ifndef KIV_WEAVEFIX_DEINTERLACER_FILTER_H
#define KIV_WEAVEFIX_DEINTERLACER_FILTER_H

#include "deinterlace.h"
#include "dshow/transform.h"
#include "outside_filters.h"

enum { BC_DEINT_MODE = 1, BC_DEINT_FIELD = 2 };

class DeinterlacerFilter : public CTransformFilter, public IBcDeinterlacerControl {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  DeinterlacerFilter(IUnknown* outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP GetParam(LONG code, LONG* value) override;
  STDMETHODIMP GetState(LONG* state) override;
  STDMETHODIMP SetParam(LONG code, LONG value) override;

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int n, CMediaType* out) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

 private:
  volatile LONG mode_ = 0;
  volatile LONG field_ = 0;
};

#endif
