// The eight winmm mixer calls the mixer engine makes, as one table. The
// default table calls winmm itself; tests put a table of their own in place
// to give layouts the system's mixers do not have (a line input, other mute
// controls, no mute control at all).
#pragma once
#include <windows.h>
#include <mmsystem.h>

namespace kiv::engine {

struct MixerApi {
  UINT(WINAPI* GetNumDevs)();
  MMRESULT(WINAPI* GetDevCaps)(UINT_PTR device, MIXERCAPSA* caps, UINT size);
  MMRESULT(WINAPI* Open)(HMIXER* mixer, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
  MMRESULT(WINAPI* Close)(HMIXER mixer);
  MMRESULT(WINAPI* GetLineInfo)(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags);
  MMRESULT(WINAPI* GetLineControls)(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags);
  MMRESULT(WINAPI* GetControlDetails)(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
  MMRESULT(WINAPI* SetControlDetails)(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
};

// The table in use (winmm's unless a test set another).
const MixerApi& CurrentMixerApi();
// Puts a table in place; null restores winmm's. Not thread-safe: set it
// before any mixer is opened.
void SetMixerApi(const MixerApi* api);

}  // namespace kiv::engine
