/*
 * Keeps one process-wide pointer to the table of mixer calls, which starts at winmm's functions
 * and returns to them on null.
 */
#include "mixer_api.h"

namespace kiv::engine {

namespace {

// Entries go by position and must follow the member order of MixerApi.
const MixerApi kWinmm = {
    mixerGetNumDevs,     mixerGetDevCapsA,      mixerOpen,
    mixerClose,          mixerGetLineInfoA,     mixerGetLineControlsA,
    mixerGetControlDetailsA, mixerSetControlDetails,
};

const MixerApi* g_api = &kWinmm;

}  // namespace

const MixerApi& CurrentMixerApi() { return *g_api; }

void SetMixerApi(const MixerApi* api) { g_api = api ? api : &kWinmm; }

}  // namespace kiv::engine
