// Audpress.ax: the module entry, its factory table and the filter's
// registration data.
#include "audio_filter.h"
#include "audio_names.h"
#include "audio_page.h"
#include "dshow/factory.h"
#include "encoder_registration.h"
#include "encoder_config.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kInputTypes[] = {
    {&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM},
};
const REGPINTYPES kOutputTypes[] = {
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1Audio},
    {&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1Audio},
};
const EncoderRegistration kRegistration(L"Input Audio", kInputTypes, kOutputTypes, &CLSID_AudioCompressorCategory);

const CFactoryTemplate kTemplates[] = {
    {g_audio_filter_name, &CLSID_BcMpegAudioEncoder, AudioEncoderFilter::CreateInstance, nullptr, &kRegistration.setup},
    {g_audio_page_name, &CLSID_BcAudioPage, AudioPage::CreateInstance, nullptr, nullptr},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

// The names are formatted again at every entry, thread notifications
// included, before anything else.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  FormatAudioNames();
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ModuleGetClassObject(kTemplates, kTemplateCount, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }

STDAPI DllRegisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, true); }

STDAPI DllUnregisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, false); }
