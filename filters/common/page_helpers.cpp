/*
 * Finds the module that this code is linked into, reads that module's file version and shows it in
 * a window, and walks a filter's pins to see whether one of a direction is connected. Failures on
 * the way are not reported: the version text becomes empty and the connection test answers false.
 */
#include "page_helpers.h"

#include <stdio.h>

#include <vector>

namespace {

// Only its address matters; the value is never read.
int g_marker;  // an address inside this module

// Looking up by address gives the DLL that holds this code, where a null module name would give
// the program's executable. The reference count is unchanged, so callers must not free the handle.
HMODULE ThisModule() {
  HMODULE m = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&g_marker), &m);
  return m;
}

bool FileVersion(HMODULE module, DWORD* ms, DWORD* ls) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(module, path, sizeof path);
  // A result that fills the buffer means the path was cut off.
  if (n == 0 || n >= sizeof path) return false;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return false;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoA(path, 0, size, data.data())) return false;
  // Will point into data, so the two halves are copied out before the vector goes.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &len) || !info || len < sizeof *info)
    return false;
  *ms = info->dwFileVersionMS;
  *ls = info->dwFileVersionLS;
  return true;
}

}  // namespace

void ShowModuleVersion(HWND window, UINT string_id) {
  HMODULE module = ThisModule();
  char format[128] = "";
  char text[160] = "";
  DWORD ms = 0, ls = 0;
  if (LoadStringA(module, string_id, format, sizeof format) > 0 && FileVersion(module, &ms, &ls))
    snprintf(text, sizeof text, format, HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls));
  SetWindowTextA(window, text);
}

bool IsPinConnected(IBaseFilter* filter, PIN_DIRECTION direction) {
  if (!filter) return false;
  IEnumPins* pins = nullptr;
  if (FAILED(filter->EnumPins(&pins)) || !pins) return false;
  bool connected = false;
  IPin* pin = nullptr;
  while (!connected && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION d;
    if (SUCCEEDED(pin->QueryDirection(&d)) && d == direction) {
      IPin* peer = nullptr;
      if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
        connected = true;
        peer->Release();
      }
    }
    pin->Release();
  }
  pins->Release();
  return connected;
}

HMODULE PagesModule() { return ThisModule(); }
