// The settings record: defaults per disc kind, validation, and acceptance
// into a context (message 2).
#ifndef KIV_AUTHORING_SETTINGS_H
#define KIV_AUTHORING_SETTINGS_H

#include "context.h"

namespace dw {

// Zeroes the record and sets the defaults of kind 0-2. 1 for a null record or
// another kind (the record is left untouched), else 0.
int GetDefaultSettings(dvd_engine_settings* out, uint32_t kind);

// DVD_SETTINGS_OK, or the code of the first failing check; its message goes
// to err (when not null).
int ValidateSettings(const dvd_engine_settings* s, res_printf_t err);

// Message 2 on a live context: validates (messages through the context's
// callback's "err_printf"), then copies the record, the work folder (a fresh
// folder of the library's own when none is usable), the default palettes,
// the default video record and the disc-image identifiers. A change of disc
// kind clears the project first, through clear_project (the dispatcher's,
// which knows every disc kind's project). 0, or 1 with the context unchanged.
int AcceptSettings(dvd_engine_context* ctx, const dvd_engine_settings* s, void (*clear_project)(dvd_engine_context*));

// Removes the work folder the library made for itself, when it is empty.
void ReleaseWorkFolder(dvd_engine_context* ctx);

}  // namespace dw

#endif
