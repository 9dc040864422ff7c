/*
 * Multiplexes one menu or title into an MPEG stream file and places chapters in the result.
 * Readers feed pictures and audio frames into fifos, the multiplexer library takes them from the
 * read sides, and its output passes through a wrapper that also writes an index of the stream. The
 * Run object holds what was opened, and its Finish closes it after success or failure. The index
 * is then read back from disk, and place_chapters uses it to turn picture numbers into cells that
 * start at indexed sectors.
 */
#include "svcd_mux.h"

#include <string.h>

#include "audcodec_api.h"
#include "build_support.h"
#include "codec_libs.h"
#include "feeders.h"
#include "fifo_bufstream.h"
#include "file_bufstream.h"
#include "plexcodec_api.h"

namespace dw {

namespace {

// The cast accepts any signature, so Fn must be the type that belongs to the ordinal; a mismatch
// still compiles.
template <typename Fn>
Fn At(const AnyFn* slots, int ordinal) {
  return reinterpret_cast<Fn>(slots[ordinal]);
}

// The disc kind comes from the settings here, not from the DiscKind that the build holds.
bool IsVcd(const dvd_engine_context* ctx) { return ctx->settings.author_type == DVD_AUTHOR_VCD; }

// Accepts both slashes. A path ending in one gives an empty name.
const char* BaseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

// 82 bytes of stream settings: the wanted stream id and the stream type.
void StreamSettings(uint8_t out[PLEX_STREAM_SETTINGS_SIZE], uint32_t type, uint8_t stream_id) {
  memset(out, 0, PLEX_STREAM_SETTINGS_SIZE);
  out[0] = stream_id;
  memcpy(out + 14, &type, 4);
}

// With pulldown, pictures count in pairs, one lasting frame_duration and the other frame_and_half,
// and an unpaired picture adds nothing yet. With durations 2 and 3, five pictures give 2 * (2 + 3)
// = 10.
int64_t VideoTime(const VideoInfo& v) {
  if (v.pulldown == 1 || v.pulldown == 2)
    return int64_t(v.pictures_fed / 2) * (v.frame_duration + v.frame_and_half);
  return int64_t(v.pictures_fed) * v.frame_duration;
}

// Everything one run holds; Finish releases it in the order the outside
// libraries need (encoder, then multiplexer, then the streams they write).
struct Run {
  dvd_engine_context* ctx;
  // Zeroed from the start, because Finish closes the three readers even when a failure came before
  // they were opened.
  MpegReader video_reader{}, audio_reader{}, hires_reader{};
  bufstream_t* index_file = nullptr;
  bufstream_t* wrapper = nullptr;
  bufstream_t* output = nullptr;
  void* mux = nullptr;
  AudEncoder* encoder = nullptr;
  Fifo* video_fifo = nullptr;
  Fifo* hires_fifo = nullptr;
  Fifo* audio_fifo = nullptr;
  std::string output_path, index_path;

  Run(dvd_engine_context* c, const std::string& out, const std::string& index)
      : ctx(c), output_path(out), index_path(index) {}

  // The output's byte count on success; the streams are closed either way.
  int Finish(bool failed, uint64_t* bytes, uint32_t* records) {
    // Runs once per Run: the encoder, the multiplexer and the fifos are released here without
    // clearing their pointers. A failure in one step turns the whole run into a failure, and the
    // steps after it are told so.
    const CodecTable& t = Codecs();
    if (encoder) {
      if (At<audcodec_finish_fn>(t.audcodec, AUDCODEC_ORD_FINISH)(encoder, failed ? 1 : 0) != 0) failed = true;
      At<audcodec_free_fn>(t.audcodec, AUDCODEC_ORD_FREE)(encoder);
    }
    if (mux) {
      if (At<PX_Finish>(t.plexcodec, PLEXCODEC_FINISH)(mux, failed ? 1 : 0) != 0) failed = true;
      At<PX_Free>(t.plexcodec, PLEXCODEC_FREE)(mux);
    }
    // Asked after the multiplexer has finished, when its last data is out, and before the output
    // is closed below.
    if (!failed && output) output->aux_info(output, 0, AUX_GET_BYTE_COUNT, bytes, 8);
    // The wrapper writes to both the output and the index file, so it is closed before them, and
    // its record count has to be fetched first.
    if (wrapper) {
      wrapper->aux_info(wrapper, 0, AUX_RECORD_COUNT, records, 4);
      close_bufstream(&wrapper, 0);
    }
    // A write that failed on the way (a full disk) shows only here.
    if (output && close_file_bufstream(&output, failed ? 1 : 0) != 0 && !failed) {
      ctx->svc.err_printf("Unable to write to file %s", output_path.c_str());
      failed = true;
    }
    // The close stands ahead of the test of failed, so it happens in either case, while the
    // message appears only if nothing failed earlier.
    if (index_file && close_file_bufstream(&index_file, failed ? 1 : 0) != 0 && !failed) {
      ctx->svc.err_printf("Unable to write to file %s", index_path.c_str());
      failed = true;
    }
    // After an early failure some fifo pointers are still null here, and the close calls are made
    // all the same.
    close_pipe_bufstream(video_fifo);
    close_pipe_bufstream(hires_fifo);
    close_pipe_bufstream(audio_fifo);
    mpeg_reader_close(ctx, &video_reader);
    mpeg_reader_close(ctx, &audio_reader);
    mpeg_reader_close(ctx, &hires_reader);
    return failed ? 1 : 0;
  }
};

int OpenVideoReader(dvd_engine_context* ctx, MpegReader* r, const char* path, const VideoInfo& v) {
  memset(r, 0, sizeof *r);
  r->container = v.container;
  r->stream_id = v.stream_id;
  r->substream_id = v.substream_id;
  return mpeg_reader_open(ctx, r, path);  // the reader reports its failure
}

int ReadIndex(dvd_engine_context* ctx, const std::string& path, uint32_t records,
              std::vector<vcd::IndexRecord>* out) {
  out->clear();
  // Without records the file is not opened, and the caller gets an empty index.
  if (records == 0) return 0;
  bufstream_t* in = open_file_bufstream_read(path.c_str(), 0x20100, nullptr);
  if (!in) {
    ctx->svc.err_printf("Unable to open file %s for reading", path.c_str());
    return 1;
  }
  out->resize(records);
  for (uint32_t i = 0; i < records; i++) {
    uint8_t rec[16];
    // On a stream opened for reading, the write_bytes slot does the reading and returns the number
    // of bytes delivered.
    if (in->write_bytes(in, rec, 16) != 16) {
      close_bufstream(&in, 0);
      ctx->svc.err_printf("Unable to read from file %s", path.c_str());
      return 1;
    }
    memcpy(&(*out)[i], rec, 16);
  }
  close_bufstream(&in, 0);
  return 0;
}

}  // namespace

// Sets up the readers first, then the multiplexer with its output, then the fifos, and only then
// feeds data. Returns 0 with out filled in, or 1.
int svcd_multiplex_item(dvd_engine_context* ctx, const std::string& output_path, const std::string& index_path,
                        const MuxInput& in, MuxResult* out) {
  const bool vcd = IsVcd(ctx);
  if (!LoadCodecLibrary(kPlexcodec) || !LoadCodecLibrary(kAudcodec)) {
    ctx->svc.err_printf("Unable to load the multiplexer libraries");
    return 1;
  }
  const CodecTable& t = Codecs();
  Run run(ctx, output_path, index_path);
  uint64_t bytes = 0;
  uint32_t records = 0;
  // The way out for failures between the creation of run and its normal Finish. A null format adds
  // no message, as when a reader has reported its own failure.
  auto fail = [&](const char* format, const char* arg) {
    if (format) ctx->svc.err_printf(format, arg);
    run.Finish(true, &bytes, &records);
    return 1;
  };

  ctx->svc.inf_printf("Processing video file %s...", in.video_file);
  if (OpenVideoReader(ctx, &run.video_reader, in.video_file, *in.video)) return fail(nullptr, nullptr);
  const bool hires = vcd && in.still && in.hires_file && in.hires_video;
  if (hires && OpenVideoReader(ctx, &run.hires_reader, in.hires_file, *in.hires_video)) return fail(nullptr, nullptr);

  // Audio goes with motion items of a project that has audio; silence is
  // encoded, MPEG audio copied frame by frame.
  const bool with_audio = ctx->settings.audio_type != 0 && !in.still && in.audio->format != kAudioNone;
  const bool silent = with_audio && in.audio->silent;
  if (with_audio && !silent) {
    MpegReader* r = &run.audio_reader;
    r->container = in.audio->container;
    r->stream_id = in.audio->stream_id;
    r->substream_id = in.audio->substream_id;
    // Without a separate audio file the sound is taken from the video file itself.
    const char* file = in.audio_file ? in.audio_file : in.video_file;
    if (mpeg_reader_open(ctx, r, file) != 0) return fail(nullptr, nullptr);
    // The video and the audio of one program stream: its file is read once
    // for both (each reader reads it alone when that cannot be set up).
    if (r->container != 0 && run.video_reader.container != 0 && !strcmp(file, in.video_file))
      mpeg_reader_share(ctx->svc, &run.video_reader, r, file);
  }

  PlexSettings ps;
  At<PX_Defaults>(t.plexcodec, PLEXCODEC_DEFAULTS)(&ps, vcd ? PLEX_TYPE_VCD : PLEX_TYPE_SVCD);
  ps.last_item = 1;
  if (!vcd) ps.pulldown = int32_t(in.video->pulldown);
  run.mux = At<PX_Create>(t.plexcodec, PLEXCODEC_CREATE)(ctx->svc.resource, &ps);
  if (!run.mux) return fail(nullptr, nullptr);

  run.index_file = open_file_bufstream(index_path.c_str(), 0x10000, nullptr);
  if (!run.index_file) return fail("Unable to open file %s for writing", index_path.c_str());
  // The wrapper starts without a target; it gets the output further down, and that has to happen
  // before the multiplexer is started on it.
  run.wrapper = new_bufstream_write_with_index(nullptr, run.index_file, ctx->svc.err_printf);
  if (!run.wrapper) return fail("Unable to open rlbn index file", nullptr);
  // Large blocks, each written while the next one fills.
  run.output = open_file_bufstream(output_path.c_str(), 0x100000, nullptr);
  if (!run.output) return fail("Unable to open file %s for writing", output_path.c_str());
  file_bufstream_write_behind(run.output);
  set_bufstream_index_target(run.wrapper, run.output);
  uint8_t options[PLEX_OPTIONS_SIZE] = {};
  options[0] = 1;  // the VCD record's first word; SVCD passes none
  if (At<PX_Start>(t.plexcodec, PLEXCODEC_START)(run.mux, vcd ? options : nullptr, run.wrapper) != 0)
    return fail(nullptr, nullptr);

  uint8_t settings[PLEX_STREAM_SETTINGS_SIZE];
  run.video_fifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
  if (!run.video_fifo) return fail("Unable to create a video fifo", nullptr);
  // A still picture gets id 0xE1 and its high-resolution companion 0xE2, which keeps the two apart
  // in one stream; motion video passes 0.
  StreamSettings(settings, in.still ? PLEX_STREAM_STILL : PLEX_STREAM_VIDEO, in.still ? 0xE1 : 0);
  if (At<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(run.mux, settings, &run.video_fifo->read_side) != 0)
    return fail(nullptr, nullptr);
  if (hires) {
    run.hires_fifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
    if (!run.hires_fifo) return fail("Unable to create a video1 fifo", nullptr);
    StreamSettings(settings, PLEX_STREAM_STILL, 0xE2);
    if (At<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(run.mux, settings, &run.hires_fifo->read_side) != 0)
      return fail(nullptr, nullptr);
  }
  if (with_audio) {
    run.audio_fifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
    if (!run.audio_fifo) return fail("Unable to create an audio fifo", nullptr);
    if (silent) {
      AudioEncoderSettings as;
      At<audcodec_defaults_fn>(t.audcodec, AUDCODEC_ORD_DEFAULTS)(&as, vcd ? PLEX_TYPE_VCD : PLEX_TYPE_SVCD);
      as.mode = in.audio->channels < 2 ? 3 : 0;
      run.encoder = At<audcodec_create_fn>(t.audcodec, AUDCODEC_ORD_CREATE)(ctx->svc.resource, &as, 0, 0,
                                                                           int32_t(in.audio->sample_rate));
      if (!run.encoder ||
          At<audcodec_start_fn>(t.audcodec, AUDCODEC_ORD_START)(run.encoder, &run.audio_fifo->write_side) != 0)
        return fail(nullptr, nullptr);
    }
    StreamSettings(settings, PLEX_STREAM_AUDIO, 0);
    if (At<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(run.mux, settings, &run.audio_fifo->read_side) != 0)
      return fail(nullptr, nullptr);
  }

  VideoInfo* v = in.video;
  AudioInfo* a = in.audio;
  // These counters live in the project's records, so a second build would otherwise start its
  // clocks and picture counts where the last one ended.
  v->pictures_fed = v->since_gop = 0;
  v->running_time = 0;
  a->frames_fed = 0;
  if (hires) in.hires_video->pictures_fed = in.hires_video->since_gop = 0;
  // One percent of the video file, at least 1 byte. For 5000000 bytes the step is 50000, so a
  // position of 120000 reports 1 and then 2 percent.
  const uint64_t step = run.video_reader.file_size / 100 ? run.video_reader.file_size / 100 : 1;
  uint64_t mark = step;
  int percent = 0;
  const uint32_t steps = ctx->steps_total ? ctx->steps_total : 1;
  bool video_done = false, audio_done = !with_audio;
  static const uint8_t kSilence[320] = {};
  // Each pass feeds one picture and then enough audio to catch up with it, so neither stream runs
  // far ahead in its fifo.
  for (;;) {
    if (video_done && audio_done) break;
    if (!video_done) {
      if (in.still) {
        feed_video_picture(ctx, &run.video_reader, &run.video_fifo->write_side, v, true, false, vcd);
        if (hires)
          feed_video_picture(ctx, &run.hires_reader, &run.hires_fifo->write_side, in.hires_video, true, false, true);
        video_done = true;
      } else if (feed_video_picture(ctx, &run.video_reader, &run.video_fifo->write_side, v, false,
                                    /*scan_info: SVCD I-pictures carry scan information*/ !vcd, false)) {
        video_done = true;
      }
      if (run.video_reader.error) return fail(nullptr, nullptr);
    }
    uint64_t position = run.video_reader.buffer_pos + run.video_reader.cursor;
    while (position >= mark && percent < 100) {
      percent++;
      mark += step;
      ctx->svc.prg_printf(percent, "Processing file %s: %d%% done ...", BaseName(in.video_file), percent);
      // The item's share is added to the finished steps: with 4 steps, 1 done and 50 percent of
      // this item, 12 + 25 = 37.
      ReportOverall(ctx, int(percent * 0.01 * (100 / steps)) + int(ctx->steps_done * 100 / steps));
    }
    if (Cancelled(ctx)) return fail(nullptr, nullptr);
    if (audio_done) continue;
    // Silence has no end of its own, so it stops with the video; without this test the loop below
    // would encode it forever.
    if (video_done && silent) {
      audio_done = true;
      continue;
    }
    const int64_t video_time = VideoTime(*v);
    // While video remains, audio is fed only until its time reaches the video's. Once the video
    // has ended, copied audio is drained to its own end.
    while (!audio_done && (video_done || a->frames_fed * a->frame_duration < double(video_time))) {
      if (silent) {
        // One block of zeros is counted as one audio frame in the comparison above.
        if (At<audcodec_put_fn>(t.audcodec, AUDCODEC_ORD_PUT)(run.encoder, kSilence, sizeof kSilence) != 0)
          return fail(nullptr, nullptr);
        a->frames_fed++;
      } else if (feed_mpeg_audio_frame(ctx, &run.audio_reader, &run.audio_fifo->write_side, a)) {
        audio_done = true;
      }
    }
  }
  // A still with a high-resolution companion counts the pictures of both.
  out->pictures = v->pictures_fed + (hires ? in.hires_video->pictures_fed : 0);
  if (run.Finish(false, &bytes, &records)) return 1;
  // Whole sectors only: 697200 bytes make 300, and a remainder is dropped.
  out->sectors = uint32_t(bytes / 2324);
  // The index can be read only now, after Finish has closed the file and supplied the record
  // count.
  if (ReadIndex(ctx, index_path, records, &out->index)) return 1;
  StepDone(ctx);
  return 0;
}

// Splits the last cell at the first index record at or after each chapter's picture. With 1000
// pictures, chapters at 300 and 600 and records at 0, 290, 305 and 602, the cells get 305, 297 and
// 398 pictures, still 1000 together. On entry cells must hold the single cell that spans the
// track.
int place_chapters(dvd_engine_context* ctx, const std::vector<vcd::IndexRecord>& index, uint32_t pictures,
                   const std::vector<uint32_t>& chapter_pictures, const char* index_name,
                   std::vector<vcd::Cell>* cells) {
  uint32_t previous = 0;
  size_t read = 0;
  for (uint32_t p : chapter_pictures) {
    if (p > pictures) {
      ctx->svc.err_printf("Chapter frame number (%d) is out of range, 0 .. %d", int(p), int(pictures));
      return 1;
    }
    // The position carries over from chapter to chapter and only moves forward, so the pictures
    // are expected in rising order. The test for 0 loads a first record even for chapter 0. Two
    // chapters reaching the same record leave a cell of 0 pictures between them.
    while (read == 0 || index[read - 1].picture < p) {
      // The index ended before the chapter's picture was reached; an empty index ends here as
      // well.
      if (read == index.size()) {
        ctx->svc.err_printf("Unable to read from file %s", index_name);
        return 1;
      }
      read++;
    }
    const vcd::IndexRecord& reached = index[read - 1];
    vcd::Cell& before = cells->back();
    vcd::Cell next;
    next.first_sector = reached.sector;
    next.pictures = before.pictures - (reached.picture - previous);
    before.pictures = reached.picture - previous;
    previous = reached.picture;
    // Appending comes last because it can move the cells in memory, which would leave the
    // reference before dangling.
    cells->push_back(next);
  }
  return 0;
}

}  // namespace dw
