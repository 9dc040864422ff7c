/*
 * Decodes MPEG audio, AC-3 and DVD LPCM headers into plain structs and derives frame lengths from
 * them. Each parser fills a local struct and copies it out only on success, so a refused header
 * leaves the caller's struct untouched. Reserved codes are rejected before they are used as table
 * indices.
 */
#include "audio_headers.h"

#include "mpeg_tables.h"
#include "bitreader.h"

namespace kiv::mpeg {

bool ParseMpegAudioHeader(const uint8_t* p, size_t n, MpegAudioHeader* out) {
  if (n < 4 || p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return false;
  BitReader br(p + 1, 3);
  br.Skip(3);
  MpegAudioHeader h;
  h.version_id = br.Get(2);
  h.layer_bits = br.Get(2);
  h.protection = br.Bit() == 0;
  h.bitrate_index = br.Get(4);
  h.sampling_frequency = br.Get(2);
  h.padding = br.Bit();
  h.private_bit = br.Bit();
  h.mode = br.Get(2);
  h.mode_extension = br.Get(2);
  h.copyright = br.Bit();
  h.original = br.Bit();
  h.emphasis = br.Get(2);
  if (h.version_id == 1 || h.layer_bits == 0 || h.bitrate_index == 0 || h.bitrate_index == 15 ||
      h.sampling_frequency == 3 || h.emphasis == 2)
    return false;
  h.layer = 4 - h.layer_bits;
  const int lsf = h.version_id == 3 ? 0 : 1;
  h.sample_rate = kAudioSampleRates[h.version_id][h.sampling_frequency];
  h.bitrate = kAudioKbps[lsf][h.layer - 1][h.bitrate_index] * 1000u;
  if (h.layer == 1) {
    h.samples = 384;
    h.frame_bytes = (12 * h.bitrate / h.sample_rate + (h.padding ? 1 : 0)) * 4;
  } else {
    h.samples = (h.layer == 3 && lsf) ? 576 : 1152;
    // 128 kbit/s Layer III at 44.1 kHz gives 144 * 128000 / 44100 = 417 bytes, or 418 with
    // padding.
    h.frame_bytes = h.samples / 8 * h.bitrate / h.sample_rate + (h.padding ? 1 : 0);
  }
  if (h.frame_bytes < 4) return false;
  *out = h;
  return true;
}

bool ParseAc3Header(const uint8_t* p, size_t n, Ac3Header* out) {
  if (n < 7 || p[0] != 0x0b || p[1] != 0x77) return false;
  BitReader br(p + 4, n - 4);  // after sync word and crc1
  Ac3Header h;
  h.fscod = br.Get(2);
  h.frmsizecod = br.Get(6);
  h.bsid = br.Get(5);
  h.bsmod = br.Get(3);
  h.acmod = br.Get(3);
  if (h.fscod == 3 || h.frmsizecod >= 38 || h.bsid > 10) return false;
  // These optional fields lie before lfeon and must be skipped exactly. The longest case, acmod 7,
  // reads 24 bits in all, just the three bytes that n >= 7 guarantees after crc1.
  if ((h.acmod & 1) && h.acmod != 1) br.Skip(2);  // cmixlev
  if (h.acmod & 4) br.Skip(2);                     // surmixlev
  if (h.acmod == 2) br.Skip(2);                    // dsurmod
  h.lfeon = br.Bit();
  if (br.overrun) return false;
  const uint32_t kbps = kAc3Kbps[h.frmsizecod >> 1];
  h.bitrate = kbps * 1000;
  switch (h.fscod) {
    case 0: h.sample_rate = 48000; h.frame_bytes = kbps * 4; break;
    // The length is not a whole number of 16-bit words at 44.1 kHz, so the low bit of frmsizecod
    // adds one: 32 kbit/s gives 69 or 70 words, 138 or 140 bytes.
    case 1: h.sample_rate = 44100; h.frame_bytes = (kbps * 96000 / 44100 + (h.frmsizecod & 1)) * 2; break;
    default: h.sample_rate = 32000; h.frame_bytes = kbps * 6; break;
  }
  h.channels = kAc3Channels[h.acmod] + (h.lfeon ? 1 : 0);
  *out = h;
  return true;
}

bool ParseLpcmHeader(const uint8_t* p, size_t n, LpcmHeader* out) {
  if (n < 3) return false;
  LpcmHeader h;
  h.quantization = p[1] >> 6;
  h.rate_code = (p[1] >> 4) & 3;
  h.channels_minus_1 = p[1] & 7;
  if (h.quantization == 3 || h.rate_code > 1) return false;
  *out = h;
  return true;
}

}  // namespace kiv::mpeg
