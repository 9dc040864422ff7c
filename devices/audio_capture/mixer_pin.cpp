/*
 * Exposes one input line's mixer settings as a COM interface on a pin. The pin holds no settings
 * itself: each call goes to the capture filter under the index line_, where AudioPin's recording
 * source is also asked for. Setters change a copy of the line and hand it back whole, so the other
 * fields keep their values.
 */
#include "mixer_pin.h"

#include <uuids.h>

#include "audio_filter.h"

namespace card {

MixerPin::MixerPin(AudioCaptureFilter* filter, CCritSec* lock, const wchar_t* name, int line)
    : AnalogPin(filter, lock, name, PINDIR_INPUT, MEDIATYPE_AnalogAudio), capture_(filter), line_(line) {}

STDMETHODIMP MixerPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMAudioInputMixer)) return GetInterface(static_cast<IAMAudioInputMixer*>(this), ppv);
  return AnalogPin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP MixerPin::put_Enable(BOOL enable) {
  // Goes through EnableLine and not SetLine, because enabling one line also affects the others.
  capture_->EnableLine(line_, enable != FALSE);
  return S_OK;
}

STDMETHODIMP MixerPin::get_Enable(BOOL* enable) {
  if (!enable) return E_POINTER;
  *enable = capture_->Line(line_).enabled;
  return S_OK;
}

STDMETHODIMP MixerPin::put_Mono(BOOL mono) {
  MixerLine l = capture_->Line(line_);
  l.mono = mono != FALSE;
  capture_->SetLine(line_, l);
  return S_OK;
}

STDMETHODIMP MixerPin::get_Mono(BOOL* mono) {
  if (!mono) return E_POINTER;
  *mono = capture_->Line(line_).mono;
  return S_OK;
}

STDMETHODIMP MixerPin::put_MixLevel(double level) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(level >= 0.0 && level <= 1.0)) return E_INVALIDARG;
  MixerLine l = capture_->Line(line_);
  l.level = level;
  capture_->SetLine(line_, l);
  return S_OK;
}

STDMETHODIMP MixerPin::get_MixLevel(double* level) {
  if (!level) return E_POINTER;
  *level = capture_->Line(line_).level;
  return S_OK;
}

STDMETHODIMP MixerPin::put_Pan(double pan) {
  // The same negated form keeps NaN out of the stored pan.
  if (!(pan >= -1.0 && pan <= 1.0)) return E_INVALIDARG;
  MixerLine l = capture_->Line(line_);
  l.pan = pan;
  capture_->SetLine(line_, l);
  return S_OK;
}

STDMETHODIMP MixerPin::get_Pan(double* pan) {
  if (!pan) return E_POINTER;
  *pan = capture_->Line(line_).pan;
  return S_OK;
}

}  // namespace card
