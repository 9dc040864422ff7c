// Standard tables and codes of the MPEG audio (ISO/IEC 11172-3, 13818-3),
// MPEG video (ISO/IEC 11172-2, 13818-2) and AC-3 (ATSC A/52) headers. Every
// layer uses these, by name; nobody keeps a copy.
#ifndef KIV_MPEG_TABLES_H
#define KIV_MPEG_TABLES_H

#include <stdint.h>

namespace kiv::mpeg {

// ---- MPEG audio ----------------------------------------------------------

// The layer field as a number (the header codes it as 4 - layer).
enum AudioLayer { kLayerI = 1, kLayerII = 2, kLayerIII = 3 };
// bitrate_index 0 is free format, 15 forbidden; 1-14 are rates.
enum { kAudioFirstRateIndex = 1, kAudioLastRateIndex = 14 };
// version_id of the audio header; 1 is reserved. MPEG-2.5 is not a standard
// value, but streams carry it and parsers accept it as found.
enum AudioVersion { kAudioMpeg25 = 0, kAudioVersionReserved = 1, kAudioMpeg2 = 2, kAudioMpeg1 = 3 };

// kbit/s by [lsf][layer - 1][bitrate_index]: lsf 0 for MPEG-1, 1 for the
// MPEG-2 lower sampling rates; 0 for free format and forbidden.
extern const uint16_t kAudioKbps[2][3][16];
// Hz by [version_id][sampling_frequency]; 0 = reserved.
extern const uint32_t kAudioSampleRates[4][4];

// Bit/s of an MPEG-1 layer (1-3) and bitrate_index; 0 for free format,
// forbidden, or a layer or index out of range.
uint32_t AudioBitRate(int layer, int index);
// The MPEG-1 sampling_frequency code of a rate (0 44100, 1 48000, 2 32000), or -1.
int Mpeg1SampleRateCode(uint32_t hz);
// Samples per MPEG-1 audio frame: 384 for Layer I, 1152 for II and III.
constexpr int AudioFrameSamples(int layer) { return layer == kLayerI ? 384 : 1152; }

// ---- AC-3 ------------------------------------------------------------------

enum { kAc3FrameSizeRows = 19 };  // frmsizecod >> 1: 0-18
// Nominal kbit/s by frmsizecod >> 1.
extern const uint16_t kAc3Kbps[kAc3FrameSizeRows];
// 16-bit words per sync frame by [fscod][frmsizecod >> 1] (44.1 kHz: the even
// frmsizecod; the odd one is one word longer).
extern const uint16_t kAc3FrameWords[3][kAc3FrameSizeRows];
// Hz by fscod (0 48000, 1 44100, 2 32000; 3 reserved).
extern const uint32_t kAc3SampleRates[3];
// Full-bandwidth channels by acmod (the low-frequency channel not counted).
extern const uint8_t kAc3Channels[8];

// ---- MPEG video ----------------------------------------------------------

// frame_rate_code (ISO/IEC 13818-2 table 6-4; 11172-2 the same); 0 and 9-15
// are forbidden or reserved.
enum FrameRateCode {
  kFrameRateForbidden = 0,
  kFrameRate23_976 = 1,  // 24000/1001, film on NTSC
  kFrameRate24 = 2,
  kFrameRate25 = 3,      // PAL
  kFrameRate29_97 = 4,   // 30000/1001, NTSC
  kFrameRate30 = 5,
  kFrameRate50 = 6,
  kFrameRate59_94 = 7,   // 60000/1001
  kFrameRate60 = 8,
};
struct FrameRate {
  int num;
  int den;
};
// Frames per second as a fraction by code; [0] is {0, 1}.
extern const FrameRate kFrameRates[9];
// Frames per second of a code, 0 for a code outside 1-8.
double FrameRateOfCode(int code);

// The sequence header counts the bit rate in units of 400 bit/s, in 18 bits
// (MPEG-1) or 18 + 12 extension bits (MPEG-2): the highest rate it can carry.
constexpr double kBitRateUnit = 400.0;
constexpr double MaxHeaderBitRate(bool mpeg2) {
  return kBitRateUnit * ((mpeg2 ? (1u << 30) : (1u << 18)) - 1);
}

}  // namespace kiv::mpeg

#endif
