/*
 * Wraps the plane operations as a transform filter whose output has the same picture layout as its
 * input. ParseVideo is the common gate: the type checks, the buffer sizing and Transform read the
 * format through it, so a type that passes negotiation has a layout that PicturePlanes can
 * describe. The control methods can change mode_ and field_ while pictures flow, and Transform
 * reads both afresh for each whole picture.
 */
#include "deinterlacer_filter.h"

#include <new>

namespace {

using kiv::deint::Format;

struct VideoShape {
  Format format;
  int width, height;
  // True only for RGB with a positive biHeight. The sign is ignored for the YUV formats, so YUY2
  // with height 480 or -480 gives the same shape.
  bool bottom_up;
};

// Writes *v only on success. The cbFormat tests come before the casts, because a shorter format
// block would be read past its end.
bool ParseVideo(const AM_MEDIA_TYPE* mt, VideoShape* v) {
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Video) || !mt->pbFormat) return false;
  const BITMAPINFOHEADER* bih = nullptr;
  if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo) && mt->cbFormat >= sizeof(VIDEOINFOHEADER))
    bih = &reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->bmiHeader;
  else if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo2) && mt->cbFormat >= sizeof(VIDEOINFOHEADER2))
    bih = &reinterpret_cast<const VIDEOINFOHEADER2*>(mt->pbFormat)->bmiHeader;
  else
    return false;
  const GUID& st = mt->subtype;
  Format f;
  if (IsEqualGUID(st, MEDIASUBTYPE_YUY2)) f = Format::kYUY2;
  else if (IsEqualGUID(st, MEDIASUBTYPE_UYVY)) f = Format::kUYVY;
  else if (IsEqualGUID(st, MEDIASUBTYPE_YV12)) f = Format::kYV12;
  else if (IsEqualGUID(st, MEDIASUBTYPE_IYUV)) f = Format::kI420;
  else if (IsEqualGUID(st, MEDIASUBTYPE_RGB24)) f = Format::kRGB24;
  else if (IsEqualGUID(st, MEDIASUBTYPE_RGB32)) f = Format::kRGB32;
  else return false;
  const int h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  // The limit keeps sizes within a long: the largest picture, RGB32 at 4096 x 4096, takes 67108864
  // bytes.
  if (bih->biWidth <= 0 || h <= 0 || bih->biWidth > 4096 || h > 4096) return false;
  if ((f == Format::kYV12 || f == Format::kI420) && (bih->biWidth % 2 || h % 2)) return false;
  *v = {f, int(bih->biWidth), h, (f == Format::kRGB24 || f == Format::kRGB32) && bih->biHeight > 0};
  return true;
}

}  // namespace

CUnknown* DeinterlacerFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) DeinterlacerFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

DeinterlacerFilter::DeinterlacerFilter(IUnknown* outer, HRESULT*)
    : CTransformFilter(L"Weavefix", outer, CLSID_BcDeinterlacer) {}

STDMETHODIMP DeinterlacerFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IBcDeinterlacerControl))
    return GetInterface(static_cast<IBcDeinterlacerControl*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP DeinterlacerFilter::GetParam(LONG code, LONG* value) {
  if (!value) return E_POINTER;
  if (code == BC_DEINT_MODE) *value = mode_;
  else if (code == BC_DEINT_FIELD) *value = field_;
  else return E_INVALIDARG;
  return S_OK;
}

STDMETHODIMP DeinterlacerFilter::GetState(LONG* state) {
  if (!state) return E_POINTER;
  *state = (!IsStopped() && mode_ != 0) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP DeinterlacerFilter::SetParam(LONG code, LONG value) {
  if (code == BC_DEINT_MODE && value >= 0 && value <= 2) {
    // An atomic write without a lock: a picture that has already read the old mode finishes with
    // it.
    InterlockedExchange(&mode_, value);
    return S_OK;
  }
  if (code == BC_DEINT_FIELD && (value == 0 || value == 1)) {
    InterlockedExchange(&field_, value);
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT DeinterlacerFilter::CheckInputType(const CMediaType* in) {
  VideoShape v;
  return ParseVideo(in, &v) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT DeinterlacerFilter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  VideoShape a, b;
  if (!ParseVideo(in, &a) || !ParseVideo(out, &b)) return VFW_E_TYPE_NOT_ACCEPTED;
  // The picture passes line for line: same layout on both sides.
  if (a.format != b.format || a.width != b.width || a.height != b.height || a.bottom_up != b.bottom_up)
    return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

// Offers one type, the input pin's current one, at position 0; from position 1 on the list has
// ended.
HRESULT DeinterlacerFilter::GetMediaType(int n, CMediaType* out) {
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  *out = input_pin()->CurrentMediaType();
  return S_OK;
}

HRESULT DeinterlacerFilter::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  VideoShape v;
  if (!ParseVideo(&input_pin()->CurrentMediaType(), &v)) return E_UNEXPECTED;
  const long size = long(kiv::deint::PictureBytes(v.format, v.width, v.height));
  // The request is only ever raised, so larger wishes already in it survive.
  if (request->cbBuffer < size) request->cbBuffer = size;
  if (request->cBuffers < 2) request->cBuffers = 2;
  if (request->cbAlign < 1) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = alloc->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // An allocator can report success and still grant less than was asked. With a smaller buffer
  // Transform would cut pictures short, so that is refused here.
  return actual.cbBuffer < size ? E_FAIL : S_OK;
}

// The field is named by displayed lines, but the planes are walked in memory order. In a bottom-up
// picture of 10 lines the top line is stored as row 9, so keeping the top field means keeping the
// odd rows. With 5 lines it is row 4, and the parity stays the same.
HRESULT DeinterlacerFilter::Transform(IMediaSample* in, IMediaSample* out) {
  VideoShape v;
  if (!ParseVideo(&input_pin()->CurrentMediaType(), &v)) return E_UNEXPECTED;
  BYTE* src = nullptr;
  BYTE* dst = nullptr;
  if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return E_POINTER;
  const long size = long(kiv::deint::PictureBytes(v.format, v.width, v.height));
  if (in->GetActualDataLength() < size || out->GetSize() < size) {
    // A short sample cannot be a whole picture: passed on as it is.
    const long n = in->GetActualDataLength() < out->GetSize() ? in->GetActualDataLength() : out->GetSize();
    if (n > 0) memcpy(dst, src, size_t(n));
    out->SetActualDataLength(n > 0 ? n : 0);
    return S_OK;
  }
  kiv::deint::Plane planes[3];
  // The result needs no check: ParseVideo has already refused the non-positive sizes and the odd
  // planar sizes for which this returns false.
  kiv::deint::PicturePlanes(v.format, v.width, v.height, src, dst, planes);
  // A bottom-up bitmap stores the last line first: the fields swap places
  // in memory when the height is even.
  const bool keep_bottom = (field_ == 1) != (v.bottom_up && v.height % 2 == 0);
  // Read once before the loop, so that all planes of a picture get the same operation. SetParam
  // admits only 0 to 2, which keeps the cast within the enum.
  const auto mode = static_cast<kiv::deint::Mode>(mode_);
  for (int i = 0; i < kiv::deint::PlaneCount(v.format); ++i) kiv::deint::DeinterlacePlane(planes[i], mode, keep_bottom);
  out->SetActualDataLength(size);
  return S_OK;
}
