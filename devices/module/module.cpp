// Kivcard.ax: the test TV card's filters and remote control.
#include <windows.h>

#include "audio_filter.h"
#include "capture_filter.h"
#include "card_guids.h"
#include "dshow/factory.h"
#include "registration.h"
#include "remote_objects.h"

namespace {

using namespace card;

// The devices register themselves (registration.cpp); the table carries
// the server entries only.
const CFactoryTemplate kTemplates[] = {
    {L"Kiv TV Card Video Capture", &CLSID_KivCardVideoCapture, CaptureFilter::Create, nullptr, nullptr},
    {L"Kiv TV Card Audio Capture", &CLSID_KivCardAudioCapture, AudioCaptureFilter::Create, nullptr, nullptr},
    {L"Kiv TV Card Remote Control", &CLSID_VampDeviceEnum, VampDeviceEnum::Create, nullptr, nullptr},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

HMODULE g_module = nullptr;

// Runs fn inside a COM apartment of its own when the caller has none.
template <class Fn>
HRESULT WithCom(Fn fn) {
  HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr = fn();
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ModuleGetClassObject(kTemplates, kTemplateCount, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }

STDAPI DllRegisterServer() {
  return WithCom([] {
    HRESULT hr = RegisterServers(g_module, kTemplates, kTemplateCount, true);
    if (SUCCEEDED(hr)) hr = RegisterVideoDevice(kFirstCard, true);
    if (SUCCEEDED(hr)) hr = RegisterAudioDevice(true);
    if (SUCCEEDED(hr)) hr = RegisterRemoteProgId(true);
    return hr;
  });
}

STDAPI DllUnregisterServer() {
  return WithCom([] {
    HRESULT hr = RegisterVideoDevice(kSecondCard, false);
    HRESULT next = RegisterVideoDevice(kFirstCard, false);
    if (SUCCEEDED(hr)) hr = next;
    next = RegisterAudioDevice(false);
    if (SUCCEEDED(hr)) hr = next;
    next = RegisterRemoteProgId(false);
    if (SUCCEEDED(hr)) hr = next;
    next = RegisterServers(g_module, kTemplates, kTemplateCount, false);
    return SUCCEEDED(hr) ? next : hr;
  });
}

// "second": the second card model (its own device path) as another video
// capture device; regsvr32 /i:second Kivcard.ax, or /u /i:second to remove it.
STDAPI DllInstall(BOOL install, LPCWSTR command) {
  if (!command || lstrcmpiW(command, L"second") != 0) return E_INVALIDARG;
  return WithCom([install] { return RegisterVideoDevice(kSecondCard, install != FALSE); });
}
