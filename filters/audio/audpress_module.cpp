// Audpress.ax: the module entry, its factory table and the filter's
// registration data.
#include "audio_filter.h"
#include "audio_names.h"
#include "audio_page.h"
#include "dshow/factory.h"
#include "encoder_config.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kInputTypes[] = {
    {&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM},
};
const REGPINTYPES kOutputTypes[] = {
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1Audio},
    {&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1Audio},
};
const REGFILTERPINS kPins[] = {
    // name, rendered, output, zero, many, connects-to filter, connects-to pin, types
    {const_cast<LPWSTR>(L"Input Audio"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, L"Output",
     sizeof kInputTypes / sizeof kInputTypes[0], kInputTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, L"Input",
     sizeof kOutputTypes / sizeof kOutputTypes[0], kOutputTypes},
};

REGFILTER2 MakeRegistration() {
  REGFILTER2 r = {};
  r.dwVersion = 1;
  r.dwMerit = MERIT_DO_NOT_USE;
  r.cPins = 2;
  r.rgPins = kPins;
  return r;
}
const REGFILTER2 kRegistration = MakeRegistration();
const FilterSetup kSetup = {&CLSID_AudioCompressorCategory, &kRegistration};

const CFactoryTemplate kTemplates[] = {
    {g_audio_filter_name, &CLSID_BcMpegAudioEncoder, AudioEncoderFilter::CreateInstance, nullptr, &kSetup},
    {g_audio_page_name, &CLSID_BcAudioPage, AudioPage::CreateInstance, nullptr, nullptr},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

// The names are formatted again at every entry, thread notifications
// included, before anything else.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  FormatAudioNames();
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    ModuleInit(kTemplates, kTemplateCount, TRUE);
  } else if (reason == DLL_PROCESS_DETACH) {
    ModuleInit(kTemplates, kTemplateCount, FALSE);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ModuleGetClassObject(kTemplates, kTemplateCount, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }

STDAPI DllRegisterServer() {
  HRESULT hr = RegisterServers(g_module, kTemplates, kTemplateCount, true);
  if (FAILED(hr)) return hr;
  HRESULT init = CoInitialize(nullptr);
  hr = RegisterFilters(kTemplates, kTemplateCount, true);
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}

STDAPI DllUnregisterServer() {
  HRESULT hr = RegisterServers(g_module, kTemplates, kTemplateCount, false);
  if (FAILED(hr)) return hr;
  HRESULT init = CoInitialize(nullptr);
  hr = RegisterFilters(kTemplates, kTemplateCount, false);
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}
