// The client's services as the library and the disc authoring library use
// them. The client's lookup is kept once for the process (its functions take
// no context). The disc authoring library gets a lookup of its own: the
// client's printers, heap and cancellation, but its per-file progress is
// dropped and its overall progress goes through Progress below, scaled into
// the part of the whole job that the running stage covers. Each progress
// report and each cancellation question first lets the calling thread's
// window messages run, so a window's Cancel button acts during a build.
#pragma once
#include "bufstream.h"

namespace kiv::authwright {

void SetHost(ResourceCallback host);

void Error(const char* format, ...);
void Info(const char* format, ...);

// The lookup handed to Discwright.
void* __cdecl DiscwrightLookup(const char* name);

// Opens a progress (0 to the client), covering [0, 100) of the job.
void ProgressBegin();
// The stage that follows covers percents [from, to) of the job.
void ProgressStage(int from, int to);
// A percent 0-100 of the running stage; reported when the job percent grows.
void ProgressStep(int percent);
// Closes it (100 to the client).
void ProgressEnd();

// Runs pending window messages, then asks the client: true to cancel.
bool Cancelled();

}  // namespace kiv::authwright
