/*
 * Opens a mixer device, reads its lines, and gets and sets their volume and mute through the
 * current call table. The engine owns the lines in one list; the master, wave, line-in and capture
 * members are bare pointers into it. Engine operations pass through OnLine, which copies the
 * line's result into the engine. A line in turn looks up its control by type and then reads or
 * writes the value by control id. The engine notes the master volume at construction and sets it
 * again before it drops the lines and closes the mixer.
 */
#include "mixer_engine.h"

#include <cstring>

#include "engine/comsupport/handle_table.h"
#include "mixer_api.h"

namespace kiv::engine {

namespace {

// Mute-like control types, the first found in control order standing in
// when the line has no MUTE control.
bool IsMuteLike(DWORD type) {
  return type == MIXERCONTROL_CONTROLTYPE_BOOLEAN || type == MIXERCONTROL_CONTROLTYPE_ONOFF ||
         type == MIXERCONTROL_CONTROLTYPE_SINGLESELECT;
}

HMIXEROBJ AsObject(HMIXER mixer) { return reinterpret_cast<HMIXEROBJ>(mixer); }

// The details of one control's single value (a LONG, one channel).
MIXERCONTROLDETAILS OneValue(DWORD control_id, LONG* value) {
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwControlID = control_id;
  // One channel means that all channels are handled as one, so a write gives them the same value.
  d.cChannels = 1;
  d.cbDetails = sizeof *value;
  // Points at the caller's variable, which has to stay alive until the mixer call has been made.
  d.paDetails = value;
  return d;
}

}  // namespace

// MixerLine

MixerLine::MixerLine(DWORD component_type, MixerEngine* owner) : owner_(owner) {
  RegisterHandle(this, HandleKind::AudioMixerLine);
  const MixerApi& api = CurrentMixerApi();
  info_.cbStruct = sizeof info_;
  info_.dwComponentType = component_type;
  last_result_ = api.GetLineInfo(AsObject(owner_->handle()), &info_,
                                 MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE);
  // An invalid line keeps no name and no controls; the engine's constructor discards it.
  if (last_result_ != MMSYSERR_NOERROR) return;
  valid_ = true;
  if (info_.cControls > 0) {
    controls_.assign(info_.cControls, MIXERCONTROLA{});
    for (MIXERCONTROLA& c : controls_) c.cbStruct = sizeof c;
    MIXERLINECONTROLSA lc{};
    lc.cbStruct = sizeof lc;
    lc.dwLineID = info_.dwLineID;
    lc.cControls = info_.cControls;
    lc.cbmxctrl = sizeof(MIXERCONTROLA);
    lc.pamxctrl = controls_.data();
    last_result_ = api.GetLineControls(AsObject(owner_->handle()), &lc,
                                       MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL);
    // The array may be unfilled after a failure, so it is emptied. The line stays valid but ends
    // up with the emulated mute.
    if (last_result_ != MMSYSERR_NOERROR) controls_.clear();
  }
  // A real MUTE wins wherever it stands: ONOFF, VOLUME, MUTE gives MUTE. Only without one does the
  // second pass take ONOFF.
  for (const MIXERCONTROLA& c : controls_) {
    if (c.dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE) {
      mute_control_type_ = c.dwControlType;
      break;
    }
  }
  if (!mute_control_type_) {
    for (const MIXERCONTROLA& c : controls_) {
      if (IsMuteLike(c.dwControlType)) {
        mute_control_type_ = c.dwControlType;
        break;
      }
    }
  }
  emulated_mute_ = mute_control_type_ == 0;
  SetName(info_.szShortName);
}

MixerLine::~MixerLine() { UnregisterHandle(this); }

// Asks the mixer each time and does not search controls_, so it can succeed even when reading the
// full list failed.
MMRESULT MixerLine::FindControl(DWORD control_type, MIXERCONTROLA* control) {
  *control = MIXERCONTROLA{};
  control->cbStruct = sizeof *control;
  MIXERLINECONTROLSA lc{};
  lc.cbStruct = sizeof lc;
  lc.dwLineID = info_.dwLineID;
  lc.dwControlType = control_type;
  lc.cControls = 1;
  lc.cbmxctrl = sizeof *control;
  lc.pamxctrl = control;
  return CurrentMixerApi().GetLineControls(AsObject(owner_->handle()), &lc,
                                           MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE);
}

DWORD MixerLine::GetControlId(DWORD control_type) {
  MIXERCONTROLA control;
  last_result_ = FindControl(control_type, &control);
  return last_result_ == MMSYSERR_NOERROR ? control.dwControlID : 0;
}

// Boolean, unsigned and signed details are all four bytes wide; the value
// travels as the LONG the caller sees whichever kind the control has.
LONG MixerLine::GetControlValue(DWORD control_type) {
  // Success is judged by last_result_ and not by the id, since 0 is also what a failed lookup
  // returns.
  DWORD id = GetControlId(control_type);
  if (last_result_ != MMSYSERR_NOERROR) return 0;
  LONG value = 0;
  MIXERCONTROLDETAILS d = OneValue(id, &value);
  last_result_ = CurrentMixerApi().GetControlDetails(AsObject(owner_->handle()), &d,
                                                     MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
  return last_result_ == MMSYSERR_NOERROR ? value : 0;
}

void MixerLine::SetControlValue(DWORD control_type, LONG value) {
  DWORD id = GetControlId(control_type);
  if (last_result_ != MMSYSERR_NOERROR) return;
  MIXERCONTROLDETAILS d = OneValue(id, &value);
  last_result_ = CurrentMixerApi().SetControlDetails(AsObject(owner_->handle()), &d,
                                                     MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

LONG MixerLine::GetVolume() { return GetControlValue(MIXERCONTROL_CONTROLTYPE_VOLUME); }

void MixerLine::SetVolume(LONG value) { SetControlValue(MIXERCONTROL_CONTROLTYPE_VOLUME, value); }

void MixerLine::GetVolumeRange(LONG* min, LONG* max, LONG* steps) {
  MIXERCONTROLA control;
  last_result_ = FindControl(MIXERCONTROL_CONTROLTYPE_VOLUME, &control);
  bool ok = last_result_ == MMSYSERR_NOERROR;
  // When the lookup fails the outs become 0 and last_result_ says why, so callers must check it
  // before they use the range.
  if (min) *min = ok ? control.Bounds.lMinimum : 0;
  if (max) *max = ok ? control.Bounds.lMaximum : 0;
  if (steps) *steps = ok ? static_cast<LONG>(control.Metrics.cSteps) : 0;
}

LONG MixerLine::GetMute() {
  if (!emulated_mute_) return GetControlValue(mute_control_type_);
  // Reports only what SetMute did on this object; a volume turned down by other means does not
  // count as muted.
  return emulated_muted_ ? 1 : 0;
}

void MixerLine::SetMute(LONG mute) {
  if (!emulated_mute_) {
    SetControlValue(mute_control_type_, mute);
    return;
  }
  owner_->Warning("Mute emulation using");
  LONG min = 0, max = 0;
  GetVolumeRange(&min, &max, nullptr);
  // Without the range there is no minimum to mute to, so the volume and the flag stay as they are.
  if (last_result_ != MMSYSERR_NOERROR) return;
  if (mute) {
    // A repeated mute must not save the minimum as the volume to return to. With a range of 0 to
    // 65535 and a volume of 40000, the first mute saves 40000 and sets 0, the second sets 0 again,
    // and unmuting gives back 40000.
    if (!emulated_muted_) {
      volume_before_mute_ = GetVolume();
      // If the volume cannot be read, the line is left unmuted, as there would be nothing to
      // restore.
      if (last_result_ != MMSYSERR_NOERROR) return;
    }
    SetVolume(min);
    // The flag follows only a successful write, so a failed mute or unmute can be tried again from
    // the same state.
    if (last_result_ == MMSYSERR_NOERROR) emulated_muted_ = true;
  } else {
    // Unmuting a line that was not muted here sets 32767 for a range of 0 to 65535.
    SetVolume(emulated_muted_ ? volume_before_mute_ : (max - min) / 2);
    if (last_result_ == MMSYSERR_NOERROR) emulated_muted_ = false;
  }
}

// MixerEngine

MixerEngine::MixerEngine(UINT device, EngineListener* listener) {
  // Set first, so that the report below can reach the listener.
  SetListener(listener);
  const MixerApi& api = CurrentMixerApi();
  HMIXER mixer = nullptr;
  last_result_ = api.Open(&mixer, device, 0, 0, 0);
  if (last_result_ == MMSYSERR_NOERROR) {
    // Has to be stored before any line is made, because the MixerLine constructor reads its
    // owner's handle().
    mixer_ = mixer;
    MIXERCAPSA caps{};
    // The call accepts an open mixer handle in place of a device number. If it fails, the engine
    // has no name from the device and sends no report, but the lines are still read.
    if (api.GetDevCaps(reinterpret_cast<UINT_PTR>(mixer_), &caps, sizeof caps) == MMSYSERR_NOERROR) {
      SetName(caps.szPname);
      Info("Audio Mixer initialization: " + GetName());
    }
    auto master = std::make_unique<MixerLine>(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, this);
    if (master->Valid()) {
      // The speakers serve as capture line until a line input turns up below. Moving the
      // unique_ptr leaves the object where it is, so the bare pointers stay good.
      master_ = capture_ = master.get();
      lines_.push_back(std::move(master));
    }
    // Types without a line take no index: with only speakers, line input and wave-out present, the
    // indexes are 0, 1 and 2.
    for (DWORD type = MIXERLINE_COMPONENTTYPE_SRC_FIRST; type <= MIXERLINE_COMPONENTTYPE_SRC_ANALOG; ++type) {
      auto line = std::make_unique<MixerLine>(type, this);
      if (!line->Valid()) continue;
      if (type == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) wave_ = line.get();
      if (type == MIXERLINE_COMPONENTTYPE_SRC_LINE) line_in_ = capture_ = line.get();
      lines_.push_back(std::move(line));
    }
  }
  initial_master_volume_ = GetMasterVolume();
}

MixerEngine::~MixerEngine() {
  // Must come first: master_ points into lines_, and the write needs the open mixer.
  if (master_) master_->SetVolume(initial_master_volume_);
  lines_.clear();
  if (mixer_) CurrentMixerApi().Close(mixer_);
}

template <class Op>
auto MixerEngine::OnLine(MixerLine* line, Op op) -> decltype(op(line)) {
  using R = decltype(op(line));
  // A missing line yields a zero value or plain return. The two branches exist because a void
  // result cannot be held in a variable while the line's result is copied.
  if (!line) {
    last_result_ = kNoLine;
    if constexpr (std::is_void_v<R>) return; else return R{};
  }
  if constexpr (std::is_void_v<R>) {
    op(line);
    last_result_ = line->last_result();
  } else {
    R r = op(line);
    last_result_ = line->last_result();
    return r;
  }
}

LONG MixerEngine::GetMasterVolume() {
  return OnLine(master_, [](MixerLine* l) { return l->GetVolume(); });
}

void MixerEngine::SetMasterVolume(LONG value) {
  OnLine(master_, [value](MixerLine* l) { l->SetVolume(value); });
}

void MixerEngine::GetMasterVolumeRange(LONG* min, LONG* max, LONG* steps) {
  OnLine(master_, [=](MixerLine* l) { l->GetVolumeRange(min, max, steps); });
}

LONG MixerEngine::GetGeneralMute() {
  return OnLine(master_, [](MixerLine* l) { return l->GetMute(); });
}

void MixerEngine::SetGeneralMute(LONG mute) {
  OnLine(master_, [mute](MixerLine* l) { l->SetMute(mute); });
}

LONG MixerEngine::GetWaveMute() {
  return OnLine(wave_, [](MixerLine* l) { return l->GetMute(); });
}

void MixerEngine::SetWaveMute(LONG mute) {
  OnLine(wave_, [mute](MixerLine* l) { l->SetMute(mute); });
}

void MixerEngine::SetCaptureLineMute(LONG mute) {
  // With no line input and no other choice made, capture_ is the speakers line, so this mutes the
  // whole output.
  OnLine(capture_, [mute](MixerLine* l) { l->SetMute(mute); });
}

LONG MixerEngine::GetCaptureLineIndex() const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].get() == capture_) return static_cast<LONG>(i);
  }
  return -1;
}

HRESULT MixerEngine::SetCaptureLineIndex(LONG index) {
  if (index < 0 || index >= LinesCount()) {
    // The earlier capture line stays selected after a bad index.
    Error(E_INVALIDARG, "Dst. Capture Line Index out of range");
    return E_INVALIDARG;
  }
  capture_ = lines_[index].get();
  return S_OK;
}

MixerLine* MixerEngine::GetLine(LONG index) const {
  if (index < 0 || index >= LinesCount()) return nullptr;
  return lines_[index].get();
}

// The device name is part of the section, so mixers with different names keep separate settings.
std::string MixerEngine::Section() { return "AudioMixer@" + GetName(); }

HRESULT MixerEngine::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  int index = config->GetInt(Section(), "DstCaptureLineIndex", -1);
  // A saved index beyond the current list is reported as an error, but loading goes on to the
  // volume and still returns S_OK.
  if (index >= 0) SetCaptureLineIndex(index);
  int volume = config->GetInt(Section(), "MasterVolume", -1);
  if (volume != -1) SetMasterVolume(volume);
  return S_OK;
}

HRESULT MixerEngine::SaveSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  // Without a capture line this stores -1, which LoadSettings reads as no choice.
  config->PutInt(Section(), "DstCaptureLineIndex", GetCaptureLineIndex(), true);
  config->PutInt(Section(), "MasterVolume", GetMasterVolume(), true);
  return S_OK;
}

std::unique_ptr<MixerEngine> FindMixerByName(const std::string& name, EngineListener* listener) {
  const MixerApi& api = CurrentMixerApi();
  UINT count = api.GetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    MIXERCAPSA caps{};
    // A device that cannot be queried is passed over and the search continues.
    if (api.GetDevCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    // winmm cuts product names to 31 characters, so a longer name finds no mixer.
    if (name != caps.szPname) continue;
    auto engine = std::make_unique<MixerEngine>(i, listener);
    // Only the first device of that name is tried; if it does not open, the search ends.
    if (!engine->Opened()) return nullptr;
    return engine;
  }
  return nullptr;
}

}  // namespace kiv::engine
