// Decodra.ax: the module of the MPEG video and audio decoder filters. Works
// both registered and loaded from its file (DllGetClassObject) without
// registration.
#include "audio_decoder.h"
#include "dshow/module_entry.h"
#include "video_decoder.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kVideoIn[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG1Payload}};
const REGPINTYPES kVideoOut[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const REGPINTYPES kAudioIn[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1AudioPayload}};
const REGPINTYPES kAudioOut[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
const REGFILTERPINS kVideoPins[] = {
    {const_cast<LPWSTR>(L"In"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideoIn},
    {const_cast<LPWSTR>(L"Out"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideoOut},
};
const REGFILTERPINS kAudioPins[] = {
    {const_cast<LPWSTR>(L"In"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudioIn},
    {const_cast<LPWSTR>(L"Out"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudioOut},
};

const FilterRegistration kVideoReg(kVideoPins, MERIT_UNLIKELY, &CLSID_LegacyAmFilterCategory);
const FilterRegistration kAudioReg(kAudioPins, MERIT_UNLIKELY, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {L"BC MPEG Video Decoder", &CLSID_BcMpegVideoDecoder, VideoDecoderFilter::CreateInstance, nullptr, &kVideoReg.setup},
    {L"BC MPEG Audio Decoder", &CLSID_BcMpegAudioDecoder, AudioDecoderFilter::CreateInstance, nullptr, &kAudioReg.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

KIV_DSHOW_MODULE_EXPORTS(kTemplates, kTemplateCount, g_module)
