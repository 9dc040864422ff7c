/*
 * Negotiates media types on both pins and converts one picture per sample. ParseInput and
 * ParseOutput reduce a media type to a Shape, and the type checks, the buffer size and the
 * conversion all rest on those two. SetInputType fills in_ and DecideBufferSize fills out_, so
 * both come before Transform, which reads them and may replace out_ when a sample brings a new
 * type.
 */
#include "converter_filter.h"

#include <new>

namespace {

// Limits both sides, so that 4096 x 4096 pixels of 4 bytes, 67108864 bytes, fit in a long.
constexpr int kMaxSide = 4096;

// The result points into mt's format block and is valid only as long as that block. The block's
// size is checked before the cast, and frame is written only when a header is found.
const BITMAPINFOHEADER* VideoHeader(const AM_MEDIA_TYPE* mt, REFERENCE_TIME* frame = nullptr) {
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Video) || !mt->pbFormat) return nullptr;
  if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo) && mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    if (frame) *frame = vih->AvgTimePerFrame;
    return &vih->bmiHeader;
  }
  if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo2) && mt->cbFormat >= sizeof(VIDEOINFOHEADER2)) {
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt->pbFormat);
    if (frame) *frame = vih->AvgTimePerFrame;
    return &vih->bmiHeader;
  }
  return nullptr;
}

}  // namespace

CUnknown* ColourConverterFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) ColourConverterFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

ColourConverterFilter::ColourConverterFilter(IUnknown* outer, HRESULT*)
    : CTransformFilter(L"KIV Colour Converter", outer, CLSID_KivColourConverter) {}

// Fills s from an input type; s is to be used only when the result is true.
bool ColourConverterFilter::ParseInput(const AM_MEDIA_TYPE* mt, Shape* s) {
  const BITMAPINFOHEADER* bih = VideoHeader(mt);
  if (!bih) return false;
  if (IsEqualGUID(mt->subtype, MEDIASUBTYPE_YUY2))
    s->yuv = kiv::csc::PackedYuv::kYUY2;
  else if (IsEqualGUID(mt->subtype, MEDIASUBTYPE_UYVY))
    s->yuv = kiv::csc::PackedYuv::kUYVY;
  else
    return false;
  // A YUV picture is always stored from the top down, whatever the sign.
  const int h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  // Two pixels share one four-byte group, so an odd width has no whole number of groups.
  if (bih->biWidth < 2 || bih->biWidth % 2 || bih->biWidth > kMaxSide || h < 1 || h > kMaxSide) return false;
  s->rgb = false;
  s->width = int(bih->biWidth);
  s->height = h;
  s->bytes_per_pixel = 2;
  s->stride = ptrdiff_t(s->width) * 2;
  s->bottom_up = false;
  s->image_bytes = long(s->stride * h);
  return true;
}

// The stride comes from biWidth and the picture size from rcTarget if that is set. A 1024-wide
// RGB32 row with a 640 x 480 target gives a stride of 4096 and a width of 640.
bool ColourConverterFilter::ParseOutput(const AM_MEDIA_TYPE* mt, Shape* s) {
  const BITMAPINFOHEADER* bih = VideoHeader(mt);
  if (!bih || bih->biCompression != BI_RGB) return false;
  int bpp;
  if (IsEqualGUID(mt->subtype, MEDIASUBTYPE_RGB32) && bih->biBitCount == 32)
    bpp = 4;
  else if (IsEqualGUID(mt->subtype, MEDIASUBTYPE_RGB24) && bih->biBitCount == 24)
    bpp = 3;
  else
    return false;
  const int h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  if (bih->biWidth < 1 || bih->biWidth > kMaxSide || h < 1 || h > kMaxSide) return false;
  s->rgb = true;
  s->width = int(bih->biWidth);
  s->height = h;
  s->bytes_per_pixel = bpp;
  s->stride = kiv::csc::DibStride(s->width, bpp);
  s->bottom_up = bih->biHeight > 0;
  // Taken from the full DIB height before the target rectangle narrows the picture, so it covers
  // the whole surface.
  s->image_bytes = long(s->stride * h);
  // A renderer may ask for a smaller picture inside a wider row through
  // rcTarget; the picture itself is never scaled.
  if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo)) {
    const RECT& t = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->rcTarget;
    // An empty rectangle, such as all zeros, means the picture fills the DIB.
    if (t.right > t.left && t.bottom > t.top) {
      s->width = int(t.right - t.left);
      s->height = int(t.bottom - t.top);
    }
  }
  return true;
}

HRESULT ColourConverterFilter::CheckInputType(const CMediaType* in) {
  Shape s;
  return ParseInput(in, &s) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT ColourConverterFilter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  Shape a, b;
  if (!ParseInput(in, &a) || !ParseOutput(out, &b)) return VFW_E_TYPE_NOT_ACCEPTED;
  // Compares picture sizes, not row widths, so a wider destination row with a matching target
  // rectangle passes.
  return a.width == b.width && a.height == b.height ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT ColourConverterFilter::GetMediaType(int n, CMediaType* out) {
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  REFERENCE_TIME frame = 0;
  const BITMAPINFOHEADER* in = VideoHeader(&input_pin()->CurrentMediaType(), &frame);
  Shape s;
  // The offered type is built from the input's size and duration, so there is nothing to offer
  // until the input has a type.
  if (!in || !ParseInput(&input_pin()->CurrentMediaType(), &s)) return E_UNEXPECTED;
  const int bpp = 4;
  const DWORD image = DWORD(kiv::csc::DibStride(s.width, bpp) * s.height);
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(out->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  if (!vih) return E_OUTOFMEMORY;
  vih->AvgTimePerFrame = frame;
  // Bits per second: 64 x 32 at 4 bytes and 400000 units a frame give 8192 * 8 * 25 = 1638400. An
  // unknown duration gives 0 instead of a division by zero.
  vih->dwBitRate = frame > 0 ? DWORD(double(image) * 8 * 10000000.0 / double(frame)) : 0;
  vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih->bmiHeader.biWidth = s.width;
  vih->bmiHeader.biHeight = s.height;
  vih->bmiHeader.biPlanes = 1;
  vih->bmiHeader.biBitCount = WORD(bpp * 8);
  vih->bmiHeader.biCompression = BI_RGB;
  vih->bmiHeader.biSizeImage = image;
  out->SetType(&MEDIATYPE_Video);
  out->SetSubtype(&MEDIASUBTYPE_RGB32);
  out->SetFormatType(&FORMAT_VideoInfo);
  out->SetTemporalCompression(FALSE);
  out->SetSampleSize(image);
  return S_OK;
}

HRESULT ColourConverterFilter::SetInputType(const CMediaType* in) {
  return ParseInput(in, &in_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT ColourConverterFilter::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  Shape s;
  if (!ParseOutput(&output_pin()->CurrentMediaType(), &s)) return E_UNEXPECTED;
  out_ = s;
  // Raises the request where it is too small and keeps larger values asked for by the other side.
  if (request->cbBuffer < s.image_bytes) request->cbBuffer = s.image_bytes;
  if (request->cBuffers < 1) request->cBuffers = 1;
  if (request->cbAlign < 1) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = alloc->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // SetProperties may succeed with other values than those requested, so the size actually granted
  // decides.
  return actual.cbBuffer < s.image_bytes ? E_FAIL : S_OK;
}

HRESULT ColourConverterFilter::Transform(IMediaSample* in, IMediaSample* out) {
  // The renderer's new layout comes with the first buffer it hands out.
  AM_MEDIA_TYPE* changed = nullptr;
  if (out->GetMediaType(&changed) == S_OK && changed) {
    Shape s;
    // Only the layout may change in mid-stream; the picture size must still match the input. out_
    // is replaced after this check, so a refused type leaves the old layout in force.
    const bool ok = ParseOutput(changed, &s) && s.width == in_.width && s.height == in_.height;
    // GetMediaType hands over a copy that the caller must free; s holds plain values and outlives
    // it.
    DeleteMediaType(changed);
    if (!ok) return VFW_E_TYPE_NOT_ACCEPTED;
    out_ = s;
  }
  // A width of 0 means that a shape was not yet filled in by the negotiation.
  if (in_.width == 0 || out_.width == 0) return E_UNEXPECTED;
  BYTE* src = nullptr;
  BYTE* dst = nullptr;
  if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return E_POINTER;
  // S_FALSE is a transform filter's way to have no output delivered for this sample without
  // reporting an error.
  if (in->GetActualDataLength() < in_.image_bytes) return S_FALSE;
  // Checked after a possible layout change, since the new layout may need more bytes than the
  // buffer has.
  if (out->GetSize() < out_.image_bytes) return E_UNEXPECTED;
  kiv::csc::ConvertPicture(in_.yuv, src, in_.stride, in_.width, in_.height, dst,
                           {out_.bytes_per_pixel, out_.stride, out_.bottom_up});
  out->SetActualDataLength(out_.image_bytes);
  return S_OK;
}
