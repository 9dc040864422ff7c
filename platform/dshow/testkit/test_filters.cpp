/*
 * Provides a source and a sink filter for running a filter under test in a graph. The source
 * pushes a fixed number of samples from its own thread, which starts when its pin becomes active
 * and is joined when it becomes inactive. The sink copies what arrives and counts flushes,
 * segments and ends of stream, so a test can inspect them from its own thread. Sample copies are
 * guarded by data_lock_, while the sink's counters use interlocked increments.
 */
#include "test_filters.h"

#include <string.h>

#include <algorithm>

const CLSID CLSID_TestPushSource = {0xC3E1A7B0, 0x5D2F, 0x4E8A, {0x9B, 0x61, 0x0A, 0x7D, 0x3C, 0x5E, 0x9F, 0x11}};
const CLSID CLSID_TestSink = {0xC3E1A7B1, 0x5D2F, 0x4E8A, {0x9B, 0x61, 0x0A, 0x7D, 0x3C, 0x5E, 0x9F, 0x11}};

CMediaType MakeVideoType(const GUID& subtype, int width, int height, int bit_count, REFERENCE_TIME frame_time) {
  CMediaType mt(&MEDIATYPE_Video);
  mt.SetSubtype(&subtype);
  mt.SetFormatType(&FORMAT_VideoInfo);
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  vih->AvgTimePerFrame = frame_time;
  vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih->bmiHeader.biWidth = width;
  vih->bmiHeader.biHeight = height;
  vih->bmiHeader.biPlanes = 1;
  vih->bmiHeader.biBitCount = static_cast<WORD>(bit_count);
  // RGB types use BI_RGB. For FOURCC subtypes the first GUID field is the code itself, so YUY2
  // gives 0x32595559.
  vih->bmiHeader.biCompression = IsEqualGUID(subtype, MEDIASUBTYPE_RGB24) || IsEqualGUID(subtype, MEDIASUBTYPE_RGB32)
                                     ? BI_RGB
                                     : subtype.Data1;
  // 320 by 240 at 24 bits gives 230400 bytes. Rows are counted without padding.
  vih->bmiHeader.biSizeImage = static_cast<DWORD>(width * height * bit_count / 8);
  mt.SetSampleSize(vih->bmiHeader.biSizeImage);
  return mt;
}

CMediaType MakePcmType(int rate, int channels, int bits) {
  CMediaType mt(&MEDIATYPE_Audio);
  mt.SetSubtype(&MEDIASUBTYPE_PCM);
  mt.SetFormatType(&FORMAT_WaveFormatEx);
  auto* wf = reinterpret_cast<WAVEFORMATEX*>(mt.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
  wf->wFormatTag = WAVE_FORMAT_PCM;
  wf->nChannels = static_cast<WORD>(channels);
  wf->nSamplesPerSec = static_cast<DWORD>(rate);
  wf->wBitsPerSample = static_cast<WORD>(bits);
  // A block holds one sample for each channel: 2 channels of 16 bits make 4 bytes, and at 44100 Hz
  // that is 176400 bytes per second.
  wf->nBlockAlign = static_cast<WORD>(channels * bits / 8);
  wf->nAvgBytesPerSec = wf->nSamplesPerSec * wf->nBlockAlign;
  mt.SetSampleSize(wf->nBlockAlign);
  return mt;
}

// ---- source

TestSourcePin::TestSourcePin(TestPushSource* filter, CCritSec* lock, HRESULT* phr)
    : CBaseOutputPin(L"Test source pin", filter, lock, phr, L"Out"), source_(filter) {}

HRESULT TestSourcePin::CheckMediaType(const CMediaType* pmt) {
  // Only the type given to the source is accepted, so the graph can't settle on another one.
  return *pmt == source_->mt ? S_OK : S_FALSE;
}

HRESULT TestSourcePin::GetMediaType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  *pmt = source_->mt;
  return S_OK;
}

HRESULT TestSourcePin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES*) {
  // Asks for two buffers of sample_size bytes with no alignment or prefix. An allocator may grant
  // something else, so the size it really gave is checked.
  ALLOCATOR_PROPERTIES want = {2, source_->sample_size, 1, 0}, got = {};
  HRESULT hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  return got.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL;
}

HRESULT TestSourcePin::Active() {
  HRESULT hr = CBaseOutputPin::Active();
  // The thread asks for buffers straight away, so it starts only after the base class has made the
  // pin active.
  if (SUCCEEDED(hr)) source_->StartThread();
  return hr;
}

HRESULT TestSourcePin::Inactive() {
  // The order matters: the flag stops the loop, Inactive frees a thread blocked on a buffer, and
  // only then can the join finish. Joining first could wait forever.
  source_->quit_ = true;
  HRESULT hr = CBaseOutputPin::Inactive();  // unblocks a waiting GetDeliveryBuffer
  source_->StopThread();
  return hr;
}

STDMETHODIMP TestSourcePin::Notify(IBaseFilter*, Quality) {
  // Quality messages may arrive on a streaming thread, so the count is raised atomically.
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(&source_->quality_messages_));
  return S_OK;
}

TestPushSource::TestPushSource(const CMediaType& type, int count, long size, REFERENCE_TIME duration, Fill fill,
                               bool live)
    : CBaseFilter(L"Test source", nullptr, &lock_, CLSID_TestPushSource),
      mt(type),
      sample_size(size),
      pin_(this, &lock_, nullptr),
      count_(count),
      duration_(duration),
      fill_(std::move(fill)),
      live_(live) {}

TestPushSource::~TestPushSource() {
  quit_ = true;
  // Destroying a std::thread that is still joinable ends the program, so it is joined here even if
  // the filter was never stopped.
  StopThread();
}

void TestPushSource::StartThread() {
  // A previous run is joined before the flag and counter are reset, so the old loop can't see them
  // change.
  StopThread();
  quit_ = false;
  delivered_ = 0;
  thread_ = std::thread([this] { Loop(); });
}

void TestPushSource::StopThread() {
  if (thread_.joinable()) thread_.join();
}

void TestPushSource::Loop() {
  for (int i = 0; i < count_ && !quit_; ++i) {
    while (live_ && !quit_ && state_ != State_Running) Sleep(2);
    if (quit_) return;
    IMediaSample* sample = nullptr;
    // Getting no buffer means that the pin is stopping or has failed, so the loop ends without an
    // end of stream.
    if (FAILED(pin_.GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || !sample) return;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    long n = fill_ ? fill_(i, data, sample->GetSize()) : sample->GetSize();
    sample->SetActualDataLength(n);
    // Samples follow each other without gaps: with a duration of 400000, sample 2 runs from 800000
    // to 1200000.
    REFERENCE_TIME t0 = i * duration_, t1 = (i + 1) * duration_;
    sample->SetTime(&t0, &t1);
    sample->SetSyncPoint(TRUE);
    // Runs after the defaults are set, so a test can replace times, flags or length before
    // delivery.
    if (decorate) decorate(i, sample);
    last_result_ = pin_.Deliver(sample);
    sample->Release();
    // Counts the sample even if delivery failed, so WaitDelivered also wakes for a refused one.
    delivered_ = i + 1;
    if (FAILED(last_result_)) return;
  }
  // Sent only when the loop ran its full count; a stopped or failed run ends without it.
  if (!quit_) pin_.DeliverEndOfStream();
}

bool TestPushSource::WaitDelivered(int n, DWORD ms) {
  DWORD start = GetTickCount();
  while (delivered_ < n) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start > ms) return false;
    Sleep(2);
  }
  return true;
}

// ---- sink

TestSinkPin::TestSinkPin(TestSink* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin(L"Test sink pin", filter, lock, phr, L"In"), sink_(filter) {}

HRESULT TestSinkPin::CheckMediaType(const CMediaType* pmt) {
  // Without an accept function any type is taken.
  return !sink_->accept || sink_->accept(*pmt) ? S_OK : S_FALSE;
}

STDMETHODIMP TestSinkPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // Anything but S_OK from the base class, such as S_FALSE, means that the sample isn't to be
  // processed, so it isn't recorded.
  if (hr != S_OK) return hr;
  TestSink::Sample s;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  long n = sample->GetActualDataLength();
  // The bytes are copied because the buffer goes back to its allocator and will be filled again.
  if (data && n > 0) s.data.assign(data, data + n);
  // The result is kept with the times, so a test can tell a sample without a time stamp from one
  // that starts at 0.
  s.time_result = sample->GetTime(&s.start, &s.stop);
  s.sync_point = sample->IsSyncPoint() == S_OK;
  {
    std::lock_guard<std::mutex> guard(sink_->data_lock_);
    sink_->samples_.push_back(std::move(s));
  }
  // A test can set this to make the sink refuse samples and watch how the upstream filter reacts.
  return sink_->receive_result;
}

STDMETHODIMP TestSinkPin::EndOfStream() {
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(&sink_->eos_));
  SetEvent(sink_->eos_event_);
  return S_OK;
}

STDMETHODIMP TestSinkPin::BeginFlush() {
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(&sink_->flushes_));
  return CBaseInputPin::BeginFlush();
}

STDMETHODIMP TestSinkPin::EndFlush() { return CBaseInputPin::EndFlush(); }

STDMETHODIMP TestSinkPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  InterlockedIncrement(reinterpret_cast<volatile LONG*>(&sink_->segments_));
  return CBaseInputPin::NewSegment(start, stop, rate);
}

TestSink::TestSink(Accept a)
    : CBaseFilter(L"Test sink", nullptr, &lock_, CLSID_TestSink),
      accept(std::move(a)),
      pin_(this, &lock_, nullptr),
      eos_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

TestSink::~TestSink() { CloseHandle(eos_event_); }

std::vector<TestSink::Sample> TestSink::samples() {
  std::lock_guard<std::mutex> guard(data_lock_);
  return samples_;
}

// Treats the start time as a byte offset, as in byte streams. Four bytes at 0 and two at 6 give 8
// bytes, with zeros at 4 and 5. Where samples overlap the later arrival wins, and those with a
// negative start are skipped.
std::vector<uint8_t> TestSink::bytes_by_position() {
  std::lock_guard<std::mutex> guard(data_lock_);
  std::vector<uint8_t> out;
  for (const Sample& s : samples_) {
    if (s.start < 0) continue;
    size_t end = static_cast<size_t>(s.start) + s.data.size();
    if (out.size() < end) out.resize(end);
    std::copy(s.data.begin(), s.data.end(), out.begin() + static_cast<ptrdiff_t>(s.start));
  }
  return out;
}

bool TestSink::WaitEndOfStream(DWORD ms) { return WaitForSingleObject(eos_event_, ms) == WAIT_OBJECT_0; }
