// Resource ids of the video property pages: dialogs, strings and controls.
// Shared by the pages' code and video_pages.rc.
#ifndef KIV_FILTERS_VIDEO_PAGE_IDS_H
#define KIV_FILTERS_VIDEO_PAGE_IDS_H

#define IDD_GENERAL_PAGE 101
#define IDD_ADVANCED_PAGE 102

#define IDS_GENERAL_TITLE 1
#define IDS_ADVANCED_TITLE 2
// IDS_VERSION_FORMAT 4 (module_version.h)
#define IDS_INPUT_INFO 6
#define IDS_AVERAGE 7
#define IDS_BITRATE 8
#define IDS_BITRATE_GROUP 9
#define IDS_PEL_ASPECT_FIRST 10    // 10-23: MPEG-1 pel aspect ratios, codes 1-14
#define IDS_ASPECT_FIRST 24        // 24-27: MPEG-2 aspect ratio information, codes 1-4
#define IDS_FIELD_FIRST 28         // 28-30: field encodings
#define IDS_DEINTERLACE_FIRST 31   // 31-33: deinterlacing choices

// Both pages.
#define IDC_VERSION 1000
#define IDC_COMPANY 1023
#define IDC_INPUT_INFO 1031

// General page.
#define IDC_TYPE_FIRST 1001  // 1001-1005: MPEG-1, VCD, MPEG-2, S-VCD, DVD
#define IDC_TYPE_GROUP 1006
#define IDC_LEVEL_SLIDER 1007
#define IDC_RANGE_SLIDER 1008
#define IDC_PAL 1020
#define IDC_NTSC 1021
#define IDC_LEVEL_EDIT 1025
#define IDC_VARIABLE 1026
#define IDC_CONSTANT 1027
#define IDC_RATE_EDIT 1028
#define IDC_MAX_EDIT 1029
#define IDC_RANGE_EDIT 1030
#define IDC_HALFPEL 1032
#define IDC_RANGE_TEXT 1037
#define IDC_RATE_LABEL 1038
#define IDC_MAX_LABEL 1039
#define IDC_MAX_UNIT 1040
#define IDC_RATE_GROUP 1047
#define IDC_BUFFER_EDIT 1063
#define IDC_SEND_ON_FRAME 1065

// Advanced page.
#define IDC_FIELD_COMBO 1034
#define IDC_ASPECT_COMBO 1035
#define IDC_NOISE_SPIN 1036
#define IDC_DEINTERLACE_COMBO 1037
#define IDC_LINE_FILTER 1038
#define IDC_PFRAME_COMBO 1045
#define IDC_IFRAME_COMBO 1046
#define IDC_HCROP_SPIN 1047
#define IDC_VCROP_SPIN 1048
#define IDC_STRUCTURE 1120
#define IDC_CLOSED_EDIT 1126
#define IDC_CLOSED_SPIN 1127
#define IDC_NOISE_EDIT 1128
#define IDC_HCROP_EDIT 1179
#define IDC_VCROP_EDIT 1180

#endif
