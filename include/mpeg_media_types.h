// Media subtypes and format types of MPEG elementary streams that the
// playback filters exchange and that the system headers do not all provide.
// Values are the platform's published identifiers.
#ifndef KIV_MPEG_MEDIA_TYPES_H
#define KIV_MPEG_MEDIA_TYPES_H

#include <windows.h>

// {E06D8026-DB46-11CF-B4D1-00805F6CBBEA}
inline constexpr GUID KIV_MEDIASUBTYPE_MPEG2_VIDEO = {0xE06D8026, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
// {E06D802B-DB46-11CF-B4D1-00805F6CBBEA}
inline constexpr GUID KIV_MEDIASUBTYPE_MPEG2_AUDIO = {0xE06D802B, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
// {E06D80E3-DB46-11CF-B4D1-00805F6CBBEA}
inline constexpr GUID KIV_FORMAT_MPEG2Video = {0xE06D80E3, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};

#endif
