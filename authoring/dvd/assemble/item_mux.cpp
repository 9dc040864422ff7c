/*
 * Multiplexes one project item into a VOB file with an access point index beside it, then reads
 * both back to report pictures, sectors and access points. MultiplexItem drives a Session through
 * fixed stages: open the inputs, open the multiplexer and its outputs, add the audio, announce the
 * item, feed, finish, collect results. Video, audio and subpicture data travel through separate
 * fifos whose read sides belong to the multiplexer's streams, and the multiplexer writes through a
 * wrapper over the VOB and index streams. Video sets the pace, and audio is fed only up to the
 * video time reached. Whatever stage fails, finish() still runs, and results are read only after
 * it has closed the files.
 */
#include "item_mux.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "analysis.h"
#include "audcodec_api.h"
#include "build_support.h"
#include "codec_libs.h"
#include "disc_services.h"
#include "dvd_build.h"
#include "feeders.h"
#include "fifo_bufstream.h"
#include "file_bufstream.h"
#include "lincodec_api.h"
#include "navpack_fixup.h"
#include "pgc.h"
#include "plexcodec_api.h"
#include "sysfile.h"

namespace dw {
namespace {

// The cast is unchecked: the compiler cannot tell whether Fn matches the function behind the
// ordinal, so each ordinal constant must be paired with its own function type. Callers index a
// library's slots only after LoadCodecLibrary has succeeded for it.
template <typename Fn>
Fn Ord(const AnyFn* slots, int ordinal) {
  return reinterpret_cast<Fn>(slots[ordinal]);
}

// 0 and the size of an existing file, else 1.
int FileSizeAt(const char* path, uint64_t* size) {
  FILE* f = OpenShared(path);
  if (!f) return 1;
  int64_t n = FileSize(f);
  fclose(f);
  if (n < 0) return 1;
  *size = static_cast<uint64_t>(n);
  return 0;
}

// The feeders answer 1 both at the end of their input and after a failure,
// which they report: while an item is fed, the context's err_printf counts
// the messages so that a failure is not taken for the end of the input.
thread_local res_printf_t g_err_forward = nullptr;
// Counter and forward target are per thread, and they are globals because a printf-style callback
// has no parameter through which a context could be passed.
thread_local uint32_t g_err_count = 0;
void CountingErr(const char* format, ...) {
  ++g_err_count;
  char text[2304];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes out through "%s", so a percent sign in a file name is not read as a
  // second format. Text beyond the buffer is cut off, but the message still counts as one.
  if (g_err_forward) g_err_forward("%s", text);
}
// Lives for the duration of feed(): the constructor puts CountingErr in the context's err_printf,
// and the destructor puts the former callback back on every return path. Messages from the other
// stages, finish() included, therefore go straight to the original callback and are not counted.
struct ErrorCounter {
  dvd_engine_context* ctx;
  res_printf_t saved, saved_forward;
  uint32_t saved_count;
  explicit ErrorCounter(dvd_engine_context* c)
      : ctx(c), saved(c->svc.err_printf), saved_forward(g_err_forward), saved_count(g_err_count) {
    g_err_forward = saved;
    g_err_count = 0;
    ctx->svc.err_printf = CountingErr;
  }
  ~ErrorCounter() {
    ctx->svc.err_printf = saved;
    g_err_forward = saved_forward;
    g_err_count = saved_count;
  }
  uint32_t count() const { return g_err_count; }
};

// The writer's pack index as the fix-up reads it, for one file segment.
int FixupSegment(void*, bufstream_t* stream, const SegmentNode* segment) {
  // The writer's index arrays are lent to the fix-up by pointer, not copied, so the NavPackIndex
  // is valid only during this call. Success means that as many packs were fixed as the segment has
  // entries; a lower number is a failure even if some packs were rewritten.
  const FileStreamState* s = file_writer_state(stream);
  if (!s || !segment || !segment->path) return 1;
  const PackIndex& ix = s->index;
  NavPackIndex index;
  index.sectors = ix.first;
  index.durations = ix.second;
  index.count = ix.count;
  index.cell_starts = ix.cell_starts;
  index.cell_start_count = ix.cell_count;
  index.tail_kind = ix.vobu_kind;
  index.end_address_addition = ix.vobu_second;
  index.sector_limit = ix.vobu_third;
  index.highlight_end = ix.end_seen != 0;
  for (int k = 0; k < kiv::nav::kSyncLists; ++k) {
    index.sync[k] = reinterpret_cast<const int32_t*>(ix.lists[k]);
    index.sync_count[k] = ix.list_count[k];
  }
  NavPackSegment seg;
  seg.first = segment->first_entry;
  seg.count = segment->entry_count;
  seg.mark = segment->mark;
  seg.path = segment->path;
  return fix_navigation_packs(index, seg) == seg.count ? 0 : 1;
}

// One picture second for the chapter notices: pictures per frame-rate code.
uint32_t PicturesPerSecond(uint32_t frame_rate_code) {
  // Fractional rates are rounded up, so code 1 (23.976) counts as 24 and code 4 (29.97) as 30.
  // Code 0 and codes above 8 fall back to 25. That is precise enough here, because the value only
  // delays chapter notices and does not enter any timing.
  static const uint32_t kRate[9] = {25, 24, 24, 25, 30, 30, 50, 60, 60};
  return frame_rate_code <= 8 ? kRate[frame_rate_code] : 25;
}

// The copy paths create no encoder and leave Session::encoder unset; the other three need one.
// kLincodecDecoded also differs at the input: it takes its samples from a DecodedAudio instead of
// the context's audio reader.
enum class AudioPath { kNone, kCopyMpeg, kCopyAc3, kAudcodec, kLincodec, kLincodecDecoded };

// What the project's audio type makes of the item's audio format.
AudioPath ChooseAudioPath(uint8_t project_audio, const AudioInfo& a) {
  // Project type 4 ends in the linear PCM encoder whatever the source, so an AC-3 track is decoded
  // first. With another non-zero type, AC-3 is copied, PCM or silence is encoded by audcodec, and
  // any remaining format takes the MPEG copy path. The kAudioNone test comes first, so an item
  // without an audio format gets no audio stream even if it is marked silent.
  if (project_audio == 0 || a.format == kAudioNone) return AudioPath::kNone;
  const bool pcm = a.format == kAudioLpcm || a.silent;
  if (project_audio == 4) return pcm ? AudioPath::kLincodec : AudioPath::kLincodecDecoded;
  if (pcm) return AudioPath::kAudcodec;
  return a.format == kAudioAc3 ? AudioPath::kCopyAc3 : AudioPath::kCopyMpeg;
}

// The block is zeroed first, so every setting except the type reaches the multiplexer as zero.
// Offset 14 is not a multiple of four, hence memcpy instead of a store through a uint32_t pointer.
void StreamSettings(uint8_t out[80], uint32_t type) {
  memset(out, 0, 80);
  memcpy(out + 14, &type, 4);  // unaligned 32-bit stream type
}

// The highlight reference the multiplexer reads (record 0xE0010).
struct HighlightRef {
  uint32_t still;
  uint32_t size;
  const uint8_t* data;
};

// State of one item from opening to closing. There is no destructor: the stages may return early
// with things half open, and the caller must then call finish(), which uses the null pointers and
// flags below to see what was created. A new resource needs a null or false start value here and a
// release in finish().
struct Session {
  dvd_engine_context* ctx;
  const ItemMuxJob& job;
  VideoInfo video;
  AudioInfo audio;
  AudioPath path = AudioPath::kNone;
  const CodecTable& t = Codecs();
  void* mux = nullptr;
  AudEncoder* audcodec = nullptr;
  void* lincodec = nullptr;
  DecodedAudio decoded{};
  bool decoded_open = false;
  PcmEncoder encoder;
  bufstream_t* vob = nullptr;
  bufstream_t* index = nullptr;
  bufstream_t* wrapper = nullptr;
  Fifo* vfifo = nullptr;
  Fifo* afifo = nullptr;
  Fifo* sfifo = nullptr;
  bool audio_open = false, audio_ended = false;
  bool sub_fed = false;

  // The job is kept by reference and must outlive the session. Its video and audio records are
  // copied, because feeding changes their counters and the job has to stay as it was.
  Session(dvd_engine_context* c, const ItemMuxJob& j) : ctx(c), job(j), video(j.video), audio(j.audio) {}

  int fail(const char* format, const char* arg = nullptr) {
    ctx->svc.err_printf(format, arg);
    return 1;
  }

  // Opens the video reader, and an audio reader only where frames are read from a file. Silence
  // has no source, and the kLincodecDecoded path opens its file later in open_audio_encoders().
  // Each reader is closed before it is zeroed, since clearing it first would lose whatever it
  // still holds.
  int open_inputs() {
    ctx->svc.inf_printf("Processing video file %s...", job.video_name);
    MpegReader& vr = ctx->video_reader;
    mpeg_reader_close(ctx, &vr);
    memset(&vr, 0, sizeof vr);
    vr.container = video.container;
    vr.stream_id = video.stream_id;
    vr.substream_id = video.substream_id;
    if (mpeg_reader_open(ctx, &vr, job.video_name) != 0) return 1;
    path = ChooseAudioPath(ctx->settings.audio_type, audio);
    if (path == AudioPath::kNone || audio.silent) return 0;
    if (!job.audio_name || !*job.audio_name) return fail("No audio file named for %s", job.video_name);
    if (path == AudioPath::kLincodecDecoded) return 0;
    MpegReader& ar = ctx->audio_reader;
    mpeg_reader_close(ctx, &ar);
    memset(&ar, 0, sizeof ar);
    ar.container = audio.container;
    ar.stream_id = audio.stream_id;
    ar.substream_id = audio.substream_id;
    if (mpeg_reader_open(ctx, &ar, job.audio_name) != 0) return 1;
    // feed_audio() passes the reader on only when this flag is set; for silence and decoded audio
    // the feeders get a null reader. The names below are compared byte by byte, so one file
    // spelled in two ways is read separately by each reader.
    audio_open = true;
    // The video and the audio of one program stream: the file is read once
    // for both (when that cannot be set up, each reader reads it alone).
    if (audio.container != 0 && video.container != 0 && !strcmp(job.video_name, job.audio_name))
      mpeg_reader_share(ctx->svc, &vr, &ar, job.video_name);
    if (audio.container == 0 && audio.format == kAudioLpcm) return skip_wave_header(ar);
    return 0;
  }

  // A WAV file's samples are its "data" chunk: the reader starts there and
  // stops at its end (chunks may come before and after it).
  int skip_wave_header(MpegReader& ar) {
    uint8_t head[4096];
    const uint32_t n = mpeg_reader_read(&ar, head, sizeof head);
    WaveLayout w;
    if (!ReadWaveLayout(head, n, &w) || n < w.data_offset) {
      ctx->svc.err_printf("Unable to read %d bytes from file %s", static_cast<int>(w.data_offset), job.audio_name);
      return 1;
    }
    // The sum is formed in 64 bits so that a large data size cannot wrap. With data at offset 44
    // and 1,000,000 bytes of samples, file_size drops to 1,000,044 and a chunk behind the samples
    // is not played as sound. A header that claims more than the file holds leaves file_size
    // alone.
    const uint64_t end = uint64_t{w.data_offset} + w.data_bytes;
    if (end < ar.file_size) ar.file_size = end;
    if (mpeg_reader_seek(&ar, w.data_offset) != 0) return fail("Unable to read from file %s", job.audio_name);
    return 0;
  }

  // Builds the chain from its far end: multiplexer object, VOB and index streams, the wrapper over
  // both, and only then the start call that binds the multiplexer to the wrapper. The fix-up is
  // installed before anything is written.
  int open_output() {
    if (!LoadCodecLibrary(kPlexcodec)) return fail("Unable to load the multiplexer %s", CodecLibraryName(kPlexcodec));
    PlexSettings ps;
    Ord<PX_Defaults>(t.plexcodec, PLEXCODEC_DEFAULTS)(&ps, PLEX_TYPE_DVD);
    ps.pulldown = static_cast<int32_t>(video.pulldown);
    ps.last_item = job.last_item ? 1 : 0;
    mux = Ord<PX_Create>(t.plexcodec, PLEXCODEC_CREATE)(ctx->svc.resource, &ps);
    if (!mux) return fail("Unable to create a multiplexer object");
    // Large blocks, each written while the next one fills.
    vob = open_file_bufstream(job.vob_path.c_str(), 0x100000, nullptr);
    if (!vob) return fail("Unable to open file %s for writing", job.vob_path.c_str());
    file_bufstream_write_behind(vob);
    file_bufstream_set_fixup(vob, FixupSegment, nullptr);
    index = open_file_bufstream(job.index_path.c_str(), 0x10000, nullptr);
    if (!index) return fail("Unable to open file %s for writing", job.index_path.c_str());
    wrapper = new_bufstream_write_with_index(vob, index, nullptr);
    if (!wrapper) return fail("Unable to create an rlbn index bufstream");
    uint8_t options[PLEX_OPTIONS_SIZE] = {};
    // The audio bit must agree with open_audio_encoders(), which adds an audio stream under the
    // same condition, path not kNone.
    uint32_t carried = PLEX_OPTIONS_VIDEO | (path != AudioPath::kNone ? PLEX_OPTIONS_AUDIO : 0);
    memcpy(options, &carried, 4);
    if (Ord<PX_Start>(t.plexcodec, PLEXCODEC_START)(mux, options, wrapper) != 0)
      return fail("Unable to bind the output of the multiplexer to file %s", job.vob_path.c_str());
    vfifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
    if (!vfifo) return fail("Unable to create a video fifo");
    uint8_t settings[80];
    StreamSettings(settings, PLEX_STREAM_VIDEO);
    if (Ord<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(mux, settings, &vfifo->read_side) != 0)
      return fail("Unable to add video stream to muxer");
    // Every stream is added before anything is fed or announced: the
    // multiplexer takes no stream once a record has reached it.
    if (job.highlight) {
      // This fifo exists only for a job with a highlight, and feed() writes the subpicture into it
      // without testing the pointer. A job that carries a subpicture must therefore carry a
      // highlight too.
      sfifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
      if (!sfifo) return fail("Unable to create a subpic fifo");
      StreamSettings(settings, PLEX_STREAM_SUBPICTURE);
      if (Ord<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(mux, settings, &sfifo->read_side) != 0)
        return fail("Unable to add subpic stream to muxer");
    }
    return 0;
  }

  int open_audio_encoders() {
    if (path == AudioPath::kNone) return 0;
    afifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
    if (!afifo) return fail("Unable to create an audio fifo");
    // The stream is added before an encoder starts: what an encoder announces
    // at its start (the linear PCM format) must reach the multiplexer.
    uint8_t settings[80];
    StreamSettings(settings, PLEX_STREAM_AUDIO);
    if (Ord<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(mux, settings, &afifo->read_side) != 0)
      return fail("Unable to add audio stream to muxer");
    ResourceCallback cb = ctx->svc.resource;
    if (path == AudioPath::kAudcodec) {
      if (!LoadCodecLibrary(kAudcodec)) return fail("Unable to load the audio encoder %s", CodecLibraryName(kAudcodec));
      AudioEncoderSettings s;
      Ord<audcodec_defaults_fn>(t.audcodec, AUDCODEC_ORD_DEFAULTS)(&s, 4);
      s.mode = audio.channels < 2 ? 3 : 0;
      audcodec = Ord<audcodec_create_fn>(t.audcodec, AUDCODEC_ORD_CREATE)(cb, &s, 0, 0,
                                                                         static_cast<int32_t>(audio.sample_rate));
      if (!audcodec) return fail("Unable to create an audio encoder object");
      if (Ord<audcodec_start_fn>(t.audcodec, AUDCODEC_ORD_START)(audcodec, &afifo->write_side) != 0)
        return fail("Unable to start the audio encoder");
      encoder.instance = audcodec;
      encoder.put = reinterpret_cast<int32_t (*)(void*, const void*, int32_t)>(t.audcodec[AUDCODEC_ORD_PUT]);
    } else if (path == AudioPath::kLincodec || path == AudioPath::kLincodecDecoded) {
      uint32_t channels = audio.channels, rate = audio.sample_rate;
      // For decoded audio the encoder is set up with the channel count and rate the decoder
      // reports, not the analysed ones, because those describe the samples it will receive.
      if (path == AudioPath::kLincodecDecoded) {
        if (decoded_audio_open(ctx, &decoded, job.audio_name) != 0) return 1;
        decoded_open = true;
        channels = static_cast<uint32_t>(decoded.channels);
        rate = static_cast<uint32_t>(decoded.sample_rate);
      }
      if (!LoadCodecLibrary(kLincodec)) return fail("Unable to load the PCM encoder %s", CodecLibraryName(kLincodec));
      LinSettings s;
      Ord<LC_Defaults>(t.lincodec, LINCODEC_DEFAULTS)(&s, 4);
      s.channels_minus_1 = static_cast<int32_t>(channels) - 1;
      // Silence and program-stream PCM arrive as whole DVD blocks; a WAV
      // file's samples are taken as they come.
      const int32_t flag = audio.silent || (audio.format == kAudioLpcm && audio.container != 0) ? 1 : 0;
      // Decoded audio also gets flag 0: this path is chosen only for formats other than linear PCM
      // that are not silent. So silence and PCM from a program stream give 1, while a WAV file and
      // decoded AC-3 give 0.
      lincodec = Ord<LC_Create>(t.lincodec, LINCODEC_CREATE)(cb, &s, flag, 0, static_cast<int32_t>(rate));
      if (!lincodec) return fail("Unable to create a PCM encoder object");
      if (Ord<LC_Start>(t.lincodec, LINCODEC_START)(lincodec, &afifo->write_side) != 0)
        return fail("Unable to start the PCM encoder");
      // Both encoders are reduced to an instance and a put function of one signature, so the
      // feeders need not know which one they drive.
      encoder.instance = lincodec;
      encoder.put = reinterpret_cast<int32_t (*)(void*, const void*, int32_t)>(t.lincodec[LINCODEC_PUT]);
    }
    return 0;
  }

  // The item record, and for a menu its highlight.
  int open_menu_streams() {
    // These records go into the video fifo before the first picture, so they precede all video
    // data. The item record is sent for every item, the highlight record only when the job has
    // one.
    bufstream_t* v = &vfifo->write_side;
    uint32_t record[2] = {job.item, job.first_sector};
    v->aux_info(v, 0, 0xE0001, record, sizeof record);
    if (job.highlight) {
      HighlightRef h{job.still ? 1u : 0u, 694, job.highlight};
      v->aux_info(v, 0, 0xE0010, &h, sizeof h);
    }
    return 0;
  }

  // Audio time so far, 27 MHz ticks.
  double audio_time() const {
    if (path == AudioPath::kLincodecDecoded)
      return decoded.sample_rate ? double(audio.frames_fed) * kDecodeFrames * 27e6 / decoded.sample_rate : 0;
    return double(audio.frames_fed) * audio.frame_duration;
  }

  // Audio frames while they start before the video fed so far.
  void feed_audio() {
    // A frame is fed when its start time lies before the end of the video fed so far. With 40 ms
    // pictures (1,080,000 ticks) and 32 ms frames (864,000 ticks), the first picture lets in the
    // frames starting at 0 and 864,000; the one at 1,728,000 waits for the second picture. Audio
    // longer than the video is thus cut off at the video's end.
    while (!audio_ended && path != AudioPath::kNone && audio_time() < double(video.running_time)) {
      MpegReader* r = audio_open ? &ctx->audio_reader : nullptr;
      bufstream_t* out = &afifo->write_side;
      int res;
      switch (path) {
        case AudioPath::kCopyMpeg: res = feed_mpeg_audio_frame(ctx, r, out, &audio); break;
        case AudioPath::kCopyAc3: res = feed_ac3_frame(ctx, r, out, &audio); break;
        case AudioPath::kAudcodec: res = feed_mpeg_audio_frame(ctx, r, out, &audio, &encoder); break;
        default: res = feed_pcm_block(ctx, r, &audio, encoder, decoded_open ? &decoded : nullptr); break;
      }
      if (res != 0) audio_ended = true;  // the end of the audio; the video goes on alone
    }
  }

  // Each turn feeds one picture, then any subpicture and chapter notice due, then the audio up to
  // the new video time. The turn in which the video ends still runs to the bottom, so the audio
  // catches up before the loop is left.
  int feed() {
    ErrorCounter errors(ctx);
    video.pictures_fed = video.since_gop = 0;
    video.running_time = 0;
    audio.frames_fed = 0;
    size_t next_chapter = 0;
    const uint32_t second = PicturesPerSecond(video.frame_rate_code);
    bufstream_t* v = &vfifo->write_side;
    if (!job.chapter_frames.empty()) v->aux_info(v, job.chapter_frames[0], 0xE0040, nullptr, 0);
    const char* name = job.video_name;
    for (const char* p = job.video_name; *p; ++p)
      if (*p == '\\' || *p == '/') name = p + 1;
    MpegReader& vr = ctx->video_reader;
    int last_percent = -1;
    for (;;) {
      int r = feed_video_picture(ctx, &vr, v, &video, false, false, false, job.video_name);
      // The order of these tests matters. A counted message means the failure has already been
      // reported, so nothing is added; a reader error gets its message here; only then may a
      // non-zero r count as the end of the video, which is an error if no picture came before it.
      if (errors.count()) return 1;
      if (vr.error) return fail("Unable to read from file %s", job.video_name);
      if (r != 0 && video.pictures_fed == 0) return fail("No pictures found in file %s", job.video_name);
      if (job.subpicture && !sub_fed &&
          feed_subpicture(ctx, &sfifo->write_side, job.subpicture, job.subpicture_size, &sub_fed,
                          video.frame_duration) != 0)
        return 1;
      // The first chapter is announced before the loop, and each later one once the video is more
      // than a second past its predecessor. With chapters at pictures 0 and 500 and 25 pictures
      // per second, the notice for 500 goes out when picture 26 has been fed, well ahead of its
      // place. At most one notice is sent per turn.
      if (next_chapter < job.chapter_frames.size() &&
          video.pictures_fed > job.chapter_frames[next_chapter] + second) {
        if (++next_chapter < job.chapter_frames.size())
          v->aux_info(v, job.chapter_frames[next_chapter], 0xE0040, nullptr, 0);
      }
      feed_audio();
      if (errors.count()) return 1;
      const uint64_t done = vr.buffer_pos + vr.cursor;
      if (vr.file_size) {
        uint64_t d = done > vr.file_size ? vr.file_size : done;
        int percent = static_cast<int>(d * 100 / vr.file_size);
        if (percent > last_percent) {
          last_percent = percent;
          ctx->svc.prg_printf(percent, "Processing file %s: %d%% done ...", name, percent);
          // Each item takes an equal share of the overall bar. With 4 steps, 1 done and this file
          // at 50%, the result is 25 + 50 * 25 / 100 = 37 in whole numbers. A total of zero is
          // replaced by 1 to avoid dividing by it.
          const uint32_t total = ctx->steps_total ? ctx->steps_total : 1;
          ReportOverall(ctx, static_cast<int>(ctx->steps_done * 100 / total +
                                              static_cast<uint32_t>(percent) * (100 / total) / 100));
        }
      }
      if (Cancelled(ctx)) return 1;
      if (r != 0) break;
    }
    return 0;
  }

  // Finishes and frees every instance (the encoders first, then the parser
  // and the multiplexer) and closes the outputs; false when something failed.
  bool finish(bool abort) {
    // The order follows the data. An encoder may still deliver output when it finishes, so the
    // audio fifo and the multiplexer must still exist then; the multiplexer in turn needs its
    // wrapper and files. An encoder failure clears ok, which makes the multiplexer finish as
    // aborted. The fifos go after their users, and the wrapper before the two streams it writes
    // to.
    bool ok = !abort;
    if (lincodec) {
      if (Ord<LC_Finish>(t.lincodec, LINCODEC_FINISH)(lincodec, abort) != 0) ok = false;
      Ord<LC_Free>(t.lincodec, LINCODEC_FREE)(lincodec);
      lincodec = nullptr;
    }
    if (audcodec) {
      if (Ord<audcodec_finish_fn>(t.audcodec, AUDCODEC_ORD_FINISH)(audcodec, abort) != 0) ok = false;
      Ord<audcodec_free_fn>(t.audcodec, AUDCODEC_ORD_FREE)(audcodec);
      audcodec = nullptr;
    }
    if (decoded_open) {
      decoded_audio_close(ctx, &decoded);
      decoded_open = false;
    }
    if (mux) {
      if (Ord<PX_Finish>(t.plexcodec, PLEXCODEC_FINISH)(mux, abort || !ok) != 0) ok = false;
      Ord<PX_Free>(t.plexcodec, PLEXCODEC_FREE)(mux);
      mux = nullptr;
    }
    close_pipe_bufstream(vfifo);
    close_pipe_bufstream(afifo);
    close_pipe_bufstream(sfifo);
    vfifo = afifo = sfifo = nullptr;
    if (wrapper) close_bufstream(&wrapper, abort);
    if (vob && close_file_bufstream(&vob, abort) != 0) ok = false;
    if (index && close_file_bufstream(&index, abort) != 0) ok = false;
    mpeg_reader_close(ctx, &ctx->video_reader);
    mpeg_reader_close(ctx, &ctx->audio_reader);
    return ok;
  }

  // Needs the files closed, as it measures them by path. The picture count may be raised above the
  // number actually fed to reach the minimum playing time.
  int results(ItemMuxResult* out) {
    out->pictures = video.pictures_fed;
    // At least 0.4 s of playing time per item.
    DvdVideoInfo v = DvdVideoOf(video);
    while (dvd_picture_ticks(v, out->pictures) < 10800000) ++out->pictures;
    out->sectors = 0;
    out->continued.clear();
    uint64_t bytes = 0;
    if (FileSizeAt(job.vob_path.c_str(), &bytes) != 0) return fail("Unable to open file %s for reading", job.vob_path.c_str());
    out->sectors = static_cast<uint32_t>(bytes / 2048);
    // Follow-on files are numbered from 1 without gaps, so the first missing one ends the search.
    // Their sectors are added to the first file's, making the total cover the whole item. The path
    // is freed in each round, so the list has to keep its own copy.
    for (uint32_t n = 1; n <= kMaxFollowOnFiles; ++n) {
      char* next = follow_on_path(job.vob_path.c_str(), n, nullptr);
      if (!next) break;
      uint64_t more = 0;
      bool exists = FileSizeAt(next, &more) == 0;
      if (exists) {
        out->continued.push_back(next);
        out->sectors += static_cast<uint32_t>(more / 2048);
      }
      free(next);
      if (!exists) break;
    }
    DiscServices svc = DvdDiscServices(ctx);
    if (read_access_points(svc, job.index_path, out->points) != 0) return 1;
    for (AccessPoint& p : out->points) {
      // The index counts from the item's first sector, while the result is relative to the item's
      // own start: with first_sector 1000, a point at 1250 becomes 250. A point below first_sector
      // cannot belong to this item and is refused before the subtraction.
      if (p.sector < job.first_sector) return fail("Invalid access point in file %s", job.index_path.c_str());
      p.sector -= job.first_sector;
    }
    if (out->points.empty()) return fail("No access points were written for file %s", job.video_name);
    return 0;
  }
};

}  // namespace

int MultiplexItem(dvd_engine_context* ctx, const ItemMuxJob& job, ItemMuxResult* out) {
  Session s(ctx, job);
  int r = s.open_inputs();
  if (r == 0) r = s.open_output();
  if (r == 0) r = s.open_audio_encoders();
  if (r == 0) r = s.open_menu_streams();
  if (r == 0) r = s.feed();
  // finish() must stay the left operand: it has to run after a failed stage as well, and testing r
  // first would skip the cleanup. Its own failure is reported only when no earlier stage failed,
  // so an error is not followed by a second message and a cancellation stays silent.
  if (!s.finish(r != 0) && r == 0) r = s.fail("Unable to finish the multiplexed file %s", job.vob_path.c_str());
  if (r == 0) r = s.results(out);
  return r;
}

}  // namespace dw
