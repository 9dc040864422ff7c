/*
 * Answers COM calls by forwarding them to the recorder's mixer engine or to one of its lines, and
 * turns the outcome into an HRESULT. An AudioMixer holds only its owner and asks it for the engine
 * on each call that needs one, so a replaced mixer is picked up without telling the object. A line
 * object holds only a number that it resolves again on each call. The two New functions create the
 * object first and attach its target afterwards.
 */
#include "mixer_objects.h"

#include "engine/comsupport/handle_table.h"
#include "platform/com/strings.h"

namespace kiv::engine {

namespace {

// Reads the result the engine left behind, so call it straight after the engine call it reports
// on, because a later engine call can replace that result. Any code other than MMSYSERR_NOERROR,
// kNoLine for a missing line included, becomes the same E_FAIL.
HRESULT MixerResult(const MixerEngine* mixer) {
  return mixer->last_result() == MMSYSERR_NOERROR ? S_OK : E_FAIL;
}

}  // namespace

// AudioMixer

HRESULT AudioMixer::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IAudioMixer>(this),
      com::EntryAs<IDispatch, IAudioMixer>(this),
  });
}

// Do not keep the returned pointer beyond the current call: the owner deletes the mixer when it
// binds another device.
MixerEngine* AudioMixer::Mixer() const { return owner_ ? owner_->GetMixer() : nullptr; }

STDMETHODIMP AudioMixer::get_MasterVolume(LONG* pVal) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  if (!pVal) return E_POINTER;
  *pVal = m->GetMasterVolume();
  return MixerResult(m);
}

STDMETHODIMP AudioMixer::put_MasterVolume(LONG value) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  m->SetMasterVolume(value);
  return MixerResult(m);
}

STDMETHODIMP AudioMixer::GetMasterVolumeRange(LONG* plMin, LONG* plMax, LONG* plStep) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  // All three pointers are required here and nothing is written if one is null, unlike
  // AudioMixerLine::GetRange.
  if (!plMin || !plMax || !plStep) return E_POINTER;
  m->GetMasterVolumeRange(plMin, plMax, plStep);
  return MixerResult(m);
}

STDMETHODIMP AudioMixer::get_GeneralMute(LONG* pVal) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  if (!pVal) return E_POINTER;
  *pVal = m->GetGeneralMute();
  return MixerResult(m);
}

STDMETHODIMP AudioMixer::put_GeneralMute(LONG value) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  m->SetGeneralMute(value);
  return MixerResult(m);
}

STDMETHODIMP AudioMixer::get_WaveMute(LONG* pVal) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  if (!pVal) return E_POINTER;
  *pVal = m->GetWaveMute();
  return MixerResult(m);
}

STDMETHODIMP AudioMixer::put_WaveMute(LONG value) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  m->SetWaveMute(value);
  return MixerResult(m);
}

STDMETHODIMP AudioMixer::get_CaptureLineIndex(LONG* pVal) {
  if (!pVal) return E_POINTER;
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  *pVal = m->GetCaptureLineIndex();
  // last_result is not consulted: -1 is a valid answer here, not a failure.
  return S_OK;
}

STDMETHODIMP AudioMixer::put_CaptureLineIndex(LONG value) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  // The engine's HRESULT goes out unchanged, so the client can tell a bad index (E_INVALIDARG)
  // from a missing mixer (E_FAIL).
  return m->SetCaptureLineIndex(value);
}

STDMETHODIMP AudioMixer::get_DestLinesCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  *pVal = m->LinesCount();
  return S_OK;
}

STDMETHODIMP AudioMixer::get_DestinationLine(LONG Index, IAudioMixerLine** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // The out pointer is already null here, so the failures below leave the client nothing to
  // release.
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  // GetLine does the range check by returning null: with three lines, 0 to 2 are found while -1
  // and 3 end in E_INVALIDARG.
  MixerLine* line = m->GetLine(Index);
  if (!line) return E_INVALIDARG;
  return NewAudioMixerLine(line, pVal);
}

STDMETHODIMP AudioMixer::get_DstCaptureLineMute(LONG* pVal) {
  if (!pVal) return E_POINTER;
  // The mixer is not asked, so this answer is the same with or without one, and the client's value
  // stays untouched.
  return E_NOTIMPL;
}

STDMETHODIMP AudioMixer::put_DstCaptureLineMute(LONG value) {
  MixerEngine* m = Mixer();
  if (!m) return E_FAIL;
  // Acts on whichever line is the capture line now, so a put_CaptureLineIndex made earlier decides
  // which line is muted.
  m->SetCaptureLineMute(value);
  return MixerResult(m);
}

// AudioMixerLine

HRESULT AudioMixerLine::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IAudioMixerLine>(this),
      com::EntryAs<IDispatch, IAudioMixerLine>(this),
  });
}

// Keeps the line's address as a number and takes no ownership; 0 means no line.
void AudioMixerLine::Attach(MixerLine* line) {
  handle_ = line ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(line)) : 0;
}

MixerLine* AudioMixerLine::Line() const {
  // The number is looked up by kind instead of being cast back to a pointer, which is how a
  // destroyed line turns into null.
  return handle_ ? ResolveHandleAs<MixerLine>(handle_, HandleKind::AudioMixerLine) : nullptr;
}

STDMETHODIMP AudioMixerLine::get_Caption(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  MixerLine* l = Line();
  if (!l) return E_FAIL;
  // The client owns the returned BSTR and frees it with SysFreeString.
  return com::ReturnString(l->GetName(), pVal);
}

STDMETHODIMP AudioMixerLine::get_Mute(LONG* pVal) {
  if (!pVal) return E_POINTER;
  MixerLine* l = Line();
  if (!l) return E_FAIL;
  *pVal = l->GetMute();
  return S_OK;
}

STDMETHODIMP AudioMixerLine::put_Mute(LONG value) {
  MixerLine* l = Line();
  if (!l) return E_FAIL;
  l->SetMute(value);
  return S_OK;
}

STDMETHODIMP AudioMixerLine::get_Volume(LONG* pVal) {
  if (!pVal) return E_POINTER;
  MixerLine* l = Line();
  if (!l) return E_FAIL;
  *pVal = l->GetVolume();
  return S_OK;
}

STDMETHODIMP AudioMixerLine::put_Volume(LONG value) {
  MixerLine* l = Line();
  if (!l) return E_FAIL;
  l->SetVolume(value);
  return S_OK;
}

STDMETHODIMP AudioMixerLine::GetRange(LONG* plMin, LONG* plMax, LONG* plStep) {
  MixerLine* l = Line();
  if (!l) return E_FAIL;
  l->GetVolumeRange(plMin, plMax, plStep);
  return S_OK;
}

STDMETHODIMP AudioMixerLine::get_Handle(LONG* pVal) {
  if (!pVal) return E_POINTER;
  // Resolves the line only to check that it still exists, so a stale number is not handed out.
  if (!Line()) return E_FAIL;
  *pVal = static_cast<LONG>(handle_);
  return S_OK;
}

HRESULT NewAudioMixer(MixerOwner* owner, IAudioMixer** out) {
  if (!out) return E_POINTER;
  HRESULT hr = com::CreateInstance<AudioMixer>(nullptr, IID_IAudioMixer, reinterpret_cast<void**>(out));
  // Attach runs only on success, when *out holds the new object; the downcast is valid because
  // CreateInstance has just made an AudioMixer.
  if (SUCCEEDED(hr)) static_cast<AudioMixer*>(*out)->Attach(owner);
  return hr;
}

HRESULT NewAudioMixerLine(MixerLine* line, IAudioMixerLine** out) {
  if (!out) return E_POINTER;
  HRESULT hr =
      com::CreateInstance<AudioMixerLine>(nullptr, IID_IAudioMixerLine, reinterpret_cast<void**>(out));
  if (SUCCEEDED(hr)) static_cast<AudioMixerLine*>(*out)->Attach(line);
  return hr;
}

}  // namespace kiv::engine
