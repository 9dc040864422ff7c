// Audfetch.ax: the asynchronous file reader's module. Works both registered
// and loaded from its file (DllGetClassObject) without registration.
#include "async_reader.h"
#include "dshow/module_entry.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Stream, &MEDIASUBTYPE_NULL}};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kOutputTypes},
};

const FilterRegistration kRegistration(kPins, MERIT_UNLIKELY, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {L"BC asinc reader", &CLSID_BcAsyncReader, AsyncReaderFilter::CreateInstance, nullptr, &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
