// The sound card's "Capture" pin: 16-bit PCM (audio_formats.h) in buffers
// of 40 ms, stream times from the sample index. The sound is the recording
// input's (mixer_pin.h): the card's audio output on "Line In", silence on
// the others. IAMStreamConfig and the pin category as on the video pins.
// SetFormat on a connected pin reconnects when the peer accepts the type
// (VFW_E_TYPE_NOT_ACCEPTED otherwise); VFW_E_NOT_STOPPED unless stopped.
#ifndef KIV_DEVICES_AUDIO_PIN_H
#define KIV_DEVICES_AUDIO_PIN_H

#include <windows.h>
#include <strmif.h>

#include "audio_formats.h"
#include "live_pin.h"
#include "sound.h"

namespace card {

class AudioCaptureFilter;

class AudioPin : public LivePin, public IAMStreamConfig, public IKsPropertySet {
 public:
  static constexpr int kBufferMs = 40;

  AudioPin(AudioCaptureFilter* filter, CCritSec* lock);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;

  STDMETHODIMP SetFormat(AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP GetFormat(AM_MEDIA_TYPE** pmt) override;
  STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override;
  STDMETHODIMP GetStreamCaps(int index, AM_MEDIA_TYPE** pmt, BYTE* caps) override;

  STDMETHODIMP Set(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data, DWORD size) override;
  STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data, DWORD size,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

 protected:
  REFERENCE_TIME UnitStart(LONGLONG n) const override;
  LONGLONG UnitAt(REFERENCE_TIME t) const override;
  REFERENCE_TIME Latency(LONGLONG) const override { return 0; }
  bool FillUnit(IMediaSample* sample, LONGLONG n) override;

 private:
  DWORD FramesPerBuffer() const { return format_.rate * kBufferMs / 1000; }

  AudioCaptureFilter* capture_;
  bool format_set_ = false;
  CMediaType set_type_;
  AudioFormat format_;  // of the connection
  SoundGenerator generator_;
};

}  // namespace card

#endif
