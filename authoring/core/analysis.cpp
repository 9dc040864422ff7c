/*
 * Turns a parser report into the video and audio records a build works from, or refuses the input.
 * AnalyseInput probes the video file and hands the report to AnalyseReport, which tests
 * compliance, fills the video record, settles an open TV system, matches the project settings and
 * then picks the audio through ChooseAudio. The order matters, because the settling step writes
 * ctx->settings and the match reads it. A record may already be filled when 1 is returned, so
 * callers must go by the return value. MakeSilence and ProjectDefaultVideo fill records without
 * reading a file.
 */
#include "analysis.h"

#include <string.h>

#include "compliance.h"
#include "mpeg_tables.h"

namespace dw {

// Returns 1 so that a check can print and leave in one statement. Formats without %s leave arg at
// null.
static int Refuse(dvd_engine_context* ctx, const char* fmt, const char* arg = nullptr) {
  ctx->svc.err_printf(fmt, arg);
  return 1;
}

// A tv_system outside 0 to 2 leaves frame rate, duration and height as the caller had them.
// AnalyseReport therefore calls this again once it has settled a tv_system of 3.
void ProjectDefaultVideo(const dvd_engine_context* ctx, VideoInfo* v) {
  const dvd_engine_settings& s = ctx->settings;
  const bool vcd = s.author_type == DVD_AUTHOR_VCD;
  v->aspect = s.aspect_ratio;
  if (s.tv_system == 0) {
    v->frame_rate_code = 4;
    v->frame_duration = 900900;
    v->height = vcd ? 240 : 480;
  } else if (s.tv_system == 1 || s.tv_system == 2) {
    v->frame_rate_code = 3;
    v->frame_duration = 1080000;
    v->height = vcd ? 288 : 576;
  }
  v->half_frame = v->frame_duration >> 1;
  v->frame_and_half = v->frame_duration + (v->frame_duration >> 1);
  v->picture_structure = 1;
  v->pulldown = 0;
  v->container = 0;
  v->stream_id = 0;
  v->substream_id = 0;
  struct KindDefaults {
    uint32_t width, bit_rate, max_bit_rate, class_code, mpeg2, vbv;
  };
  // Indexed by author_type, so the row order must follow the DVD, SVCD, VCD numbering.
  static const KindDefaults kByKind[3] = {
      {720, 8000000, 8000000, kClassDvd, 1, 112},   // DVD
      {480, 2375000, 2420000, kClassSvcd, 1, 112},  // SVCD
      {352, 1150000, 1151929, kClassVcd, 0, 20},    // VCD
  };
  const KindDefaults& k = kByKind[s.author_type <= 2 ? s.author_type : 0];
  v->width = k.width;
  v->bit_rate = k.bit_rate;
  v->max_bit_rate = k.max_bit_rate;
  v->class_code = k.class_code;
  v->mpeg2 = k.mpeg2;
  v->vbv_buffer_size = k.vbv;
}

// Picture duration in 27 MHz ticks by MPEG frame_rate_code. Code 4 is 30000/1001 pictures a
// second: 27000000 * 1001 / 30000 = 900900.
static const int64_t kFrameTicks[9] = {0, 1126125, 1125000, 1080000, 900900, 900000, 540000, 450450, 450000};

static void VideoFromReport(const ParseReport& r, VideoInfo* v) {
  memset(v, 0, sizeof *v);
  v->container = (uint8_t)r.container;
  v->stream_id = 0x1E0 + FirstStream(r.video_stream_set);
  v->class_code = r.mpeg2 ? 2 : 0;
  v->frame_rate_code = r.frame_rate_code;
  // 0x3FFFF marks a variable rate in an MPEG-1 header and is no usable number, so 4410 stands in.
  // In the header's units of 400 bit/s that is 1764000 bit/s.
  v->bit_rate = r.bit_rate_value == 0x3FFFF ? 4410 : r.bit_rate_value;
  v->max_bit_rate = v->bit_rate;
  if (r.coded_rate_x1000 == r.display_rate_x1000)
    v->pulldown = 0;
  else
    v->pulldown = r.repeated_fields ? 2 : 1;
  v->vbv_buffer_size = r.vbv_buffer_size;
  // The bound keeps the index inside the table; a code above 8 gives a duration of 0.
  v->frame_duration = r.frame_rate_code <= 8 ? kFrameTicks[r.frame_rate_code] : 0;
  v->half_frame = v->frame_duration >> 1;
  // Built from the same rounded-down half as half_frame. For the odd duration 1126125 the half is
  // 563062 and this is 1689187.
  v->frame_and_half = v->frame_duration + (v->frame_duration >> 1);
  v->mpeg2 = r.mpeg2 ? 1 : 0;
  v->width = r.width;
  v->height = r.height;
  v->aspect = r.aspect;
  v->picture_structure = r.picture_structure_flag;
}

// The project-match checks of a file that passed the compliance test.
static int MatchProject(dvd_engine_context* ctx, const ParseReport& r) {
  // The aspect codes depend on the MPEG version. In MPEG-2, 2 is 4:3 and 3 is 16:9, while MPEG-1
  // codes the pel shape, where 12 and 8 are the 4:3 values for 525 and 625 lines.
  const dvd_engine_settings& s = ctx->settings;
  const bool dvd = s.author_type == DVD_AUTHOR_DVD;
  if (s.aspect_ratio == 0) {
    if (r.mpeg2) {
      if (r.aspect != 2) return Refuse(ctx, "The aspect ratio of the button video file does not match the project aspect ratio");
    } else if (dvd) {
      if ((s.tv_system == 0 && r.aspect != 12) || (s.tv_system == 1 && r.aspect != 8))
        return Refuse(ctx, "Invalid MPEG-1 aspect ratio for button");
    }
  } else if (r.aspect != 3) {
    return Refuse(ctx, "The aspect ratio of the button video file does not match the project aspect ratio");
  }
  const uint32_t fr = r.frame_rate_code;
  bool rate_ok = true;
  // Code 4 is 29.97 pictures a second. A VCD may also hold 23.976 film, which is code 1.
  if (s.tv_system == 0) rate_ok = fr == 4 || (s.author_type == DVD_AUTHOR_VCD && fr == 1);
  if (s.tv_system == 1) rate_ok = fr == 3;
  if (!rate_ok) return Refuse(ctx, "The frame rate of the button video file does not match the project setting");
  // Both sides are reduced to a yes or no first, so any non-zero video_type asks for MPEG-2.
  if ((s.video_type == 0) != (r.mpeg2 == 0))
    return Refuse(ctx, "The MPEG type of the button video file does not match the project setting");
  return 0;
}

int Ac3Record(dvd_engine_context* ctx, uint32_t fscod, uint32_t row, uint32_t acmod, const char* name,
              AudioInfo* a) {
  // A reserved rate or a size code past the table would leave the frame size
  // or duration undefined.
  if (fscod > 2) return Refuse(ctx, "Unsupported AC3 sample rate in file %s", name);
  if (row >= kiv::mpeg::kAc3FrameSizeRows) return Refuse(ctx, "Invalid AC3 frame size code in file %s", name);
  a->format = kAudioAc3;
  a->sample_rate = kiv::mpeg::kAc3SampleRates[fscod];
  a->frame_bytes = 2u * kiv::mpeg::kAc3FrameWords[fscod][row];
  // At 44.1 kHz the two size codes that share a table row differ by one 16-bit word, hence two
  // spare bytes.
  a->max_frame_bytes = a->frame_bytes + 2;
  a->channels = kiv::mpeg::kAc3Channels[acmod & 7];
  a->bits = 16;
  // A sync frame holds 1536 samples, which at 48 kHz is 864000 ticks.
  a->frame_duration = 27000000.0 * 1536 / a->sample_rate;
  return 0;
}

static void LpcmBlock(AudioInfo* a, uint32_t rate, uint32_t channels, double duration) {
  a->format = kAudioLpcm;
  a->bits = 16;
  a->sample_rate = rate;
  a->channels = (uint8_t)channels;
  // One block is 1/600 s at 48 or 96 kHz. At 48 kHz that is 80 samples of 2 bytes, so 160 bytes
  // per channel and 320 for stereo.
  a->frame_bytes = (rate == 96000 ? 320u : 160u) * channels;
  a->max_frame_bytes = a->frame_bytes;
  a->frame_duration = duration;
}

int AudioFromReport(dvd_engine_context* ctx, const ParseReport& r, const char* name, AudioInfo* a) {
  memset(a, 0, sizeof *a);
  a->container = (uint8_t)r.container;
  // When a file carries several kinds of audio, MPEG audio wins over AC-3 and AC-3 over linear
  // PCM.
  if (r.mpa_present) {
    if (r.layer == 3) return Refuse(ctx, "Layer III audio is not supported (file %s)", name);
    if (r.layer < 1 || r.layer > 3 || r.sample_rate == 0 || r.bitrate_index > 15 ||
        kiv::mpeg::AudioBitRate(int(r.layer), int(r.bitrate_index)) == 0)
      return Refuse(ctx, "Unsupported MPEG audio header in file %s", name);
    const double fs = r.sample_rate;
    const uint32_t bps = kiv::mpeg::AudioBitRate(int(r.layer), int(r.bitrate_index));
    // Only the rates an MPEG audio header can name give frames the feeders
    // can time and size.
    bool header_rate = false;
    for (const auto& version : kiv::mpeg::kAudioSampleRates)
      for (uint32_t hz : version) header_rate = header_rate || (hz != 0 && hz == r.sample_rate);
    if (!header_rate) return Refuse(ctx, "Unsupported MPEG audio header in file %s", name);
    a->format = r.layer;
    a->sample_rate = r.sample_rate;
    a->channels = r.mode == kModeSingle ? 1 : 2;
    a->bits = 16;
    a->frame_bytes = r.layer == 1 ? 4u * (uint32_t)(12.0 * bps / fs) : (uint32_t)(144.0 * bps / fs);
    a->max_frame_bytes = a->frame_bytes + 1;
    a->frame_duration = 27000000.0 * (r.layer == 1 ? 384 : 1152) / fs;
    a->stream_id = 0x1C0 + FirstStream(r.mpa_stream_set);
    return 0;
  }
  if (r.ac3_present) {
    if (Ac3Record(ctx, r.fscod, r.frmsizecod >> 1, r.acmod, name, a)) return 1;
    // AC-3 and linear PCM share private stream 1, so the substream number is what tells them
    // apart. The first AC-3 stream is 0x80, the first PCM stream 0xA0.
    a->stream_id = 0xBD;
    a->substream_id = (uint8_t)(0x80 + FirstStream(r.ac3_stream_set));
    return 0;
  }
  if (r.lpcm_present) {
    if (r.lpcm_sample_size != 0) return Refuse(ctx, "Only 16-bit PCM audio is supported");
    if (r.lpcm_channels_minus1 > 7) return Refuse(ctx, "Invalid channel count in file %s", name);
    LpcmBlock(a, r.lpcm_rate96 ? 96000 : 48000, r.lpcm_channels_minus1 + 1, 45000.0);
    a->stream_id = 0xBD;
    a->substream_id = (uint8_t)(0xA0 + FirstStream(r.lpcm_stream_set));
    return 0;
  }
  return 1;
}

static int ChooseAudio(dvd_engine_context* ctx, const ParseReport& video_report, AudioInfo* a,
                       const char* video_name, const char* audio_name, ProbeFn probe, const char* item) {
  const bool ac3_project = ctx->settings.audio_type == 5;
  // The names are compared as text. An equal name reuses the video's report without a second
  // probe; another spelling of the same path is probed as a separate file.
  if (audio_name && *audio_name && strcmp(audio_name, video_name) != 0) {
    ParseReport ar;
    memset(&ar, 0, sizeof ar);
    // A WAV file is read by the disc's own rules for WAV, whether or not
    // the parser accepts it.
    if (probe(ctx, audio_name, false, &ar) != 0 || ar.wave) {
      if (AnalyseElementaryAudio(ctx, audio_name, a)) return 1;
    } else if (!ar.has_audio || !(ar.mpa_present || ar.ac3_present || ar.lpcm_present)) {
      return Refuse(ctx, "No audio streams present in file %s", audio_name);
    } else if (AudioFromReport(ctx, ar, audio_name, a)) {
      return 1;
    }
  } else if (audio_name && *audio_name) {
    const ParseReport& r = video_report;
    if (r.mpa_present || r.ac3_present || r.lpcm_present) {
      if (AudioFromReport(ctx, r, audio_name, a)) return 1;
    } else if (ac3_project) {
      return Refuse(ctx, "Unable to add null audio to AC3 projects");
    } else {
      // No audio is not a refusal here. The zeroed record has format kAudioNone, which MakeSilence
      // can later turn into silence.
      memset(a, 0, sizeof *a);
    }
  } else {
    memset(a, 0, sizeof *a);
  }
  // A separate AC-3 file on a DVD is held to the compliance rule of the
  // program stream's own AC-3: 48 kHz only.
  if (a->format == kAudioAc3 && a->sample_rate != 48000 && ctx->settings.author_type == DVD_AUTHOR_DVD &&
      !ctx->settings.relaxed_standards)
    return Refuse(ctx, "File %s is not DVD compliant", audio_name);
  // A record without audio skips the type checks, since it has no format to compare.
  if (a->format != kAudioNone) {
    if (ac3_project && a->format != kAudioAc3)
      return Refuse(ctx, "The %s audio type must be AC3 when the project audio type is AC3", item);
    if (!ac3_project && a->format == kAudioAc3)
      return Refuse(ctx, "The %s audio type must not be AC3 if the project audio type is not AC3", item);
  }
  return 0;
}

int AnalyseReport(dvd_engine_context* ctx, const ParseReport& r, VideoInfo* video, AudioInfo* audio,
                  const char* video_name, const char* audio_name, bool still, ProbeFn probe, const char* item) {
  if (r.video_streams == 0) return Refuse(ctx, "No video streams present in file %s", video_name);
  dvd_engine_settings& s = ctx->settings;
  const bool relaxed = s.relaxed_standards != 0;
  if (!relaxed) {
    static const char* const kNotCompliant[3] = {"File %s is not DVD compliant", "File %s is not SVCD compliant",
                                                 "File %s is not VCD compliant"};
    uint32_t want, got;
    switch (s.author_type) {
      case DVD_AUTHOR_DVD: want = kClassDvd, got = DvdCompliance(r); break;
      case DVD_AUTHOR_SVCD: want = kClassSvcd, got = SvcdCompliance(r, still); break;
      default: want = kClassVcd, got = VcdCompliance(r, still); break;
    }
    // The test functions use different codes for failure, so only equality with the wanted class
    // counts as a pass.
    if (got != want) return Refuse(ctx, kNotCompliant[s.author_type <= 2 ? s.author_type : 2], video_name);
  }
  VideoFromReport(r, video);
  if (s.tv_system == 3) {
    // The choice survives a later refusal of the same file.
    s.tv_system = r.frame_rate_code == 3 ? 1 : 0;
    if (!ctx->dvd.intro) ProjectDefaultVideo(ctx, &ctx->dvd.default_video);
  }
  if (!relaxed && MatchProject(ctx, r)) return 1;
  if (audio && ChooseAudio(ctx, r, audio, video_name, audio_name, probe, item ? item : "button")) return 1;
  return 0;
}

int AnalyseInput(dvd_engine_context* ctx, VideoInfo* video, AudioInfo* audio, const char* video_name,
                 const char* audio_name, bool still, ProbeFn probe, const char* item) {
  if (!video_name || !*video_name) return Refuse(ctx, "Invalid input filename");
  ParseReport r;
  // Fields the probe does not set must read as absent, because the checks test flags such as
  // has_audio directly.
  memset(&r, 0, sizeof r);
  if (probe(ctx, video_name, true, &r) != 0) return 1;
  return AnalyseReport(ctx, r, video, audio, video_name, audio_name, still, probe, item);
}

int MakeSilence(dvd_engine_context* ctx, AudioInfo* a) {
  if (a->format != kAudioNone) return 0;
  // Tested before the memset, so a refused record is left unchanged.
  if (ctx->settings.audio_type == 5) return Refuse(ctx, "Unable to add null audio to AC3 projects");
  const bool dvd = ctx->settings.author_type == DVD_AUTHOR_DVD;
  memset(a, 0, sizeof *a);
  // Outside DVD the block keeps its 80 samples but runs at 44.1 kHz, so it lasts about 48979.6
  // ticks instead of 45000.
  LpcmBlock(a, dvd ? 48000 : 44100, 2, dvd ? 45000.0 : 27000000.0 * 80 / 44100);
  a->frame_bytes = a->max_frame_bytes = 320;
  // Set after the memset, which would otherwise clear it.
  a->silent = 1;
  return 0;
}

}  // namespace dw
