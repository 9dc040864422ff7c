/*
 * Builds the video module's names and registry path in global buffers, which are empty until
 * FormatVideoNames runs; repeated calls write the same text.
 */
#include "video_names.h"

#include <stdio.h>
#include <wchar.h>

namespace {
// The registry path uses the narrow spelling, the names the wide one.
const char kMaker[] = "Brindlecast";
const wchar_t kMakerW[] = L"Brindlecast";
}  // namespace

wchar_t g_video_filter_name[128];
wchar_t g_video_general_page_name[128];
wchar_t g_video_advanced_page_name[128];
char g_video_registry_key[128];

void FormatVideoNames() {
  swprintf(g_video_filter_name, 128, L"%ls MPEG Video Encoder", kMakerW);
  swprintf(g_video_general_page_name, 128, L"%ls MPEG Video Encoder Base Property Page", kMakerW);
  swprintf(g_video_advanced_page_name, 128, L"%ls MPEG Video Encoder Advanced Property Page", kMakerW);
  snprintf(g_video_registry_key, sizeof g_video_registry_key, "Software\\%s\\DirectShow\\MPEGVideoEncoder", kMaker);
}
