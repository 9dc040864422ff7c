/*
 * Answers the mixer API calls from device layouts held in memory. Constructing a FakeMixers
 * publishes it through the static current pointer and then installs the function table; the
 * table's functions find their data only through that pointer, so one object at a time may be
 * alive. Handles, line ids and control ids are computed from vector positions, which lets the
 * functions decode them without any lookup table. Writes change the stored controls, where a test
 * can read them back through Control.
 */
#include "fake_mixer.h"

#include <cstring>

#include "engine/media/mixer/mixer_api.h"

namespace kiv::engine::testing {

FakeMixers* FakeMixers::current = nullptr;

namespace {

// Handles are 0x1000 + device index; control ids (line << 8) + control + 1;
// line ids are the line's index.
constexpr UINT_PTR kHandleBase = 0x1000;

// With two devices, 0x1000 and 0x1001 resolve to entries 0 and 1, and 0x1002 gives null. The lower
// bound is tested first because the unsigned subtraction would wrap. Whether the handle is
// currently open is not checked.
FakeDevice* DeviceOf(HMIXEROBJ object) {
  UINT_PTR value = reinterpret_cast<UINT_PTR>(object);
  auto& devices = FakeMixers::current->devices_;
  if (value < kHandleBase || value - kHandleBase >= devices.size()) return nullptr;
  return &devices[value - kHandleBase];
}

// Gives a control's identity and limits but not its value, which is read through
// GetControlDetails.
void Describe(const FakeControl& c, DWORD id, MIXERCONTROLA* out) {
  std::memset(out, 0, sizeof *out);
  out->cbStruct = sizeof *out;
  out->dwControlID = id;
  out->dwControlType = c.type;
  out->Bounds.lMinimum = c.min;
  out->Bounds.lMaximum = c.max;
  out->Metrics.cSteps = c.steps;
}

FakeControl* ControlById(FakeDevice* d, DWORD id) {
  // Accepting a null device lets callers pass DeviceOf's result straight in.
  if (!d || id == 0) return nullptr;
  DWORD line = id >> 8, index = (id & 0xff) - 1;
  if (line >= d->lines.size() || index >= d->lines[line].controls.size()) return nullptr;
  return &d->lines[line].controls[index];
}

UINT WINAPI GetNumDevs() { return static_cast<UINT>(FakeMixers::current->devices_.size()); }

MMRESULT WINAPI GetDevCaps(UINT_PTR id, MIXERCAPSA* caps, UINT size) {
  auto& devices = FakeMixers::current->devices_;
  // Takes either a device index or a handle: 1 and 0x1001 both name the second device.
  UINT_PTR index = id >= kHandleBase ? id - kHandleBase : id;
  if (index >= devices.size()) return MMSYSERR_BADDEVICEID;
  if (size < sizeof *caps) return MMSYSERR_INVALPARAM;
  std::memset(caps, 0, sizeof *caps);
  // Copying one character less than the field holds keeps the zero from the memset as terminator
  // for a long name.
  strncpy(caps->szPname, devices[index].name.c_str(), MAXPNAMELEN - 1);
  caps->cDestinations = 1;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Open(HMIXER* mixer, UINT device, DWORD_PTR, DWORD_PTR, DWORD) {
  auto& devices = FakeMixers::current->devices_;
  if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
  // Returns before the handle is written or counted, so a failed open needs no Close.
  if (devices[device].open_result != MMSYSERR_NOERROR) return devices[device].open_result;
  *mixer = reinterpret_cast<HMIXER>(kHandleBase + device);
  ++FakeMixers::current->open_handles_;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Close(HMIXER mixer) {
  // No record is kept of which handles are open, so each Close on a valid handle lowers the count;
  // an unmatched one shows up as a count that is too low.
  if (!DeviceOf(reinterpret_cast<HMIXEROBJ>(mixer))) return MMSYSERR_INVALHANDLE;
  --FakeMixers::current->open_handles_;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI GetLineInfo(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags) {
  FakeDevice* d = DeviceOf(mixer);
  if (!d) return MMSYSERR_INVALHANDLE;
  if ((flags & MIXER_GETLINEINFOF_QUERYMASK) != MIXER_GETLINEINFOF_COMPONENTTYPE) return MMSYSERR_NOTSUPPORTED;
  for (size_t i = 0; i < d->lines.size(); ++i) {
    // The first line with the wanted component type wins, whatever its place in the layout.
    if (d->lines[i].component != line->dwComponentType) continue;
    line->dwLineID = static_cast<DWORD>(i);
    line->cChannels = 1;
    // The caller needs this number to size its array, since an ALL query must ask for exactly this
    // many controls.
    line->cControls = static_cast<DWORD>(d->lines[i].controls.size());
    // The last character of each name field is not written, so the caller must pass a zeroed
    // structure for long names to end properly.
    strncpy(line->szShortName, d->lines[i].name.c_str(), MIXER_SHORT_NAME_CHARS - 1);
    strncpy(line->szName, d->lines[i].name.c_str(), MIXER_LONG_NAME_CHARS - 1);
    return MMSYSERR_NOERROR;
  }
  return MIXERR_INVALLINE;
}

MMRESULT WINAPI GetLineControls(HMIXEROBJ mixer, MIXERLINECONTROLSA* lc, DWORD flags) {
  FakeDevice* d = DeviceOf(mixer);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (lc->dwLineID >= d->lines.size()) return MIXERR_INVALLINE;
  const auto& controls = d->lines[lc->dwLineID].controls;
  DWORD base = lc->dwLineID << 8;
  switch (flags & MIXER_GETLINECONTROLSF_QUERYMASK) {
    case MIXER_GETLINECONTROLSF_ALL:
      // The count must match exactly, because the loop below fills one entry of the caller's array
      // per control.
      if (lc->cControls != controls.size()) return MMSYSERR_INVALPARAM;
      for (size_t i = 0; i < controls.size(); ++i)
        Describe(controls[i], base + static_cast<DWORD>(i) + 1, &lc->pamxctrl[i]);
      return MMSYSERR_NOERROR;
    case MIXER_GETLINECONTROLSF_ONEBYTYPE:
      // Only the first control of the type is described, in a single entry.
      for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].type != lc->dwControlType) continue;
        Describe(controls[i], base + static_cast<DWORD>(i) + 1, lc->pamxctrl);
        return MMSYSERR_NOERROR;
      }
      return MIXERR_INVALCONTROL;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

MMRESULT WINAPI GetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD) {
  FakeControl* c = ControlById(DeviceOf(mixer), details->dwControlID);
  if (!c) return MIXERR_INVALCONTROL;
  // Values travel as one LONG for one channel, matching the single channel GetLineInfo reports.
  if (details->cbDetails != sizeof(LONG) || details->cChannels != 1) return MMSYSERR_INVALPARAM;
  *static_cast<LONG*>(details->paDetails) = c->value;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI SetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD) {
  FakeControl* c = ControlById(DeviceOf(mixer), details->dwControlID);
  if (!c) return MIXERR_INVALCONTROL;
  // The forced failure comes before the store, so the control keeps its old value; reads are not
  // affected.
  if (FakeMixers::current->write_result_ != MMSYSERR_NOERROR) return FakeMixers::current->write_result_;
  if (details->cbDetails != sizeof(LONG) || details->cChannels != 1) return MMSYSERR_INVALPARAM;
  c->value = *static_cast<LONG*>(details->paDetails);
  return MMSYSERR_NOERROR;
}

// Initialised by position, so the order must follow the members of MixerApi.
const MixerApi kFakeApi = {GetNumDevs, GetDevCaps, Open, Close, GetLineInfo, GetLineControls,
                           GetControlDetails, SetControlDetails};

}  // namespace

FakeMixers::FakeMixers(std::vector<FakeDevice> devices) : devices_(std::move(devices)) {
  // Set before the table is installed, since the table's functions dereference it without a test.
  current = this;
  SetMixerApi(&kFakeApi);
}

FakeMixers::~FakeMixers() {
  // The table is withdrawn before current is cleared. Engines must be destroyed earlier still,
  // because their destructor writes a volume and closes the handle through the table.
  SetMixerApi(nullptr);
  current = nullptr;
}

// The pointer refers into the layout's vectors and stays valid only while these are not resized.
FakeControl* FakeMixers::Control(UINT device, DWORD component, DWORD type) {
  if (device >= devices_.size()) return nullptr;
  for (FakeLine& line : devices_[device].lines) {
    if (line.component != component) continue;
    for (FakeControl& c : line.controls) {
      if (c.type == type) return &c;
    }
  }
  return nullptr;
}

// The three volumes differ so that a test can tell which line was touched. Line In has its mute
// first, so its mute is id 0x201 and its volume 0x202.
FakeDevice FullLayout(const std::string& name) {
  auto volume = [](LONG v) { return FakeControl{MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 65535, 64, v}; };
  FakeControl mute{MIXERCONTROL_CONTROLTYPE_MUTE};
  return FakeDevice{name,
                    {{MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, "Wave", {volume(30000), mute}},
                     {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Master", {volume(50000), mute}},
                     {MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", {mute, volume(20000)}}}};
}

}  // namespace kiv::engine::testing
