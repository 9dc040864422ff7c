// Splitpress: the MPEG-1 system / MPEG-2 program stream splitter.
//
// Input: a pull pin on an IAsyncReader (the asynchronous file reader). When
// it connects, the start of the file is probed for the first video and the
// first MPEG audio stream; the output pins "Video" and "Audio" then offer
// their types (a pin whose stream is absent offers none).
// Streaming: from Pause, one thread reads the file through the demuxer and
// queues each packet's payload for its pin, stamped with the packet time
// relative to the first time stamp of the file minus the current start
// position, divided by the play rate (which takes effect at the next start
// or seek); a new segment precedes the first packet. Each connected output
// delivers from its own thread (delivery_queue.h), so a renderer that holds
// its first sample while the graph pauses does not starve the other stream. The end of the file
// gives an end of stream on every connected output; in live mode (code 0x18)
// or while the reader reports a growing file, the thread waits at the end
// for the writer instead.
// Seeking is answered by the output pins (IMediaSeeking); the pin that
// carries video (else audio) acts, the other agrees.
// IBcSplitterParams codes: 0x12 / 0x13 set (const char*) or get (the stored
// string) the recording's audio / video index file path (stream_index.h),
// which must exist; a seek then starts at the indexed access point at or
// before the target instead of searching the stamps;
// 0x18 live mode 0 or 1; 25 (get) the length of the file in 100-ns units.
// Unknown codes: E_INVALIDARG; null out pointers: E_POINTER.
#ifndef KIV_SPLITPRESS_SPLITTER_H
#define KIV_SPLITPRESS_SPLITTER_H

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "delivery_queue.h"
#include "dshow/filter.h"
#include "outside_filters.h"
#include "program_index.h"
#include "reader_access.h"
#include "splitter_pins.h"


class Splitter : public CBaseFilter, public IBcSplitterParams {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  Splitter(IUnknown* outer, HRESULT* phr);
  ~Splitter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  int GetPinCount() override { return 3; }
  CBasePin* GetPin(int n) override;

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;

  // IBcSplitterParams
  STDMETHODIMP GetParam(LONG code, LONG_PTR* value) override;
  STDMETHODIMP SetParam(LONG code, LONG_PTR value) override;

  // From the input pin: a reader was connected (probe) or let go.
  HRESULT OnReaderConnected(IAsyncReader* reader);
  void OnReaderDisconnected();
  const kiv::split::ProgramInfo& Program() const { return program_; }

  // Seeking, for the output pins. Times in 100-ns units from the start of
  // the file.
  bool IsSeekMaster(const SplitterOutputPin* pin) const;
  LONGLONG Duration();
  LONGLONG StartPosition() const { return start_; }
  LONGLONG StopPosition() const { return stop_; }
  double Rate() const { return rate_; }
  HRESULT SeekTo(LONGLONG start, LONGLONG stop, bool set_stop);
  HRESULT SetPlayRate(double rate);

 private:
  void StartStreaming();
  void StopStreaming();
  void Loop();
  void QueuePayload(DeliveryQueue* queue, const kiv::mpeg::PesPacket& pkt, LONGLONG base_pts, double rate,
                    bool* discontinuity);

  CCritSec lock_;
  CCritSec seek_lock_;  // held across a seek (stop, restart) so seeks do not overlap
  SplitterInputPin input_;
  SplitterOutputPin video_;
  SplitterOutputPin audio_;
  DeliveryQueue video_queue_;
  DeliveryQueue audio_queue_;
  std::unique_ptr<ReaderAccess> access_;  // streaming: waits at a growing end
  std::unique_ptr<ReaderAccess> probe_;   // probing, length and seek search: never waits
  IAsyncReader* reader_ = nullptr;  // not referenced; the input pin holds it
  kiv::split::ProgramInfo program_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  LONGLONG start_ = 0, stop_ = 0x7fffffffffffffffLL;
  double rate_ = 1.0;
  bool live_ = false;
  std::string audio_index_, video_index_;
};

#endif
