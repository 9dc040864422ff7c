/*
 * Turns the result of a stream analysis into the flat block that callers read. FillReport wipes
 * the report range first and then writes what the analysis found, so the video words stay zero for
 * a file without video. Each audio format has words of its own, and afterwards one format is
 * chosen and described again in the audio_* words. MpegTypeOf supplies the type code, while
 * NthMpegAudioStream turns a position among the audio streams into a stream id.
 */
#include "report.h"

#include <string.h>

namespace kiv::parsewell {

using mpeg::FileKind;

int32_t MpegTypeOf(const mpeg::MediaReport& r) {
  const auto& v = r.video;
  // Without video there is no picture size to judge by, so the container alone decides.
  if (!r.has_video()) return r.container == 2 ? PW_TYPE_MPEG2 : PW_TYPE_MPEG1;
  const uint32_t w = v.width(), h = v.height();
  if (!v.mpeg2) {
    // The coded bit rate counts units of 400 bit/s, so only the value 2875 matches. A 352x288
    // MPEG-1 stream at any other rate is plain PW_TYPE_MPEG1.
    const bool vcd = w == 352 && (h == 288 || h == 240) && v.bit_rate_value() * 400 == 1150000;
    return vcd ? PW_TYPE_VCD : PW_TYPE_MPEG1;
  }
  if (w == 480 && (h == 576 || h == 480)) return PW_TYPE_SVCD;
  // Only the picture size is tested, not the bit rate or the container: 352x288 MPEG-2 counts as
  // DVD, while 1280x720 falls through to PW_TYPE_MPEG2.
  if ((w == 720 || w == 704 || w == 352) && (h == 576 || h == 480 || h == 288 || h == 240)) return PW_TYPE_DVD;
  return PW_TYPE_MPEG2;
}

int NthMpegAudioStream(const mpeg::MediaReport& r, int n) {
  if (r.kind == FileKind::kMpegAudioElementary) return n == 0 ? 0 : -1;
  // n goes down only on bits that are set, so it counts the streams present. With bits 0 and 3
  // set, n = 1 passes over 0xc0 and returns 0xc3; n = 2 or a negative n finds nothing and gives
  // -1.
  for (int k = 0; k < 32; ++k)
    if (r.mpeg_audio_streams & (1u << k))
      if (n-- == 0) return 0xc0 + k;
  return -1;
}

void FillReport(const mpeg::MediaReport& r, ParsewellBlock* b) {
  // Keep the caller's words and the private ones; clear the report.
  ParsewellBlock keep;
  memcpy(&keep, b, offsetof(ParsewellBlock, container));
  // These two are saved one by one because keep holds only the bytes in front of container. They
  // must be read before the memset and put back after it.
  const int32_t selected = b->selected_audio;
  void* state = b->state;
  memset(reinterpret_cast<uint8_t*>(b) + offsetof(ParsewellBlock, container), 0,
         offsetof(ParsewellBlock, reserved_cf4) - offsetof(ParsewellBlock, container));
  memcpy(b, &keep, offsetof(ParsewellBlock, container));
  b->selected_audio = selected;
  b->state = state;

  b->file_kind = int32_t(r.kind);
  b->container = r.container;
  b->mpeg_type = MpegTypeOf(r);
  // Limited to the largest int32_t, so that a huge count cannot turn negative in the block.
  b->damage = r.damage > 0x7fffffff ? 0x7fffffff : int32_t(r.damage);

  const auto& v = r.video;
  if (r.has_video()) {
    b->video_count = int32_t(r.video_count);
    b->video_streams = r.video_streams;
    b->video_stream_id = r.video_stream_id;
    b->frame_count = v.frames > 0x7fffffff ? 0x7fffffff : int32_t(v.frames);
    b->width = int32_t(v.width());
    b->height = int32_t(v.height());
    b->mpeg2 = v.mpeg2;
    b->aspect_ratio_information = int32_t(v.seq.aspect_ratio_information);
    b->frame_rate_code = int32_t(v.seq.frame_rate_code);
    b->bit_rate_value = int32_t(v.bit_rate_value());
    b->vbv_buffer_size = int32_t(v.vbv_buffer_size());
    // The same value in bit/s: a coded 6500 becomes 2600000.
    b->bit_rate = v.bit_rate_value() * 400.0;
    b->frame_rate = v.coded_frame_rate();
    b->display_frame_rate = v.display_frame_rate();
    b->repeated_fields = v.repeated > 0;
    if (v.mpeg2) {
      // The profile sits in bits 4 to 6 and the level in the low four bits: 0x48 gives profile 4
      // and level 8. The shift binds tighter than the mask.
      b->profile = int32_t(v.ext.profile_and_level >> 4 & 7);
      b->level = int32_t(v.ext.profile_and_level & 15);
      b->progressive = v.ext.progressive_sequence;
      b->chroma_format = int32_t(v.ext.chroma_format);
    } else {
      // MPEG-1 has no sequence extension to read these from. Its pictures are progressive and
      // 4:2:0, which chroma_format writes as 1.
      b->progressive = 1;
      b->chroma_format = 1;
    }
    b->gop_length = int32_t(v.gop_length);
    b->anchor_distance = int32_t(v.anchor_distance);
    // Without a picture coding extension, as in MPEG-1, the values describe a progressive frame
    // picture: structure 3, with frame_pred_frame_dct and progressive_frame set to 1 below.
    b->picture_structure = v.have_coding ? int32_t(v.coding.picture_structure) : 3;
    b->field_pictures = v.field_pictures > 0;
    b->top_field_first = v.have_coding && v.coding.top_field_first;
    b->repeat_first_field = v.have_coding && v.coding.repeat_first_field;
    b->frame_pred_frame_dct = v.have_coding ? v.coding.frame_pred_frame_dct : 1;
    b->progressive_frame = v.have_coding ? v.coding.progressive_frame : 1;
    b->field_coding = b->field_pictures;
    b->vbv_delay = int32_t(v.first_vbv_delay);
    b->has_sequence_display = v.have_display;
    if (v.have_display) {
      b->video_format = int32_t(v.display.video_format);
      b->colour_primaries = int32_t(v.display.colour_primaries);
      b->transfer_characteristics = int32_t(v.display.transfer_characteristics);
      b->matrix_coefficients = int32_t(v.display.matrix_coefficients);
      b->display_horizontal_size = int32_t(v.display.display_horizontal_size);
      b->display_vertical_size = int32_t(v.display.display_vertical_size);
    }
    b->has_picture_display = v.have_picture_display;
    for (int i = 0; i < 3; ++i) {
      b->frame_centre_horizontal_offset[i] = v.picture_display.horizontal_offset[i];
      b->frame_centre_vertical_offset[i] = v.picture_display.vertical_offset[i];
    }
    // The copies are taken from the block itself, so they have to come after the words they
    // repeat.
    b->gop_length_copy = b->gop_length;
    b->frame_rate_code_copy = b->frame_rate_code;
    b->vbv_buffer_size_copy = b->vbv_buffer_size;
    b->repeat_first_field_copy = b->repeat_first_field;
    b->top_field_first_copy = b->top_field_first;
  }

  b->has_audio = r.has_audio();
  b->audio_factor = 8;
  b->audio_halving = 0;
  if (r.has_mpeg_audio()) {
    const auto& a = r.mpeg_audio;
    b->has_mpeg_audio = 1;
    // An elementary stream has no stream ids to collect in a mask, so its single stream is entered
    // as bit 0.
    b->mpeg_audio_streams = r.kind == FileKind::kMpegAudioElementary ? 1 : r.mpeg_audio_streams;
    b->mpeg_audio_stream_id = r.mpeg_audio_stream_id;
    b->mpa_layer = int32_t(a.layer);
    b->mpa_layer_bits = int32_t(a.layer_bits);
    b->mpa_bitrate_index = int32_t(a.bitrate_index);
    b->mpa_sample_rate = int32_t(a.sample_rate);
    b->mpa_mode = int32_t(a.mode);
    b->mpa_protection = a.protection;
    b->mpa_emphasis = int32_t(a.emphasis);
    b->mpa_version_id = int32_t(a.version_id);
    b->mpa_bitrate = int32_t(a.bitrate);
    b->mpa_copyright = a.copyright;
    b->mpa_original = a.original;
    b->mpa_padding = a.padding;
  }
  if (r.has_ac3()) {
    b->has_ac3 = 1;
    b->ac3_streams = r.ac3_streams;
    b->ac3_fscod = int32_t(r.ac3.fscod);
    b->ac3_frmsizecod = int32_t(r.ac3.frmsizecod);
    b->ac3_acmod = int32_t(r.ac3.acmod);
    b->ac3_sample_rate = int32_t(r.ac3.sample_rate);
    b->ac3_bitrate = int32_t(r.ac3.bitrate);
    b->ac3_channels = int32_t(r.ac3.channels);
  }
  if (r.has_lpcm()) {
    b->has_lpcm = 1;
    b->lpcm_streams = r.lpcm_streams;
    b->lpcm_sample_size = int32_t(r.lpcm.quantization);
    b->lpcm_96k = r.lpcm.rate_code == 1;
    b->lpcm_channels_minus_1 = int32_t(r.lpcm.channels_minus_1);
  }
  if (r.kind == FileKind::kWave) b->wav_bits = int32_t(r.wave.bits);
  b->subpicture_streams = r.subpicture_streams;

  // The audio the decoder delivers: MPEG audio first, then PCM.
  if (r.has_mpeg_audio()) {
    const auto& a = r.mpeg_audio;
    b->audio_rate = int32_t(a.sample_rate);
    b->audio_channels = int32_t(a.channels());
    b->audio_mode = int32_t(a.mode);
    b->audio_layer = int32_t(a.layer);
    b->audio_protection = a.protection;
    b->audio_bitrate_index = int32_t(a.bitrate_index);
    b->audio_emphasis = int32_t(a.emphasis);
    b->audio_copyright = a.copyright;
    // Lengths count sample frames, not single values: 40 Layer II frames of 1152 samples give
    // 46080, for mono and stereo alike.
    b->audio_length = int64_t(r.mpeg_audio_frames * a.samples);
  } else if (r.has_lpcm()) {
    b->audio_rate = int32_t(r.lpcm.sample_rate());
    b->audio_channels = int32_t(r.lpcm.channels_minus_1 + 1);
    // PCM has no mode field, so the MPEG numbering is borrowed: 3 is single channel, 0 is stereo.
    b->audio_mode = b->audio_channels == 1 ? 3 : 0;
    // Two bytes for each channel: 19200 bytes of stereo make 4800 sample frames. The divisor
    // cannot be zero, since the channel count is stored less one.
    b->audio_length = int64_t(r.lpcm_bytes / (2 * b->audio_channels));
  } else if (r.kind == FileKind::kWave) {
    b->audio_rate = int32_t(r.wave.sample_rate);
    b->audio_channels = int32_t(r.wave.channels);
    b->audio_mode = r.wave.channels == 1 ? 3 : 0;
    // A header with a zero block_align gives length 0 instead of a division by zero.
    b->audio_length = r.wave.block_align ? int64_t(r.wave.data_bytes / r.wave.block_align) : 0;
  } else if (r.has_ac3()) {
    // AC-3 gets a rate and a channel count only; audio_length and audio_mode keep the zero from
    // the memset.
    b->audio_rate = int32_t(r.ac3.sample_rate);
    b->audio_channels = int32_t(r.ac3.channels);
  }
  // Bytes in one 16-bit sample frame, with the channels limited to two: mono gives 2, stereo and
  // 5.1 give 4. No audio at all counts as stereo, so the factor is never zero.
  b->audio_byte_factor = 2 * (b->audio_channels > 2 ? 2 : (b->audio_channels ? b->audio_channels : 2));
  // Reached by PCM, WAV, AC-3 and files without audio, since only the MPEG branch sets a layer.
  if (b->audio_layer == 0) b->audio_layer = 2;
}

}  // namespace kiv::parsewell
