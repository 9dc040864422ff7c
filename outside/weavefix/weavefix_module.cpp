// Weavefix.ax: the deinterlacer's module. Works both registered
// and loaded from its file (DllGetClassObject) without registration.
#include "deinterlacer_filter.h"
#include "dshow/module_entry.h"

namespace {

HMODULE g_module = nullptr;

// These are the six subtypes that ParseVideo accepts, and the two lists must change together. The
// 6 in both rows of kPins is this table's length written by hand, so a new row here must be
// counted there too.
const REGPINTYPES kTypes[] = {
    {&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}, {&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_YV12}, {&MEDIATYPE_Video, &MEDIASUBTYPE_IYUV},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32},
};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 6, kTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 6, kTypes},
};

// MERIT_UNLIKELY is above MERIT_DO_NOT_USE, so intelligent connect may pick the registered filter,
// but only after those of normal or preferred merit.
const FilterRegistration kRegistration(kPins, MERIT_UNLIKELY, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {KIV_GRAPH_NAME_DEINTERLACER, &CLSID_BcDeinterlacer, DeinterlacerFilter::CreateInstance, nullptr, &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
