// Sequence, group and picture headers of MPEG-1 / MPEG-2 video and their
// extensions, parsed from the bytes that follow each start code.
#ifndef KIV_VIDEODEC_HEADERS_H
#define KIV_VIDEODEC_HEADERS_H

#include <cstdint>

#include "mpeg_video_tables.h"

#include "bitreader.h"

namespace kiv::videodec {

struct SequenceHeader {
  int width = 0, height = 0;  // horizontal_size, vertical_size (with extension bits)
  int aspect_code = 0;
  int frame_rate_code = 0;
  int frame_rate_ext_n = 0, frame_rate_ext_d = 0;
  uint32_t bit_rate = 0;  // units of 400 bit/s
  int vbv_buffer_size = 0;
  bool mpeg2 = false;
  int profile_level = 0;
  bool progressive_sequence = true;
  int chroma_format = 1;
  // Matrices in raster order.
  uint8_t intra_matrix[64];
  uint8_t non_intra_matrix[64];
};

struct PictureHeader {
  int temporal_reference = 0;
  int coding_type = 0;  // 1 I, 2 P, 3 B, 4 D
  int vbv_delay = 0;
  bool full_pel[2] = {false, false};  // MPEG-1 forward / backward
  int f_code[2][2] = {{1, 1}, {1, 1}};  // [forward/backward][horizontal/vertical]
  int intra_dc_precision = 0;
  int picture_structure = 3;
  bool top_field_first = false;
  bool frame_pred_frame_dct = true;
  bool concealment_motion_vectors = false;
  bool q_scale_type = false;
  bool intra_vlc_format = false;
  bool alternate_scan = false;
  bool repeat_first_field = false;
  bool progressive_frame = true;
};

// Each parser returns false for a header it cannot use (reserved values,
// sizes of zero, a unit that ends too early); the decoder then waits for the
// next header of that kind.
bool ParseSequenceHeader(BitReader& br, SequenceHeader* seq);
// The extensions that follow start code 0xB5, after their 4-bit identifier
// has been read: sequence extension (1), quant matrix (3), picture coding
// extension (8).
bool ParseSequenceExtension(BitReader& br, SequenceHeader* seq);
bool ParsePictureHeader(BitReader& br, PictureHeader* pic);
bool ParsePictureCodingExtension(BitReader& br, PictureHeader* pic);
bool ParseQuantMatrixExtension(BitReader& br, SequenceHeader* seq);

using ::kiv::kAlternateScan;
using ::kiv::kDefaultIntraMatrix;
using ::kiv::kNonLinearQuant;
using ::kiv::kZigzagScan;

}  // namespace kiv::videodec

#endif
