/*
 * A DirectShow filter that gathers the samples of its input pins into one AVI file. Pausing from
 * the stopped state opens the file and assigns a stream to each connected pin, Write appends the
 * samples as they arrive, and Stop closes the file. filter_lock_ covers the pins and the state,
 * write_lock_ the writer, its streams, the file name and the time format; where both are held,
 * filter_lock_ is taken first, and a new method must keep that order to avoid a deadlock. The
 * seeking methods move nothing and report how much has been written.
 */
#include "avi_mux_filter.h"

#include <new>

namespace {

constexpr int kMaxPins = 8;
// The longest gap of pictures filled with empty frames.
constexpr LONGLONG kMaxGap100ns = 10 * 10000000LL;

}  // namespace

CUnknown* AviMuxFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) AviMuxFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

AviMuxFilter::AviMuxFilter(IUnknown* outer, HRESULT* phr)
    : CBaseFilter(KIV_AVI_MUX_NAME, outer, &filter_lock_, CLSID_KivAviMux) {
  // A null pin skips the check for the last pin, which would otherwise call back() on an empty
  // list.
  OnConnected(nullptr);  // the first free input
  if (pins_.empty() && phr) *phr = E_OUTOFMEMORY;
}

AviMuxFilter::~AviMuxFilter() { writer_.Close(); }

STDMETHODIMP AviMuxFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IFileSinkFilter)) return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
  if (IsEqualIID(riid, IID_IMediaSeeking)) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int AviMuxFilter::GetPinCount() {
  CAutoLock guard(&filter_lock_);
  return int(pins_.size());
}

CBasePin* AviMuxFilter::GetPin(int n) {
  CAutoLock guard(&filter_lock_);
  // Null for an index out of range. The pin stays owned by pins_, and no reference is added for
  // the caller.
  return n >= 0 && n < int(pins_.size()) ? pins_[size_t(n)].get() : nullptr;
}

void AviMuxFilter::OnConnected(AviMuxInputPin* pin) {
  CAutoLock guard(&filter_lock_);
  if (pin && pin != pins_.back().get()) return;  // a free input remains
  if (pins_.size() >= size_t(kMaxPins)) return;
  // Always the index in pins_ plus one; Write turns it back into the index.
  const int number = int(pins_.size()) + 1;
  wchar_t name[16];
  swprintf(name, 16, L"Input %02d", number);
  HRESULT hr = S_OK;
  auto* added = new (std::nothrow) AviMuxInputPin(this, &filter_lock_, &hr, name, number);
  if (!added) return;
  pins_.emplace_back(added);
  // Tells pin enumerators already in use that their list is out of date.
  IncrementPinVersion();
}

HRESULT AviMuxFilter::OpenFile() {
  CAutoLock guard(&write_lock_);
  streams_.clear();
  // Maps a pin index to a stream index, with -1 for no stream. With inputs 1 and 3 of four
  // connected it becomes 0, -1, 1, -1.
  stream_of_pin_.assign(pins_.size(), -1);
  first_start_.assign(pins_.size(), -1);
  write_failed_ = false;
  ends_ = 0;
  for (size_t i = 0; i < pins_.size(); ++i) {
    if (!pins_[i]->IsConnected()) continue;
    kiv::avi::StreamFormat s;
    if (!AviMuxInputPin::StreamOf(&pins_[i]->CurrentMediaType(), &s)) return VFW_E_TYPE_NOT_ACCEPTED;
    stream_of_pin_[i] = int(streams_.size());
    streams_.push_back(s);
  }
  // With nothing connected no file is opened, and a missing file name is no error.
  if (streams_.empty()) return S_OK;
  if (file_name_.empty()) return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
  char path[MAX_PATH * 2];
  if (!WideCharToMultiByte(CP_ACP, 0, file_name_.c_str(), -1, path, sizeof path, nullptr, nullptr))
    return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
  return writer_.Open(path, streams_) ? S_OK : HRESULT_FROM_WIN32(ERROR_OPEN_FAILED);
}

STDMETHODIMP AviMuxFilter::Pause() {
  CAutoLock guard(&filter_lock_);
  // Only the step out of Stopped opens a file; pausing a running graph keeps writing to the same
  // one.
  if (state_ == State_Stopped) {
    // Must come before the base class, which activates the pins: the file has to be ready for the
    // first sample.
    HRESULT hr = OpenFile();
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr)) {
    CAutoLock write(&write_lock_);
    writer_.Close();
  }
  return hr;
}

STDMETHODIMP AviMuxFilter::Stop() {
  CAutoLock guard(&filter_lock_);
  // The base class deactivates the pins first, and only then is the file closed. A close that
  // fails is reported unless stopping itself already failed.
  HRESULT hr = CBaseFilter::Stop();
  CAutoLock write(&write_lock_);
  if (writer_.is_open() && !writer_.Close() && SUCCEEDED(hr)) hr = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
  return hr;
}

HRESULT AviMuxFilter::Write(AviMuxInputPin* pin, IMediaSample* sample) {
  CAutoLock guard(&write_lock_);
  const size_t p = size_t(pin->number() - 1);
  // Stopped meanwhile, or an input that connected while running.
  if (!writer_.is_open() || p >= stream_of_pin_.size() || stream_of_pin_[p] < 0) return S_FALSE;
  // After one failed write the later samples are refused, so the graph is told of the error only
  // once per run.
  if (write_failed_) return E_FAIL;
  const size_t stream = size_t(stream_of_pin_[p]);
  const kiv::avi::StreamFormat& s = streams_[stream];
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return E_POINTER;
  const long size = sample->GetActualDataLength();
  if (size < 0) return E_INVALIDARG;
  bool ok = true;
  REFERENCE_TIME start = 0, stop = 0;
  if (s.video && SUCCEEDED(sample->GetTime(&start, &stop))) {
    // Times count from the pin's own first sample, so a video that begins at 5 s gets no empty
    // frames in front.
    if (first_start_[p] < 0) first_start_[p] = start;
    const LONGLONG offset = start - first_start_[p];
    // Rounded to the nearest frame: at 400000 units per frame an offset of 1190000 gives (1190000
    // + 200000) / 400000 = 3. Times before the first sample count as frame 0.
    const LONGLONG frame = offset >= 0 ? (offset + s.frame_duration / 2) / s.frame_duration : 0;
    const LONGLONG have = LONGLONG(writer_.length(stream));
    // With 1 frame written and the sample due as frame 3, two empty chunks go in first. A sample
    // that is on time or early is simply appended, and so is one after a gap of more than 10
    // seconds, without any filling.
    if (frame > have && (frame - have) * s.frame_duration <= kMaxGap100ns)
      for (LONGLONG f = have; ok && f < frame; ++f) ok = writer_.WriteChunk(stream, nullptr, 0, false);
  }
  // Chunks of streams other than video are all marked as key chunks; for video the sample's sync
  // flag decides.
  if (ok) ok = writer_.WriteChunk(stream, data, uint32_t(size), !s.video || sample->IsSyncPoint() == S_OK);
  if (ok) return S_OK;
  write_failed_ = true;
  const HRESULT hr = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
  NotifyEvent(EC_ERRORABORT, hr, 0);
  return hr;
}

void AviMuxFilter::OnEndOfStream() {
  int connected = 0;
  {
    // This lock is released again before write_lock_ is taken; the two are not needed together.
    CAutoLock guard(&filter_lock_);
    for (const auto& pin : pins_) connected += pin->IsConnected() ? 1 : 0;
  }
  CAutoLock guard(&write_lock_);
  // Testing for equality sends the event once, when the last connected input has ended. OpenFile
  // sets the count back to 0 for the next run.
  if (++ends_ == connected) NotifyEvent(EC_COMPLETE, S_OK, 0);
}

// ---- IFileSinkFilter ----

STDMETHODIMP AviMuxFilter::SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE*) {
  if (!name) return E_POINTER;
  CAutoLock guard(&write_lock_);
  // Takes effect the next time OpenFile runs; a file already open is not changed.
  file_name_ = name;
  return S_OK;
}

STDMETHODIMP AviMuxFilter::GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* mt) {
  if (!name) return E_POINTER;
  CAutoLock guard(&write_lock_);
  *name = nullptr;
  if (mt) {
    ZeroMemory(mt, sizeof *mt);
    mt->majortype = MEDIATYPE_Stream;
    mt->subtype = MEDIASUBTYPE_Avi;
  }
  // With no name set the call still succeeds and leaves *name null. Otherwise the caller gets a
  // copy to release with CoTaskMemFree.
  if (file_name_.empty()) return S_OK;
  const size_t bytes = (file_name_.size() + 1) * sizeof(wchar_t);
  *name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!*name) return E_OUTOFMEMORY;
  memcpy(*name, file_name_.c_str(), bytes);
  return S_OK;
}

// ---- IMediaSeeking: what has been written ----

LONGLONG AviMuxFilter::Position() {
  CAutoLock guard(&write_lock_);
  if (IsEqualGUID(time_format_, TIME_FORMAT_BYTE)) return LONGLONG(writer_.bytes());
  // The first video stream sets the time: 250 frames of 400000 units make 100000000, which is 10
  // seconds.
  for (size_t i = 0; i < streams_.size(); ++i)
    if (streams_[i].video) return LONGLONG(writer_.length(i)) * streams_[i].frame_duration;
  // Without video the first stream counts, and the loop returns on its first pass. 48000 blocks of
  // 4 bytes at 192000 bytes per second give 10000000, one second. No stream at all gives 0.
  for (size_t i = 0; i < streams_.size(); ++i)
    return LONGLONG(writer_.length(i)) * streams_[i].block_align * 10000000 / streams_[i].bytes_per_second;
  return 0;
}

STDMETHODIMP AviMuxFilter::GetCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  *caps = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetDuration;
  return S_OK;
}

STDMETHODIMP AviMuxFilter::CheckCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  const DWORD have = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetDuration;
  const DWORD asked = *caps;
  *caps &= have;
  // S_OK when everything asked for is there, S_FALSE for a part of it, E_FAIL for none; *caps
  // keeps the part that is there. Asking for nothing gives S_OK.
  return *caps == asked ? S_OK : (*caps ? S_FALSE : E_FAIL);
}

STDMETHODIMP AviMuxFilter::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  return IsEqualGUID(*format, TIME_FORMAT_BYTE) || IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME) ? S_OK : S_FALSE;
}

STDMETHODIMP AviMuxFilter::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

STDMETHODIMP AviMuxFilter::GetTimeFormat(GUID* format) {
  if (!format) return E_POINTER;
  CAutoLock guard(&write_lock_);
  *format = time_format_;
  return S_OK;
}

STDMETHODIMP AviMuxFilter::IsUsingTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  CAutoLock guard(&write_lock_);
  return IsEqualGUID(*format, time_format_) ? S_OK : S_FALSE;
}

STDMETHODIMP AviMuxFilter::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  // Compared with S_OK because an unsupported format is answered with S_FALSE, which SUCCEEDED
  // would let through.
  if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
  CAutoLock guard(&write_lock_);
  time_format_ = *format;
  return S_OK;
}

STDMETHODIMP AviMuxFilter::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = Position();
  return S_OK;
}

// Duration, stop and current position are one and the same value, and it grows while samples are
// written.
STDMETHODIMP AviMuxFilter::GetStopPosition(LONGLONG* stop) { return GetDuration(stop); }

STDMETHODIMP AviMuxFilter::GetCurrentPosition(LONGLONG* current) { return GetDuration(current); }

STDMETHODIMP AviMuxFilter::ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) { return E_NOTIMPL; }

STDMETHODIMP AviMuxFilter::SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) { return E_NOTIMPL; }

STDMETHODIMP AviMuxFilter::GetPositions(LONGLONG* current, LONGLONG* stop) {
  if (!current && !stop) return E_POINTER;
  // Read once, so that both results agree even when a sample is written in between.
  const LONGLONG at = Position();
  if (current) *current = at;
  if (stop) *stop = at;
  return S_OK;
}

STDMETHODIMP AviMuxFilter::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (!earliest && !latest) return E_POINTER;
  if (earliest) *earliest = 0;
  if (latest) *latest = Position();
  return S_OK;
}

STDMETHODIMP AviMuxFilter::SetRate(double rate) { return rate == 1.0 ? S_OK : E_NOTIMPL; }

STDMETHODIMP AviMuxFilter::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = 1.0;
  return S_OK;
}

STDMETHODIMP AviMuxFilter::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}
