// The names of the video module, formatted with the maker's name: the filter
// and page names (factory templates, registration) and the filter's
// registry key below HKEY_CURRENT_USER.
#ifndef KIV_FILTERS_VIDEO_NAMES_H
#define KIV_FILTERS_VIDEO_NAMES_H

extern wchar_t g_video_filter_name[128];        // "%s MPEG Video Encoder"
extern wchar_t g_video_general_page_name[128];  // "%s MPEG Video Encoder Base Property Page"
extern wchar_t g_video_advanced_page_name[128]; // "%s MPEG Video Encoder Advanced Property Page"
extern char g_video_registry_key[128];          // "Software\%s\DirectShow\MPEGVideoEncoder"

// Formats all four; called at every entry of the module's entry function.
void FormatVideoNames();

#endif
