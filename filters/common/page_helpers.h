// Helpers that the filters' property pages share.
#ifndef KIV_FILTERS_PAGE_HELPERS_H
#define KIV_FILTERS_PAGE_HELPERS_H

#include "dshow/sdk.h"

// Sets the window's text to the format of string string_id of this module's
// string table ("Version %d.%02d.%02d.%02d") filled with the four parts of the
// module's file version (high and low word of the most significant half,
// then of the least significant half); an empty text when the format or the
// version cannot be read.
void ShowModuleVersion(HWND window, UINT string_id);

// The module these helpers are linked into (the filter module whose
// resources the pages load).
HMODULE PagesModule();

// True when a pin of the direction is connected (ConnectedTo succeeds);
// false for a null filter.
bool IsPinConnected(IBaseFilter* filter, PIN_DIRECTION direction);

#endif
