/*
 * Turns an input's media type into the stream description the AVI writer takes, and hands samples
 * and end of stream to the filter, which does the writing. The same conversion decides at
 * connection whether a type is accepted, so a type that cannot be described never connects.
 */
#include "avi_mux_filter.h"

#include <dvdmedia.h>
#include <mmreg.h>
#include <uuids.h>

#include <string.h>

namespace {

// The frame time of a video type without one: 25 pictures a second.
constexpr REFERENCE_TIME kDefaultFrame = 400000;
// Largest width or height taken, in pixels; both then fit the 16-bit frame rectangle of 'strh'.
constexpr LONG kMaxSide = 8192;

}  // namespace

AviMuxInputPin::AviMuxInputPin(AviMuxFilter* filter, CCritSec* lock, HRESULT* phr, const wchar_t* name, int number)
    : CBaseInputPin(L"AVI mux input", filter, lock, phr, name), mux_(filter), number_(number) {}

// The checks come before the first assignment, so a false return leaves *s as it was.
bool AviMuxInputPin::StreamOf(const AM_MEDIA_TYPE* mt, kiv::avi::StreamFormat* s) {
  if (!mt || !mt->pbFormat) return false;
  if (IsEqualGUID(mt->majortype, MEDIATYPE_Video)) {
    const BITMAPINFOHEADER* bih = nullptr;
    REFERENCE_TIME frame = 0;
    if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo) && mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
      const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
      bih = &vih->bmiHeader;
      frame = vih->AvgTimePerFrame;
    } else if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo2) && mt->cbFormat >= sizeof(VIDEOINFOHEADER2)) {
      const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt->pbFormat);
      bih = &vih->bmiHeader;
      frame = vih->AvgTimePerFrame;
    } else {
      return false;
    }
    // A negative height marks a top-down picture. Only the size is wanted here; the copied bitmap
    // header keeps the sign.
    const LONG h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
    if (bih->biWidth <= 0 || bih->biWidth > kMaxSide || h == 0 || h > kMaxSide) return false;
    // strf: the bitmap header and whatever follows it in the format block.
    const BYTE* begin = reinterpret_cast<const BYTE*>(bih);
    const BYTE* end = mt->pbFormat + mt->cbFormat;
    s->video = true;
    // In a plain 88-byte VIDEOINFOHEADER block the bitmap header starts at byte 48, so 40 bytes
    // are copied; a palette or codec data after it comes along.
    s->format.assign(begin, end);
    // BI_BITFIELDS is a small number, not a FOURCC, so it becomes 0 like BI_RGB.
    s->handler = (bih->biCompression == BI_RGB || bih->biCompression == BI_BITFIELDS) ? 0 : bih->biCompression;
    s->width = uint32_t(bih->biWidth);
    s->height = uint32_t(h);
    s->frame_duration = frame > 0 ? frame : kDefaultFrame;
    return true;
  }
  if (IsEqualGUID(mt->majortype, MEDIATYPE_Audio) && IsEqualGUID(mt->formattype, FORMAT_WaveFormatEx) &&
      mt->cbFormat >= sizeof(PCMWAVEFORMAT)) {
    const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt->pbFormat);
    if (wf->nBlockAlign == 0 || wf->nAvgBytesPerSec == 0) return false;
    s->video = false;
    s->format.assign(mt->pbFormat, mt->pbFormat + mt->cbFormat);
    s->bytes_per_second = wf->nAvgBytesPerSec;
    s->block_align = wf->nBlockAlign;
    return true;
  }
  return false;
}

HRESULT AviMuxInputPin::CheckMediaType(const CMediaType* pmt) {
  kiv::avi::StreamFormat s;
  return StreamOf(pmt, &s) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT AviMuxInputPin::CompleteConnect(IPin* peer) {
  HRESULT hr = CBaseInputPin::CompleteConnect(peer);
  if (SUCCEEDED(hr)) mux_->OnConnected(this);
  return hr;
}

STDMETHODIMP AviMuxInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // Success codes other than S_OK, such as S_FALSE, also stop here, so the sample is not written.
  if (hr != S_OK) return hr;
  return mux_->Write(this, sample);
}

STDMETHODIMP AviMuxInputPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  mux_->OnEndOfStream();
  return S_OK;
}

STDMETHODIMP AviMuxInputPin::BeginFlush() { return CBaseInputPin::BeginFlush(); }

STDMETHODIMP AviMuxInputPin::EndFlush() { return CBaseInputPin::EndFlush(); }
