/*
 * Turns timed pictures and PCM into a multiplexed recording: samples are fitted to a time line
 * counted in pictures and sample frames, encoded, passed through a MuxInput per stream into the
 * multiplexer, and written by RecordingOutput. Start builds the chain, PutVideo and PutAudio feed
 * it, Finish drains it. The first picture sets the origin, or the first audio block when there is
 * no video; audio arriving before that picture waits in a queue. One mutex guards all of it, and
 * methods ending in Locked expect it to be held. The first failure is kept and stops further
 * input.
 */
#include "system_encoder.h"

#include <string.h>

#include "audio_encoder.h"
#include "mux/multiplexer.h"
#include "video_defaults.h"
#include "vidcodec_api.h"
#include "video_encoder.h"

namespace kiv::muxpress {

namespace {

constexpr uint32_t kBlock = 0x10000;

// A bufstream whose bytes go into one stream of the multiplexer.
struct MuxInput {
  bufstream_t bs{};
  mux::Multiplexer* mux = nullptr;
  int stream = -1;
  std::vector<uint8_t> buf = std::vector<uint8_t>(kBlock);
  // Bytes committed to buf but not yet pushed to the multiplexer.
  uint32_t pending = 0;
  bool failed = false;

  static MuxInput* Of(bufstream_t* b) { return static_cast<MuxInput*>(b->state); }
  // Empties the buffer even when the push fails; failed then stays set, so every later call
  // returns false too.
  bool Flush() {
    if (pending && !mux->Push(stream, buf.data(), pending)) failed = true;
    pending = 0;
    return !failed;
  }
  static uint32_t SpaceLeft(bufstream_t* b) { return kBlock - Of(b)->pending; }
  static uint8_t* WritePtr(bufstream_t* b, uint32_t n) {
    MuxInput* in = Of(b);
    if (n > kBlock) return nullptr;
    // Makes room by pushing what is pending: with 65000 bytes pending, a request for 1000 would
    // pass 65536, so the buffer is flushed and the pointer is its start. The caller may commit no
    // more than it asked for.
    if (in->pending + n > kBlock && !in->Flush()) return nullptr;
    return in->buf.data() + in->pending;
  }
  static uint32_t Commit(bufstream_t* b, uint32_t n) {
    Of(b)->pending += n;
    return n;
  }
  static uint32_t WriteBytes(bufstream_t* b, const uint8_t* src, uint32_t n) {
    MuxInput* in = Of(b);
    // Buffered bytes go first, since src bypasses the buffer and would otherwise overtake them.
    if (!in->Flush() || !in->mux->Push(in->stream, src, n)) {
      in->failed = true;
      return 0;
    }
    return n;
  }
  static uint32_t BlockSize(bufstream_t*) { return kBlock; }
  static int32_t AuxInfo(bufstream_t* b, uint32_t position, uint32_t id, void* info, uint32_t size) {
    MuxInput* in = Of(b);
    // Flushed first so that the information reaches the multiplexer after the bytes written before
    // it.
    if (!in->Flush()) return -1;
    in->mux->Aux(in->stream, position, id, info, size);
    return 0;
  }
  static uint32_t NextFile(bufstream_t*) { return 0; }
  static void Close(bufstream_t* b, int32_t) { Of(b)->Flush(); }
  static void Destroy(bufstream_t*) {}  // owned by the encoder

  void Init(mux::Multiplexer* m, int s) {
    mux = m;
    stream = s;
    bs.space_left = SpaceLeft;
    bs.get_write_ptr = WritePtr;
    bs.commit = Commit;
    bs.write_bytes = WriteBytes;
    bs.block_size = BlockSize;
    bs.aux_info = AuxInfo;
    bs.next_file = NextFile;
    bs.close = Close;
    bs.destroy = Destroy;
    // The callbacks find their MuxInput through this pointer, so the object must not move after
    // Init. It lives inside the heap-allocated Impl, of which only the owning pointer is moved.
    bs.state = this;
  }
};

mux::MuxKind KindOf(int type) {
  switch (type) {
    case 0: return mux::MuxKind::kMpeg1;
    case 1: return mux::MuxKind::kVcd;
    case 3: return mux::MuxKind::kSvcd;
    case 4: return mux::MuxKind::kDvd;
    // Type 2 and any unlisted number become plain MPEG-2.
    default: return mux::MuxKind::kMpeg2;
  }
}

// Pending audio that came before the first video frame.
struct EarlyAudio {
  std::vector<int16_t> pcm;
  bool has_time;
  int64_t time;
};

}  // namespace

struct SystemEncoder::Impl {
  SystemEncoderSetup setup;
  VideoInput vin;
  AudioInput ain;
  // Declared before mux, which holds a pointer to it, so that it is destroyed after mux.
  RecordingOutput out;
  std::unique_ptr<mux::Multiplexer> mux;
  std::unique_ptr<video::Encoder> venc;
  std::unique_ptr<audio::Encoder> aenc;
  MuxInput vstream, astream;
  int enc_channels = 2;
  // Time line.
  bool have_origin = false;
  int64_t origin = 0;         // 100 ns
  int64_t frames = 0;         // pictures handed to the video encoder
  int64_t samples = 0;        // sample frames handed to the audio encoder
  int64_t repeated = 0;
  std::vector<uint8_t> last_frame;
  std::vector<EarlyAudio> early;
  size_t early_frames = 0;
  std::vector<int16_t> mix;
};

SystemEncoder::SystemEncoder() = default;
// Aborts a recording that is still running; after an earlier Finish this does nothing more.
SystemEncoder::~SystemEncoder() { Finish(true); }

// Keeps the first reason, as later failures tend to follow from it, and returns false so that
// callers can return its result directly.
bool SystemEncoder::Fail(const std::string& why) {
  if (!failed_) error_ = why;
  failed_ = true;
  return false;
}

bool SystemEncoder::Start(const SystemEncoderSetup& setup, const VideoInput& vin, const AudioInput& ain,
                          std::string* error, StartFailure* failure) {
  std::lock_guard<std::mutex> g(lock_);
  if (failure) *failure = StartFailure::kNone;
  auto refuse = [&](const std::string& why, StartFailure kind = StartFailure::kRefused) {
    if (error) *error = why;
    if (failure) *failure = kind;
    impl_.reset();
    return false;
  };
  if (started_) return refuse("the encoder is already running");
  if (!vin.present && !ain.present) return refuse("no input is connected");
  // The chain is built in a local object and becomes impl_ only once both encoders have started,
  // so a refusal on the way discards it whole.
  auto im = std::make_unique<Impl>();
  im->setup = setup;
  im->vin = vin;
  im->ain = ain;
  mux::MuxConfig mux_config;
  mux_config.kind = KindOf(setup.mpeg_type);
  mux_config.whole_audio = setup.output.segment_bytes > 0;  // every segment file plays alone
  im->mux = std::make_unique<mux::Multiplexer>(mux_config, &im->out);
  if (vin.present) {
    if (vin.width <= 0 || vin.height <= 0 || vin.stride <= 0) return refuse("the video input has no picture size");
    VideoEncoderSettings s = setup.video;
    s.source_width = vin.width;
    s.source_height = vin.height;
    // An encoded size of zero or less means the size of the source.
    if (s.encoded_width <= 0) s.encoded_width = vin.width;
    if (s.encoded_height <= 0) s.encoded_height = vin.height;
    video::EncoderConfig cfg;
    std::vector<std::string> problems;
    if (!video::ConfigFromSettings(s, cfg, &problems))
      return refuse("video settings: " + (problems.empty() ? std::string("not usable") : problems.front()));
    im->venc = std::make_unique<video::Encoder>(cfg);
    im->vstream.Init(im->mux.get(), im->mux->AddStream(mux::StreamKind::kVideo));
  }
  if (ain.present) {
    if (ain.channels < 1 || ain.channels > 2) return refuse("the audio input must have one or two channels");
    AudioEncoderSettings a = setup.audio;
    // Mono input overrides the configured mode, so the encoder is never asked to make two channels
    // out of one.
    if (ain.channels == 1) a.mode = AUDIO_MODE_SINGLE_CHANNEL;
    std::vector<std::string> problems;
    if (!audio::CheckSettings(a, ain.sample_rate, setup.mpeg_type, &problems))
      return refuse("audio settings: " + (problems.empty() ? std::string("not usable") : problems.front()));
    im->aenc = std::make_unique<audio::Encoder>(a, ain.sample_rate);
    im->enc_channels = im->aenc->Channels();
    im->astream.Init(im->mux.get(), im->mux->AddStream(mux::StreamKind::kAudio));
  }
  std::string why;
  // Open would refuse an empty path as well, but the caller would then see kOutputFile instead of
  // kRefused.
  if (setup.output.path.empty()) return refuse("no output file is named");
  if (!im->out.Open(setup.output, &why)) return refuse(why, StartFailure::kOutputFile);
  // Multiplexer calls are made with lock_ held, so a handler reached from one of them must not
  // call this object's locking methods, such as files(); the mutex is not recursive.
  im->out.on_new_file = [this](int n) {
    if (on_new_file) on_new_file(n);
  };
  // The encoders start last because their streams lead to the output, which must be open by then.
  if (im->venc && im->venc->Start(&im->vstream.bs, 0) != 0) return refuse("video: " + im->venc->LastError());
  if (im->aenc && im->aenc->Start(&im->astream.bs) != 0) return refuse("audio: " + im->aenc->LastError());
  impl_ = std::move(im);
  started_ = true;
  failed_ = finished_ = false;
  error_.clear();
  return true;
}

bool SystemEncoder::PumpLocked() {
  Impl& im = *impl_;
  // The bufstream callbacks can only set a flag when a push fails; here the flag becomes an error
  // of the encoder.
  if (im.vstream.failed || im.astream.failed || !im.mux->Pump()) return Fail(im.mux->error().empty() ? "writing failed" : im.mux->error());
  return true;
}

bool SystemEncoder::EncodeFrameLocked(const uint8_t* data) {
  Impl& im = *impl_;
  video::SourceFrame f;
  f.width = im.vin.width;
  f.height = im.vin.height;
  f.fourcc = im.vin.fourcc;
  // Bottom-up pictures are read from the last row in memory with a negative step: for 576 rows of
  // 1440 bytes the top line is at offset 575 * 1440 = 828000.
  f.line_step = im.vin.bottom_up ? -im.vin.stride : im.vin.stride;
  f.top_line = im.vin.bottom_up ? data + size_t(im.vin.height - 1) * im.vin.stride : data;
  if (im.venc->PutFrame(f, 0) != 0) return Fail("video: " + im.venc->LastError());
  ++im.frames;
  return PumpLocked();
}

bool SystemEncoder::PutVideo(const uint8_t* data, size_t size, bool has_time, int64_t t) {
  std::lock_guard<std::mutex> g(lock_);
  if (!started_ || finished_ || failed_ || !impl_->venc) return false;
  Impl& im = *impl_;
  const bool planar = im.vin.fourcc == VID_FOURCC('Y', 'V', '1', '2') || im.vin.fourcc == VID_FOURCC('I', '4', '2', '0');
  // Planar 4:2:0 takes one and a half times the luma plane, 720 * 576 * 3 / 2 = 622080 bytes;
  // packed formats take stride times height, as the factor is then 2 / 2.
  const size_t need = size_t(im.vin.stride) * im.vin.height * (planar ? 3 : 2) / 2;
  if (!data || size < need) return Fail("a video sample is smaller than one picture");
  if (!im.have_origin) {
    im.have_origin = true;
    im.origin = has_time ? t : 0;
  }
  if (has_time && im.vin.frame_time > 0) {
    // Rounds to the nearest picture slot. With a frame_time of 400000, a sample 1250000 after the
    // origin is due in slot 3; if two pictures are in, the last one is repeated once to fill slot
    // 2. A sample at 590000 is due in slot 1 and is dropped.
    const int64_t due = (t - im.origin + im.vin.frame_time / 2) / im.vin.frame_time;
    if (due < im.frames) return true;  // early: already covered
    // Late: repeat the previous picture (at most 10 s of them at once).
    for (int64_t k = 0; due > im.frames && k < 250 && !im.last_frame.empty(); ++k) {
      // 250 pictures are 10 s at 25 a second. What the limit leaves over is made up by later
      // samples, whose due is still ahead of frames.
      if (!EncodeFrameLocked(im.last_frame.data())) return false;
      ++im.repeated;
    }
  }
  im.last_frame.assign(data, data + need);
  if (!EncodeFrameLocked(data)) return false;
  // Audio that waited for the start.
  std::vector<EarlyAudio> early;
  // The queue is emptied before its blocks are replayed. The origin is set by now, so
  // PutAudioLocked places them on the time line instead of queuing them again, and trims what came
  // before the first picture.
  early.swap(im.early);
  im.early_frames = 0;
  for (EarlyAudio& e : early)
    if (!PutAudioLocked(reinterpret_cast<const uint8_t*>(e.pcm.data()), e.pcm.size() * 2, e.has_time, e.time))
      return false;
  return true;
}

bool SystemEncoder::PushAudioLocked(const int16_t* pcm, int n) {
  Impl& im = *impl_;
  if (n <= 0) return true;
  const int in_ch = im.ain.channels;
  const int16_t* src = pcm;
  if (in_ch != im.enc_channels) {  // stereo input into a single-channel encoder: average
    im.mix.resize(size_t(n) * im.enc_channels);
    for (int i = 0; i < n; ++i) {
      if (im.enc_channels == 1) {
        // The sum is formed in int because it can exceed 16 bits: 30000 and 20000 add up to 50000
        // and average 25000.
        im.mix[i] = int16_t((int(pcm[2 * i]) + pcm[2 * i + 1]) / 2);
      } else {
        im.mix[2 * i] = im.mix[2 * i + 1] = pcm[i];
      }
    }
    src = im.mix.data();
  }
  if (im.aenc->Put(src, n) != 0) return Fail("audio: " + im.aenc->LastError());
  // Counts sample frames, not single values, and includes inserted silence, so it is the position
  // that the next block's time is compared with.
  im.samples += n;
  return PumpLocked();
}

bool SystemEncoder::PutAudio(const uint8_t* data, size_t size, bool has_time, int64_t t) {
  std::lock_guard<std::mutex> g(lock_);
  return PutAudioLocked(data, size, has_time, t);
}

bool SystemEncoder::PutAudioLocked(const uint8_t* data, size_t size, bool has_time, int64_t t) {
  if (!started_ || finished_ || failed_ || !impl_->aenc) return false;
  Impl& im = *impl_;
  const size_t frame_bytes = size_t(2 * im.ain.channels);
  if (!data && size) return Fail("an audio sample has no data");
  // Rounds down to whole sample frames: 1003 bytes of 16-bit stereo give 250, and the last 3 bytes
  // are dropped.
  int n = int(size / frame_bytes);
  const int16_t* pcm = reinterpret_cast<const int16_t*>(data);
  if (n == 0) return true;
  if (!im.have_origin) {
    if (im.venc) {  // wait for the first picture, keeping at most 2 s
      EarlyAudio e{std::vector<int16_t>(pcm, pcm + size_t(n) * im.ain.channels), has_time, t};
      im.early_frames += size_t(n);
      im.early.push_back(std::move(e));
      // Drops the oldest blocks, at 48000 Hz while more than 96000 frames wait, but keeps the
      // newest even if it alone is longer.
      while (im.early_frames > size_t(2 * im.ain.sample_rate) && im.early.size() > 1) {
        im.early_frames -= im.early.front().pcm.size() / im.ain.channels;
        im.early.erase(im.early.begin());
      }
      return true;
    }
    im.have_origin = true;
    im.origin = has_time ? t : 0;
  }
  if (has_time) {
    const int64_t rate = im.ain.sample_rate;
    // Converts 100 ns units to a sample position: 400000 units at 48000 Hz are 1920 frames. The
    // slack below is the same 40 ms, and smaller deviations are treated as jitter, with the block
    // passed on uncut.
    const int64_t due = (t - im.origin) * rate / 10000000;
    const int64_t slack = rate / 25;
    if (due + n <= im.samples) return true;  // wholly before what was taken
    // With 48000 frames taken, a block of 4800 due at 45000 loses its first 3000. Audio from
    // before the origin has a negative due and is cut however small the overlap, so that sound
    // does not start early.
    if (due < im.samples - slack || (due < im.samples && due < 0)) {
      const int64_t cut = im.samples - due;  // overlaps: drop the front
      pcm += size_t(cut) * im.ain.channels;
      n -= int(cut);
    } else if (due > im.samples + slack) {  // gap: silence, at most 10 s
      // Silence goes in as blocks of a tenth of a second, the last one shorter, so that a long gap
      // needs no large buffer.
      std::vector<int16_t> silence(size_t(rate / 10) * im.ain.channels, 0);
      int64_t gap = due - im.samples;
      if (gap > 10 * rate) gap = 10 * rate;
      while (gap > 0) {
        const int k = int(gap < rate / 10 ? gap : rate / 10);
        if (!PushAudioLocked(silence.data(), k)) return false;
        gap -= k;
      }
    }
  }
  return PushAudioLocked(pcm, n);
}

// Drains in the direction of the data: the encoders deliver their last output, the buffers are
// pushed, the multiplexer ends the stream, then the files close. A failure is recorded without
// leaving early, so the files are closed in any case. With abort the multiplexer is not finished
// and errors are not reported. A second call only repeats the outcome.
bool SystemEncoder::Finish(bool abort) {
  std::lock_guard<std::mutex> g(lock_);
  if (!started_ || finished_) return !failed_;
  finished_ = true;
  Impl& im = *impl_;
  if (im.venc && im.venc->Finish(abort || failed_) != 0 && !abort) Fail("video: " + im.venc->LastError());
  if (im.aenc && im.aenc->Finish(abort || failed_) != 0 && !abort) Fail("audio: " + im.aenc->LastError());
  im.vstream.Flush();
  im.astream.Flush();
  if (!abort && !failed_ && !im.mux->Finish()) Fail(im.mux->error());
  if (!im.out.Close() && !abort) Fail("writing the recording failed");
  return !failed_;
}

uint64_t SystemEncoder::bytes_written() const {
  std::lock_guard<std::mutex> g(lock_);
  // impl_ is kept after Finish, so totals and file names can still be read then.
  return impl_ ? impl_->out.bytes_written() : 0;
}

std::vector<std::string> SystemEncoder::files() const {
  std::lock_guard<std::mutex> g(lock_);
  return impl_ ? impl_->out.files() : std::vector<std::string>();
}

bool SystemEncoder::failed() const {
  std::lock_guard<std::mutex> g(lock_);
  return failed_;
}

EncoderCounts SystemEncoder::counts() const {
  std::lock_guard<std::mutex> g(lock_);
  EncoderCounts c;
  if (!impl_) return c;
  c.pictures = impl_->frames;
  c.audio_samples = impl_->samples;
  c.repeated = impl_->repeated;
  // Durations are in 100 ns units and follow the pictures when there is video: 50 pictures of
  // 400000 make 20000000, or 2 s. Audio alone is converted from its sample count.
  if (impl_->venc)
    c.duration = impl_->frames * impl_->vin.frame_time;
  else if (impl_->ain.sample_rate > 0)
    c.duration = impl_->samples * 10000000 / impl_->ain.sample_rate;
  return c;
}

std::string SystemEncoder::error() const {
  std::lock_guard<std::mutex> g(lock_);
  return error_;
}

}  // namespace kiv::muxpress
