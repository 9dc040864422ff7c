// Decodra.ax: the module of the MPEG video and audio decoder filters. Works
// both registered and loaded from its file (DllGetClassObject) without
// registration.
#include "audio_decoder.h"
#include "dshow/factory.h"
#include "video_decoder.h"

namespace {

HMODULE g_module = nullptr;

// Registration names one type per pin. What a pin really accepts is decided at connection by the
// filters' type hooks.
const REGPINTYPES kVideoIn[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG1Payload}};
const REGPINTYPES kVideoOut[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const REGPINTYPES kAudioIn[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1AudioPayload}};
const REGPINTYPES kAudioOut[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
// The four flags mean rendered, output, may have zero instances and may have many; the two pins
// differ just in the output flag.
const REGFILTERPINS kVideoPins[] = {
    {const_cast<LPWSTR>(L"In"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideoIn},
    {const_cast<LPWSTR>(L"Out"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideoOut},
};
const REGFILTERPINS kAudioPins[] = {
    {const_cast<LPWSTR>(L"In"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudioIn},
    {const_cast<LPWSTR>(L"Out"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudioOut},
};

// Version 1 selects the REGFILTER2 layout with cPins and rgPins. The count 2 must match the length
// of both pin arrays, and the pointer is stored as is, so the arrays need static lifetime.
REGFILTER2 MakeRegistration(const REGFILTERPINS* pins) {
  REGFILTER2 r = {};
  r.dwVersion = 1;
  r.dwMerit = MERIT_UNLIKELY;
  r.cPins = 2;
  r.rgPins = pins;
  return r;
}
const REGFILTER2 kVideoReg = MakeRegistration(kVideoPins);
const REGFILTER2 kAudioReg = MakeRegistration(kAudioPins);
const FilterSetup kVideoSetup = {&CLSID_LegacyAmFilterCategory, &kVideoReg};
const FilterSetup kAudioSetup = {&CLSID_LegacyAmFilterCategory, &kAudioReg};

const CFactoryTemplate kTemplates[] = {
    {L"BC MPEG Video Decoder", &CLSID_BcMpegVideoDecoder, VideoDecoderFilter::CreateInstance, nullptr, &kVideoSetup},
    {L"BC MPEG Audio Decoder", &CLSID_BcMpegAudioDecoder, AudioDecoderFilter::CreateInstance, nullptr, &kAudioSetup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // Thread attach and detach calls are of no use here, since DllMain acts on process attach
    // alone.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ModuleGetClassObject(kTemplates, kTemplateCount, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Class entries come first, and a failure there skips the filter category step. CoInitialize may
// fail because the thread already runs COM in another mode; the work then goes on, but
// CoUninitialize must not be called. S_FALSE counts as success and does need the balancing call.
static HRESULT Register(bool on) {
  HRESULT hr = RegisterServers(g_module, kTemplates, kTemplateCount, on);
  if (FAILED(hr)) return hr;
  HRESULT init = CoInitialize(nullptr);
  hr = RegisterFilters(kTemplates, kTemplateCount, on);
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}

STDAPI DllRegisterServer() { return Register(true); }
STDAPI DllUnregisterServer() { return Register(false); }
