// Elementary-stream feeders: copy a title's video and compressed audio out
// of their readers, one access unit at a time and unchanged, into the
// writing sides of the multiplexer's FIFOs, and tell the multiplexer after
// each unit what was written (bufstream aux_info records below).
//
// Results: 0 one unit was fed; 1 end of input (no message) or a failure
// (with its message through err_printf).
#ifndef KIV_AUTHORING_FEEDERS_H
#define KIV_AUTHORING_FEEDERS_H

#include <stdint.h>

#include "bufstream.h"
#include "context.h"
#include "decoded_audio.h"
#include "mpeg_reader.h"

namespace dw {

// Records sent to the multiplexer.
enum : uint32_t {
  AUX_SEQUENCE_HEADER = 0x1B3,   // the 24-byte block of the video record
  AUX_GOP_HEADER = 0x1B8,        // no record
  AUX_PICTURE_HEADER = 0x100,    // 12 bytes: coding type, temporal reference, repeat-first-field
  AUX_PICTURE_UNIT = 0xF0001,    // the picture record (AUX_END_OF_FRAME), 32 bytes
  AUX_END_OF_VIDEO = 0xE0004,
  AUX_STILL_SIZE = 0xD0000,      // offset argument: the unit's byte count
  AUX_AUDIO_FRAME = 0xF0002,     // 16 bytes: byte count, 0, time stamp (AUX_TIMESTAMP)
  AUX_SUBPICTURE_UNIT = 0xF0004, // 16 bytes: byte count, 0, presentation time
  AUX_END_OF_STREAM = 0x1B7,
};

#pragma pack(push, 1)
struct PictureRecord {
  uint32_t bytes;            // of the unit (+18 when scan information is to be inserted)
  uint16_t coding_type;      // 1 I, 2 P, 3 B
  uint8_t flags;             // bit 0 sequence header in the unit, bit 1 GOP header
  uint8_t zero;
  int16_t scan_position;     // > 0 offset of the scan information; < 0 where to insert it; 0 not looked for
  uint16_t picture_offset;   // of the picture start code from the unit start
  uint32_t gop_offset;       // presentation delay of the first picture after a GOP header
  int64_t decoding_time;     // 27 MHz
  int64_t presentation_time;
};
#pragma pack(pop)
static_assert(sizeof(PictureRecord) == 32, "picture record is 32 bytes");

// One picture unit (with the headers before it) from reader into out.
// end_code appends a sequence end code (still pictures); scan_info looks for
// the SVCD scan-information user data of I-pictures; report_size sends
// AUX_STILL_SIZE. Counters in video advance. A last picture that the end of
// the input cuts short is left out with a warning (wrn_printf, naming name)
// and the video ends before it.
int feed_video_picture(dvd_engine_context* ctx, MpegReader* reader, bufstream_t* out, VideoInfo* video,
                       bool end_code, bool scan_info, bool report_size, const char* name = nullptr);

// The outside encoder that PCM blocks go through (ordinal 5 of Audcodec for
// MPEG audio, of Lincodec for DVD linear PCM): put(instance, pcm, bytes)
// answers 0 when the block was taken.
struct PcmEncoder {
  void* instance = nullptr;
  int32_t (*put)(void* instance, const void* pcm, int32_t bytes) = nullptr;
};

// One MPEG audio frame (layers I-III), copied unchanged. Linear PCM input and
// silence (audio->silent) instead go one block of frame_bytes at a time
// through encoder (Audcodec), which must then be given; a program stream's
// big-endian samples are turned little-endian first.
int feed_mpeg_audio_frame(dvd_engine_context* ctx, MpegReader* reader, bufstream_t* out, AudioInfo* audio,
                          const PcmEncoder* encoder = nullptr);

// One block for the linear PCM encoder (Lincodec): linear PCM input (or
// silence) one block of frame_bytes; any other input 1152 sample frames
// decoded through decoded (the outside parser's decoder). 1 at the end of
// the input or when the encoder refuses the block.
int feed_pcm_block(dvd_engine_context* ctx, MpegReader* reader, AudioInfo* audio, const PcmEncoder& encoder,
                   DecodedAudio* decoded);

// One AC-3 frame, copied unchanged.
int feed_ac3_frame(dvd_engine_context* ctx, MpegReader* reader, bufstream_t* out, AudioInfo* audio);

// A menu's subpicture unit, once: *fed is set by the first call, later calls
// return 1 and send nothing. frame_ticks: the presentation time sent.
int feed_subpicture(dvd_engine_context* ctx, bufstream_t* out, const uint8_t* unit, uint32_t size, bool* fed,
                    int64_t frame_ticks);

}  // namespace dw

#endif
