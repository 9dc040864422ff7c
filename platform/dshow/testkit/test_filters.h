// Small filters for the tests of the filter classes and of the filters built
// on them: a push source of raw frames (video or PCM) and a sink that records
// what reaches it. Both are real filters on the same base classes and run
// inside the system's filter graph manager.
#ifndef KIV_DSHOW_TESTKIT_TEST_FILTERS_H
#define KIV_DSHOW_TESTKIT_TEST_FILTERS_H

#include <stdint.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dshow/filter.h"
#include "dshow/inputpin.h"
#include "dshow/outputpin.h"

// {C3E1A7B0-5D2F-4E8A-9B61-0A7D3C5E9F11}, {C3E1A7B1-...}: class ids of the test filters.
extern const CLSID CLSID_TestPushSource;
extern const CLSID CLSID_TestSink;

// Media types the tests feed.
CMediaType MakeVideoType(const GUID& subtype, int width, int height, int bit_count, REFERENCE_TIME frame_time);
CMediaType MakePcmType(int rate, int channels, int bits = 16);

class TestPushSource;

class TestSourcePin : public CBaseOutputPin {
 public:
  TestSourcePin(TestPushSource* filter, CCritSec* lock, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Active() override;
  HRESULT Inactive() override;
  STDMETHODIMP Notify(IBaseFilter* sender, Quality q) override;

 private:
  TestPushSource* source_;
};

// Pushes `count` samples of its media type on a thread of its own, each filled
// by the fill function (sample index, data, size) with times index x
// duration, then an end of stream. With live set it delivers only while the
// filter runs (as a capture source does) and waits while it is paused.
class TestPushSource : public CBaseFilter {
 public:
  using Fill = std::function<long(int index, BYTE* data, long size)>;

  TestPushSource(const CMediaType& mt, int count, long sample_size, REFERENCE_TIME duration, Fill fill,
                 bool live = false);
  ~TestPushSource() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }

  // Samples delivered so far in the current run; last Deliver result.
  int delivered() const { return delivered_; }
  HRESULT last_result() const { return last_result_; }
  int quality_messages() const { return quality_messages_; }
  // Blocks until at least n samples have been delivered or ms have passed.
  bool WaitDelivered(int n, DWORD ms);
  // Called with each filled sample before it is delivered (to attach a
  // media type, for instance).
  std::function<void(int index, IMediaSample* sample)> decorate;

  const CMediaType mt;
  const long sample_size;

 private:
  friend class TestSourcePin;
  void StartThread();
  void StopThread();
  void Loop();

  CCritSec lock_;
  TestSourcePin pin_;
  int count_;
  REFERENCE_TIME duration_;
  Fill fill_;
  bool live_;
  std::thread thread_;
  volatile bool quit_ = false;
  volatile int delivered_ = 0;
  volatile HRESULT last_result_ = S_OK;
  volatile int quality_messages_ = 0;
};

class TestSink;

class TestSinkPin : public CBaseInputPin {
 public:
  TestSinkPin(TestSink* filter, CCritSec* lock, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  TestSink* sink_;
};

// Accepts the media types the accept function allows (every type when none)
// and records every sample, end of stream, flush and segment.
class TestSink : public CBaseFilter {
 public:
  struct Sample {
    std::vector<uint8_t> data;
    REFERENCE_TIME start = 0, stop = 0;
    HRESULT time_result = S_OK;
    bool sync_point = false;
  };
  using Accept = std::function<bool(const CMediaType&)>;

  explicit TestSink(Accept accept = nullptr);
  ~TestSink() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }

  // Everything received, in order (copies; safe to read while streaming).
  std::vector<Sample> samples();
  // The received bytes laid out by sample start time (File Writer style).
  std::vector<uint8_t> bytes_by_position();
  int end_of_streams() const { return eos_; }
  int flushes() const { return flushes_; }
  int segments() const { return segments_; }
  // Waits for the next end of stream.
  bool WaitEndOfStream(DWORD ms);
  // What Receive answers (S_OK by default).
  HRESULT receive_result = S_OK;
  Accept accept;

 private:
  friend class TestSinkPin;
  CCritSec lock_;
  TestSinkPin pin_;
  std::mutex data_lock_;
  std::vector<Sample> samples_;
  volatile int eos_ = 0;
  volatile int flushes_ = 0;
  volatile int segments_ = 0;
  HANDLE eos_event_;
};

#endif
