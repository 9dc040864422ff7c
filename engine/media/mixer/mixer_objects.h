// The COM faces of the recorder's mixer: AudioMixer (the mixer as a whole)
// and AudioMixerLine (one of its lines). Neither is creatable: the recorder
// hands them out. Both are views; the mixer stays the recorder's.
#pragma once
#include <cstdint>

#include "kivcore.h"
#include "mixer_engine.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

// What an AudioMixer reads through: the recorder's engine object, which
// creates the mixer when it binds its audio device and deletes it when it
// binds another. The owner must outlive the AudioMixer objects it is given to.
class MixerOwner {
 public:
  virtual ~MixerOwner() = default;
  // The recorder's mixer, or null while it has none.
  virtual MixerEngine* GetMixer() = 0;
};

class AudioMixer : public com::ObjectBase, public com::Dual<IAudioMixer> {
 public:
  explicit AudioMixer(IUnknown* outer) : ObjectBase(outer) {}

  KIV_DELEGATING_IUNKNOWN

  void Attach(MixerOwner* owner) { owner_ = owner; }

  // All members give E_FAIL without owner or mixer and E_POINTER for a null
  // out; the volume, mute and range members test the mixer first, the others
  // the pointer. Volume, mute and range members give E_FAIL when the mixer's
  // call failed or its line is missing (a get still writes the value).
  STDMETHODIMP get_MasterVolume(LONG* pVal) override;
  STDMETHODIMP put_MasterVolume(LONG value) override;
  STDMETHODIMP GetMasterVolumeRange(LONG* plMin, LONG* plMax, LONG* plStep) override;
  STDMETHODIMP get_GeneralMute(LONG* pVal) override;
  STDMETHODIMP put_GeneralMute(LONG value) override;
  STDMETHODIMP get_WaveMute(LONG* pVal) override;
  STDMETHODIMP put_WaveMute(LONG value) override;
  // -1 when the capture line is not in the list.
  STDMETHODIMP get_CaptureLineIndex(LONG* pVal) override;
  // E_INVALIDARG (and an error report) when value names no line.
  STDMETHODIMP put_CaptureLineIndex(LONG value) override;
  // All lines: the speakers destination and the source lines.
  STDMETHODIMP get_DestLinesCount(LONG* pVal) override;
  // A new AudioMixerLine over the line; E_INVALIDARG for an index outside
  // the list.
  STDMETHODIMP get_DestinationLine(LONG Index, IAudioMixerLine** pVal) override;
  // E_NOTIMPL: the capture line's mute cannot be read back.
  STDMETHODIMP get_DstCaptureLineMute(LONG* pVal) override;
  STDMETHODIMP put_DstCaptureLineMute(LONG value) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  // The mixer, or null without owner or mixer.
  MixerEngine* Mixer() const;

  MixerOwner* owner_ = nullptr;
};

class AudioMixerLine : public com::ObjectBase, public com::Dual<IAudioMixerLine> {
 public:
  explicit AudioMixerLine(IUnknown* outer) : ObjectBase(outer) {}

  KIV_DELEGATING_IUNKNOWN

  // Refers to the line by its live handle, so a line whose mixer is gone is
  // noticed rather than reached.
  void Attach(MixerLine* line);

  // All members: E_POINTER for a null out, E_FAIL when the object has no
  // line or its line no longer exists. The mixer's results are not reported.
  STDMETHODIMP get_Caption(BSTR* pVal) override;
  STDMETHODIMP get_Mute(LONG* pVal) override;
  STDMETHODIMP put_Mute(LONG value) override;
  STDMETHODIMP get_Volume(LONG* pVal) override;
  STDMETHODIMP put_Volume(LONG value) override;
  // Null outs are skipped.
  STDMETHODIMP GetRange(LONG* plMin, LONG* plMax, LONG* plStep) override;
  STDMETHODIMP get_Handle(LONG* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  MixerLine* Line() const;

  uint32_t handle_ = 0;
};

// New objects for the client (owner or line may be null: every member then
// answers E_FAIL). E_POINTER for a null out; E_OUTOFMEMORY.
HRESULT NewAudioMixer(MixerOwner* owner, IAudioMixer** out);
HRESULT NewAudioMixerLine(MixerLine* line, IAudioMixerLine** out);

}  // namespace kiv::engine
