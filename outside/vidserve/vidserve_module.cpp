// Vidserve.ax: the video service's module. Works both registered
// and loaded from its file (DllGetClassObject) without registration.
#include "video_service.h"
#include "dshow/module_entry.h"

namespace {

HMODULE g_module = nullptr;

// In a filter's registration the null GUIDs act as wildcards, so this entry does not narrow the
// formats that either pin takes.
const REGPINTYPES kAnyType[] = {{&MEDIATYPE_NULL, &MEDIASUBTYPE_NULL}};
// The four flags mean rendered, output, zero and many. Only the second differs between the rows,
// and it makes the second pin the output.
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAnyType},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAnyType},
};

// This merit keeps intelligent connect from choosing the registered filter by itself.
const FilterRegistration kRegistration(kPins, MERIT_DO_NOT_USE, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {L"BC Video Service", &CLSID_BcVideoService, VideoServiceFilter::CreateInstance, nullptr, &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
