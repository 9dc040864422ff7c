/*
 * Each parser reads its fields in bitstream order into a local record and copies that to *out only
 * after the last check, so a failed parse leaves the caller's record untouched. Truncation is
 * tested once, after the reads, through the reader's overrun flag; until then the values may be
 * meaningless. The extension parsers expect p to point at the 4-bit identifier itself, so a caller
 * can pick the parser with ExtensionId and pass it the same bytes.
 */
#include "video_headers.h"

#include "bitreader.h"

namespace kiv::mpeg {

bool ParseSequenceHeader(const uint8_t* p, size_t n, SequenceHeader* out) {
  BitReader br(p, n);
  SequenceHeader h;
  h.width = br.Get(12);
  h.height = br.Get(12);
  h.aspect_ratio_information = br.Get(4);
  h.frame_rate_code = br.Get(4);
  h.bit_rate_value = br.Get(18);
  if (!br.Bit()) return false;  // marker
  h.vbv_buffer_size = br.Get(10);
  h.constrained = br.Bit();
  // Each flag is followed by its 64-byte matrix when set, so the first matrix must be skipped
  // before the second flag can be read. With both present the header takes 1088 bits, or 136
  // bytes; a collecting buffer must hold at least that.
  if (br.Bit()) br.Skip(64 * 8);  // intra quantiser matrix
  if (br.Bit()) br.Skip(64 * 8);  // non-intra quantiser matrix
  // Frame rate codes 1 to 8 pass, so later table lookups see nothing outside that range.
  if (br.overrun || h.width == 0 || h.height == 0 || h.aspect_ratio_information == 0 ||
      h.frame_rate_code == 0 || h.frame_rate_code > 8)
    return false;
  *out = h;
  return true;
}

// The identifier is the high nibble: a first byte of 0x14 gives 1, a sequence extension. The 0 for
// empty input equals none of the identifiers in the header's enum.
uint32_t ExtensionId(const uint8_t* p, size_t n) { return n ? p[0] >> 4 : 0; }

bool ParseSequenceExtension(const uint8_t* p, size_t n, SequenceExtension* out) {
  BitReader br(p, n);
  if (br.Get(4) != kSequenceExtensionId) return false;
  SequenceExtension e;
  e.profile_and_level = br.Get(8);
  e.progressive_sequence = br.Bit();
  e.chroma_format = br.Get(2);
  e.horizontal_size_extension = br.Get(2);
  e.vertical_size_extension = br.Get(2);
  e.bit_rate_extension = br.Get(12);
  if (!br.Bit()) return false;
  e.vbv_buffer_size_extension = br.Get(8);
  e.low_delay = br.Bit();
  e.frame_rate_extension_n = br.Get(2);
  e.frame_rate_extension_d = br.Get(5);
  if (br.overrun || e.chroma_format == 0) return false;
  *out = e;
  return true;
}

bool ParseSequenceDisplayExtension(const uint8_t* p, size_t n, SequenceDisplayExtension* out) {
  BitReader br(p, n);
  if (br.Get(4) != kSequenceDisplayExtensionId) return false;
  SequenceDisplayExtension e;
  e.video_format = br.Get(3);
  e.colour_description = br.Bit();
  // The three colour bytes exist in the stream only when the flag is set. Without it they stay 0
  // and the display width follows at once.
  if (e.colour_description) {
    e.colour_primaries = br.Get(8);
    e.transfer_characteristics = br.Get(8);
    e.matrix_coefficients = br.Get(8);
  }
  e.display_horizontal_size = br.Get(14);
  if (!br.Bit()) return false;
  e.display_vertical_size = br.Get(14);
  if (br.overrun) return false;
  *out = e;
  return true;
}

bool ParseGopHeader(const uint8_t* p, size_t n, GopHeader* out) {
  BitReader br(p, n);
  GopHeader g;
  g.time_code = br.Get(25);
  g.closed_gop = br.Bit();
  g.broken_link = br.Bit();
  if (br.overrun) return false;
  *out = g;
  return true;
}

bool ParsePictureHeader(const uint8_t* p, size_t n, PictureHeader* out) {
  BitReader br(p, n);
  PictureHeader h;
  h.temporal_reference = br.Get(10);
  h.picture_coding_type = br.Get(3);
  h.vbv_delay = br.Get(16);
  // The fields read take 29 bits, so four bytes are enough; what follows them in P and B pictures
  // is not looked at.
  if (br.overrun || h.picture_coding_type < 1 || h.picture_coding_type > 4) return false;
  *out = h;
  return true;
}

bool ParsePictureCodingExtension(const uint8_t* p, size_t n, PictureCodingExtension* out) {
  BitReader br(p, n);
  if (br.Get(4) != kPictureCodingExtensionId) return false;
  PictureCodingExtension e;
  e.f_code = br.Get(16);
  e.intra_dc_precision = br.Get(2);
  e.picture_structure = br.Get(2);
  e.top_field_first = br.Bit();
  e.frame_pred_frame_dct = br.Bit();
  e.concealment_motion_vectors = br.Bit();
  e.q_scale_type = br.Bit();
  e.intra_vlc_format = br.Bit();
  e.alternate_scan = br.Bit();
  e.repeat_first_field = br.Bit();
  e.chroma_420_type = br.Bit();
  e.progressive_frame = br.Bit();
  // The fields add up to 33 bits, so a fifth byte is required. A picture structure of 0 names
  // neither a field nor a frame and is refused.
  if (br.overrun || e.picture_structure == 0) return false;
  *out = e;
  return true;
}

bool ParsePictureDisplayExtension(const uint8_t* p, size_t n, int count, PictureDisplayExtension* out) {
  BitReader br(p, n);
  if (br.Get(4) != kPictureDisplayExtensionId) return false;
  PictureDisplayExtension e;
  // The clamp keeps the loop inside the three-element arrays, whatever count the caller derived.
  if (count < 1) count = 1;
  if (count > 3) count = 3;
  for (int i = 0; i < count; ++i) {
    // The cast through int16_t restores the sign: 0xfff0 becomes -16, which is one whole sample in
    // the negative direction.
    e.horizontal_offset[i] = static_cast<int16_t>(br.Get(16));
    if (!br.Bit()) return false;
    e.vertical_offset[i] = static_cast<int16_t>(br.Get(16));
    if (!br.Bit()) return false;
  }
  if (br.overrun) return false;
  *out = e;
  return true;
}

}  // namespace kiv::mpeg
