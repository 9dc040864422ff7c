/*
 * Connects a DirectShow filter with a video and an audio input pin to the encoder that writes the
 * MPEG file. A connection is checked by parsing the offered media type; Pause from the stopped
 * state parses the agreed types again and starts a new encoder. Samples then go from Receive
 * through Deliver into it, and once every connected input has ended it is finished and the graph
 * is told. Stop deletes it. lock_ guards settings and state changes, stream_lock_ the encoder
 * pointer; code that needs both takes lock_ first, while Deliver and InputEnded take stream_lock_
 * alone.
 */
#include "system_encoder_filter.h"

#include <stdio.h>

#include "audio_encoder.h"
#include "platform/com/strings.h"
#include "video_defaults.h"
#include "vidcodec_api.h"

namespace {

using kiv::muxpress::AudioInput;
using kiv::muxpress::SystemEncoder;
using kiv::muxpress::StartFailure;
using kiv::muxpress::SystemEncoderSetup;
using kiv::muxpress::VideoInput;

void Trace(const char* what, const std::string& why) {
  std::string line = std::string("Muxpress: ") + what + ": " + why + "\n";
  OutputDebugStringA(line.c_str());
}

// What the video input's media type says about its pictures.
bool ParseVideo(const AM_MEDIA_TYPE* mt, VideoInput* v) {
  // *v is written only when the whole type is accepted, so after a refusal the caller's VideoInput
  // is as it was.
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Video) || !mt->pbFormat) return false;
  const BITMAPINFOHEADER* bih = nullptr;
  REFERENCE_TIME frame_time = 0;
  if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo) && mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
    auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    bih = &vih->bmiHeader;
    frame_time = vih->AvgTimePerFrame;
  } else if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo2) && mt->cbFormat >= sizeof(VIDEOINFOHEADER2)) {
    auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt->pbFormat);
    bih = &vih->bmiHeader;
    frame_time = vih->AvgTimePerFrame;
  } else {
    return false;
  }
  const int width = bih->biWidth;
  // A negative biHeight marks a top-down bitmap. The size is its absolute value; the sign is used
  // again below for bottom_up.
  const int height = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  if (width < 16 || height < 16 || width > 4096 || height > 4096) return false;
  const GUID& st = mt->subtype;
  VideoInput r;
  r.present = true;
  r.width = width;
  r.height = height;
  // Without a frame time the height decides: a multiple of 240 gives 333667 (about 29.97 frames a
  // second), others 400000 (25). So 480 lines get the first and 576 the second.
  r.frame_time = frame_time > 0 ? frame_time : (height % 240 == 0 ? 333667 : 400000);
  if (IsEqualGUID(st, MEDIASUBTYPE_YUY2) || IsEqualGUID(st, MEDIASUBTYPE_UYVY)) {
    r.fourcc = st.Data1;
    r.stride = width * 2;
  } else if (IsEqualGUID(st, MEDIASUBTYPE_YV12) || IsEqualGUID(st, MEDIASUBTYPE_IYUV) ||
             st.Data1 == VID_FOURCC('I', '4', '2', '0')) {
    // These planar formats halve the chroma in both directions, so an odd size would leave half a
    // chroma sample. The stride below is that of the luma plane.
    if (width % 2 || height % 2) return false;
    r.fourcc = IsEqualGUID(st, MEDIASUBTYPE_YV12) ? VID_FOURCC('Y', 'V', '1', '2') : VID_FOURCC('I', '4', '2', '0');
    r.stride = width;
  } else if (IsEqualGUID(st, MEDIASUBTYPE_RGB24) || IsEqualGUID(st, MEDIASUBTYPE_RGB32)) {
    const bool rgb24 = IsEqualGUID(st, MEDIASUBTYPE_RGB24);
    r.fourcc = rgb24 ? VID_FOURCC('B', 'G', 'R', '3') : VID_FOURCC('B', 'G', 'R', '4');
    // Bitmap lines are padded to a multiple of four bytes: 721 pixels of RGB24 take 2163 bytes,
    // plus 3 is 2166, masked to 2164.
    r.stride = ((width * (rgb24 ? 3 : 4)) + 3) & ~3;
    r.bottom_up = bih->biHeight > 0;
  } else {
    return false;
  }
  // The YUV subtypes are GUIDs built on their FourCC: check the rest too.
  if (!IsEqualGUID(st, MEDIASUBTYPE_RGB24) && !IsEqualGUID(st, MEDIASUBTYPE_RGB32)) {
    // Data1 carries the FourCC; with it set to YUY2's, the remaining fields must equal those of
    // YUY2. This matters for I420, which was accepted above by Data1 alone.
    GUID base = st;
    base.Data1 = MEDIASUBTYPE_YUY2.Data1;
    if (!IsEqualGUID(base, MEDIASUBTYPE_YUY2)) return false;
  }
  *v = r;
  return true;
}

bool ParseAudio(const AM_MEDIA_TYPE* mt, AudioInput* a) {
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Audio) || !IsEqualGUID(mt->subtype, MEDIASUBTYPE_PCM) ||
      !IsEqualGUID(mt->formattype, FORMAT_WaveFormatEx) || !mt->pbFormat || mt->cbFormat < sizeof(WAVEFORMAT))
    return false;
  auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt->pbFormat);
  if (wf->wFormatTag != WAVE_FORMAT_PCM || wf->wBitsPerSample != 16 || wf->nChannels < 1 || wf->nChannels > 2)
    return false;
  // The three sampling rates that MPEG-1 audio defines; anything else, such as 22050, is refused
  // at connection.
  if (wf->nSamplesPerSec != 32000 && wf->nSamplesPerSec != 44100 && wf->nSamplesPerSec != 48000) return false;
  a->present = true;
  a->sample_rate = int(wf->nSamplesPerSec);
  a->channels = wf->nChannels;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- pins

EncoderInputPin::EncoderInputPin(SystemEncoderFilter* filter, CCritSec* lock, HRESULT* phr, bool video)
    : CBaseInputPin(video ? L"Muxpress video input" : L"Muxpress audio input", filter, lock, phr,
                    video ? L"Video" : L"Audio"),
      encoder_(filter),
      video_(video) {}

HRESULT EncoderInputPin::CheckMediaType(const CMediaType* pmt) { return encoder_->CheckInput(video_, pmt); }

// Preferences, so that a capture graph builder finds a match quickly.
HRESULT EncoderInputPin::GetMediaType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  *pmt = CMediaType();
  pmt->SetType(video_ ? &MEDIATYPE_Video : &MEDIATYPE_Audio);
  pmt->SetSubtype(video_ ? &MEDIASUBTYPE_YUY2 : &MEDIASUBTYPE_PCM);
  return S_OK;
}

HRESULT EncoderInputPin::Active() {
  ended_ = false;
  return CBaseInputPin::Active();
}

STDMETHODIMP EncoderInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // The base class returns S_FALSE while flushing and an error when stopped; in both cases the
  // sample must not reach the encoder.
  if (hr != S_OK) return hr;
  if (ended_) return VFW_E_SAMPLE_REJECTED_EOS;
  return encoder_->Deliver(video_, sample);
}

STDMETHODIMP EncoderInputPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  // Set before InputEnded, which reads the flags of both pins to see whether this was the last
  // open input.
  ended_ = true;
  encoder_->InputEnded();
  return S_OK;
}

STDMETHODIMP EncoderInputPin::EndFlush() {
  ended_ = false;
  return CBaseInputPin::EndFlush();
}

// ---------------------------------------------------------------- filter

CUnknown* SystemEncoderFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) SystemEncoderFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

SystemEncoderFilter::SystemEncoderFilter(IUnknown* outer, HRESULT* phr)
    : CBaseFilter(L"Muxpress", outer, &lock_, CLSID_BcMpegSystemEncoder),
      video_pin_(this, &lock_, phr, true),
      audio_pin_(this, &lock_, phr, false) {
  // The three helpers are members that expose interfaces of their own. They get the filter's
  // controlling unknown, as COM wants one identity for an object, and the filter pointer through
  // which they reach its lock and settings.
  video_params_.owner = audio_params_.owner = audio_settings_.owner = GetOwner();
  video_params_.filter = audio_params_.filter = audio_settings_.filter = this;
  kiv::video::FillDefaults(video_, mpeg_type_, video_mode_);
  page_video_ = video_;
  kiv::audio::FillDefaults(audio_, mpeg_type_);
  // All three bits that AudioParamTable::SetParam allows are set at the start.
  audio_params_.values[BC_PARAM_FREQUENCY_MASK] = 7;
}

SystemEncoderFilter::~SystemEncoderFilter() {
  // Stop leaves encoder_ null; one that is still here is finished first, so that its files are
  // closed before it is deleted.
  CAutoLock g(&stream_lock_);
  if (encoder_) {
    encoder_->Finish(false);
    delete encoder_;
    encoder_ = nullptr;
  }
}

STDMETHODIMP SystemEncoderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IFileSinkFilter)) return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcSystemEncoderSettings))
    return GetInterface(static_cast<IBcSystemEncoderSettings*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcSystemEncoderParams))
    return GetInterface(static_cast<IBcSystemEncoderParams*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcVideoEncoderSettings))
    return GetInterface(static_cast<IBcVideoEncoderSettings*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcVideoEncoderSettings2))
    return GetInterface(static_cast<IBcVideoEncoderSettings2*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcVideoEncoderParams))
    return GetInterface(static_cast<IBcVideoEncoderParams*>(&video_params_), ppv);
  if (IsEqualIID(riid, IID_IBcAudioEncoderSettings))
    return GetInterface(static_cast<IBcAudioEncoderSettings*>(&audio_settings_), ppv);
  if (IsEqualIID(riid, IID_IBcAudioEncoderParams))
    return GetInterface(static_cast<IBcAudioEncoderParams*>(&audio_params_), ppv);
  if (IsEqualIID(riid, IID_ISpecifyPropertyPages))
    return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* SystemEncoderFilter::GetPin(int n) {
  if (n == 0) return &video_pin_;
  if (n == 1) return &audio_pin_;
  return nullptr;
}

HRESULT SystemEncoderFilter::CheckInput(bool video, const CMediaType* mt) const {
  if (video) {
    VideoInput v;
    return ParseVideo(mt, &v) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  AudioInput a;
  return ParseAudio(mt, &a) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

STDMETHODIMP SystemEncoderFilter::Pause() {
  CAutoLock g(&lock_);
  // Only the step from stopped builds an encoder; pausing a running graph keeps the one in use. It
  // has to exist before CBaseFilter::Pause, which activates the pins and lets samples in.
  if (IsStopped()) {
    HRESULT hr = StartEncoder();
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr)) FinishEncoder(false);
  return hr;
}

STDMETHODIMP SystemEncoderFilter::Stop() {
  CAutoLock g(&lock_);
  // The base class deactivates the pins first, so new samples are refused; one already inside
  // Deliver is waited for through stream_lock_ in FinishEncoder.
  HRESULT hr = CBaseFilter::Stop();
  FinishEncoder(false);
  return hr;
}

HRESULT SystemEncoderFilter::StartEncoder() {
  VideoInput v;
  AudioInput a;
  // The results need no test: the same parser accepted the type when the pin connected. A pin
  // without a connection keeps present == false.
  if (video_pin_.IsConnected()) ParseVideo(&video_pin_.CurrentMediaType(), &v);
  if (audio_pin_.IsConnected()) ParseAudio(&audio_pin_.CurrentMediaType(), &a);
  if (!v.present && !a.present) return S_OK;  // nothing connected: nothing to write
  if (file_name_.empty()) {
    Trace("cannot start", "no output file is named");
    return E_FAIL;
  }
  SystemEncoderSetup setup;
  setup.mpeg_type = mpeg_type_;
  setup.video = video_;
  setup.video.mpeg_type = mpeg_type_;
  setup.audio = audio_;
  setup.output.path = kiv::com::WideToAnsi(file_name_);
  setup.output.write_index = index_files_ != 0;
  // Widened before the shift: 4000 MiB, the most SetParam takes, is 4194304000 bytes and would not
  // fit a signed 32-bit LONG.
  if (segments_on_ && segment_mib_ > 0) setup.output.segment_bytes = uint64_t(segment_mib_) << 20;
  auto* enc = new (std::nothrow) SystemEncoder();
  if (!enc) return E_OUTOFMEMORY;
  if (new_file_event_) {
    // Capturing this is possible because the filter deletes the encoder, and the callback with it,
    // before it goes away itself.
    enc->on_new_file = [this](int n) { NotifyEvent(BC_EC_NEW_FILE, n, 0); };
  }
  std::string why;
  StartFailure failure;
  if (!enc->Start(setup, v, a, &why, &failure)) {
    Trace("cannot start", why);
    delete enc;
    return failure == StartFailure::kOutputFile ? HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) : E_FAIL;
  }
  // The encoder is published only after a successful start, so Deliver finds either none or one
  // that is ready for samples.
  CAutoLock s(&stream_lock_);
  encoder_ = enc;
  complete_sent_ = false;
  return S_OK;
}

void SystemEncoderFilter::FinishEncoder(bool notify_complete) {
  SystemEncoder* enc;
  {
    // The pointer is taken out under the lock and the encoder finished outside it. From then on
    // Deliver finds null and returns S_FALSE, so no sample can reach the object being deleted.
    CAutoLock s(&stream_lock_);
    enc = encoder_;
    encoder_ = nullptr;
  }
  if (!enc) return;
  if (!enc->Finish(false)) Trace("recording failed", enc->error());
  delete enc;
  (void)notify_complete;
}

HRESULT SystemEncoderFilter::Deliver(bool video, IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  const long n = sample->GetActualDataLength();
  REFERENCE_TIME start = 0, stop = 0;
  const bool has_time = SUCCEEDED(sample->GetTime(&start, &stop));
  CAutoLock s(&stream_lock_);
  if (!encoder_) return S_FALSE;  // nothing connected at start, or stopping
  // A negative length becomes 0 before the cast to size_t, where -1 would turn into a huge size.
  const bool ok = video ? encoder_->PutVideo(data, size_t(n > 0 ? n : 0), has_time, start)
                        : encoder_->PutAudio(data, size_t(n > 0 ? n : 0), has_time, start);
  if (ok) return S_OK;
  // The flag is shared with InputEnded, so a run reports one outcome: after an abort here no
  // completion follows, and later failing samples just return E_FAIL.
  if (!complete_sent_) {
    complete_sent_ = true;
    Trace("stream stopped", encoder_->error());
    NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
  }
  return E_FAIL;
}

void SystemEncoderFilter::InputEnded() {
  // An input that is not connected counts as done, so with video alone its end of stream is
  // enough.
  const bool video_done = !video_pin_.IsConnected() || video_pin_.ended();
  const bool audio_done = !audio_pin_.IsConnected() || audio_pin_.ended();
  if (!video_done || !audio_done) return;
  bool ok = true;
  {
    CAutoLock s(&stream_lock_);
    // The files are closed before EC_COMPLETE goes out, so an application can open them on that
    // event. encoder_ stays set, which keeps the counts readable until Stop; the second Finish
    // call made there is allowed.
    if (encoder_) {
      ok = encoder_->Finish(false);
      if (!ok) Trace("recording failed", encoder_->error());
    }
    if (complete_sent_) return;
    complete_sent_ = true;
  }
  if (ok)
    NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
  else
    NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
}

// ---------------------------------------------------------------- file sink

STDMETHODIMP SystemEncoderFilter::SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE*) {
  if (!name) return E_POINTER;
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  if (!*name || wcslen(name) >= MAX_PATH) return E_INVALIDARG;
  file_name_ = name;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* mt) {
  if (!name) return E_POINTER;
  CAutoLock g(&lock_);
  *name = nullptr;
  // The type is filled in even when no name is set yet. Types 0 and 1 are reported as MPEG-1
  // streams, 2 to 4 as MPEG-2.
  if (mt) {
    memset(mt, 0, sizeof *mt);
    mt->majortype = MEDIATYPE_Stream;
    mt->subtype = mpeg_type_ <= 1 ? MEDIASUBTYPE_MPEG1System : MEDIASUBTYPE_MPEG2_PROGRAM;
  }
  if (file_name_.empty()) return S_FALSE;
  // Counts the terminator too: a name of 10 characters needs 22 bytes with Windows' two-byte
  // wchar_t. The caller frees the string with CoTaskMemFree.
  const size_t bytes = (file_name_.size() + 1) * sizeof(wchar_t);
  *name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!*name) return E_OUTOFMEMORY;
  memcpy(*name, file_name_.c_str(), bytes);
  return S_OK;
}

// ---------------------------------------------------------------- system settings

STDMETHODIMP SystemEncoderFilter::GetMpegType(LONG* type) {
  if (!type) return E_POINTER;
  CAutoLock g(&lock_);
  *type = mpeg_type_;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::SetMpegType(LONG type) {
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  if (type < 0 || type > 4) return E_INVALIDARG;
  mpeg_type_ = type;
  // Kept in step with mpeg_type_, because SetBitRate takes its range from the type inside video_.
  video_.mpeg_type = type;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetPulldown(LONG* pulldown) {
  if (!pulldown) return E_POINTER;
  CAutoLock g(&lock_);
  *pulldown = pulldown_;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::SetPulldown(LONG pulldown) {
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  if (pulldown < 0 || pulldown > 2) return E_INVALIDARG;
  pulldown_ = pulldown;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetSuggestedType(LONG* type) {
  if (!type) return E_POINTER;
  CAutoLock g(&lock_);
  VideoInput v;
  if (!video_pin_.IsConnected() || !ParseVideo(&video_pin_.CurrentMediaType(), &v)) return E_UNEXPECTED;
  // Known sizes are matched by area: 352x288 = 101376 suggests 1 (VCD), 720x576 = 414720 suggests
  // 4 (DVD). The rest go by height: 640x480 gives 2 (MPEG-2), 320x240 gives 0 (MPEG-1).
  const int area = v.width * v.height;
  if (area == 352 * 288 || area == 352 * 240) *type = 1;
  else if (area == 480 * 576 || area == 480 * 480) *type = 3;
  else if (area == 720 * 576 || area == 720 * 480 || area == 704 * 576 || area == 704 * 480) *type = 4;
  else *type = v.height > 288 ? 2 : 0;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::ApplyDefaults(LONG type) {
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  if (type < 0 || type > 4) return E_INVALIDARG;
  mpeg_type_ = type;
  video_.mpeg_type = type;
  pulldown_ = 0;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetParam(LONG code, LONG* value) {
  if (!value) return E_POINTER;
  CAutoLock g(&lock_);
  switch (code) {
    case BC_SYS_STATUS: {
      // For this code value points to a whole BcSystemEncoderStatus whose size field the caller
      // has set, to 16 or more. The answer is built in r and cut to that size, so a shorter
      // structure is not overrun. Without an encoder the counts are zero.
      auto* st = reinterpret_cast<BcSystemEncoderStatus*>(value);
      const DWORD size = st->size;
      if (size < 16) return E_INVALIDARG;
      BcSystemEncoderStatus r = {};
      r.size = size < sizeof r ? size : DWORD(sizeof r);
      CAutoLock s(&stream_lock_);
      if (encoder_) {
        const kiv::muxpress::EncoderCounts c = encoder_->counts();
        r.files = DWORD(encoder_->files().size());
        r.bytes = LONGLONG(encoder_->bytes_written());
        r.pictures = c.pictures;
        r.audio_samples = c.audio_samples;
        r.duration = c.duration;
        r.repeated = DWORD(c.repeated);
        r.failed = encoder_->failed() ? 1 : 0;
      }
      memcpy(st, &r, r.size);
      return S_OK;
    }
    case BC_SYS_SEGMENTS_ON: *value = segments_on_; return S_OK;
    case BC_SYS_SEGMENT_MIB: *value = segment_mib_; return S_OK;
    case BC_SYS_INDEX_FILES: *value = index_files_; return S_OK;
    case BC_SYS_NEW_FILE_EVENT: *value = new_file_event_; return S_OK;
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP SystemEncoderFilter::SetParam(LONG code, LONG value) {
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  switch (code) {
    case BC_SYS_SEGMENTS_ON: segments_on_ = value != 0; return S_OK;
    case BC_SYS_SEGMENT_MIB:
      // Zero is accepted and makes StartEncoder set no segment size, even with segments on. The
      // upper bound keeps a segment below 4 GiB (4096 MiB).
      if (value < 0 || value > 4000) return E_INVALIDARG;
      segment_mib_ = value;
      return S_OK;
    case BC_SYS_INDEX_FILES: index_files_ = value != 0; return S_OK;
    case BC_SYS_NEW_FILE_EVENT: new_file_event_ = value != 0; return S_OK;
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP SystemEncoderFilter::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->cElems = 3;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(3 * sizeof(GUID)));
  // The count is cleared as well, so that a caller looping over cElems does not touch the null
  // array. On success the caller frees the array with CoTaskMemFree.
  if (!pages->pElems) {
    pages->cElems = 0;
    return E_OUTOFMEMORY;
  }
  pages->pElems[0] = CLSID_BcVideoGeneralPage;
  pages->pElems[1] = CLSID_BcVideoAdvancedPage;
  pages->pElems[2] = CLSID_BcAudioPage;
  return S_OK;
}
