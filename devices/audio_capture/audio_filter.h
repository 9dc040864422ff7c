// The sound card that the TV card's audio output is looped into: an audio
// capture filter with one "Capture" pin and three input lines, "Line In"
// (the TV card's sound), "Microphone" and "CD Audio" (nothing attached:
// silence). "Line In" is the recording source when the filter is made.
// The mixer settings belong to the sound card, so every filter object sees
// the same (as the hardware mixer keeps them across applications).
#ifndef KIV_DEVICES_AUDIO_FILTER_H
#define KIV_DEVICES_AUDIO_FILTER_H

#include <windows.h>
#include <strmif.h>

#include "audio_pin.h"
#include "dshow/filter.h"
#include "mixer_pin.h"

namespace card {

struct MixerLine {
  bool enabled = false;
  bool mono = false;
  double level = 1.0;
  double pan = 0.0;
};

class AudioCaptureFilter : public CBaseFilter, public IAMFilterMiscFlags {
 public:
  static constexpr int kLines = 3;
  static constexpr int kLineIn = 0;

  static CUnknown* Create(IUnknown* outer, HRESULT* phr);
  explicit AudioCaptureFilter(IUnknown* outer);
  ~AudioCaptureFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  int GetPinCount() override { return 1 + kLines; }
  CBasePin* GetPin(int n) override;
  STDMETHODIMP GetState(DWORD timeout_ms, FILTER_STATE* state) override;
  STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }

  MixerLine Line(int line);
  void SetLine(int line, const MixerLine& l);
  // Enabling a line disables the others.
  void EnableLine(int line, bool enable);
  // What the enabled line carries and its level (kNone when no line is on
  // or the enabled line has nothing attached).
  void RecordingSource(AudioInput* input, double* level);

 private:
  CCritSec lock_;
  AudioPin* capture_;
  MixerPin* lines_[kLines];
};

}  // namespace card

#endif
