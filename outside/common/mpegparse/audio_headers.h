// Frame headers of MPEG audio (ISO 11172-3 and the lower sampling rates of
// 13818-3) and AC-3 sync information.
#ifndef KIV_MPEGPARSE_AUDIO_HEADERS_H
#define KIV_MPEGPARSE_AUDIO_HEADERS_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::mpeg {

struct MpegAudioHeader {
  uint32_t version_id = 3;   // 3 MPEG-1, 2 MPEG-2 (lower rates), 0 MPEG-2.5
  uint32_t layer = 0;        // 1, 2 or 3
  uint32_t layer_bits = 0;   // the header's two layer bits (3 = Layer I)
  bool protection = false;   // true when a CRC follows the header
  uint32_t bitrate_index = 0;
  uint32_t sampling_frequency = 0;  // the two header bits
  bool padding = false, private_bit = false;
  uint32_t mode = 0, mode_extension = 0;
  bool copyright = false, original = false;
  uint32_t emphasis = 0;
  // Derived.
  uint32_t sample_rate = 0;   // Hz
  uint32_t bitrate = 0;       // bit/s
  uint32_t frame_bytes = 0;   // including the header and padding
  uint32_t samples = 0;       // per channel per frame
  uint32_t channels() const { return mode == 3 ? 1 : 2; }
};

// Parses the four header bytes at p. False for a bad sync word, a reserved
// layer, rate or sampling frequency, and for free format (which no caller of
// ours produces and whose frame length would need a search).
bool ParseMpegAudioHeader(const uint8_t* p, size_t n, MpegAudioHeader* out);

struct Ac3Header {
  uint32_t fscod = 0, frmsizecod = 0, bsid = 0, bsmod = 0, acmod = 0;
  bool lfeon = false;
  uint32_t sample_rate = 0, bitrate = 0, frame_bytes = 0;
  uint32_t channels = 0;  // full-bandwidth channels plus LFE
};

// Parses the sync information and the start of the bit stream information at
// p (beginning with 0x0b 0x77). False when it is not a valid AC-3 header.
bool ParseAc3Header(const uint8_t* p, size_t n, Ac3Header* out);

// The private-stream-1 sub-stream header of DVD linear PCM (the three bytes
// after the sub-stream id, number-of-frames and first-access-unit fields).
struct LpcmHeader {
  uint32_t quantization = 0;  // 0 16-bit, 1 20-bit, 2 24-bit
  uint32_t rate_code = 0;     // 0 48 kHz, 1 96 kHz
  uint32_t channels_minus_1 = 0;
  uint32_t sample_rate() const { return rate_code == 1 ? 96000 : 48000; }
};
bool ParseLpcmHeader(const uint8_t* p, size_t n, LpcmHeader* out);

}  // namespace kiv::mpeg

#endif
