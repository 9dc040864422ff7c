/*
 * Copies video and audio samples from two inputs to their matching outputs while looking for
 * advertising blocks in them. Receive hands a sample to Measure, which feeds the detector and
 * posts settled blocks as events, and then delivers a copy. Pause from the stopped state builds a
 * new detector; Finish, reached from the last end of stream or from Stop, drains it once. lock_
 * covers filter state and options, detect_lock_ the detector and the run's counters, which
 * streaming threads change. Where both are held, lock_ is taken first.
 */
#include "ad_detector_filter.h"

#include <string.h>

#include <new>

#include "kivcore.h"

namespace {

using kiv::spots::Block;
using kiv::spots::PictureStats;
using kiv::spots::PictureView;

enum class Pixels { kNone, kYuy2, kUyvy, kYv12, kI420 };

struct VideoShape {
  Pixels pixels = Pixels::kNone;
  int width = 0, height = 0;
  REFERENCE_TIME frame_time = 0;
};

// Shared by the connection check, buffer sizing, Pause and Measure, so they agree on what is
// accepted. *v is written on success only.
bool ParseVideo(const AM_MEDIA_TYPE* mt, VideoShape* v) {
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Video) || !mt->pbFormat) return false;
  const BITMAPINFOHEADER* bih = nullptr;
  REFERENCE_TIME ft = 0;
  // The block's size is checked before the cast, so a format block too short for its declared type
  // is refused rather than read past its end.
  if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo) && mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
    bih = &reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->bmiHeader;
    ft = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->AvgTimePerFrame;
  } else if (IsEqualGUID(mt->formattype, FORMAT_VideoInfo2) && mt->cbFormat >= sizeof(VIDEOINFOHEADER2)) {
    bih = &reinterpret_cast<const VIDEOINFOHEADER2*>(mt->pbFormat)->bmiHeader;
    ft = reinterpret_cast<const VIDEOINFOHEADER2*>(mt->pbFormat)->AvgTimePerFrame;
  } else {
    return false;
  }
  const GUID& st = mt->subtype;
  Pixels p = Pixels::kNone;
  // I420 is recognised by its FourCC in Data1 alone, and is laid out the same as IYUV.
  if (IsEqualGUID(st, MEDIASUBTYPE_YUY2)) p = Pixels::kYuy2;
  else if (IsEqualGUID(st, MEDIASUBTYPE_UYVY)) p = Pixels::kUyvy;
  else if (IsEqualGUID(st, MEDIASUBTYPE_YV12)) p = Pixels::kYv12;
  else if (IsEqualGUID(st, MEDIASUBTYPE_IYUV) || st.Data1 == MAKEFOURCC('I', '4', '2', '0')) p = Pixels::kI420;
  if (p == Pixels::kNone) return false;
  // A negative height marks a top-down bitmap; just its size matters here.
  const int h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  // The upper bounds also keep PictureBytes small: 4096 x 4096 x 2 = 33554432 fits a 32-bit long.
  if (bih->biWidth < 16 || h < 16 || bih->biWidth > 4096 || h > 4096) return false;
  // 4:2:0 halves the chroma in both directions, so an odd side has no exact chroma plane.
  if ((p == Pixels::kYv12 || p == Pixels::kI420) && (bih->biWidth % 2 || h % 2)) return false;
  v->pixels = p;
  v->width = bih->biWidth;
  v->height = h;
  // Without a usable frame time, 400000 units of 100 ns stand in: 40 ms, or 25 pictures a second.
  v->frame_time = ft > 0 ? ft : 400000;
  return true;
}

// The lower bounds matter beyond the format check: Measure divides by both the channel count and
// the rate.
bool ParseAudio(const AM_MEDIA_TYPE* mt, int* channels, int* rate) {
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Audio) || !IsEqualGUID(mt->subtype, MEDIASUBTYPE_PCM) ||
      !IsEqualGUID(mt->formattype, FORMAT_WaveFormatEx) || !mt->pbFormat || mt->cbFormat < sizeof(WAVEFORMAT))
    return false;
  auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt->pbFormat);
  if (wf->wBitsPerSample != 16 || wf->nChannels < 1 || wf->nChannels > 2 || wf->nSamplesPerSec < 8000 ||
      wf->nSamplesPerSec > 192000)
    return false;
  *channels = wf->nChannels;
  *rate = int(wf->nSamplesPerSec);
  return true;
}

// Packed 4:2:2 takes two bytes a pixel and planar 4:2:0 one and a half: 720x576 needs 829440 or
// 622080 bytes.
size_t PictureBytes(const VideoShape& v) {
  return v.pixels == Pixels::kYuy2 || v.pixels == Pixels::kUyvy ? size_t(v.width) * v.height * 2
                                                                 : size_t(v.width) * v.height * 3 / 2;
}

}  // namespace

// ---------------------------------------------------------------- pins

SieveInputPin::SieveInputPin(AdDetectorFilter* filter, CCritSec* lock, HRESULT* phr, bool video)
    : CBaseInputPin(video ? L"Spotsieve video input" : L"Spotsieve audio input", filter, lock, phr,
                    video ? L"Video In" : L"Audio In"),
      sieve_(filter),
      video_(video) {}

HRESULT SieveInputPin::CheckMediaType(const CMediaType* pmt) {
  if (video_) {
    VideoShape v;
    return ParseVideo(pmt, &v) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  int ch, rate;
  return ParseAudio(pmt, &ch, &rate) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Clears the mark of an earlier run; left set, it would make InputEnded finish the new run as soon
// as the other input ended.
HRESULT SieveInputPin::Active() {
  ended_ = false;
  return CBaseInputPin::Active();
}

STDMETHODIMP SieveInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // S_FALSE, the answer during a flush, also returns here, so such a sample is neither measured
  // nor delivered.
  if (hr != S_OK) return hr;
  // Comes before the connection test so that detection works with no output connected.
  sieve_->Measure(video_, sample);
  SieveOutputPin* out = sieve_->Output(video_);
  if (!out->IsConnected()) return S_OK;
  IMediaSample* copy = nullptr;
  if (FAILED(hr = out->GetDeliveryBuffer(&copy, nullptr, nullptr, 0))) return hr;
  BYTE *src = nullptr, *dst = nullptr;
  sample->GetPointer(&src);
  copy->GetPointer(&dst);
  long n = sample->GetActualDataLength();
  if (n > copy->GetSize()) n = copy->GetSize();
  if (n > 0 && src && dst) memcpy(dst, src, size_t(n));
  copy->SetActualDataLength(n > 0 ? n : 0);
  REFERENCE_TIME t0 = 0, t1 = 0;
  // GetTime can report both times, a start alone or none, and the copy is stamped with just what
  // was there.
  const HRESULT times = sample->GetTime(&t0, &t1);
  if (times == S_OK) copy->SetTime(&t0, &t1);
  else if (times == VFW_S_NO_STOP_TIME) copy->SetTime(&t0, nullptr);
  // These queries answer "no" with S_FALSE, which is a success code, so the comparison has to be
  // with S_OK.
  copy->SetSyncPoint(sample->IsSyncPoint() == S_OK);
  copy->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
  copy->SetPreroll(sample->IsPreroll() == S_OK);
  hr = out->Deliver(copy);
  // Gives back the reference that GetDeliveryBuffer handed out.
  copy->Release();
  return hr;
}

STDMETHODIMP SieveInputPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  // Must be set before InputEnded, which reads this flag to decide whether the run is over.
  ended_ = true;
  sieve_->InputEnded();  // the final marks go out before the last end of stream
  SieveOutputPin* out = sieve_->Output(video_);
  return out->IsConnected() ? out->DeliverEndOfStream() : S_OK;
}

STDMETHODIMP SieveInputPin::BeginFlush() {
  HRESULT hr = CBaseInputPin::BeginFlush();
  SieveOutputPin* out = sieve_->Output(video_);
  if (out->IsConnected()) out->DeliverBeginFlush();
  return hr;
}

STDMETHODIMP SieveInputPin::EndFlush() {
  // The stream may resume after a flush, so an earlier end no longer counts.
  ended_ = false;
  SieveOutputPin* out = sieve_->Output(video_);
  if (out->IsConnected()) out->DeliverEndFlush();
  // The base class accepts samples again only now, after the downstream pin has left its flush.
  return CBaseInputPin::EndFlush();
}

STDMETHODIMP SieveInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  CBaseInputPin::NewSegment(start, stop, rate);
  SieveOutputPin* out = sieve_->Output(video_);
  return out->IsConnected() ? out->DeliverNewSegment(start, stop, rate) : S_OK;
}

SieveOutputPin::SieveOutputPin(AdDetectorFilter* filter, CCritSec* lock, HRESULT* phr, bool video)
    : CBaseOutputPin(video ? L"Spotsieve video output" : L"Spotsieve audio output", filter, lock, phr,
                     video ? L"Video Out" : L"Audio Out"),
      sieve_(filter),
      video_(video) {}

// Bytes are copied without conversion, so just the input's exact type will do, and none can be
// offered until the input is connected.
HRESULT SieveOutputPin::CheckMediaType(const CMediaType* pmt) {
  SieveInputPin* in = sieve_->Input(video_);
  if (!in->IsConnected()) return VFW_E_NOT_CONNECTED;
  return *pmt == in->CurrentMediaType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT SieveOutputPin::GetMediaType(int n, CMediaType* pmt) {
  SieveInputPin* in = sieve_->Input(video_);
  if (!in->IsConnected()) return VFW_E_NOT_CONNECTED;
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  *pmt = in->CurrentMediaType();
  return S_OK;
}

// Asks for the larger of the upstream buffer size and one whole picture, or 64 KB when neither is
// known, and for at least two buffers. An allocator may grant less than it was asked for, so the
// grant is checked against the needed size.
HRESULT SieveOutputPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  SieveInputPin* in = sieve_->Input(video_);
  ALLOCATOR_PROPERTIES up = {};
  if (in->PeekAllocator()) in->PeekAllocator()->GetProperties(&up);
  long size = up.cbBuffer;
  VideoShape v;
  if (video_ && ParseVideo(&in->CurrentMediaType(), &v) && long(PictureBytes(v)) > size) size = long(PictureBytes(v));
  if (size <= 0) size = 0x10000;
  if (request->cbBuffer < size) request->cbBuffer = size;
  if (request->cBuffers < 2) request->cBuffers = up.cBuffers > 2 ? up.cBuffers : 2;
  if (request->cbAlign < 1) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = alloc->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < size ? E_FAIL : S_OK;
}

// ---------------------------------------------------------------- filter

CUnknown* AdDetectorFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) AdDetectorFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

AdDetectorFilter::AdDetectorFilter(IUnknown* outer, HRESULT* phr)
    : CBaseFilter(L"Spotsieve", outer, &lock_, CLSID_BcAdDetector),
      video_in_(this, &lock_, phr, true),
      audio_in_(this, &lock_, phr, false),
      video_out_(this, &lock_, phr, true),
      audio_out_(this, &lock_, phr, false) {}

AdDetectorFilter::~AdDetectorFilter() = default;

STDMETHODIMP AdDetectorFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // GetInterface also adds the reference the caller will own.
  if (IsEqualIID(riid, IID_IBcAdDetectorParams)) return GetInterface(static_cast<IBcAdDetectorParams*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* AdDetectorFilter::GetPin(int n) {
  switch (n) {
    case 0: return &video_in_;
    case 1: return &audio_in_;
    case 2: return &video_out_;
    case 3: return &audio_out_;
    default: return nullptr;
  }
}

STDMETHODIMP AdDetectorFilter::Pause() {
  CAutoLock g(&lock_);
  // Only a start from stopped begins a new run. Pausing a running graph passes through here too,
  // and must keep the detector and the picture count, or block numbers would restart mid-stream.
  if (IsStopped()) {
    auto det = std::make_unique<kiv::spots::AdDetector>(options_);
    det->SetHasAudio(audio_in_.IsConnected());
    if (second_pass_) det->SetFirstPass(first_pass_);
    VideoShape v;
    // Streaming threads read these members under this lock, so the detector and its counters are
    // replaced together.
    CAutoLock d(&detect_lock_);
    detector_ = std::move(det);
    finished_ = false;
    posted_ = 0;
    pictures_ = 0;
    audio_samples_ = 0;
    frame_time_ = ParseVideo(&video_in_.CurrentMediaType(), &v) ? v.frame_time : 400000;
  }
  return CBaseFilter::Pause();
}

STDMETHODIMP AdDetectorFilter::Stop() {
  CAutoLock g(&lock_);
  HRESULT hr = CBaseFilter::Stop();
  // Does nothing when the end of stream has already drained the detector.
  Finish();  // a recording stopped without end of stream keeps its marks
  return hr;
}

void AdDetectorFilter::Measure(bool video, IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return;
  const long n = sample->GetActualDataLength();
  REFERENCE_TIME t0 = 0, t1 = 0;
  const HRESULT times = sample->GetTime(&t0, &t1);
  CAutoLock d(&detect_lock_);
  // Drops samples that come before the first run or after the final marks were taken.
  if (!detector_ || finished_) return;
  if (video) {
    VideoShape v;
    // A buffer shorter than a full picture is skipped, as the views below take no length to check
    // against.
    if (!ParseVideo(&video_in_.CurrentMediaType(), &v) || n < long(PictureBytes(v))) return;
    PictureView view;
    bool ok = false;
    switch (v.pixels) {
      case Pixels::kYuy2: ok = kiv::spots::ViewYuy2(data, v.width, v.height, &view); break;
      case Pixels::kUyvy: ok = kiv::spots::ViewUyvy(data, v.width, v.height, &view); break;
      // YV12 and I420 differ in the order of their chroma planes, which the flag selects.
      case Pixels::kYv12: ok = kiv::spots::ViewI420(data, v.width, v.height, true, &view); break;
      case Pixels::kI420: ok = kiv::spots::ViewI420(data, v.width, v.height, false, &view); break;
      case Pixels::kNone: break;
    }
    if (!ok) return;
    PictureStats stats;
    kiv::spots::MeasurePicture(view, &stats);
    // An unstamped picture is placed by its number: with 9 pictures counted at 400000 each, the
    // next starts at 3600000, or 0.36 s.
    const REFERENCE_TIME start = times == S_OK || times == VFW_S_NO_STOP_TIME ? t0 : pictures_ * frame_time_;
    const REFERENCE_TIME length = times == S_OK && t1 > t0 ? t1 - t0 : frame_time_;
    detector_->AddPicture(stats, start, length);
    ++pictures_;
    // False takes the blocks already settled; Finish passes true for the rest.
    PostBlocks(detector_->TakeBlocks(false));
  } else {
    int channels = 0, rate = 0;
    if (!ParseAudio(&audio_in_.CurrentMediaType(), &channels, &rate)) return;
    // Two bytes per sample and channel: 4608 bytes of stereo are 1152 frames.
    const int frames = int(n / (2 * channels));
    // Unstamped sound follows on from what came before.
    const REFERENCE_TIME start =
        times == S_OK || times == VFW_S_NO_STOP_TIME ? t0 : audio_samples_ * 10000000 / rate;
    detector_->AddAudio(reinterpret_cast<const int16_t*>(data), frames, channels, rate, start);
    // Counts frames, not single samples, so that dividing by the rate gives time: after 96000
    // frames at 48000 Hz the next unstamped buffer starts at 20000000, two seconds in.
    audio_samples_ += frames;
  }
}

// Both callers hold detect_lock_, which covers posted_. Frame numbers are narrowed to LONG before
// they are widened to the event's parameter type.
void AdDetectorFilter::PostBlocks(const std::vector<Block>& blocks) {
  for (const Block& b : blocks) {
    NotifyEvent(BC_EC_ADVERTISEMENT, LONG_PTR(LONG(b.first)), LONG_PTR(LONG(b.last)));
    ++posted_;
  }
}

void AdDetectorFilter::Finish() {
  CAutoLock d(&detect_lock_);
  if (!detector_ || finished_) return;
  // Set under the lock before draining, so a second call posts nothing and Measure adds no more to
  // the detector.
  finished_ = true;
  PostBlocks(detector_->TakeBlocks(true));
}

// An unconnected input counts as ended, so a video-only graph finishes with its video. If both
// inputs end at about the same time, both calls may reach Finish, whose flag lets one of them
// post.
bool AdDetectorFilter::InputEnded() {
  const bool video_done = !video_in_.IsConnected() || video_in_.ended();
  const bool audio_done = !audio_in_.IsConnected() || audio_in_.ended();
  if (!video_done || !audio_done) return false;
  Finish();
  return true;
}

// ---------------------------------------------------------------- parameters

STDMETHODIMP AdDetectorFilter::GetParam(LONG code, LONG* value) {
  if (!value) return E_POINTER;
  CAutoLock g(&lock_);
  switch (code) {
    case BC_AD_BLACK_LEVEL: *value = options_.black_level; return S_OK;
    case BC_AD_SILENCE_DB: *value = options_.silence_db; return S_OK;
    case BC_AD_MIN_SEPARATOR: *value = options_.min_black_frames; return S_OK;
    case BC_AD_MAX_SPOT: *value = options_.max_spot_s; return S_OK;
    case BC_AD_BLOCKS_POSTED: {
      // posted_ changes on streaming threads, which hold this lock and not lock_.
      CAutoLock d(&detect_lock_);
      *value = posted_;
      return S_OK;
    }
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP AdDetectorFilter::SetParam(LONG code, LONG value) {
  CAutoLock g(&lock_);
  // The options reach the detector when Pause builds it, so they may change only between runs.
  if (!IsStopped()) return E_UNEXPECTED;
  struct Range {
    LONG code, lo, hi;
    int* field;
  } const ranges[] = {
      {BC_AD_BLACK_LEVEL, 1, 128, &options_.black_level},
      {BC_AD_SILENCE_DB, 10, 90, &options_.silence_db},
      {BC_AD_MIN_SEPARATOR, 1, 50, &options_.min_black_frames},
      {BC_AD_MAX_SPOT, 5, 600, &options_.max_spot_s},
  };
  // Limits are inclusive: a black level of 128 is taken and 129 refused. The posted-blocks code is
  // absent from the table and so ends in E_INVALIDARG.
  for (const Range& r : ranges) {
    if (r.code != code) continue;
    if (value < r.lo || value > r.hi) return E_INVALIDARG;
    *r.field = int(value);
    return S_OK;
  }
  return E_INVALIDARG;
}

STDMETHODIMP AdDetectorFilter::SetFirstPassList(ICutList* list) {
  CAutoLock g(&lock_);
  if (!IsStopped()) return E_UNEXPECTED;
  if (!list) {
    first_pass_.clear();
    second_pass_ = false;
    return S_OK;
  }
  long count = 0;
  HRESULT hr = list->get_Count(&count);
  if (FAILED(hr)) return hr;
  if (count < 0) return E_INVALIDARG;
  // Collected apart and moved in at the end, so a failing item leaves the previous list and pass
  // mode as they were. An empty list still selects a second pass.
  std::vector<Block> marks;
  for (long i = 0; i < count; ++i) {
    LONGLONG a = 0, b = 0;
    if (FAILED(hr = list->GetItem(i, &a, &b))) return hr;
    // A reversed range shrinks to its first frame: 500 to 300 becomes 500 to 500.
    if (b < a) b = a;
    marks.push_back({a, b});
  }
  first_pass_ = std::move(marks);
  second_pass_ = true;
  return S_OK;
}

STDMETHODIMP AdDetectorFilter::SetBorderCheck(BYTE check, LONG threshold) {
  CAutoLock g(&lock_);
  if (!IsStopped()) return E_UNEXPECTED;
  if (threshold < 0 || threshold > 235) return E_INVALIDARG;
  options_.border_check = check != 0;
  // Zero selects the default of 24. The level is stored even when the check is being switched off.
  options_.border_level = threshold ? int(threshold) : 24;
  return S_OK;
}
