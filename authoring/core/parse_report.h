// What the analysis needs to know of an input file: the parser's report,
// reduced to the values the compliance tests, the project checks and the
// audio records use. The codec loader fills it from the outside parser's
// report block; tests fill it by hand.
#ifndef KIV_AUTHORING_PARSE_REPORT_H
#define KIV_AUTHORING_PARSE_REPORT_H

#include <stdint.h>

namespace dw {

// MPEG audio modes (ISO/IEC 11172-3 header).
enum : uint32_t { kModeStereo = 0, kModeJoint = 1, kModeDual = 2, kModeSingle = 3 };

struct ParseReport {
  uint32_t container;          // parser's container kind (0 elementary, 1 MPEG-1 PS, 2 MPEG-2 PS)
  uint32_t video_streams;      // number of video streams
  uint32_t video_stream_set;   // bit n: video stream n present
  // Sequence header and extensions of the first video stream.
  uint32_t mpeg2;
  uint32_t width, height;
  uint32_t aspect;             // aspect_ratio_information
  uint32_t frame_rate_code;
  uint32_t bit_rate_value;     // 400 bit/s units; 0x3FFFF variable
  uint32_t vbv_buffer_size;    // 16 kbit units
  uint32_t bits_per_second;
  uint32_t coded_rate_x1000, display_rate_x1000;  // frame rates in mHz
  uint32_t repeated_fields;    // pictures with repeat_first_field seen
  uint32_t profile, level;     // profile_and_level_indication fields (Main 4, Simple 5; level Main 8)
  uint32_t gop_length;         // longest GOP in pictures
  uint32_t picture_structure;  // largest picture_structure seen (SVCD needs <= 3)
  uint32_t progressive;        // progressive_sequence
  uint32_t picture_structure_flag;
  uint32_t has_seq_display;
  uint32_t colour_primaries, transfer_characteristics, matrix_coefficients;
  uint32_t display_width, display_height;
  uint32_t has_pic_display;
  int32_t h_offset[3], v_offset[3];  // frame_centre offsets, 1/16 sample
  uint32_t has_audio;
  uint32_t wave;               // the parser took the file for a WAV file
  // MPEG audio.
  uint32_t mpa_present, mpa_stream_set;
  uint32_t layer;              // 1, 2, 3
  uint32_t bitrate_index, sample_rate, mode;
  uint32_t mpa_flags[3];       // protection-free indicators: emphasis, copyright, original... (0 expected)
  // AC-3.
  uint32_t ac3_present, ac3_stream_set;
  uint32_t fscod, frmsizecod, acmod;
  // Linear PCM.
  uint32_t lpcm_present, lpcm_stream_set;
  uint32_t lpcm_sample_size;   // 0 for 16 bits
  uint32_t lpcm_rate96;        // set for 96 kHz
  uint32_t lpcm_channels_minus1;
};

// Lowest stream number in a set, or 0 for an empty set.
inline uint32_t FirstStream(uint32_t set) {
  for (uint32_t n = 0; n < 32; ++n)
    if (set & (1u << n)) return n;
  return 0;
}

}  // namespace dw

#endif
