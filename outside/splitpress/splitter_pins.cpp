/*
 * Connects the splitter to its neighbours and turns seeking calls into splitter calls. On the
 * input, CheckConnect obtains the reader, CompleteConnect hands it to the splitter for probing,
 * and BreakConnect takes it back before releasing it. The outputs build their media types from
 * what that probe found. Positions, rate and duration live in the splitter and are shared by both
 * outputs; each output keeps only its own time format and converts at its edge to and from 100-ns
 * units.
 */
#include "splitter_pins.h"

#include <uuids.h>
#include <vfwmsgs.h>

#include "splitter.h"
#include "stream_types.h"

// ---------------------------------------------------------------- input

SplitterInputPin::SplitterInputPin(Splitter* filter, CCritSec* lock, HRESULT* phr)
    : CBasePin(L"Splitpress input", filter, lock, phr, L"Input", PINDIR_INPUT), splitter_(filter) {}

// Covers a reader taken in CheckConnect when no BreakConnect followed to release it.
SplitterInputPin::~SplitterInputPin() {
  if (reader_) reader_->Release();
}

HRESULT SplitterInputPin::CheckMediaType(const CMediaType* pmt) {
  if (!IsEqualGUID(pmt->majortype, MEDIATYPE_Stream)) return S_FALSE;
  if (IsEqualGUID(pmt->subtype, MEDIASUBTYPE_MPEG1System) || IsEqualGUID(pmt->subtype, MEDIASUBTYPE_MPEG2_PROGRAM) ||
      IsEqualGUID(pmt->subtype, MEDIASUBTYPE_NULL))
    return S_OK;
  return S_FALSE;
}

// The reference gained from QueryInterface is kept in reader_ as the one that keeps the reader
// alive for the splitter, which stores a bare pointer. One left by an earlier attempt is released
// first.
HRESULT SplitterInputPin::CheckConnect(IPin* peer) {
  HRESULT hr = CBasePin::CheckConnect(peer);
  if (FAILED(hr)) return hr;
  IAsyncReader* reader = nullptr;
  if (FAILED(peer->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&reader))) || !reader)
    return E_NOINTERFACE;
  if (reader_) reader_->Release();
  reader_ = reader;
  return S_OK;
}

HRESULT SplitterInputPin::CompleteConnect(IPin* peer) {
  HRESULT hr = CBasePin::CompleteConnect(peer);
  if (FAILED(hr)) return hr;
  if (!reader_) return E_UNEXPECTED;
  // Probing reads the file here, so a file without a usable stream fails the connection itself
  // rather than a later start.
  return splitter_->OnReaderConnected(reader_);
}

HRESULT SplitterInputPin::BreakConnect() {
  // Must come before the release: it stops the reading thread and clears the splitter's
  // unreferenced pointer to this reader.
  splitter_->OnReaderDisconnected();
  if (reader_) {
    reader_->Release();
    reader_ = nullptr;
  }
  return CBasePin::BreakConnect();
}

// ---------------------------------------------------------------- output

SplitterOutputPin::SplitterOutputPin(Splitter* filter, CCritSec* lock, HRESULT* phr, Kind kind)
    : CBaseOutputPin(kind == Kind::kVideo ? L"Splitpress video" : L"Splitpress audio", filter, lock, phr,
                     kind == Kind::kVideo ? L"Video" : L"Audio"),
      splitter_(filter),
      kind_(kind),
      time_format_(TIME_FORMAT_MEDIA_TIME) {}

STDMETHODIMP SplitterOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IMediaSeeking)) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT SplitterOutputPin::GetMediaType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  const auto& prog = splitter_->Program();
  bool present = kind_ == Kind::kVideo ? prog.video.present : prog.audio.present;
  // Each output has at most one type, at index 0. An absent stream ends the enumeration at once,
  // which also makes CheckMediaType refuse everything.
  if (!present || n > 0) return VFW_S_NO_MORE_ITEMS;
  bool ok = kind_ == Kind::kVideo ? MakeVideoStreamType(prog.video, pmt) : MakeAudioStreamType(prog.audio, pmt);
  return ok ? S_OK : E_OUTOFMEMORY;
}

HRESULT SplitterOutputPin::CheckMediaType(const CMediaType* pmt) {
  CMediaType mine;
  if (GetMediaType(0, &mine) != S_OK) return S_FALSE;
  // Only major type and subtype are compared; a differing format block does not cause a refusal.
  return IsEqualGUID(pmt->majortype, mine.majortype) && IsEqualGUID(pmt->subtype, mine.subtype) ? S_OK : S_FALSE;
}

HRESULT SplitterOutputPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  // One PES payload per sample; a packet is at most 64 KiB.
  ALLOCATOR_PROPERTIES want = *request, got = {};
  // At 65552 bytes a buffer this asks for about 4 MiB for video and 6 MiB for audio.
  want.cBuffers = kind_ == Kind::kVideo ? 64 : 96;
  // Raises the size only when the request is smaller, so a larger wish from downstream survives.
  if (want.cbBuffer < 65536 + 16) want.cbBuffer = 65536 + 16;
  if (want.cbAlign < 1) want.cbAlign = 1;
  HRESULT hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  // The allocator may grant less than was asked; anything that still holds a full 64 KiB payload
  // will do.
  return got.cbBuffer < 65536 ? E_FAIL : S_OK;
}

// ---------------------------------------------------------------- seeking

namespace {
constexpr DWORD kCaps = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                        AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
}

// Falls back to 400000 (40 ms, 25 frames a second) when the stream gives no frame time, which also
// keeps the divisions by it from hitting zero.
LONGLONG SplitterOutputPin::FrameTime() const {
  LONGLONG t = splitter_->Program().video.frame_time;
  return t > 0 ? t : 400000;
}
bool SplitterOutputPin::InFrames() const { return IsEqualGUID(time_format_, TIME_FORMAT_FRAME); }
// With a 400000 frame time, frame 50 becomes 20000000, which is 2 seconds.
LONGLONG SplitterOutputPin::ToMediaTime(LONGLONG v) const { return InFrames() ? v * FrameTime() : v; }
// Division drops the remainder: 1000000 at 400000 a frame gives frame 2, so a round trip through
// frames can land earlier.
LONGLONG SplitterOutputPin::FromMediaTime(LONGLONG v) const { return InFrames() ? v / FrameTime() : v; }

STDMETHODIMP SplitterOutputPin::GetCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  *caps = kCaps;
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::CheckCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  DWORD asked = *caps;
  *caps &= kCaps;
  // S_OK means everything asked for is there, S_FALSE only part of it, E_FAIL none; the caller's
  // mask is cut down to what is supported.
  if (*caps == asked) return S_OK;
  return *caps ? S_FALSE : E_FAIL;
}
STDMETHODIMP SplitterOutputPin::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  if (IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME)) return S_OK;
  if (kind_ == Kind::kVideo && IsEqualGUID(*format, TIME_FORMAT_FRAME)) return S_OK;
  return S_FALSE;
}
STDMETHODIMP SplitterOutputPin::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::GetTimeFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = time_format_;
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::IsUsingTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  return IsEqualGUID(*format, time_format_) ? S_OK : S_FALSE;
}
STDMETHODIMP SplitterOutputPin::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
  // Changes the unit of later position calls on this pin alone; the splitter's stored times are
  // unaffected.
  time_format_ = *format;
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = FromMediaTime(splitter_->Duration());
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::GetStopPosition(LONGLONG* stop) {
  if (!stop) return E_POINTER;
  // Until a stop is set the stored value is the largest LONGLONG, so the smaller of the two
  // reports the end of the file instead.
  LONGLONG s = splitter_->StopPosition(), d = splitter_->Duration();
  *stop = FromMediaTime(s < d ? s : d);
  return S_OK;
}
// This is the start given by the last seek; it does not advance while streaming.
STDMETHODIMP SplitterOutputPin::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  *current = FromMediaTime(splitter_->StartPosition());
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                                                  const GUID* source_format) {
  if (!target) return E_POINTER;
  // A null format stands for the one currently set on this pin.
  GUID tf = target_format ? *target_format : time_format_;
  GUID sf = source_format ? *source_format : time_format_;
  if (IsFormatSupported(&tf) != S_OK || IsFormatSupported(&sf) != S_OK) return E_INVALIDARG;
  // Goes through 100-ns units, so frames to frames returns the same number.
  LONGLONG media = IsEqualGUID(sf, TIME_FORMAT_FRAME) ? source * FrameTime() : source;
  *target = IsEqualGUID(tf, TIME_FORMAT_FRAME) ? media / FrameTime() : media;
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop,
                                             DWORD stop_flags) {
  // The mask separates the positioning mode from option bits such as ReturnTime; a pointer is
  // required only where a mode is set.
  DWORD cur_mode = current_flags & AM_SEEKING_PositioningBitsMask;
  DWORD stop_mode = stop_flags & AM_SEEKING_PositioningBitsMask;
  if ((cur_mode && !current) || (stop_mode && !stop)) return E_POINTER;
  // Only the master pin moves the stream; the other pin follows it.
  if (!splitter_->IsSeekMaster(this)) return S_OK;
  LONGLONG start = splitter_->StartPosition(), end = splitter_->StopPosition();
  // Relative moves count from the last seek's start, not from the picture now showing.
  if (cur_mode == AM_SEEKING_AbsolutePositioning) start = ToMediaTime(*current);
  else if (cur_mode == AM_SEEKING_RelativePositioning) start += ToMediaTime(*current);
  if (stop_mode == AM_SEEKING_AbsolutePositioning) end = ToMediaTime(*stop);
  else if (stop_mode == AM_SEEKING_RelativePositioning) end += ToMediaTime(*stop);
  if (start < 0) start = 0;
  // With no positioning asked, leave before SeekTo, which would flush and restart a running
  // stream.
  if (!cur_mode && !stop_mode) return S_OK;
  // The last argument is false when only the start moves, so the stored stop stays as it was.
  HRESULT hr = splitter_->SeekTo(start, end, stop_mode != 0);
  if (FAILED(hr)) return hr;
  // Reports the position after clamping at zero, in this pin's format.
  if (current && (current_flags & AM_SEEKING_ReturnTime)) *current = FromMediaTime(start);
  if (stop && (stop_flags & AM_SEEKING_ReturnTime)) *stop = FromMediaTime(end);
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::GetPositions(LONGLONG* current, LONGLONG* stop) {
  // Either pointer may be null; that half is then skipped.
  if (current) GetCurrentPosition(current);
  if (stop) GetStopPosition(stop);
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (earliest) *earliest = 0;
  // The duration is worked out anew on each call, so for a growing file this moves forward.
  if (latest) *latest = FromMediaTime(splitter_->Duration());
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::SetRate(double rate) {
  // A rate sent to the other output is accepted and dropped, so only the master's value is stored.
  if (!splitter_->IsSeekMaster(this)) return S_OK;
  return splitter_->SetPlayRate(rate);
}
STDMETHODIMP SplitterOutputPin::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = splitter_->Rate();
  return S_OK;
}
STDMETHODIMP SplitterOutputPin::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}
