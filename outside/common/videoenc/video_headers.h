// Stream headers: the fields are decided into plain structs first, then
// written in the order of the standard.
#ifndef KIV_VIDEOENC_HEADERS_H
#define KIV_VIDEOENC_HEADERS_H

#include <cstdint>
#include <vector>

#include "bitwriter.h"

namespace kiv::video {

enum PictureType { kPictureI = 1, kPictureP = 2, kPictureB = 3 };

struct SequenceHeader {
  bool mpeg2;
  int width, height;           // displayed size
  int aspect_ratio_code;
  int frame_rate_code;
  uint32_t bit_rate_400;       // bit rate in units of 400 bit/s (18 + 12 bits)
  int vbv_buffer_size;         // units of 16384 bits (10 + 8 bits)
  bool constrained_parameters;  // MPEG-1 only
  // Matrices loaded by the header (raster order), null for the standard ones.
  const uint8_t* intra_matrix;
  const uint8_t* non_intra_matrix;
  // MPEG-2 sequence extension
  int profile_and_level;
  bool progressive_sequence;
};

struct GopHeader {
  uint32_t frame_number;  // of the first picture displayed in the GOP
  int fps_nominal;        // 24, 25, 30, 50, 60 for the time code
  bool closed_gop;
  bool broken_link;
};

struct PictureHeader {
  bool mpeg2;
  int temporal_reference;
  PictureType type;
  uint16_t vbv_delay;
  int f_code_forward;   // 1-7 (MPEG-2: also in the coding extension)
  int f_code_backward;
  // MPEG-2 picture coding extension
  int intra_dc_precision;
  bool top_field_first;
  bool frame_pred_frame_dct;
  bool progressive_frame;
};

void WriteSequenceHeader(BitWriter& bw, const SequenceHeader& h);
void WriteGopHeader(BitWriter& bw, const GopHeader& h);
void WritePictureHeader(BitWriter& bw, const PictureHeader& h);
// Sets the vbv_delay of the picture header that bytes start with (a picture
// is coded before the buffer content in front of it is known).
void PatchVbvDelay(std::vector<uint8_t>& bytes, uint16_t vbv_delay);
// Slice start for macroblock row `row` (0-based) with quantiser scale code q.
void WriteSliceHeader(BitWriter& bw, int row, int q);
void WriteSequenceEnd(BitWriter& bw);

}  // namespace kiv::video

#endif
