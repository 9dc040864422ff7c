/*
 * A DirectShow transform filter that compresses YUY2 video through the MJPG Video for Windows
 * driver. It uses two driver handles: query_, opened on first need and kept until destruction,
 * serves type negotiation and the dialog interface under driver_lock_, while compress_ exists only
 * between StartStreaming and StopStreaming. The output type built by GetMediaType carries the
 * driver's worst-case frame size, from which DecideBufferSize sizes the samples that Transform
 * fills. A setting changed through query_ reaches compress_ because the driver keeps one state per
 * process and reads it when compression begins.
 */
#include "compressor_filter.h"

#include <dvdmedia.h>
#include <uuids.h>

#include <new>

#include "dshow/allocator.h"

namespace {

constexpr DWORD kFourccMjpg = mmioFOURCC('M', 'J', 'P', 'G');
constexpr DWORD kFourccYuy2 = mmioFOURCC('Y', 'U', 'Y', '2');

// The format block, or null unless it is a VIDEOINFOHEADER of full length. The length is checked
// before the cast, and the pointer is valid only as long as the block in mt.
const VIDEOINFOHEADER* VideoInfo(const CMediaType* mt) {
  if (!IsEqualGUID(*mt->Type(), MEDIATYPE_Video) || !IsEqualGUID(*mt->FormatType(), FORMAT_VideoInfo) ||
      mt->FormatLength() < sizeof(VIDEOINFOHEADER) || !mt->Format())
    return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(mt->Format());
}

// Subtypes made from a FOURCC differ only in Data1, so the YUY2 GUID supplies the rest.
GUID MjpgSubtype() {
  GUID g = MEDIASUBTYPE_YUY2;
  g.Data1 = kFourccMjpg;
  return g;
}

}  // namespace

CUnknown* MjpegCompressorFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) MjpegCompressorFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

// Opens no driver, so a missing one is not reported here but by the first call that needs it, as
// REGDB_E_CLASSNOTREG.
MjpegCompressorFilter::MjpegCompressorFilter(IUnknown* outer, HRESULT*)
    : CTransformFilter(L"MJPG_Brindlecast Compressor", outer, CLSID_KivMjpegCompressor) {}

MjpegCompressorFilter::~MjpegCompressorFilter() {
  if (compress_) ICClose(compress_);
  if (query_) ICClose(query_);
}

STDMETHODIMP MjpegCompressorFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMVfwCompressDialogs)) return GetInterface(static_cast<IAMVfwCompressDialogs*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Callers hold driver_lock_, so two threads cannot both open the handle. A failed open leaves
// query_ null and is tried again on the next call.
HIC MjpegCompressorFilter::QueryDriver() {
  if (!query_) query_ = ICOpen(ICTYPE_VIDEO, kFourccMjpg, ICMODE_QUERY);
  return query_;
}

STDMETHODIMP MjpegCompressorFilter::ShowDialog(int dialog, HWND parent) {
  CAutoLock g(&driver_lock_);
  HIC ic = QueryDriver();
  if (!ic) return REGDB_E_CLASSNOTREG;
  switch (dialog) {
    case VfwCompressDialog_QueryConfig:
      return ICQueryConfigure(ic) ? S_OK : S_FALSE;
    case VfwCompressDialog_Config:
      // Cancelling the dialog makes the driver return something other than ICERR_OK, which ends up
      // as S_FALSE rather than as an error.
      return ICConfigure(ic, parent) == ICERR_OK ? S_OK : S_FALSE;
    case VfwCompressDialog_QueryAbout:
    case VfwCompressDialog_About:
      return S_FALSE;
  }
  return E_INVALIDARG;
}

// Meant to be called twice: with a null state it stores the needed size in *size, then with a
// buffer of at least that size it copies the record.
STDMETHODIMP MjpegCompressorFilter::GetState(LPVOID state, int* size) {
  if (!size) return E_POINTER;
  CAutoLock g(&driver_lock_);
  HIC ic = QueryDriver();
  if (!ic) return REGDB_E_CLASSNOTREG;
  const LRESULT needed = ICGetStateSize(ic);
  if (!state) {
    *size = int(needed);
    return S_OK;
  }
  if (*size < needed) return E_INVALIDARG;
  return ICGetState(ic, state, DWORD(*size)) == needed ? S_OK : E_FAIL;
}

STDMETHODIMP MjpegCompressorFilter::SetState(LPVOID state, int size) {
  if (!state) return E_POINTER;
  CAutoLock g(&driver_lock_);
  HIC ic = QueryDriver();
  if (!ic) return REGDB_E_CLASSNOTREG;
  // The driver returns the number of bytes it took, so anything but size means that it refused the
  // record. An accepted one takes effect for streaming at the next StartStreaming.
  return ICSetState(ic, state, DWORD(size)) == LRESULT(size) ? S_OK : E_INVALIDARG;
}

STDMETHODIMP MjpegCompressorFilter::SendDriverMessage(int message, LONG param1, LONG param2) {
  CAutoLock g(&driver_lock_);
  HIC ic = QueryDriver();
  if (!ic) return REGDB_E_CLASSNOTREG;
  // The driver's own result is passed on unchanged, so its meaning depends on the message; it need
  // not be an HRESULT.
  return HRESULT(ICSendMessage(ic, UINT(message), DWORD_PTR(param1), DWORD_PTR(param2)));
}

HRESULT MjpegCompressorFilter::CheckInputType(const CMediaType* in) {
  const VIDEOINFOHEADER* v = VideoInfo(in);
  if (!v || !IsEqualGUID(*in->Subtype(), MEDIASUBTYPE_YUY2)) return VFW_E_TYPE_NOT_ACCEPTED;
  CAutoLock g(&driver_lock_);
  HIC ic = QueryDriver();
  if (!ic) return REGDB_E_CLASSNOTREG;
  // The driver call wants a pointer that is not const, so it gets a copy. The null output
  // restricts the question to the input format.
  BITMAPINFOHEADER h = v->bmiHeader;
  return ICCompressQuery(ic, reinterpret_cast<BITMAPINFO*>(&h), nullptr) == ICERR_OK ? S_OK
                                                                                       : VFW_E_TYPE_NOT_ACCEPTED;
}

// Compares the two types without asking the driver. Heights are compared without sign, as the
// input may say -480 while the driver's format says 480.
HRESULT MjpegCompressorFilter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  const VIDEOINFOHEADER *a = VideoInfo(in), *b = VideoInfo(out);
  const GUID mjpg = MjpgSubtype();
  if (!a || !b || !IsEqualGUID(*out->Subtype(), mjpg) || b->bmiHeader.biCompression != kFourccMjpg ||
      b->bmiHeader.biWidth != a->bmiHeader.biWidth || abs(b->bmiHeader.biHeight) != abs(a->bmiHeader.biHeight))
    return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

// Offers a single type, at position 0, derived from the connected input; before that connection
// there is nothing to derive it from.
HRESULT MjpegCompressorFilter::GetMediaType(int n, CMediaType* out) {
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  if (!input_pin()->IsConnected()) return E_UNEXPECTED;
  const VIDEOINFOHEADER* in = VideoInfo(&input_pin()->CurrentMediaType());
  if (!in) return E_UNEXPECTED;
  CAutoLock g(&driver_lock_);
  HIC ic = QueryDriver();
  if (!ic) return REGDB_E_CLASSNOTREG;
  BITMAPINFOHEADER src = in->bmiHeader, dst = {};
  // A bare header is enough room for dst because this driver's format has no colour table.
  if (ICCompressGetFormat(ic, reinterpret_cast<BITMAPINFO*>(&src), reinterpret_cast<BITMAPINFO*>(&dst)) != ICERR_OK)
    return E_FAIL;
  out->ResetFormatBuffer();
  out->SetType(&MEDIATYPE_Video);
  const GUID mjpg = MjpgSubtype();
  out->SetSubtype(&mjpg);
  out->SetFormatType(&FORMAT_VideoInfo);
  out->SetTemporalCompression(FALSE);
  // The largest possible frame, which DecideBufferSize later reads back from the header.
  out->SetSampleSize(dst.biSizeImage);
  auto* v = reinterpret_cast<VIDEOINFOHEADER*>(out->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  if (!v) return E_OUTOFMEMORY;
  ZeroMemory(v, sizeof *v);
  v->AvgTimePerFrame = in->AvgTimePerFrame;
  v->bmiHeader = dst;
  return S_OK;
}

// Raises the requested values where they are too low but does not reduce them. The granted size is
// checked again because an allocator may settle on other properties than those asked for.
HRESULT MjpegCompressorFilter::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  const VIDEOINFOHEADER* v = VideoInfo(&output_pin()->CurrentMediaType());
  if (!v) return E_UNEXPECTED;
  const long size = long(v->bmiHeader.biSizeImage);
  if (request->cbBuffer < size) request->cbBuffer = size;
  if (request->cBuffers < 2) request->cBuffers = 2;
  if (request->cbAlign < 1) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = alloc->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < size ? E_FAIL : S_OK;
}

// Creates an allocator of its own instead of asking the downstream pin for one. The pin's
// requirements are only a starting point: if it states none, props stays zero and the minimums
// apply.
HRESULT MjpegCompressorFilter::DecideAllocator(IMemInputPin* pin, IMemAllocator** alloc) {
  *alloc = nullptr;
  ALLOCATOR_PROPERTIES props = {};
  pin->GetAllocatorRequirements(&props);
  if (props.cbAlign == 0) props.cbAlign = 1;
  HRESULT hr = CMemAllocator::Create(alloc);
  if (FAILED(hr) || !*alloc) return FAILED(hr) ? hr : E_FAIL;
  hr = DecideBufferSize(*alloc, &props);
  if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(*alloc, FALSE);
  // On failure the caller must not receive an allocator, so the reference is dropped and the
  // pointer cleared.
  if (FAILED(hr)) {
    (*alloc)->Release();
    *alloc = nullptr;
  }
  return hr;
}

// The headers are copied so that each frame uses the formats agreed at the start. A new handle is
// opened for every run, and beginning on it makes the driver pick up the current quality.
HRESULT MjpegCompressorFilter::StartStreaming() {
  const VIDEOINFOHEADER* in = VideoInfo(&input_pin()->CurrentMediaType());
  const VIDEOINFOHEADER* out = VideoInfo(&output_pin()->CurrentMediaType());
  if (!in || !out) return E_UNEXPECTED;
  in_header_ = in->bmiHeader;
  out_header_ = out->bmiHeader;
  frame_ = 0;
  compress_ = ICOpen(ICTYPE_VIDEO, kFourccMjpg, ICMODE_COMPRESS);
  if (!compress_) return REGDB_E_CLASSNOTREG;
  if (ICCompressBegin(compress_, reinterpret_cast<BITMAPINFO*>(&in_header_),
                      reinterpret_cast<BITMAPINFO*>(&out_header_)) != ICERR_OK) {
    // Clearing the handle makes Transform refuse frames and keeps StopStreaming from ending a
    // compression that never began.
    ICClose(compress_);
    compress_ = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

// Ends the compression before closing its handle. A second call finds compress_ null and does
// nothing.
HRESULT MjpegCompressorFilter::StopStreaming() {
  if (compress_) {
    ICCompressEnd(compress_);
    ICClose(compress_);
    compress_ = nullptr;
  }
  return S_OK;
}

HRESULT MjpegCompressorFilter::Transform(IMediaSample* in, IMediaSample* out) {
  if (!compress_) return E_UNEXPECTED;
  BYTE *src = nullptr, *dst = nullptr;
  if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return E_UNEXPECTED;
  // Two bytes per pixel: a 640x480 picture needs 614400 bytes.
  const long needed = in_header_.biWidth * abs(in_header_.biHeight) * 2;
  if (in->GetActualDataLength() < needed) return S_FALSE;  // a short picture is dropped
  // The driver overwrites biSizeImage with the length of this frame, so it works on a copy and
  // out_header_ keeps the agreed format.
  BITMAPINFOHEADER out_header = out_header_;
  DWORD flags = 0, ckid = 0;
  const DWORD r = ICCompress(compress_, ICCOMPRESS_KEYFRAME, &out_header, dst, &in_header_, src, &ckid, &flags,
                             frame_++, 0, 0, nullptr, nullptr);
  if (r != ICERR_OK) return E_FAIL;
  // Replaces the worst-case buffer size with the bytes really written, so that downstream does not
  // take the rest of the buffer for picture data.
  out->SetActualDataLength(long(out_header.biSizeImage));
  out->SetSyncPoint(TRUE);
  return S_OK;
}
