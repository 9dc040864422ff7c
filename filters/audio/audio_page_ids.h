// Resource ids of the audio property page, shared by its code and audio_page.rc.
#ifndef KIV_FILTERS_AUDIO_PAGE_IDS_H
#define KIV_FILTERS_AUDIO_PAGE_IDS_H

#define IDD_AUDIO_PAGE 102
#define IDS_AUDIO_TITLE 1
// IDS_VERSION_FORMAT 4 (module_version.h)
#define IDS_AUDIO_INPUT_INFO 6

#define IDC_VERSION 1000
#define IDC_INPUT_INFO 1031
#define IDC_COMPANY 1064
#define IDC_MODE_FIRST 1008  // 1008-1011: stereo, joint stereo, dual channel, mono
#define IDC_LAYER1 1012
#define IDC_LAYER2 1013
#define IDC_BITRATE 1014
#define IDC_PCM 1015
#define IDC_CRC 1021
#define IDC_HZ32000 1022
#define IDC_HZ44100 1024
#define IDC_HZ48000 1025

#endif
