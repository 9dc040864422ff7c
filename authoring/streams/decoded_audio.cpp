/*
 * Decodes an input file's audio to 16-bit samples through the Parsewell entries of the codec
 * table. Opening loads the library, prepares a parser block with the context's services and checks
 * the audio it reports; reads then advance a frame counter that rewind resets. The block belongs
 * to the DecodedAudio until close frees it with the same context's free function.
 */
#include "decoded_audio.h"

#include <string.h>

#include "codec_libs.h"
#include "context.h"
#include "parsewell_api.h"

namespace dw {

template <typename Fn>
static Fn Entry(int ordinal) {
  return reinterpret_cast<Fn>(Codecs().parsewell[ordinal]);
}

int decoded_audio_open(dvd_engine_context* ctx, DecodedAudio* a, const char* path) {
  memset(a, 0, sizeof *a);
  if (!LoadCodecLibrary(kParsewell)) {
    ctx->svc.err_printf("Unable to load the input parser %s", CodecLibraryName(kParsewell));
    return 1;
  }
  auto* b = static_cast<ParsewellBlock*>(ctx->svc.malloc(sizeof(ParsewellBlock)));
  if (!b) {
    ctx->svc.err_printf("Unable to allocate memory for the parser of %s", path);
    return 1;
  }
  memset(b, 0, sizeof *b);
  a->block = b;
  // Init runs before the path and callbacks are stored, so those assignments are the last word on
  // these fields.
  Entry<PW_Init>(PARSEWELL_INIT)(b);
  b->path = path;
  b->err_printf = ctx->svc.err_printf;
  b->prg_printf = ctx->svc.prg_printf;
  b->wrn_printf = ctx->svc.wrn_printf;
  b->inf_printf = ctx->svc.inf_printf;
  b->malloc_fn = ctx->svc.malloc;
  b->free_fn = ctx->svc.free;
  b->callback = ctx->svc.resource;
  if (Entry<PW_Open>(PARSEWELL_OPEN)(b) != 0) {
    // The open flag is still 0 here, so close frees the block without calling the parser's close
    // entry.
    decoded_audio_close(ctx, a);
    return 1;
  }
  a->open = 1;
  if (!b->has_audio || b->audio_channels < 1 || b->audio_channels > 8 || b->audio_rate <= 0) {
    ctx->svc.err_printf("No audio present in file %s", path);
    decoded_audio_close(ctx, a);
    return 1;
  }
  a->channels = b->audio_channels;
  a->sample_rate = b->audio_rate;
  a->length = b->audio_length;
  return 0;
}

int decoded_audio_rewind(DecodedAudio* a) {
  if (!a->open) return 1;
  a->decoded = 0;
  return Entry<PW_AudioReadRange>(PARSEWELL_AUDIO_READ_RANGE)(static_cast<ParsewellBlock*>(a->block), nullptr, 0, 0) < 0;
}

int32_t decoded_audio_read(DecodedAudio* a, int16_t* buffer) {
  if (!a->open || a->decoded >= a->length) return 0;
  int32_t got = Entry<PW_AudioDecode>(PARSEWELL_AUDIO_DECODE)(static_cast<ParsewellBlock*>(a->block), buffer, kDecodeFrames);
  if (got < 1) return 0;
  if (got > kDecodeFrames) got = kDecodeFrames;
  // The last block is trimmed to the reported length: for 3000 frames the full reads yield 1152,
  // 1152 and 696, and the next returns 0.
  if (a->decoded + got > a->length) got = (int32_t)(a->length - a->decoded);
  a->decoded += got;
  return got;
}

void decoded_audio_close(dvd_engine_context* ctx, DecodedAudio* a) {
  if (a->block) {
    if (a->open) Entry<PW_Close>(PARSEWELL_CLOSE)(static_cast<ParsewellBlock*>(a->block));
    ctx->svc.free(a->block);
  }
  // Clearing the pointer and flag makes a second close do nothing and a later read return 0.
  memset(a, 0, sizeof *a);
}

}  // namespace dw
