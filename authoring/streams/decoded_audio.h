// Decoded audio of an input file through the outside parser's decoder: the
// source of the audio encoders when a project's audio must be re-encoded.
#ifndef KIV_AUTHORING_DECODED_AUDIO_H
#define KIV_AUTHORING_DECODED_AUDIO_H

#include <stdint.h>

namespace dw {

struct dvd_engine_context;

constexpr int32_t kDecodeFrames = 1152;  // sample frames asked for per call

struct DecodedAudio {
  void* block;          // the parser block, from the context's malloc
  int open;             // the decoder is open (ordinal 2 succeeded)
  int32_t channels;     // interleaved 16-bit samples per sample frame
  int32_t sample_rate;
  int64_t length;       // sample frames the parser reports for the file
  int64_t decoded;      // sample frames delivered since the last rewind
};

// Opens path for decoding. 0, or 1 after the parser's own message or "No
// audio present in file %s".
int decoded_audio_open(dvd_engine_context* ctx, DecodedAudio* a, const char* path);
// Back to the first sample frame. 0, or 1 when the decoder refuses.
int decoded_audio_rewind(DecodedAudio* a);
// Decodes up to kDecodeFrames sample frames into buffer (room for
// kDecodeFrames * channels samples); the count, 0 at the end of the audio
// (never past the reported length) or on a decoder failure.
int32_t decoded_audio_read(DecodedAudio* a, int16_t* buffer);
// Closes the decoder and frees the block; safe on a closed or failed source.
void decoded_audio_close(dvd_engine_context* ctx, DecodedAudio* a);

}  // namespace dw

#endif
