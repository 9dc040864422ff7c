#include "splitter.h"

#include <stdio.h>
#include <string.h>

#include <vfwmsgs.h>

#include <vector>

#include "stream_index.h"

namespace {
constexpr uint64_t kProbeLimit = 4 * 1024 * 1024;
constexpr uint64_t kTailWindow = 512 * 1024;
// Read from this far (90 kHz) before a seek target so that the reference
// pictures of the target's group come along.
constexpr int64_t kSeekLead = 90000 * 3 / 2;
// What each pin's queue holds before the reading thread waits: seconds of
// either stream at the rates of DVD, so that while one renderer holds the
// graph in its pause the other stream's data still gets through.
constexpr size_t kVideoQueueBytes = 8u << 20;
constexpr size_t kAudioQueueBytes = 2u << 20;

LONGLONG PtsTo100ns(int64_t pts90k) { return pts90k * 1000 / 9; }

// The last access point at or before target (90 kHz) from the recording's
// index file; false without a usable file or entry.
bool EntryFromIndex(const std::string& path, char kind, int64_t target, kiv::index::Entry* out) {
  if (path.empty()) return false;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buf[16384];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (64u << 20)) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  std::vector<kiv::index::Entry> entries;
  if (!kiv::index::ParseIndex(bytes.data(), bytes.size(), kind, &entries)) return false;
  const kiv::index::Entry* e = kiv::index::EntryBefore(entries, target);
  if (!e) return false;
  *out = *e;
  return true;
}

// The packet at a video access point usually begins with the tail of the
// picture before it, and its stamp belongs to the first picture that starts
// in it, which may be that earlier one. Cut it to the sequence header and
// give it the index's stamp, which is the access point's.
void StartAtSequenceHeader(kiv::mpeg::PesPacket* pkt, int64_t pts) {
  for (size_t i = 0; i + 4 <= pkt->size; ++i)
    if (pkt->data[i] == 0 && pkt->data[i + 1] == 0 && pkt->data[i + 2] == 1 && pkt->data[i + 3] == 0xB3) {
      pkt->data += i;
      pkt->size -= i;
      pkt->has_pts = true;
      pkt->pts = pts;
      return;
    }
}
}  // namespace

CUnknown* Splitter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) Splitter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

Splitter::Splitter(IUnknown* outer, HRESULT* phr)
    : CBaseFilter(KIV_GRAPH_NAME_SPLITTER, outer, &lock_, CLSID_BcMpegSplitter),
      input_(this, &lock_, phr),
      video_(this, &lock_, phr, SplitterOutputPin::Kind::kVideo),
      audio_(this, &lock_, phr, SplitterOutputPin::Kind::kAudio),
      video_queue_(&video_, kVideoQueueBytes),
      audio_queue_(&audio_, kAudioQueueBytes) {}

Splitter::~Splitter() { StopStreaming(); }

STDMETHODIMP Splitter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IBcSplitterParams)) return GetInterface(static_cast<IBcSplitterParams*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* Splitter::GetPin(int n) {
  switch (n) {
    case 0: return &input_;
    case 1: return &video_;
    case 2: return &audio_;
    default: return nullptr;
  }
}

HRESULT Splitter::OnReaderConnected(IAsyncReader* reader) {
  auto access = std::make_unique<ReaderAccess>(reader, true);
  auto probe = std::make_unique<ReaderAccess>(reader, false);
  kiv::split::ProgramInfo prog;
  if (!kiv::split::ProbeProgram(probe.get(), kProbeLimit, &prog)) return VFW_E_TYPE_NOT_ACCEPTED;
  CAutoLock guard(&lock_);
  program_ = prog;
  access->SetFollow(live_);
  access_ = std::move(access);
  probe_ = std::move(probe);
  reader_ = reader;
  start_ = 0;
  stop_ = 0x7fffffffffffffffLL;
  return S_OK;
}

void Splitter::OnReaderDisconnected() {
  StopStreaming();
  CAutoLock guard(&lock_);
  access_.reset();
  probe_.reset();
  reader_ = nullptr;
  program_ = kiv::split::ProgramInfo();
}

STDMETHODIMP Splitter::Pause() {
  CAutoLock seek(&seek_lock_);
  bool was_stopped;
  HRESULT hr;
  {
    CAutoLock guard(&lock_);
    was_stopped = IsStopped();
    hr = CBaseFilter::Pause();
  }
  if (SUCCEEDED(hr) && was_stopped) StartStreaming();
  return hr;
}

STDMETHODIMP Splitter::Stop() {
  CAutoLock seek(&seek_lock_);
  StopStreaming();
  CAutoLock guard(&lock_);
  return CBaseFilter::Stop();
}

void Splitter::StartStreaming() {
  if (!access_ || thread_.joinable()) return;
  quit_ = false;
  access_->Resume();
  if (video_.IsConnected()) video_queue_.Start();
  if (audio_.IsConnected()) audio_queue_.Start();
  thread_ = std::thread([this] { Loop(); });
}

void Splitter::StopStreaming() {
  if (!thread_.joinable()) return;
  quit_ = true;
  if (access_) access_->Cancel();
  // Wake a read waiting at the growing end and any delivery blocked
  // downstream, then wait for the threads.
  if (reader_) reader_->BeginFlush();
  if (video_.IsConnected()) video_.DeliverBeginFlush();
  if (audio_.IsConnected()) audio_.DeliverBeginFlush();
  video_queue_.Stop();
  audio_queue_.Stop();
  thread_.join();
  if (video_.IsConnected()) video_.DeliverEndFlush();
  if (audio_.IsConnected()) audio_.DeliverEndFlush();
  if (reader_) reader_->EndFlush();
  if (access_) access_->Resume();
}

bool Splitter::IsSeekMaster(const SplitterOutputPin* pin) const {
  if (video_.IsConnected()) return pin == &video_;
  return pin == &audio_;
}

LONGLONG Splitter::Duration() {
  CAutoLock guard(&lock_);
  if (!probe_ || program_.first_pts < 0) return 0;
  int64_t last = kiv::split::LastPts(probe_.get(), kTailWindow);
  if (last < 0) return 0;
  LONGLONG d = PtsTo100ns(kiv::split::PtsDiff(last, program_.first_pts));
  // The last stamp opens its frame; count that frame too.
  if (program_.video.frame_time > 0) d += program_.video.frame_time;
  return d < 0 ? 0 : d;
}

HRESULT Splitter::SeekTo(LONGLONG start, LONGLONG stop, bool set_stop) {
  CAutoLock seek(&seek_lock_);
  bool restart = thread_.joinable();
  StopStreaming();
  {
    CAutoLock guard(&lock_);
    start_ = start;
    if (set_stop) stop_ = stop;
  }
  if (restart && !IsStopped()) StartStreaming();
  return S_OK;
}

HRESULT Splitter::SetPlayRate(double rate) {
  if (rate <= 0.0) return E_INVALIDARG;
  CAutoLock guard(&lock_);
  rate_ = rate;
  return S_OK;
}

void Splitter::QueuePayload(DeliveryQueue* queue, const kiv::mpeg::PesPacket& pkt, LONGLONG base, double rate,
                            bool* discontinuity) {
  if (!queue->accepting() || pkt.size == 0) return;
  bool timed = pkt.has_pts && program_.first_pts >= 0;
  REFERENCE_TIME t = timed ? PtsTo100ns(kiv::split::PtsDiff(pkt.pts, program_.first_pts)) - base : 0;
  // At a rate other than 1 the stream time runs that much faster.
  if (rate != 1.0) t = static_cast<REFERENCE_TIME>(double(t) / rate);
  if (queue->PushPayload(pkt.data, pkt.size, timed, t, *discontinuity)) *discontinuity = false;
}

void Splitter::Loop() {
  LONGLONG start, stop;
  double rate;
  {
    CAutoLock guard(&lock_);
    start = start_;
    stop = stop_;
    rate = rate_;
  }
  const bool video = video_.IsConnected(), audio = audio_.IsConnected();
  if (video) video_queue_.PushSegment(start, stop, rate);
  if (audio) audio_queue_.PushSegment(start, stop, rate);

  uint64_t offset = 0;
  int64_t video_entry_pts = -1;  // from the index: the first video packet is cut to its access point
  if (start > 0 && program_.first_pts >= 0) {
    int64_t target = program_.first_pts + start * 9 / 1000;
    std::string vdx, adx;
    {
      CAutoLock guard(&lock_);
      vdx = video_index_;
      adx = audio_index_;
    }
    // The recording's index, when there is one, names the access point; else
    // a search on the packets' stamps.
    kiv::index::Entry entry;
    if (video ? EntryFromIndex(vdx, 'V', target, &entry) : EntryFromIndex(adx, 'A', target, &entry)) {
      offset = entry.offset;
      if (video) video_entry_pts = entry.pts;
    } else {
      offset = kiv::split::OffsetForPts(probe_.get(), target, kSeekLead);
    }
  }
  kiv::split::OffsetSource src(access_.get(), offset);
  kiv::mpeg::PsDemux demux(&src);
  kiv::mpeg::PesPacket pkt;
  bool video_disc = true, audio_disc = true;
  const LONGLONG stop_pts = stop;
  while (!quit_ && demux.Next(&pkt)) {
    if (pkt.has_pts && program_.first_pts >= 0 && stop_pts != 0x7fffffffffffffffLL) {
      LONGLONG t = PtsTo100ns(kiv::split::PtsDiff(pkt.pts, program_.first_pts));
      if (t > stop_pts) break;
    }
    if (program_.video.present && pkt.stream_id == program_.video.stream_id) {
      if (video_entry_pts >= 0) StartAtSequenceHeader(&pkt, video_entry_pts);
      video_entry_pts = -1;
      if (video) QueuePayload(&video_queue_, pkt, start, rate, &video_disc);
    } else if (audio && program_.audio.present && pkt.stream_id == program_.audio.stream_id) {
      QueuePayload(&audio_queue_, pkt, start, rate, &audio_disc);
    }
    if ((!video || !video_queue_.accepting()) && (!audio || !audio_queue_.accepting())) break;
  }
  if (quit_) return;
  if (video) video_queue_.PushEndOfStream();
  if (audio) audio_queue_.PushEndOfStream();
}

STDMETHODIMP Splitter::GetParam(LONG code, LONG_PTR* value) {
  if (!value) return E_POINTER;
  switch (code) {
    case BC_SPLITTER_AUDIO_INDEX: *value = reinterpret_cast<LONG_PTR>(audio_index_.c_str()); return S_OK;
    case BC_SPLITTER_VIDEO_INDEX: *value = reinterpret_cast<LONG_PTR>(video_index_.c_str()); return S_OK;
    case BC_SPLITTER_LIVE: *value = live_ ? 1 : 0; return S_OK;
    case BC_SPLITTER_DURATION: {
      // 64-bit length through the pointer-sized slot: the caller passes the
      // address of a LONGLONG.
      *reinterpret_cast<LONGLONG*>(value) = Duration();
      return S_OK;
    }
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP Splitter::SetParam(LONG code, LONG_PTR value) {
  switch (code) {
    case BC_SPLITTER_AUDIO_INDEX:
    case BC_SPLITTER_VIDEO_INDEX: {
      const char* path = reinterpret_cast<const char*>(value);
      if (!path) return E_POINTER;
      if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
      CAutoLock guard(&lock_);
      (code == BC_SPLITTER_AUDIO_INDEX ? audio_index_ : video_index_) = path;
      return S_OK;
    }
    case BC_SPLITTER_LIVE: {
      if (value != 0 && value != 1) return E_INVALIDARG;
      CAutoLock guard(&lock_);
      live_ = value != 0;
      if (access_) access_->SetFollow(live_);
      return S_OK;
    }
    default: return E_INVALIDARG;
  }
}
