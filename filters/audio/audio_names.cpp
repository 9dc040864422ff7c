/*
 * Builds the module's names and registry path in global buffers, which stay empty until
 * FormatAudioNames runs.
 */
#include "audio_names.h"

#include <stdio.h>
#include <wchar.h>

namespace {
// Both spellings must stay equal: the registry key uses this one, the names the wide one.
const char kMaker[] = "Brindlecast";
const wchar_t kMakerW[] = L"Brindlecast";
}  // namespace

wchar_t g_audio_filter_name[128];
wchar_t g_audio_page_name[128];
char g_audio_registry_key[128];

void FormatAudioNames() {
  swprintf(g_audio_filter_name, 128, L"%ls MPEG Audio Encoder", kMakerW);
  swprintf(g_audio_page_name, 128, L"%ls MPEG Audio Encoder Property Page", kMakerW);
  snprintf(g_audio_registry_key, sizeof g_audio_registry_key, "Software\\%s\\DirectShow\\MPEGAudioEncoder", kMaker);
}
