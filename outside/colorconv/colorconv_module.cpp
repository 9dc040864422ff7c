// Colorconv.ax: the colour converter's module, registered among the
// DirectShow filters so that intelligent connect finds it.
#include "converter_filter.h"
#include "dshow/module_entry.h"

namespace {

// ModuleMain is given its address in DllMain, and the module's exports use it.
HMODULE g_module = nullptr;

const REGPINTYPES kInTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}, {&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
const REGPINTYPES kOutTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
// The first pin is the input; TRUE in the second flag marks the other as an output. The 2 before
// each type array is its length and must change with it.
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 2, kInTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 2, kOutTypes},
};

// This merit is low but above MERIT_DO_NOT_USE, so intelligent connect still considers the filter,
// after those of higher merit.
const FilterRegistration kRegistration(kPins, MERIT_UNLIKELY, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {L"KIV Colour Converter", &CLSID_KivColourConverter, ColourConverterFilter::CreateInstance, nullptr,
     &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
