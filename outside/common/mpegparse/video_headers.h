// Parsers for the headers of an ISO 11172-2 / 13818-2 video elementary stream.
// Each takes the bytes that follow the start code (the code itself excluded)
// and returns false when the header is malformed or truncated; the out record
// is then left unchanged in meaning (callers drop it).
#ifndef KIV_MPEGPARSE_VIDEO_HEADERS_H
#define KIV_MPEGPARSE_VIDEO_HEADERS_H

#include <stddef.h>
#include <stdint.h>

#include "mpeg_tables.h"

namespace kiv::mpeg {

enum : uint8_t {
  kPictureStartCode = 0x00,
  kSliceFirst = 0x01,
  kSliceLast = 0xaf,
  kUserDataCode = 0xb2,
  kSequenceHeaderCode = 0xb3,
  kExtensionCode = 0xb5,
  kSequenceEndCode = 0xb7,
  kGopCode = 0xb8,
};

struct SequenceHeader {
  uint32_t width = 0, height = 0;  // 12-bit values (extended by the sequence extension)
  uint32_t aspect_ratio_information = 0;
  uint32_t frame_rate_code = 0;
  uint32_t bit_rate_value = 0;  // 18 bits, units of 400 bit/s (extended)
  uint32_t vbv_buffer_size = 0; // 10 bits, units of 16 kbit (extended)
  bool constrained = false;
};

struct SequenceExtension {
  uint32_t profile_and_level = 0;  // 8 bits: escape bit, profile (3), level (4)
  bool progressive_sequence = false;
  uint32_t chroma_format = 0;
  uint32_t horizontal_size_extension = 0, vertical_size_extension = 0;
  uint32_t bit_rate_extension = 0, vbv_buffer_size_extension = 0;
  bool low_delay = false;
  uint32_t frame_rate_extension_n = 0, frame_rate_extension_d = 0;
};

struct SequenceDisplayExtension {
  uint32_t video_format = 0;
  bool colour_description = false;
  uint32_t colour_primaries = 0, transfer_characteristics = 0, matrix_coefficients = 0;
  uint32_t display_horizontal_size = 0, display_vertical_size = 0;
};

struct GopHeader {
  uint32_t time_code = 0;  // 25 bits
  bool closed_gop = false, broken_link = false;
};

struct PictureHeader {
  uint32_t temporal_reference = 0;
  uint32_t picture_coding_type = 0;  // 1 I, 2 P, 3 B, 4 D
  uint32_t vbv_delay = 0;
};

struct PictureCodingExtension {
  uint32_t f_code = 0;  // four 4-bit f_codes
  uint32_t intra_dc_precision = 0;
  uint32_t picture_structure = 3;  // 1 top field, 2 bottom field, 3 frame
  bool top_field_first = false, frame_pred_frame_dct = false, concealment_motion_vectors = false;
  bool q_scale_type = false, intra_vlc_format = false, alternate_scan = false;
  bool repeat_first_field = false, chroma_420_type = false, progressive_frame = false;
};

struct PictureDisplayExtension {
  int32_t horizontal_offset[3] = {0, 0, 0};  // 1/16 sample units
  int32_t vertical_offset[3] = {0, 0, 0};
};

// Extension start code identifiers (first four bits after 0x1b5).
enum : uint32_t {
  kSequenceExtensionId = 1,
  kSequenceDisplayExtensionId = 2,
  kQuantMatrixExtensionId = 3,
  kPictureDisplayExtensionId = 7,
  kPictureCodingExtensionId = 8,
};

bool ParseSequenceHeader(const uint8_t* p, size_t n, SequenceHeader* out);
// The identifier of an extension (0 when n is 0).
uint32_t ExtensionId(const uint8_t* p, size_t n);
bool ParseSequenceExtension(const uint8_t* p, size_t n, SequenceExtension* out);
bool ParseSequenceDisplayExtension(const uint8_t* p, size_t n, SequenceDisplayExtension* out);
bool ParseGopHeader(const uint8_t* p, size_t n, GopHeader* out);
bool ParsePictureHeader(const uint8_t* p, size_t n, PictureHeader* out);
bool ParsePictureCodingExtension(const uint8_t* p, size_t n, PictureCodingExtension* out);
// The number of offsets depends on the sequence and picture: 1 for progressive
// sequences (or 3 with repeat_first_field and top_field_first), 1 for field
// pictures, 2 (3 with repeat_first_field) for interlaced frames.
bool ParsePictureDisplayExtension(const uint8_t* p, size_t n, int count, PictureDisplayExtension* out);

// Frame rates of the frame_rate_code: FrameRateOfCode in mpeg_tables.h.

}  // namespace kiv::mpeg

#endif
