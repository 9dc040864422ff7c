// The encoder property pages that the system encoder names (GetPages) are
// the video and audio encoders' own, which live in Vidpress.ax and
// Audpress.ax beside this module. Muxpress serves their class objects by
// forwarding to those modules, so that a host that makes the pages from the
// encoder's own file (without the registry) gets them.
#ifndef KIV_OUTSIDE_MUXPRESS_MUXPRESS_PAGES_H
#define KIV_OUTSIDE_MUXPRESS_MUXPRESS_PAGES_H

#include <windows.h>

// The class object of a page CLSID, from the module beside `self` that holds
// it (loaded on first use and kept for the process).
// CLASS_E_CLASSNOTAVAILABLE for any other CLSID; the module's load or export
// failure as an HRESULT.
HRESULT PageClassObject(HMODULE self, REFCLSID clsid, REFIID riid, void** ppv);

#endif
