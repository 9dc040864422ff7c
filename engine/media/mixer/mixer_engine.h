// The sound device's mixer as the recorder drives it: master volume and
// mute, the wave-out mute, the mute of the line that carries the card's
// sound (the capture line) and per-line volume and mute for the client's
// mixer panel. All calls come from one thread; no lock.
//
// Every operation leaves the MMRESULT of its last mixer call in the object's
// last result (0 on success); an operation on a line the mixer does not have
// does nothing and sets the last result to kNoLine.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_object.h"

namespace kiv::engine {

class MixerEngine;

// The last result of an operation on a line the mixer lacks.
constexpr MMRESULT kNoLine = 1;

class MixerLine : public EngineObject {
 public:
  // Reads the line of this component type from the owner's mixer and its
  // controls. Valid() is false when the mixer has no such line. Registers
  // the line in the live-handle table (kind AudioMixerLine).
  MixerLine(DWORD component_type, MixerEngine* owner);
  ~MixerLine() override;

  bool Valid() const { return valid_; }
  MMRESULT last_result() const { return last_result_; }
  // The control type used for muting; 0 when the mute is emulated.
  DWORD mute_control_type() const { return mute_control_type_; }
  bool emulated_mute() const { return emulated_mute_; }
  const MIXERLINEA& info() const { return info_; }

  HRESULT LoadSettings(ConfigFile* config) override { return S_OK; }
  HRESULT SaveSettings(ConfigFile* config) override { return S_OK; }

  // The id of the line's control of this type; 0 (and a non-zero last
  // result) when the line has none.
  virtual DWORD GetControlId(DWORD control_type);
  // The control's value for all channels at once; 0 when the control cannot
  // be found or read.
  virtual LONG GetControlValue(DWORD control_type);
  virtual void SetControlValue(DWORD control_type, LONG value);

  LONG GetVolume();
  void SetVolume(LONG value);
  // Each out is written only when it is not null.
  void GetVolumeRange(LONG* min, LONG* max, LONG* steps);
  // 1 while muted. A line without a mute-like control is muted by setting
  // its volume to the minimum; unmuting gives back the volume it had (half
  // the range when it was not muted here).
  LONG GetMute();
  void SetMute(LONG mute);

 private:
  // The line's control of that type (one by type).
  MMRESULT FindControl(DWORD control_type, MIXERCONTROLA* control);

  MixerEngine* owner_;
  MMRESULT last_result_ = 0;
  bool valid_ = false;
  MIXERLINEA info_{};
  std::vector<MIXERCONTROLA> controls_;
  DWORD mute_control_type_ = 0;
  bool emulated_mute_ = false;
  // Emulated mute: whether this object muted the line, and the volume then.
  bool emulated_muted_ = false;
  LONG volume_before_mute_ = 0;
};

class MixerEngine : public EngineObject {
 public:
  // Opens mixer device `device` and reads its lines: index 0 the speakers
  // destination, then the source lines found in type order. Reports "Audio
  // Mixer initialization: <name>" as info. Opened() is false when mixerOpen
  // failed (last_result() holds why).
  MixerEngine(UINT device, EngineListener* listener);
  // Gives the master line back the volume it had at construction.
  ~MixerEngine() override;

  bool Opened() const { return mixer_ != nullptr; }
  HMIXER handle() const { return mixer_; }
  MMRESULT last_result() const { return last_result_; }

  LONG GetMasterVolume();
  void SetMasterVolume(LONG value);
  void GetMasterVolumeRange(LONG* min, LONG* max, LONG* steps);
  LONG GetGeneralMute();
  void SetGeneralMute(LONG mute);
  LONG GetWaveMute();
  void SetWaveMute(LONG mute);
  void SetCaptureLineMute(LONG mute);
  // The capture line's position in the list; -1 when it is not in it.
  LONG GetCaptureLineIndex() const;
  // S_OK, or E_INVALIDARG with an error report when index names no line.
  HRESULT SetCaptureLineIndex(LONG index);
  LONG LinesCount() const { return static_cast<LONG>(lines_.size()); }
  // Null for an index outside the list.
  MixerLine* GetLine(LONG index) const;

  // Section "AudioMixer@<name>": "DstCaptureLineIndex" and "MasterVolume"
  // (-1 for either leaves the mixer as it is).
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;

 private:
  // Runs op on the line and keeps the line's result; kNoLine without line.
  template <class Op>
  auto OnLine(MixerLine* line, Op op) -> decltype(op(line));
  std::string Section();

  HMIXER mixer_ = nullptr;
  MMRESULT last_result_ = 0;
  std::vector<std::unique_ptr<MixerLine>> lines_;
  MixerLine* master_ = nullptr;
  MixerLine* line_in_ = nullptr;
  MixerLine* wave_ = nullptr;
  MixerLine* capture_ = nullptr;
  LONG initial_master_volume_ = 0;
};

// The mixer whose product name equals name exactly, opened with the
// listener; null when no mixer has that name or it cannot be opened.
std::unique_ptr<MixerEngine> FindMixerByName(const std::string& name, EngineListener* listener);

}  // namespace kiv::engine
