// The analysis's view of the outside parser: one parser block per file,
// analysed through the codec table, reduced to a ParseReport.
#include <math.h>
#include <string.h>

#include "analysis.h"
#include "codec_libs.h"
#include "parsewell_api.h"

namespace dw {

static uint32_t U(int32_t v) { return v < 0 ? 0 : (uint32_t)v; }

static void ReportFromBlock(const ParsewellBlock& b, ParseReport* r) {
  r->container = U(b.container);
  r->video_streams = U(b.video_count);
  r->video_stream_set = b.video_streams;
  r->mpeg2 = b.mpeg2 ? 1 : 0;
  r->width = U(b.width);
  r->height = U(b.height);
  r->aspect = U(b.aspect_ratio_information);
  r->frame_rate_code = U(b.frame_rate_code);
  r->bit_rate_value = U(b.bit_rate_value);
  r->vbv_buffer_size = U(b.vbv_buffer_size);
  r->bits_per_second = b.bit_rate > 0 && b.bit_rate < 4e9 ? (uint32_t)b.bit_rate : 0;
  auto milli = [](double rate) { return rate > 0 && rate < 1e6 ? (uint32_t)lround(rate * 1000) : 0u; };
  r->coded_rate_x1000 = milli(b.frame_rate);
  r->display_rate_x1000 = milli(b.display_frame_rate);
  r->repeated_fields = b.repeated_fields ? 1 : 0;
  r->profile = U(b.profile);
  r->level = U(b.level);
  r->gop_length = U(b.gop_length);
  r->picture_structure = U(b.picture_structure);
  r->progressive = b.progressive ? 1 : 0;
  // 1 for frame pictures, as for the video the library generates itself.
  r->picture_structure_flag = b.field_pictures ? 0 : 1;
  r->has_seq_display = b.has_sequence_display ? 1 : 0;
  r->colour_primaries = U(b.colour_primaries);
  r->transfer_characteristics = U(b.transfer_characteristics);
  r->matrix_coefficients = U(b.matrix_coefficients);
  r->display_width = U(b.display_horizontal_size);
  r->display_height = U(b.display_vertical_size);
  r->has_pic_display = b.has_picture_display ? 1 : 0;
  for (int i = 0; i < 3; ++i) {
    r->h_offset[i] = b.frame_centre_horizontal_offset[i];
    r->v_offset[i] = b.frame_centre_vertical_offset[i];
  }
  r->has_audio = b.has_audio ? 1 : 0;
  r->wave = b.file_kind == PW_FILE_WAVE ? 1 : 0;
  r->mpa_present = b.has_mpeg_audio ? 1 : 0;
  r->mpa_stream_set = b.mpeg_audio_streams;
  r->layer = U(b.mpa_layer);
  r->bitrate_index = U(b.mpa_bitrate_index);
  r->sample_rate = U(b.mpa_sample_rate);
  r->mode = U(b.mpa_mode);
  // The header indicators a disc's audio must have clear: a sampling rate
  // of the MPEG-2 extension, padded frames (never needed at 48 kHz, so DVD
  // audio has none; 44.1 kHz VCD audio needs them), emphasis. Frame CRCs are
  // no reason to refuse: the encoder presets switch them on for DVD.
  r->mpa_flags[0] = b.has_mpeg_audio && b.mpa_version_id != 3 ? 1 : 0;
  r->mpa_flags[1] = b.mpa_padding ? 1 : 0;
  r->mpa_flags[2] = b.mpa_emphasis ? 1 : 0;
  r->ac3_present = b.has_ac3 ? 1 : 0;
  r->ac3_stream_set = b.ac3_streams;
  r->fscod = U(b.ac3_fscod);
  r->frmsizecod = U(b.ac3_frmsizecod);
  r->acmod = U(b.ac3_acmod);
  r->lpcm_present = b.has_lpcm ? 1 : 0;
  r->lpcm_stream_set = b.lpcm_streams;
  r->lpcm_sample_size = U(b.lpcm_sample_size);
  r->lpcm_rate96 = b.lpcm_96k ? 1 : 0;
  r->lpcm_channels_minus1 = U(b.lpcm_channels_minus_1);
}

int ParsewellProbe(dvd_engine_context* ctx, const char* path, bool full_services, ParseReport* out) {
  memset(out, 0, sizeof *out);
  if (!LoadCodecLibrary(kParsewell)) {
    ctx->svc.err_printf("Unable to load the input parser %s", CodecLibraryName(kParsewell));
    return 1;
  }
  const CodecTable& t = Codecs();
  auto init = reinterpret_cast<PW_Init>(t.parsewell[PARSEWELL_INIT]);
  auto analyse = reinterpret_cast<PW_Analyse>(t.parsewell[PARSEWELL_ANALYSE]);
  auto* block = static_cast<ParsewellBlock*>(ctx->svc.malloc(sizeof(ParsewellBlock)));
  if (!block) {
    ctx->svc.err_printf("Unable to allocate memory for the parser of %s", path);
    return 1;
  }
  memset(block, 0, sizeof *block);
  init(block);
  block->path = path;
  block->malloc_fn = ctx->svc.malloc;
  block->free_fn = ctx->svc.free;
  if (full_services) {
    block->err_printf = ctx->svc.err_printf;
    block->prg_printf = ctx->svc.prg_printf;
    block->wrn_printf = ctx->svc.wrn_printf;
    block->inf_printf = ctx->svc.inf_printf;
    block->callback = ctx->svc.resource;
  }
  int result = analyse(block) == 0 ? 0 : 1;
  if (result == 0) ReportFromBlock(*block, out);
  ctx->svc.free(block);
  return result;
}

}  // namespace dw
