// The AVI multiplexer's class and name, for the graphs that make it.
#ifndef KIV_AVIMUX_IDS_H
#define KIV_AVIMUX_IDS_H

#include <windows.h>

// {8E3B5F21-4C7A-4D09-A1E6-5B2C9D73F048}
inline constexpr CLSID CLSID_KivAviMux = {0x8E3B5F21, 0x4C7A, 0x4D09, {0xA1, 0xE6, 0x5B, 0x2C, 0x9D, 0x73, 0xF0, 0x48}};
#define KIV_AVI_MUX_NAME L"KIV AVI Mux"

#endif
