// The names of the audio module, formatted with the maker's name.
#ifndef KIV_FILTERS_AUDIO_NAMES_H
#define KIV_FILTERS_AUDIO_NAMES_H

extern wchar_t g_audio_filter_name[128];  // "%s MPEG Audio Encoder"
extern wchar_t g_audio_page_name[128];    // "%s MPEG Audio Encoder Property Page"
extern char g_audio_registry_key[128];    // "Software\%s\DirectShow\MPEGAudioEncoder"

// Formats all three; called at every entry of the module's entry function.
void FormatAudioNames();

#endif
