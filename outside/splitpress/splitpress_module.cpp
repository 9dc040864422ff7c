// Splitpress.ax: the MPEG splitter's module. Works both registered and
// loaded from its file (DllGetClassObject) without registration.
#include "dshow/module_entry.h"
#include "splitter.h"

namespace {

// DllMain passes its address to ModuleMain and the exports macro takes the variable itself, so
// both work on this one handle.
HMODULE g_module = nullptr;

const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1System},
                                   {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG2_PROGRAM}};
const REGPINTYPES kVideoTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG1Payload}};
const REGPINTYPES kAudioTypes[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1AudioPayload}};
// The 2 and the 1s are the lengths of the type arrays beside them; a type added to an array is
// registered only if its count is raised too.
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 2, kInputTypes},
    {const_cast<LPWSTR>(L"Video"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideoTypes},
    {const_cast<LPWSTR>(L"Audio"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudioTypes},
};

// This merit ranks below normal but above do-not-use, so automatic graph building can still pick
// the filter, after those of higher merit.
const FilterRegistration kRegistration(kPins, MERIT_UNLIKELY, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {L"BC MPEG Splitter", &CLSID_BcMpegSplitter, Splitter::CreateInstance, nullptr, &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
