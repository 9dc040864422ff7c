// Spotsieve's filter: the advertisement detector as a pass-through for one
// video and one audio stream. "Video In" takes YUY2, UYVY, YV12 or
// I420/IYUV pictures (FORMAT_VideoInfo or FORMAT_VideoInfo2), "Audio In"
// 16-bit PCM with one or two channels; "Video Out" and "Audio Out" carry
// the same types on once their inputs are connected. Every sample is
// measured (core/ad_detector.h states the method) and then delivered
// unchanged; an output that is not connected swallows its stream.
//
// For each block judged advertising the filter posts BC_EC_ADVERTISEMENT
// with the first and the last frame (picture numbers from 0 at the run's
// first picture). A block is posted as soon as it is settled; the rest when
// every connected input has ended its stream, before the last end of stream
// goes downstream (so before the graph's EC_COMPLETE), or at Stop.
//
// IBcAdDetectorParams codes (GetParam, SetParam):
//   1  black level: mean luma below it counts as black (1-128, default 32)
//   2  silence: sound below minus this many dBFS is silent (10-90, default 45)
//   3  shortest separator in pictures (1-50, default 2)
//   4  longest advertising segment in seconds (5-600, default 90)
//   16 (get only) blocks posted in this run
// SetFirstPassList: null for a first pass; otherwise the list's items (frame
// ranges) are read at once and make the next run a second pass.
// SetBorderCheck: the letterbox check on or off, with the luma level below
// which a band counts as a border (0: the default 24; 1-235).
// Setters: E_UNEXPECTED unless stopped, E_INVALIDARG out of range.
#ifndef KIV_SPOTSIEVE_AD_DETECTOR_FILTER_H
#define KIV_SPOTSIEVE_AD_DETECTOR_FILTER_H

#include <memory>
#include <vector>

#include "ad_detector.h"
#include "dshow/filter.h"
#include "dshow/inputpin.h"
#include "dshow/outputpin.h"
#include "outside_filters.h"

enum {
  BC_AD_BLACK_LEVEL = 1,
  BC_AD_SILENCE_DB = 2,
  BC_AD_MIN_SEPARATOR = 3,
  BC_AD_MAX_SPOT = 4,
  BC_AD_BLOCKS_POSTED = 16,
};

class AdDetectorFilter;

class SieveOutputPin : public CBaseOutputPin {
 public:
  SieveOutputPin(AdDetectorFilter* filter, CCritSec* lock, HRESULT* phr, bool video);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  STDMETHODIMP Notify(IBaseFilter*, Quality) override { return E_NOTIMPL; }

 private:
  AdDetectorFilter* sieve_;
  const bool video_;
};

class SieveInputPin : public CBaseInputPin {
 public:
  SieveInputPin(AdDetectorFilter* filter, CCritSec* lock, HRESULT* phr, bool video);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  HRESULT Active() override;

  bool ended() const { return ended_; }

 private:
  AdDetectorFilter* sieve_;
  const bool video_;
  volatile bool ended_ = false;
};

class AdDetectorFilter : public CBaseFilter, public IBcAdDetectorParams {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  AdDetectorFilter(IUnknown* outer, HRESULT* phr);
  ~AdDetectorFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  int GetPinCount() override { return 4; }
  CBasePin* GetPin(int n) override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Stop() override;

  // IBcAdDetectorParams
  STDMETHODIMP GetParam(LONG code, LONG* value) override;
  STDMETHODIMP SetParam(LONG code, LONG value) override;
  STDMETHODIMP SetFirstPassList(ICutList* list) override;
  STDMETHODIMP SetBorderCheck(BYTE check, LONG threshold) override;

  // For the pins.
  SieveInputPin* Input(bool video) { return video ? &video_in_ : &audio_in_; }
  SieveOutputPin* Output(bool video) { return video ? &video_out_ : &audio_out_; }
  void Measure(bool video, IMediaSample* sample);
  // An input ended; true when it was the last connected one (the final
  // marks have then been posted).
  bool InputEnded();

 private:
  void PostBlocks(const std::vector<kiv::spots::Block>& blocks);
  void Finish();

  CCritSec lock_;
  SieveInputPin video_in_, audio_in_;
  SieveOutputPin video_out_, audio_out_;

  kiv::spots::DetectorOptions options_;
  std::vector<kiv::spots::Block> first_pass_;
  bool second_pass_ = false;

  CCritSec detect_lock_;  // detector_ and the run's counters
  std::unique_ptr<kiv::spots::AdDetector> detector_;
  bool finished_ = false;
  LONG posted_ = 0;
  int64_t pictures_ = 0;
  int64_t audio_samples_ = 0;
  REFERENCE_TIME frame_time_ = 400000;
};

#endif
