/*
 * Implements a DirectShow audio source filter that exposes its capture pin first and then one pin
 * per input line. The line settings live in one object per process, not in the filter, and each
 * method that reads or changes them holds that object's lock. RecordingSource joins these settings
 * with the card's state to tell what is being recorded and how loud.
 */
#include "audio_filter.h"

#include <new>

#include <dshow.h>

#include "card_guids.h"
#include "card_state.h"

namespace card {
namespace {

const wchar_t* const kLineNames[AudioCaptureFilter::kLines] = {L"Line In", L"Microphone", L"CD Audio"};

// The sound card's mixer, shared by every filter object.
struct Mixer {
  // Separate from the filter's lock_, which is one per object and so can't guard data that several
  // filters share.
  CCritSec lock;
  MixerLine lines[AudioCaptureFilter::kLines];
  Mixer() { lines[AudioCaptureFilter::kLineIn].enabled = true; }
};

Mixer& TheMixer() {
  // Built on the first call, which C++ makes safe when several threads arrive at once.
  static Mixer mixer;
  return mixer;
}

}  // namespace

CUnknown* AudioCaptureFilter::Create(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) AudioCaptureFilter(outer);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

AudioCaptureFilter::AudioCaptureFilter(IUnknown* outer)
    : CBaseFilter(L"Kiv Card Audio Capture", outer, &lock_, CLSID_KivCardAudioCapture) {
  // The filter owns its pins through plain pointers; the destructor deletes them.
  capture_ = new AudioPin(this, &lock_);
  for (int i = 0; i < kLines; ++i) lines_[i] = new MixerPin(this, &lock_, kLineNames[i], i);
}

AudioCaptureFilter::~AudioCaptureFilter() {
  delete capture_;
  for (MixerPin* p : lines_) delete p;
}

STDMETHODIMP AudioCaptureFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMFilterMiscFlags)) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* AudioCaptureFilter::GetPin(int n) {
  if (n == 0) return capture_;
  if (n >= 1 && n <= kLines) return lines_[n - 1];
  return nullptr;
}

STDMETHODIMP AudioCaptureFilter::GetState(DWORD timeout_ms, FILTER_STATE* state) {
  HRESULT hr = CBaseFilter::GetState(timeout_ms, state);
  // A live source delivers no data while paused. This success code tells the graph so, and it
  // doesn't wait for a first sample.
  if (SUCCEEDED(hr) && *state == State_Paused) return VFW_S_CANT_CUE;
  return hr;
}

MixerLine AudioCaptureFilter::Line(int line) {
  Mixer& m = TheMixer();
  CAutoLock g(&m.lock);
  // A line number out of range reads as a default line: disabled, level 1.0.
  return line >= 0 && line < kLines ? m.lines[line] : MixerLine{};
}

void AudioCaptureFilter::SetLine(int line, const MixerLine& l) {
  Mixer& m = TheMixer();
  CAutoLock g(&m.lock);
  // Stores the enabled flag as given and leaves the other lines alone; the switching-off of the
  // others is done in EnableLine.
  if (line >= 0 && line < kLines) m.lines[line] = l;
}

void AudioCaptureFilter::EnableLine(int line, bool enable) {
  Mixer& m = TheMixer();
  CAutoLock g(&m.lock);
  if (line < 0 || line >= kLines) return;
  // Disabling touches just the one line, so it can leave no line enabled.
  if (enable)
    for (MixerLine& l : m.lines) l.enabled = false;
  m.lines[line].enabled = enable;
}

void AudioCaptureFilter::RecordingSource(AudioInput* input, double* level) {
  Mixer& m = TheMixer();
  CAutoLock g(&m.lock);
  *input = AudioInput::kNone;
  *level = 1.0;
  const MixerLine& line_in = m.lines[kLineIn];
  // With "Microphone" enabled instead, the result stays at kNone and level 1.0.
  if (line_in.enabled) {
    *input = CardState::Get(0).AudioSource();
    *level = line_in.level;
  }
}

}  // namespace card
