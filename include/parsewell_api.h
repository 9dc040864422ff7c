// Parsewell: the MPEG input parser and audio decoder library (Parsewell.dll).
//
// Every entry takes the parser block, a 77,400-byte record that the caller
// owns and zero-fills. Ordinal 1 prepares it; the caller then stores the
// file name and (optionally) its services; ordinal 24 analyses the file and
// fills the report; ordinal 2 does the same and also opens the file for audio
// decoding (ordinals 6 and 7), which ordinal 3 ends. The block's offsets
// below are part of the contract with the engine's cutter and the authoring
// library; fields not named here are private.
//
// Results: 0 success; a non-zero value is a failure that has been reported
// through err_printf (when the block has one).
#ifndef KIV_PARSEWELL_API_H
#define KIV_PARSEWELL_API_H

#include <stddef.h>
#include <stdint.h>

#include "bufstream.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PARSEWELL_BLOCK_SIZE = 77400,
  // Ordinals.
  PARSEWELL_INIT = 1,
  PARSEWELL_OPEN = 2,
  PARSEWELL_CLOSE = 3,
  PARSEWELL_SELECT_AUDIO = 4,
  PARSEWELL_AUDIO_READ_RANGE = 6,
  PARSEWELL_AUDIO_DECODE = 7,
  PARSEWELL_ANALYSE = 24,
};

// Container kinds (the authoring library's reader uses the same values).
enum { PW_CONTAINER_ELEMENTARY = 0, PW_CONTAINER_MPEG1 = 1, PW_CONTAINER_MPEG2 = 2 };
// File kinds (our own report word).
enum {
  PW_FILE_UNKNOWN = 0, PW_FILE_SYSTEM_STREAM = 1, PW_FILE_PROGRAM_STREAM = 2, PW_FILE_VIDEO_ES = 3,
  PW_FILE_MPEG_AUDIO_ES = 4, PW_FILE_AC3_ES = 5, PW_FILE_WAVE = 6,
};
// MPEG type codes (as in the encoders' settings).
enum { PW_TYPE_MPEG1 = 0, PW_TYPE_VCD = 1, PW_TYPE_MPEG2 = 2, PW_TYPE_SVCD = 3, PW_TYPE_DVD = 4 };

typedef struct ParsewellBlock {
  const char* path;              // 0x00 written by the caller
  res_printf_t err_printf;       // 0x04 optional services, written by the caller
  res_prg_printf_t prg_printf;   // 0x08
  res_printf_t wrn_printf;       // 0x0c
  res_printf_t inf_printf;       // 0x10
  int32_t mode;                  // 0x14 written: 0 open for decoding, 1 validity check only
  res_malloc_t malloc_fn;        // 0x18
  res_free_t free_fn;            // 0x1c
  ResourceCallback callback;     // 0x20
  int32_t container;             // 0x24 PW_CONTAINER_*
  int32_t frame_count;           // 0x28 coded frames of the video
  int32_t width;                 // 0x2c horizontal_size
  int32_t height;                // 0x30 vertical_size
  int32_t mpeg2;                 // 0x34 the video is MPEG-2
  double bit_rate;               // 0x38 bit/s from the sequence header
  double frame_rate;             // 0x40 coded frames per second: the rate of the pictures in the file
                                 //      (below the sequence's rate when pictures repeat fields)
  double display_frame_rate;     // 0x48 the sequence's frame rate (frame_rate_code and extension)
  int32_t file_kind;             // 0x50 PW_FILE_*
  int32_t video_count;           // 0x54
  uint32_t video_streams;        // 0x58 bit n: stream 0xe0 + n
  int32_t aspect_ratio_information;  // 0x5c
  int32_t frame_rate_code;       // 0x60
  int32_t bit_rate_value;        // 0x64 units of 400 bit/s (with the MPEG-2 extension)
  int32_t vbv_buffer_size;       // 0x68 units of 16 kbit (with the extension)
  int32_t repeated_fields;       // 0x6c 1 when pictures repeat fields (pulldown)
  int32_t profile;               // 0x70 MPEG-2 profile (3 bits), 0 for MPEG-1
  int32_t level;                 // 0x74 MPEG-2 level (4 bits)
  int32_t gop_length;            // 0x78 frames of the first GOP
  int32_t picture_structure;     // 0x7c of the first picture: 1 top, 2 bottom field, 3 frame
  int32_t has_audio;             // 0x80 the file has audio the report describes
  int32_t progressive;           // 0x84 progressive_sequence
  int32_t field_pictures;        // 0x88 1 when the video codes field pictures
  int32_t audio_rate;            // 0x8c Hz
  int32_t audio_halving;         // 0x90 always 0: the audio unit is one sample frame
  int32_t audio_factor;          // 0x94 8: with it the cutter's audio unit is rate / frame rate sample frames
  int32_t audio_layer;           // 0x98 MPEG audio layer (1, 2) as the audio encoder's layer field
  int32_t audio_mode;            // 0x9c MPEG audio mode: 0 stereo, 1 joint, 2 dual, 3 single channel
  int32_t audio_channels;        // 0xa0
  int32_t audio_byte_factor;     // 0xa4 bytes of one decoded sample frame (2 x channels)
  int64_t audio_length;          // 0xa8 decoded sample frames of the whole file
  int32_t video_stream_id;       // 0xb0 the described video stream (0xe0-0xef; 0 elementary)
  int32_t top_field_first;       // 0xb4 of the first picture
  int32_t repeat_first_field;    // 0xb8 of the first picture
  int32_t chroma_format;         // 0xbc
  // Sequence display extension.
  int32_t has_sequence_display;  // 0xc0
  int32_t video_format;          // 0xc4
  int32_t colour_primaries;      // 0xc8
  int32_t transfer_characteristics;  // 0xcc
  int32_t matrix_coefficients;   // 0xd0
  int32_t display_horizontal_size;   // 0xd4
  int32_t display_vertical_size;     // 0xd8
  // Picture display extension (of the first picture that has one).
  int32_t has_picture_display;   // 0xdc
  int32_t frame_centre_horizontal_offset[3];  // 0xe0
  int32_t frame_centre_vertical_offset[3];    // 0xec
  // MPEG audio.
  int32_t has_mpeg_audio;        // 0xf8
  uint32_t mpeg_audio_streams;   // 0xfc bit n: stream 0xc0 + n
  int32_t mpa_layer;             // 0x100 1, 2 or 3
  int32_t mpa_layer_bits;        // 0x104 the header's layer bits (3 Layer I, 2 Layer II, 1 Layer III)
  int32_t mpa_bitrate_index;     // 0x108
  int32_t mpa_sample_rate;       // 0x10c Hz
  int32_t mpa_mode;              // 0x110
  int32_t mpa_protection;        // 0x114 1 when frames carry a CRC
  int32_t mpa_emphasis;          // 0x118
  int32_t mpa_version_id;        // 0x11c 3 MPEG-1, 2 MPEG-2 lower rates
  int32_t mpa_bitrate;           // 0x120 bit/s
  int32_t mpeg_audio_stream_id;  // 0x124 the described stream (0 elementary)
  // AC-3.
  int32_t has_ac3;               // 0x128
  uint32_t ac3_streams;          // 0x12c bit n: sub-stream 0x80 + n
  int32_t ac3_fscod;             // 0x130
  int32_t ac3_frmsizecod;        // 0x134
  int32_t ac3_acmod;             // 0x138
  int32_t ac3_sample_rate;       // 0x13c
  int32_t ac3_bitrate;           // 0x140 bit/s
  int32_t ac3_channels;          // 0x144 with the LFE channel
  // Linear PCM (DVD sub-streams) and WAV.
  int32_t has_lpcm;              // 0x148
  uint32_t lpcm_streams;         // 0x14c bit n: sub-stream 0xa0 + n
  int32_t lpcm_sample_size;      // 0x150 0 16-bit, 1 20-bit, 2 24-bit
  int32_t lpcm_96k;              // 0x154
  int32_t lpcm_channels_minus_1; // 0x158
  int32_t wav_bits;              // 0x15c WAV: bits per sample (0 for other files)
  uint32_t subpicture_streams;   // 0x160 bit n: sub-stream 0x20 + n
  int32_t damage;                // 0x164 resynchronisations while reading (capped)
  // Values the cutter copies into the video encoder's settings.
  int32_t anchor_distance;       // 0x168 pictures from one I or P picture to the next
  int32_t gop_length_copy;       // 0x16c = gop_length
  int32_t mpa_copyright;         // 0x170 MPEG audio header: copyright bit
  int32_t mpa_original;          // 0x174 MPEG audio header: original bit
  int32_t frame_rate_code_copy;  // 0x178 = frame_rate_code
  int32_t mpa_padding;           // 0x17c MPEG audio header: padding bit of the first frame
  int32_t vbv_buffer_size_copy;  // 0x180 = vbv_buffer_size
  int32_t reserved_184[2];       // 0x184
  int32_t frame_pred_frame_dct;  // 0x18c of the first picture
  int32_t reserved_190[14];      // 0x190
  int32_t vbv_delay;             // 0x1c8 of the first picture; 0xffff for variable bit rate
  int32_t reserved_1cc[8];       // 0x1cc
  int32_t repeat_first_field_copy;   // 0x1ec = repeat_first_field
  int32_t reserved_1f0;          // 0x1f0
  int32_t top_field_first_copy;  // 0x1f4 = top_field_first
  int32_t field_coding;          // 0x1f8 1 when pictures are coded as fields
  int32_t reserved_1fc[4];       // 0x1fc
  int32_t progressive_frame;     // 0x20c of the first picture
  uint8_t reserved_210[0xcc0 - 0x210];
  // Values the cutter copies into the audio encoder's settings.
  int32_t audio_protection;      // 0xcc0 1 when the source frames carry a CRC
  int32_t audio_bitrate_index;   // 0xcc4 MPEG audio bit-rate index of the source
  int32_t reserved_cc8[2];       // 0xcc8
  int32_t audio_copyright;       // 0xcd0 the source frames' copyright bit
  int32_t reserved_cd4[3];       // 0xcd4
  int32_t audio_emphasis;        // 0xce0
  int32_t reserved_ce4;          // 0xce4
  int32_t mpeg_type;             // 0xce8 PW_TYPE_* of the source
  int32_t selected_audio;        // 0xcec the MPEG audio stream ordinal 4 chose (0-based)
  void* state;                   // 0xcf0 private: the open decoder
  uint8_t reserved_cf4[PARSEWELL_BLOCK_SIZE - 0xcf4];
} ParsewellBlock;

#ifdef __cplusplus
}  // extern "C"
#define PW_CHECK(field, off) static_assert(offsetof(ParsewellBlock, field) == off, #field)
static_assert(sizeof(void*) != 4 || sizeof(ParsewellBlock) == PARSEWELL_BLOCK_SIZE, "Parsewell block size");
#if defined(__i386__) || defined(_M_IX86)
PW_CHECK(mode, 0x14); PW_CHECK(frame_count, 0x28); PW_CHECK(width, 0x2c); PW_CHECK(height, 0x30);
PW_CHECK(mpeg2, 0x34); PW_CHECK(bit_rate, 0x38); PW_CHECK(frame_rate, 0x40); PW_CHECK(display_frame_rate, 0x48);
PW_CHECK(gop_length, 0x78); PW_CHECK(picture_structure, 0x7c); PW_CHECK(has_audio, 0x80);
PW_CHECK(audio_rate, 0x8c); PW_CHECK(audio_halving, 0x90); PW_CHECK(audio_factor, 0x94);
PW_CHECK(audio_layer, 0x98); PW_CHECK(audio_mode, 0x9c); PW_CHECK(audio_byte_factor, 0xa4);
PW_CHECK(audio_length, 0xa8); PW_CHECK(top_field_first, 0xb4); PW_CHECK(repeat_first_field, 0xb8);
PW_CHECK(anchor_distance, 0x168); PW_CHECK(gop_length_copy, 0x16c); PW_CHECK(frame_rate_code_copy, 0x178);
PW_CHECK(vbv_buffer_size_copy, 0x180); PW_CHECK(frame_pred_frame_dct, 0x18c); PW_CHECK(vbv_delay, 0x1c8);
PW_CHECK(repeat_first_field_copy, 0x1ec); PW_CHECK(top_field_first_copy, 0x1f4); PW_CHECK(field_coding, 0x1f8);
PW_CHECK(progressive_frame, 0x20c); PW_CHECK(audio_protection, 0xcc0); PW_CHECK(audio_bitrate_index, 0xcc4);
PW_CHECK(audio_copyright, 0xcd0); PW_CHECK(audio_emphasis, 0xce0); PW_CHECK(mpeg_type, 0xce8);
PW_CHECK(state, 0xcf0);
#endif
#undef PW_CHECK
#endif

// Entry signatures (all cdecl).
typedef int32_t (*PW_Init)(ParsewellBlock* block);
typedef int32_t (*PW_Open)(ParsewellBlock* block);
typedef int32_t (*PW_Close)(ParsewellBlock* block);
// Selects the n-th MPEG audio stream (0-based, in stream-number order) for
// decoding; non-zero when there is none. Takes effect at the next open.
typedef int32_t (*PW_SelectAudio)(ParsewellBlock* block, int32_t n);
// Positions the decoder at sample frame `start` and decodes `count` sample
// frames into buffer (interleaved 16-bit, audio_channels per frame); buffer
// may be null with count 0 to position only. Returns the sample frames
// written (fewer at the end of the audio, 0 past it), negative on failure.
typedef int32_t (*PW_AudioReadRange)(ParsewellBlock* block, int16_t* buffer, int32_t start, int32_t count);
// Decodes the next up to `count` sample frames; returns the number written
// (0 at the end, negative on failure).
typedef int32_t (*PW_AudioDecode)(ParsewellBlock* block, int16_t* buffer, int32_t count);
typedef int32_t (*PW_Analyse)(ParsewellBlock* block);

#endif
