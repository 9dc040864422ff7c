/*
 * Tests a parser report against the limits of each disc kind, covering picture format first and
 * audio last. The functions read nothing but their arguments and print no message, so the caller
 * compares the class and words the refusal. A report without audio passes the audio part.
 */
#include "compliance.h"

#include "media_info.h"

namespace dw {

static bool In(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }
static bool WithinAbs(int32_t v, int32_t limit) { return v >= -limit && v <= limit; }

static bool DvdAudioOk(const ParseReport& r) {
  if (!r.has_audio) return true;
  if (r.ac3_present && r.fscod != 0) return false;  // a DVD carries AC-3 at 48 kHz only
  if (!r.mpa_present) return true;                  // linear PCM is not examined
  if (r.layer != 2 || r.mpa_flags[0] || r.mpa_flags[1] || r.mpa_flags[2]) return false;
  if (r.sample_rate != 48000 || r.mode == kModeDual) return false;
  // Layer II bit rate indexes: 4 is 64 kbit/s and 10 is 192, the mono range. Other modes have no
  // upper bound here.
  return r.mode == kModeSingle ? In(r.bitrate_index, 4, 10) : r.bitrate_index >= 4;
}

uint32_t DvdCompliance(const ParseReport& r) {
  const uint32_t w = r.width, h = r.height, fr = r.frame_rate_code;
  // The GOP limits are both about 0.6 s: 15 pictures at 25 a second, 18 at 29.97.
  const bool pal = fr == 3 && r.gop_length <= 15 && (h == 576 || h == 288);
  const bool ntsc = fr == 4 && r.gop_length <= 18 && (h == 480 || h == 240);
  if (!pal && !ntsc) return 2;
  // In MPEG-2, profile 4 is Main, 5 is Simple, and level 8 is Main.
  if ((r.profile != 4 && r.profile != 5) || r.level != 8) return 2;
  if (h == 240 && !r.progressive) return 2;
  if ((r.aspect != 2 && r.aspect != 3) || (r.aspect == 3 && w == 352)) return 2;
  if (r.bits_per_second > 9800000) return 2;
  if (!((w == 352 && h <= 288) || ((w == 704 || w == 720) && h >= 480))) return 2;
  // The colour and display size rules apply only when the stream carries a sequence display
  // extension.
  if (r.has_seq_display) {
    const uint32_t cp = r.colour_primaries, tc = r.transfer_characteristics;
    if (fr == 4 && !((cp == 4 || cp == 6) && (tc == 4 || tc == 6))) return 2;
    if (fr == 3 && !(cp == 5 && tc == 5)) return 2;
    if (r.matrix_coefficients != 5 && r.matrix_coefficients != 6) return 2;
    if (r.display_height != h) return 2;
    if (w == 352 && r.display_width != 352 && r.display_width != 360) return 2;
    // 540 is three quarters of 720, the width of a 4:3 window in a 16:9 picture.
    if ((w == 704 || w == 720) && r.display_width != 720 && r.display_width != 540) return 2;
  }
  if (r.has_pic_display) {
    for (int i = 0; i < 3; ++i) {
      // Offsets are in sixteenths of a pel, so 1440 is 90 pels, or (720 - 540) / 2. For width 704
      // the same sum gives 82 pels, or 1312.
      if (w == 720 && !WithinAbs(r.h_offset[i], 1440)) return 2;
      if (w == 704 && !WithinAbs(r.h_offset[i], 1312)) return 2;
      if (r.v_offset[i] != 0) return 2;
    }
  }
  return DvdAudioOk(r) ? kClassDvd : 2;
}

uint32_t SvcdCompliance(const ParseReport& r, bool still) {
  if (!r.mpeg2) return 0;
  const uint32_t w = r.width, h = r.height, fr = r.frame_rate_code;
  // Width 704 is accepted for stills alone.
  if (!(w == 480 || (still && w == 704))) return 2;
  if (!((h == 480 && fr == 4) || (h == 576 && fr == 3))) return 2;
  if (r.picture_structure > 3 || r.profile != 4 || r.level != 8 || r.progressive) return 2;
  if ((r.aspect != 2 && r.aspect != 3) || r.vbv_buffer_size > 112) return 2;
  if (r.gop_length > (fr == 3 ? 15u : 18u)) return 2;
  // A still passes here without a look at its audio.
  if (still || !r.has_audio) return kClassSvcd;
  if (!r.mpa_present || r.layer != 2 || r.mpa_flags[0] || r.mpa_flags[2] || r.sample_rate != 44100) return 2;
  bool rate_ok = r.mode == kModeSingle ? In(r.bitrate_index, 1, 10) : r.bitrate_index >= 4;
  return rate_ok ? kClassSvcd : 2;
}

uint32_t VcdCompliance(const ParseReport& r, bool still) {
  if (r.mpeg2) return 2;
  const uint32_t w = r.width, h = r.height, fr = r.frame_rate_code;
  // For a still, only the width is tested; height, frame rate and audio are not.
  if (still) return (w == 352 || w == 704) ? kClassVcd : 0;
  if (w != 352) return 0;
  if (!((h == 240 && (fr == 4 || fr == 1)) || (h == 288 && fr == 3))) return 0;
  if (!r.has_audio) return kClassVcd;
  if (!r.mpa_present || r.layer != 2) return 0;
  if (r.mode != kModeStereo && r.mode != kModeSingle) return 0;
  // Index 11 in Layer II is 224 kbit/s, the one rate accepted.
  return r.bitrate_index == 11 && r.sample_rate == 44100 ? kClassVcd : 0;
}

}  // namespace dw
