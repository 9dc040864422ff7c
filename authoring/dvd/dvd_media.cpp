/*
 * Packs an item's stream properties and the disc-wide choices into the 16-bit attribute words of
 * the information files.
 */
#include "dvd_media.h"

uint16_t dvd_video_attributes(const DvdVideoInfo& video, const DvdDiscFormat& disc) {
  uint8_t b = 0;
  if (video.mpeg2) b |= 0x40;
  if (disc.pal) b |= 0x10;
  b |= disc.aspect == 1 ? 0x0E : 0x03;  // 16:9 without pan-scan; 4:3 without pan-scan and letterbox
  return static_cast<uint16_t>(b << 8);
}

uint16_t dvd_audio_attributes(const DvdAudioInfo& audio, const DvdDiscFormat& disc) {
  uint16_t v;
  switch (disc.audio_type) {
    case 4: v = 0x8000; break;  // linear PCM
    case 5: v = 0x00C0; break;  // AC-3
    default: v = 0x4000; break; // MPEG-1 audio
  }
  if (audio.sample_rate == 96000)
    v |= 0x10;
  else if (audio.sample_rate != 48000)
    v |= 0x20;
  // The low bits hold channels minus one: AC-3 stereo at 48 kHz gives 0x00C1, and zero channels
  // count as one.
  v = static_cast<uint16_t>(v + (audio.channels > 0 ? audio.channels - 1 : 0));
  return v;
}
