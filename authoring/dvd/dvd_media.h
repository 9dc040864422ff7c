// What the DVD structures need to know about an item's video and audio
// (taken from the input analysis), and about the disc as a whole.
#ifndef KIV_AUTHORING_DVD_MEDIA_H
#define KIV_AUTHORING_DVD_MEDIA_H

#include <stdint.h>

struct DvdVideoInfo {
  bool mpeg2 = true;
  uint32_t width = 720, height = 576;
  uint32_t frame_ticks = 1080000;  // one picture, 27 MHz ticks (1080000 PAL, 900900 NTSC)
  uint32_t pulldown = 0;           // 0 none, 1 or 2: pictures carry 3:2 pulldown
  uint32_t frame_rate_code = 3;    // MPEG frame_rate_code 1..8
};

struct DvdAudioInfo {
  uint32_t format = 0;  // 0 none (silence), otherwise present
  uint32_t sample_rate = 48000;
  uint32_t channels = 2;
};

// Disc-wide choices from the settings.
struct DvdDiscFormat {
  bool pal = true;          // TV system 1 and 2 (PAL defaults) are PAL, 0 is NTSC
  uint8_t aspect = 0;       // 0 4:3, 1 16:9
  uint8_t audio_type = 2;   // project audio: 0 none, 1-3 MPEG-1, 4 linear PCM, 5 AC-3
  uint8_t region_mask = 63; // bit n set: playable in region n + 1
};

// TV-system byte of the settings after the automatic choice: 0 NTSC; 1 and
// 2 PAL.
inline bool dvd_tv_system_is_pal(uint8_t tv_system) { return tv_system == 1 || tv_system == 2; }

// Video and audio attribute words of the information files.
uint16_t dvd_video_attributes(const DvdVideoInfo& video, const DvdDiscFormat& disc);
uint16_t dvd_audio_attributes(const DvdAudioInfo& audio, const DvdDiscFormat& disc);

#endif
