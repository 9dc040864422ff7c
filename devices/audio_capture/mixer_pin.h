// An input line of the sound card ("Line In", "Microphone", "CD Audio"):
// a pin that connects to nothing in the graph (the signal comes in through
// the card's jack) and carries the line's IAMAudioInputMixer.
//
// Enable selects the line as the recording source; enabling one line
// disables the others, as a sound card's record select does. Mix level
// 0.0 ... 1.0 scales the recorded sound; pan -1.0 ... 1.0; out-of-range
// values give E_INVALIDARG. The line has no tone controls: loudness, treble
// and bass answer E_NOTIMPL.
#ifndef KIV_DEVICES_MIXER_PIN_H
#define KIV_DEVICES_MIXER_PIN_H

#include <windows.h>
#include <strmif.h>

#include "analog_pin.h"

namespace card {

class AudioCaptureFilter;

class MixerPin : public AnalogPin, public IAMAudioInputMixer {
 public:
  MixerPin(AudioCaptureFilter* filter, CCritSec* lock, const wchar_t* name, int line);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP put_Enable(BOOL enable) override;
  STDMETHODIMP get_Enable(BOOL* enable) override;
  STDMETHODIMP put_Mono(BOOL mono) override;
  STDMETHODIMP get_Mono(BOOL* mono) override;
  STDMETHODIMP put_MixLevel(double level) override;
  STDMETHODIMP get_MixLevel(double* level) override;
  STDMETHODIMP put_Pan(double pan) override;
  STDMETHODIMP get_Pan(double* pan) override;
  STDMETHODIMP put_Loudness(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_Loudness(BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Treble(double) override { return E_NOTIMPL; }
  STDMETHODIMP get_Treble(double*) override { return E_NOTIMPL; }
  STDMETHODIMP get_TrebleRange(double*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Bass(double) override { return E_NOTIMPL; }
  STDMETHODIMP get_Bass(double*) override { return E_NOTIMPL; }
  STDMETHODIMP get_BassRange(double*) override { return E_NOTIMPL; }

 private:
  AudioCaptureFilter* capture_;
  int line_;
};

}  // namespace card

#endif
