// Vidpress.ax: the module entry, its factory table and the filter's
// registration data.
#include "dshow/factory.h"
#include "encoder_registration.h"
#include "encoder_config.h"
#include "advanced_page.h"
#include "general_page.h"
#include "video_filter.h"
#include "video_names.h"

namespace {

// ModuleMain receives the address of this handle, and both registration functions pass its value
// on.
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
// Has to be defined before kTemplates, whose first entry points to its setup member.
const EncoderRegistration kRegistration(L"Input Video", kInputTypes, kOutputTypes, &CLSID_VideoCompressorCategory);

// The entries hold the addresses of the name buffers, not their text, so the table can be constant
// although the names are formatted at run time. Only the filter has setup data; the pages pass
// null.
const CFactoryTemplate kTemplates[] = {
    {g_video_filter_name, &CLSID_BcMpegVideoEncoder, VideoEncoderFilter::CreateInstance, nullptr, &kRegistration.setup},
    {g_video_general_page_name, &CLSID_BcVideoGeneralPage, GeneralPage::CreateInstance, nullptr, nullptr},
    {g_video_advanced_page_name, &CLSID_BcVideoAdvancedPage, AdvancedPage::CreateInstance, nullptr, nullptr},
};
// Derived from the table, so a new entry reaches class lookup and registration without another
// edit.
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

// The names are formatted again at every entry, thread notifications
// included, before anything else.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Must precede ModuleMain, which is handed the table that points to these buffers.
  FormatVideoNames();
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ModuleGetClassObject(kTemplates, kTemplateCount, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Registering and unregistering walk the same table and differ only in the last argument, so both
// cover the same classes.
STDAPI DllRegisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, true); }

STDAPI DllUnregisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, false); }
