// Avimux.ax: the AVI multiplexer's module. Registered among the DirectShow
// filters at MERIT_DO_NOT_USE: graphs make it by its class, intelligent
// connect never picks it.
#include "avi_mux_filter.h"
#include "dshow/module_entry.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kInTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}, {&MEDIATYPE_Audio, &MEDIASUBTYPE_NULL}};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input 01"), FALSE, FALSE, FALSE, TRUE, &CLSID_NULL, nullptr, 2, kInTypes},
};

const FilterRegistration kRegistration(kPins, MERIT_DO_NOT_USE, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {KIV_AVI_MUX_NAME, &CLSID_KivAviMux, AviMuxFilter::CreateInstance, nullptr, &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
