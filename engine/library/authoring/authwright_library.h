// The process-wide side of the authoring control: Authwright.dll, loaded on
// first use from the program folder (the folder of this module) and bound by
// ordinal 1; the current Authoring object, which receives the library's
// messages and progress as events; the kept progress result, through which a
// client's OnProgress answer cancels a build; and the service lookup handed to
// the library. One lock, created with the library, serialises the services.
#pragma once
#include <windows.h>

#include "authwright_api.h"
#include "bufstream.h"
#include "engine_listener.h"

namespace kiv::authoring {

// The dispatcher, loading the library on the first call; null when the
// library or its ordinal 1 cannot be had (the next call tries again).
AwDispatch_fn AuthwrightDispatcher();

// The lookup of the services ("malloc", "free", "err_printf", "wrn_printf",
// "inf_printf", "prg_printf", "yield", "overall_prg"); null for other names.
void* AuthoringServiceLookup(const char* name);

// The current object: `owner` identifies it, `listener` gets its events.
// SetCurrent replaces any other; ClearCurrent only clears when owner is the
// current one. IsOtherCurrent: a current object exists and is not owner.
void SetCurrent(const void* owner, kiv::EngineListener* listener);
void ClearCurrent(const void* owner);
bool IsOtherCurrent(const void* owner);

// The last OnProgress result the library's progress produced (0 at start).
void ClearKeptProgress();
LONG KeptProgress();

}  // namespace kiv::authoring
