// Vidpress.ax: the module entry, its factory table and the filter's
// registration data.
#include "dshow/factory.h"
#include "encoder_config.h"
#include "advanced_page.h"
#include "general_page.h"
#include "video_filter.h"
#include "video_names.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kInputTypes[] = {
    {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2},  {&MEDIATYPE_Video, &MEDIASUBTYPE_YV12},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY},  {&MEDIATYPE_Video, &MEDIASUBTYPE_NULL},
};
const REGPINTYPES kOutputTypes[] = {
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1Video},
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG2_VIDEO},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG1Video},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG2_VIDEO},
};
const REGFILTERPINS kPins[] = {
    // name, rendered, output, zero, many, connects-to filter, connects-to pin, types
    {const_cast<LPWSTR>(L"Input Video"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, L"Output",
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
const FilterSetup kSetup = {&CLSID_VideoCompressorCategory, &kRegistration};

const CFactoryTemplate kTemplates[] = {
    {g_video_filter_name, &CLSID_BcMpegVideoEncoder, VideoEncoderFilter::CreateInstance, nullptr, &kSetup},
    {g_video_general_page_name, &CLSID_BcVideoGeneralPage, GeneralPage::CreateInstance, nullptr, nullptr},
    {g_video_advanced_page_name, &CLSID_BcVideoAdvancedPage, AdvancedPage::CreateInstance, nullptr, nullptr},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

// The names are formatted again at every entry, thread notifications
// included, before anything else.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  FormatVideoNames();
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
