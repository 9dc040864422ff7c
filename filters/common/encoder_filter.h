// The encoder filter framework shared by the video and the audio encoder: one
// input pin, one output pin, a codec instance that the derived filter creates
// and feeds, and a deliver bufstream that carries the codec's bytes
// downstream in media samples of the downstream allocator.
//
// A codec run lives from the start from Stopped to Stop or end of stream:
//   start:  a new codec instance, a new deliver bufstream, StartCodec;
//   sample: EncodeSample; the codec writes into the bufstream, which delivers
//           on the calling (streaming) thread;
//   end:    FinishCodec lets the codec write its last bytes, the bufstream is
//           closed (passing on what is pending) and one end of stream goes
//           downstream.
// Pause from Running keeps the run: a later Run continues it, and the
// samples in between are encoded as usual.
//
// Locks: the filter lock (state changes, connections) before the receive lock
// (Receive, EndOfStream, the end of a run), so a run never ends while a
// sample is being encoded.
#ifndef KIV_FILTERS_ENCODER_FILTER_H
#define KIV_FILTERS_ENCODER_FILTER_H

#include <stdint.h>

#include "bufstream.h"
#include "dshow/filter.h"
#include "dshow/passthru.h"
#include "dshow/persist.h"
#include "encoder_pins.h"

class EncoderFilter : public CBaseFilter, public CPersistStream, public ISpecifyPropertyPages {
 public:
  enum class Variant { kVideo, kAudio };

  // registry_key: the filter's key below HKEY_CURRENT_USER; "TraceLevel"
  // (default 4) and, for the video variant, "OutputBufferSize" (default
  // 0x10000) and "SendBufferOnFrame" (default 0) are read from it.
  EncoderFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const char* registry_key, Variant variant,
                HRESULT* phr);
  ~EncoderFilter() override;

  DECLARE_IUNKNOWN
  // ISpecifyPropertyPages, IPersistStream, then IMediaSeeking/IMediaPosition
  // (pass-through to upstream, while the input is connected), then the base.
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetClassID(CLSID* clsid) override { return CBaseFilter::GetClassID(clsid); }

  // Paused or Running (the setters of the derived filters refuse changes then).
  bool IsActive();

  // The codec operations of the derived filter. Results: S_OK (0) or an
  // error; CreateCodec and EncodeSample may return any non-zero code, which
  // the framework reports as it is.
  virtual HRESULT StartCodec(void* instance, bufstream_t* bs) = 0;
  // abort: 1 when the run is torn down without an orderly end.
  virtual HRESULT FinishCodec(void* instance, int abort) = 0;
  virtual void FreeCodec(void* instance) = 0;
  virtual HRESULT CreateCodec(void** instance, ResourceCallback callback, int32_t option) = 0;
  virtual HRESULT EncodeSample(void* instance, IMediaSample* sample) = 0;
  // Media types: Set* when the input connection completes; Check* S_OK to
  // accept; GetOutputType S_OK, VFW_S_NO_MORE_ITEMS past the end.
  virtual HRESULT SetInputType(const CMediaType* pmt) = 0;
  virtual HRESULT CheckInputType(const CMediaType* pmt) = 0;
  virtual HRESULT CheckOutputType(const CMediaType* pmt) = 0;
  virtual HRESULT GetOutputType(int n, CMediaType* pmt) = 0;

  // Codec run control (see the header comment). StopCodec returns the
  // FinishCodec result; PrepareCodec the CreateCodec code or E_OUTOFMEMORY
  // when the bufstream cannot be opened; StartStreaming E_FAIL on any failure.
  HRESULT StopCodec(int abort);
  HRESULT ReleaseCodec();
  HRESULT PrepareCodec();
  HRESULT StartStreaming();

  // Passes bytes downstream (the deliver function of the bufstream).
  HRESULT DeliverBytes(const uint8_t* data, uint32_t length, int64_t stamp);

  EncoderInputPin* input_pin() { return &input_; }
  EncoderOutputPin* output_pin() { return &output_; }
  CCritSec* receive_lock() { return &receive_lock_; }
  CCritSec* filter_lock() { return &filter_lock_; }
  void* codec_instance() const { return instance_; }
  bufstream_t* bufstream() const { return bufstream_; }
  bool started() const { return started_; }
  Variant variant() const { return variant_; }

  // Framework settings (see the members of the same name).
  int64_t output_position = 0;
  int64_t stream_start = 0;           // audio: handed to the deliver bufstream
  uint32_t output_buffer_size;        // video: registry, default 0x10000; audio: 4096
  uint32_t send_on_frame = 0;         // video: registry, default 0
  int32_t create_option = -1;
  ResourceCallback resource_callback;
  uint32_t trace_level = 4;

 protected:
  // Replaces the codec instance of the current run (a format change inside
  // a run); the old one must have been freed by the caller.
  void ReplaceCodecInstance(void* instance) { instance_ = instance; }
  // Reads a 4-byte value of the filter's registry key; deflt when it cannot.
  uint32_t ReadRegistryValue(const char* value, uint32_t deflt) const;

 private:
  CCritSec filter_lock_;
  EncoderInputPin input_;
  EncoderOutputPin output_;
  CCritSec receive_lock_;
  bufstream_t* bufstream_ = nullptr;
  void* instance_ = nullptr;
  bool started_ = false;
  bool eos_owed_ = false;
  Variant variant_;
  char registry_key_[128];
  CPosPassThru* seeking_ = nullptr;
};

#endif
