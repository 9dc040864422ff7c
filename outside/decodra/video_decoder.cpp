/*
 * Turns MPEG-1 and MPEG-2 video samples into uncompressed pictures for a DirectShow graph. Setting
 * the input type stores the picture size, frame time and sequence header, and the output types are
 * built from these, so the input has to be set first. An index into kOutputFormats links the
 * enabled flags, the media types and the picture writer. While streaming, Process feeds the
 * decoder and DeliverFrames takes out the finished pictures, times them and sends them on; Drain
 * ends on the same path. Discard drops decoder and time state but keeps the sequence header for
 * the next Process.
 */
#include "video_decoder.h"

#include <amvideo.h>
#include <dvdmedia.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include "mpeg_media_types.h"
#include "picture_out.h"

using kiv::decodra::kOutputFormats;

namespace {
// In units of 100 ns this is about 30 hours, more than a usual lead-in. A stamp of -5000000 (half
// a second early) becomes 1099506627776, still positive, and DeliverFrames subtracts the same
// amount again.
constexpr REFERENCE_TIME kStampBias = 1LL << 40;
}

CUnknown* VideoDecoderFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) VideoDecoderFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

VideoDecoderFilter::VideoDecoderFilter(IUnknown* outer, HRESULT* phr)
    : DecoderFilter(KIV_GRAPH_NAME_VIDEO_DECODER, outer, CLSID_BcMpegVideoDecoder, phr) {}

STDMETHODIMP VideoDecoderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Each cast selects the vtable of that interface, and GetInterface adds the reference that the
  // caller must release.
  if (IsEqualIID(riid, IID_IBcVideoDecoderParams)) return GetInterface(static_cast<IBcVideoDecoderParams*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcVideoDecoderFormats)) return GetInterface(static_cast<IBcVideoDecoderFormats*>(this), ppv);
  return DecoderFilter::NonDelegatingQueryInterface(riid, ppv);
}

namespace {

// The picture size, frame time and sequence header bytes of an input type;
// false when the type is not one we decode.
bool ReadInputType(const CMediaType* mt, int* w, int* h, REFERENCE_TIME* ft, const BYTE** seq, ULONG* seq_len) {
  if (!IsEqualGUID(mt->majortype, MEDIATYPE_Video)) return false;
  if (!IsEqualGUID(mt->subtype, MEDIASUBTYPE_MPEG1Payload) && !IsEqualGUID(mt->subtype, MEDIASUBTYPE_MPEG1Packet) &&
      !IsEqualGUID(mt->subtype, KIV_MEDIASUBTYPE_MPEG2_VIDEO))
    return false;
  const BYTE* fmt = mt->Format();
  ULONG len = mt->FormatLength();
  *seq = nullptr;
  *seq_len = 0;
  if (IsEqualGUID(mt->formattype, FORMAT_MPEGVideo) && fmt && len >= sizeof(MPEG1VIDEOINFO) - 1) {
    auto* info = reinterpret_cast<const MPEG1VIDEOINFO*>(fmt);
    *w = info->hdr.bmiHeader.biWidth;
    *h = info->hdr.bmiHeader.biHeight;
    *ft = info->hdr.AvgTimePerFrame;
    // The bytes the block really holds from the header on. A larger cbSequenceHeader counts as no
    // header, so nothing past the block is read: with room 100 and a count of 140, seq_len is 0
    // and the type is still accepted.
    ULONG room = len - static_cast<ULONG>(offsetof(MPEG1VIDEOINFO, bSequenceHeader));
    *seq = info->bSequenceHeader;
    *seq_len = info->cbSequenceHeader <= room ? info->cbSequenceHeader : 0;
  } else if (IsEqualGUID(mt->formattype, KIV_FORMAT_MPEG2Video) && fmt && len >= sizeof(MPEG2VIDEOINFO) - 4) {
    // The length test stops 4 bytes short of sizeof because the last member is a one-element DWORD
    // array, which is absent when there is no sequence header; room is then 0.
    auto* info = reinterpret_cast<const MPEG2VIDEOINFO*>(fmt);
    *w = info->hdr.bmiHeader.biWidth;
    *h = info->hdr.bmiHeader.biHeight;
    *ft = info->hdr.AvgTimePerFrame;
    ULONG room = len - static_cast<ULONG>(offsetof(MPEG2VIDEOINFO, dwSequenceHeader));
    *seq = reinterpret_cast<const BYTE*>(info->dwSequenceHeader);
    *seq_len = info->cbSequenceHeader <= room ? info->cbSequenceHeader : 0;
  } else if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo) && fmt && len >= sizeof(VIDEOINFOHEADER)) {
    auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(fmt);
    *w = info->bmiHeader.biWidth;
    *h = info->bmiHeader.biHeight;
    *ft = info->AvgTimePerFrame;
  } else {
    return false;
  }
  // A negative height marks a top-down bitmap; just the size matters here, so -576 becomes 576
  // before the range check.
  if (*h < 0) *h = -*h;
  return *w > 0 && *h > 0 && *w <= 4096 && *h <= 4096;
}

}  // namespace

HRESULT VideoDecoderFilter::CheckInputType(const CMediaType* mt) {
  // Read into locals, so that trying a type leaves the members of the current one alone.
  int w, h;
  REFERENCE_TIME ft;
  const BYTE* seq;
  ULONG n;
  return ReadInputType(mt, &w, &h, &ft, &seq, &n) ? S_OK : S_FALSE;
}

HRESULT VideoDecoderFilter::SetInputType(const CMediaType* mt) {
  const BYTE* seq;
  ULONG n;
  REFERENCE_TIME ft;
  if (!ReadInputType(mt, &width_, &height_, &ft, &seq, &n)) return VFW_E_TYPE_NOT_ACCEPTED;
  // Without a usable frame time 40 ms is taken, 25 frames a second. GetOutputType divides by this
  // value, so it must stay above 0.
  frame_time_ = ft > 0 ? ft : 400000;
  // Copied because seq points into the format block of the caller's media type. A type without a
  // header clears the one from an earlier type.
  sequence_.assign(seq, seq + n);
  need_sequence_ = true;
  return S_OK;
}

int VideoDecoderFilter::FormatIndex(DWORD fourcc) const {
  for (int i = 0; i < kiv::decodra::kFormatCount; ++i)
    if (kOutputFormats[i].fourcc == fourcc) return i;
  return -1;
}

int VideoDecoderFilter::OutputIndex(const CMediaType* mt) const {
  if (!mt->Format() || mt->FormatLength() < sizeof(VIDEOINFOHEADER)) return -1;
  auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->Format());
  // biCompression holds BI_RGB here and no FourCC, so RGB24 is recognised by subtype and bit depth
  // and then looked up by its code in the list.
  if (IsEqualGUID(mt->subtype, MEDIASUBTYPE_RGB24))
    return vih->bmiHeader.biCompression == BI_RGB && vih->bmiHeader.biBitCount == 24
               ? FormatIndex(kiv::decodra::kRGB24)
               : -1;
  int k = FormatIndex(vih->bmiHeader.biCompression);
  // Header and subtype must name the same format, and the RGB entry cannot be reached this way.
  // The enabled flags are not looked at, so a connected format keeps its index after it is
  // disabled.
  return k >= 0 && !kOutputFormats[k].rgb && mt->subtype.Data1 == kOutputFormats[k].fourcc ? k : -1;
}

HRESULT VideoDecoderFilter::GetOutputType(int n, CMediaType* mt) {
  int k = -1;
  // n counts enabled formats only. With entry 1 disabled, n = 1 gives k = 2, since seen does not
  // advance for a disabled entry.
  for (int i = 0, seen = 0; i < kiv::decodra::kFormatCount; ++i)
    if (enabled_[i] && seen++ == n) k = i;
  if (k < 0) return VFW_S_NO_MORE_ITEMS;
  const auto& f = kOutputFormats[k];
  // Rounded up to even, as chroma samples are shared by pairs of pixels: 719x575 is offered as
  // 720x576.
  int w = (width_ + 1) & ~1, h = (height_ + 1) & ~1;
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  if (!vih) return E_OUTOFMEMORY;
  mt->SetType(&MEDIATYPE_Video);
  // FourCC subtypes differ only in Data1, so the YUY2 GUID serves as the pattern for the others.
  GUID sub = MEDIASUBTYPE_YUY2;
  sub.Data1 = f.fourcc;
  mt->SetSubtype(f.rgb ? &MEDIASUBTYPE_RGB24 : &sub);
  mt->SetFormatType(&FORMAT_VideoInfo);
  mt->SetTemporalCompression(FALSE);
  ULONG size = static_cast<ULONG>(kiv::decodra::ImageSize(f.fourcc, w, h));
  mt->SetSampleSize(size);
  vih->AvgTimePerFrame = frame_time_;
  vih->rcSource = {0, 0, w, h};
  vih->rcTarget = vih->rcSource;
  vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih->bmiHeader.biWidth = w;
  vih->bmiHeader.biHeight = h;
  vih->bmiHeader.biPlanes = 1;
  vih->bmiHeader.biBitCount = static_cast<WORD>(f.bits);
  vih->bmiHeader.biCompression = f.rgb ? BI_RGB : f.fourcc;
  vih->bmiHeader.biSizeImage = size;
  // Computed in double because the product outgrows 32 bits. At 400000 per frame the result is
  // size * 8 * 25.
  vih->dwBitRate = static_cast<DWORD>(size * 8.0 * 10000000.0 / double(frame_time_));
  return S_OK;
}

HRESULT VideoDecoderFilter::CheckOutputType(const CMediaType* mt) {
  if (!IsEqualGUID(mt->majortype, MEDIATYPE_Video) || !IsEqualGUID(mt->formattype, FORMAT_VideoInfo)) return S_FALSE;
  int k = OutputIndex(mt);
  if (k < 0 || !enabled_[k]) return S_FALSE;
  auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->Format());
  int h = vih->bmiHeader.biHeight < 0 ? -vih->bmiHeader.biHeight : vih->bmiHeader.biHeight;
  // A wider row (a renderer's stride) is fine; the picture must fit. RGB
  // rows go bottom up only.
  if (vih->bmiHeader.biWidth < width_ || h < height_) return S_FALSE;
  if (kOutputFormats[k].rgb && vih->bmiHeader.biHeight < 0) return S_FALSE;
  return S_OK;
}

HRESULT VideoDecoderFilter::SetBuffers(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(output_.CurrentMediaType().Format());
  if (!vih) return E_UNEXPECTED;
  int h = vih->bmiHeader.biHeight < 0 ? -vih->bmiHeader.biHeight : vih->bmiHeader.biHeight;
  // Works on a copy: larger wishes of the other side are kept and smaller ones raised.
  ALLOCATOR_PROPERTIES want = *request, got = {};
  want.cBuffers = want.cBuffers < 3 ? 3 : want.cBuffers;
  int k = OutputIndex(&output_.CurrentMediaType());
  if (k < 0) return E_UNEXPECTED;
  // The size comes from the connected type and not from width_ and height_, since its rows may be
  // wider than the picture.
  LONG size = static_cast<LONG>(kiv::decodra::ImageSize(kOutputFormats[k].fourcc, vih->bmiHeader.biWidth, h));
  if (size <= 0) return E_FAIL;
  if (want.cbBuffer < size) want.cbBuffer = size;
  if (want.cbAlign < 1) want.cbAlign = 1;
  HRESULT hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  // An allocator may succeed and still grant less than was asked, which would be too small for a
  // picture.
  return got.cbBuffer < size ? E_FAIL : S_OK;
}

HRESULT VideoDecoderFilter::Process(IMediaSample* sample) {
  // After a reset the decoder gets the format's sequence header ahead of the first data, so it
  // knows the picture parameters even if the stream resumes between two headers.
  if (need_sequence_ && !sequence_.empty()) decoder_.Feed(sequence_.data(), sequence_.size());
  need_sequence_ = false;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
  long n = sample->GetActualDataLength();
  REFERENCE_TIME start = 0, stop = 0;
  // GetTime also succeeds when a sample has a start but no stop time, which is enough, since only
  // the start is used.
  bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
  // The decoder takes only stamps >= 0; the lead-in of a seek is stamped
  // before the segment start, so every stamp is shifted by kStampBias.
  if (n > 0) decoder_.Feed(data, static_cast<size_t>(n), timed ? start + kStampBias : -1);
  return DeliverFrames();
}

HRESULT VideoDecoderFilter::DeliverFrames() {
  kiv::videodec::Frame f;
  const CMediaType& mt = output_.CurrentMediaType();
  auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.Format());
  const int k = vih ? OutputIndex(&mt) : -1;
  // One sample can complete no picture or several, so this runs until the decoder has none ready.
  while (decoder_.GetFrame(&f)) {
    // An unstamped frame takes the time after the previous one. Before any
    // stamp of a segment that starts past 0 (a seek's lead-in) its time is
    // unknown and it may lie before the target: it is not shown.
    if (f.pts < 0 && !have_time_ && input_.CurrentStartTime() > 0) continue;
    // At 400000 per frame and rate 1, a picture stamped 12000000 is followed by an unstamped one
    // at 12400000.
    REFERENCE_TIME start = f.pts >= 0 ? f.pts - kStampBias : (have_time_ ? next_time_ : 0);
    // The segment's rate: the stamps come scaled by it, the frame time too.
    const double rate = input_.CurrentRate() > 0 ? input_.CurrentRate() : 1.0;
    REFERENCE_TIME len = frame_time_;
    // A repeated field adds half a frame: 400000 becomes 600000, and at rate 2 that is cut to
    // 300000.
    if (f.repeat_first_field) len += frame_time_ / 2;
    if (rate != 1.0) len = static_cast<REFERENCE_TIME>(double(len) / rate);
    REFERENCE_TIME stop = start + len;
    // Updated before the skip below, so that unstamped frames keep counting through pictures that
    // are not delivered.
    next_time_ = stop;
    have_time_ = true;
    // A frame from -100000 to 300000 is still delivered, one that ends exactly at 0 is not.
    // Skipped frames have already left the decoder.
    if (stop <= 0 || !output_.IsConnected() || k < 0) continue;  // before the segment start
    IMediaSample* out = nullptr;
    HRESULT hr = output_.GetDeliveryBuffer(&out, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* dst = nullptr;
    out->GetPointer(&dst);
    int h = vih->bmiHeader.biHeight < 0 ? -vih->bmiHeader.biHeight : vih->bmiHeader.biHeight;
    int w = vih->bmiHeader.biWidth;
    const DWORD fourcc = kOutputFormats[k].fourcc;
    // Bytes per row: YV12 has one luma byte per pixel, the packed 4:2:2 formats two, so a width of
    // 720 gives 720 or 1440.
    int stride = kOutputFormats[k].rgb ? int(kiv::decodra::RgbRowBytes(w)) : fourcc == kiv::decodra::kYV12 ? w : w * 2;
    size_t size = kiv::decodra::ImageSize(fourcc, w, h);
    kiv::decodra::WriteFrame(f, fourcc, w, h, stride, deinterlace_ != 0, dst, static_cast<size_t>(out->GetSize()));
    out->SetActualDataLength(static_cast<long>(size));
    out->SetTime(&start, &stop);
    out->SetSyncPoint(TRUE);
    hr = output_.Deliver(out);
    out->Release();
    // Compared with S_OK and not with FAILED, because S_FALSE from downstream means that it wants
    // no more samples.
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

void VideoDecoderFilter::Drain() {
  // Makes the decoder release the pictures it still holds back, which DeliverFrames then sends.
  decoder_.Flush();
  DeliverFrames();
}

void VideoDecoderFilter::Discard() {
  decoder_.Reset();
  // The stored header is fed again by the next Process. With have_time_ cleared too, unstamped
  // frames after a seek are held to the lead-in rule again.
  need_sequence_ = true;
  next_time_ = 0;
  have_time_ = false;
}

STDMETHODIMP VideoDecoderFilter::GetParam(LONG code, LONG* value) {
  if (!value) return E_POINTER;
  switch (code) {
    case BC_VDEC_PARAM_10: *value = param_10_; return S_OK;
    case BC_VDEC_DEINTERLACE: *value = deinterlace_; return S_OK;
    case BC_VDEC_PARAM_41: *value = param_41_; return S_OK;
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP VideoDecoderFilter::SetParam(LONG code, LONG value) {
  // The value is checked before the code, and both errors give the same result. A new deinterlace
  // setting is read at the next frame written.
  if (value != 0 && value != 1) return E_INVALIDARG;
  switch (code) {
    case BC_VDEC_PARAM_10: param_10_ = value; return S_OK;
    case BC_VDEC_DEINTERLACE: deinterlace_ = value; return S_OK;
    case BC_VDEC_PARAM_41: param_41_ = value; return S_OK;
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP VideoDecoderFilter::GetFormat(LONG index, DWORD* fourcc) {
  if (!fourcc) return E_POINTER;
  // Disabled formats are listed as well; IsFormatEnabled tells them apart.
  if (index < 0 || index >= kiv::decodra::kFormatCount) return S_FALSE;
  *fourcc = kOutputFormats[index].fourcc;
  return S_OK;
}

STDMETHODIMP VideoDecoderFilter::IsFormatEnabled(DWORD fourcc, LONG* enabled) {
  if (!enabled) return E_POINTER;
  int k = FormatIndex(fourcc);
  if (k < 0) return E_INVALIDARG;
  *enabled = enabled_[k] ? 1 : 0;
  return S_OK;
}

STDMETHODIMP VideoDecoderFilter::EnableFormat(DWORD fourcc, LONG enable) {
  int k = FormatIndex(fourcc);
  if (k < 0) return E_INVALIDARG;
  CAutoLock guard(&lock_);
  // Affects the types offered and accepted from now on. A connection already using the format goes
  // on delivering it.
  enabled_[k] = enable != 0;
  return S_OK;
}
