// Spotsieve.ax: the advertisement detector's module. Works both registered
// and loaded from its file (DllGetClassObject) without registration.
#include "ad_detector_filter.h"
#include "dshow/module_entry.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kVideo[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const REGPINTYPES kAudio[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
// The flags are rendered, output, zero instances allowed and many allowed, so only the second
// differs between inputs and outputs. The order, inputs before outputs and video before sound, is
// the pin order the filter's test connects by.
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Video In"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideo},
    {const_cast<LPWSTR>(L"Audio In"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudio},
    {const_cast<LPWSTR>(L"Video Out"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideo},
    {const_cast<LPWSTR>(L"Audio Out"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudio},
};

// This merit keeps the graph builder from inserting the filter by itself when it connects pins; an
// application has to add it.
const FilterRegistration kRegistration(kPins, MERIT_DO_NOT_USE, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {L"BC Advertisement Detector", &CLSID_BcAdDetector, AdDetectorFilter::CreateInstance, nullptr, &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
