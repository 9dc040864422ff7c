// Mjpgcomp.ax: the MJPEG compressor filter's module, registered in the
// video compressor category.
#include "compressor_filter.h"
#include "dshow/module_entry.h"

namespace {

// DllMain hands the address of this handle to ModuleMain, and the exports macro takes the handle
// itself.
HMODULE g_module = nullptr;

// The usual FOURCC subtype layout: the code in the first field, the fixed media subtype tail after
// it.
const GUID kMjpgSubtype = {mmioFOURCC('M', 'J', 'P', 'G'), 0x0000, 0x0010,
                           {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const REGPINTYPES kInTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const REGPINTYPES kOutTypes[] = {{&MEDIATYPE_Video, &kMjpgSubtype}};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kInTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kOutTypes},
};

// MERIT_DO_NOT_USE keeps automatic graph building from picking the filter, so a host has to ask
// for it by class or through the compressor category.
const FilterRegistration kRegistration(kPins, MERIT_DO_NOT_USE, &CLSID_VideoCompressorCategory);

const CFactoryTemplate kTemplates[] = {
    {L"MJPG_Brindlecast Compressor", &CLSID_KivMjpegCompressor, MjpegCompressorFilter::CreateInstance, nullptr,
     &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
