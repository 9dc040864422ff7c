/*
 * Interleaves queued video, audio, still and subpicture data into packs of one fixed size, a
 * segment at a time; with video a segment is one group of pictures, without it half a second. Push
 * and Aux collect bytes and side records; Pump cuts the queues into units, gives them 27 MHz times
 * and sends the segments that are complete. EmitSegment chooses the stream for each pack from a
 * model of the decoder buffers, moving the clock scr_ forward. Units name their bytes by stream
 * offset, so a queue can shed its front without changing them. Finish comes last and flushes what
 * is still open or held.
 */
#include "multiplexer.h"

#include <string.h>

#include <algorithm>

#include "dvd_nav.h"
#include "mux_records.h"

namespace kiv::mux {

namespace {

constexpr int64_t kClock = 27000000;
// The head start leaves room for decoding before presentation: at 25 frames per second and a delay
// of two fields, the first DTS is 9000000 - 1080000 = 7920000.
constexpr int64_t kStart27 = 9000000;              // first presentation time (1/3 s)
constexpr size_t kBacklogLimit = 64u << 20;        // bytes held for one stream

// Ticks per frame for a frame rate code: code 4 gives 900900, which is 27000000 * 1001 / 30000.
// Code 0, the cutter's initial value, and codes above 8 count as 25 frames per second.
int64_t FrameTicks(uint32_t code) {
  static const int64_t kTicks[9] = {1080000, 1126125, 1125000, 1080000, 900900, 900000, 540000, 450450, 450000};
  return kTicks[code <= 8 ? code : 0];
}

bool IsDvd(MuxKind k) { return k == MuxKind::kDvd; }
bool IsCd(MuxKind k) { return k == MuxKind::kVcd || k == MuxKind::kSvcd; }

}  // namespace

struct Multiplexer::Stream {
  StreamKind kind;
  uint8_t id = 0, sub_id = 0;
  std::vector<uint8_t> q;
  uint64_t base = 0;      // stream offset of q[0]
  uint64_t consumed = 0;  // bytes before this offset are multiplexed
  VideoCutter vc;
  AudioCutter ac;
  SubpictureCutter sc;
  std::deque<Unit> units;  // cut (audio and subpicture: timed)
  uint64_t samples = 0;    // audio samples timed so far
  // units[0] to units[timed - 1] have their times; later ones are cut but not yet timed. Code that
  // takes units off the front or puts them back must adjust this count too.
  size_t timed = 0;
  uint32_t lpcm_rate = 0, lpcm_channels = 0;
  uint32_t buffer_bytes = 4096;
  std::deque<std::pair<int64_t, uint32_t>> in_buffer;  // (removal time, bytes)
  // Equals the sum of the byte counts in in_buffer; both change together.
  uint64_t occupancy = 0;
  // Relative to start27_, and matched to subpicture units purely by order of arrival.
  std::deque<int64_t> sub_times;  // presentation times announced for subpicture units
  uint32_t carry = 0;  // bytes of units.front() already sent in an earlier segment

  uint64_t end() const { return base + q.size(); }
  // off must not lie before base. The pointer is good only until q next grows or is trimmed.
  const uint8_t* at(uint64_t off) const { return q.data() + (off - base); }
};

// mux_rate_ counts in units of 50 bytes per second: 75 sectors of 2352 bytes are 176400 bytes,
// hence 3528. The packs themselves hold 2324 bytes on the CD kinds and 2048 elsewhere.
Multiplexer::Multiplexer(const MuxConfig& cfg, MuxSink* sink)
    : cfg_(cfg),
      sink_(sink),
      pw_(cfg.kind != MuxKind::kMpeg1 && cfg.kind != MuxKind::kVcd, IsCd(cfg.kind) ? 2324 : 2048) {
  // VCD sectors are read at 75 per second, SVCD sectors at 150 (the mux
  // rate field counts the whole 2352-byte sector).
  mux_rate_ = cfg.kind == MuxKind::kVcd ? 3528 : cfg.kind == MuxKind::kSvcd ? 7056 : 25200;
}

Multiplexer::~Multiplexer() = default;

// Keeps the first reason, since later failures tend to follow from it. The constant false lets
// callers write return Fail(...).
bool Multiplexer::Fail(const std::string& why) {
  if (!failed_) error_ = why;
  failed_ = true;
  return false;
}

// Returns the index that Push and Aux take, or -1. Streams must be added before the first Pump or
// Finish, and there can be one kVideo stream at most. An id of 0 lets the method choose; any other
// must lie in e0 to ef and not be in use.
int Multiplexer::AddStream(StreamKind kind, uint8_t id) {
  if (streams_.size() >= 8 || started_) return -1;
  if (kind == StreamKind::kVideo && video_ >= 0) return -1;
  if (id && (id < 0xe0 || id > 0xef)) return -1;
  for (auto& o : streams_)
    if (id && o->id == id) return -1;
  auto s = std::make_unique<Stream>();
  s->kind = kind;
  int audio_index = 0, sub_index = 0;
  for (auto& o : streams_) {
    if (o->kind == StreamKind::kAudio) ++audio_index;
    if (o->kind == StreamKind::kSubpicture) ++sub_index;
  }
  if (kind == StreamKind::kVideo || kind == StreamKind::kStill) {
    s->id = id ? id : (kind == StreamKind::kVideo ? 0xe0 : 0xe1);
    s->buffer_bytes = (cfg_.kind == MuxKind::kMpeg1 || cfg_.kind == MuxKind::kVcd) ? 46 * 1024 : 232 * 1024;
    if (kind == StreamKind::kStill) s->buffer_bytes = 112 * 1024;
    if (kind == StreamKind::kVideo) video_ = int(streams_.size());
  } else if (kind == StreamKind::kAudio) {
    s->id = uint8_t(0xc0 + audio_index);  // changed to private stream 1 for AC-3 and PCM
    s->sub_id = uint8_t(audio_index);
  } else {
    s->id = 0xbd;
    s->sub_id = uint8_t(0x20 + sub_index);
    s->buffer_bytes = 52 * 1024;
  }
  streams_.push_back(std::move(s));
  return int(streams_.size()) - 1;
}

// Copies the bytes into the stream's queue; they are not cut before the next Pump or Finish.
// Exceeding the backlog limit is a permanent failure: it means this stream's data cannot leave,
// for instance because an audio stream that EmitReady waits for has stalled.
bool Multiplexer::Push(int stream, const uint8_t* data, size_t size) {
  if (failed_) return false;
  if (stream < 0 || size_t(stream) >= streams_.size()) return Fail("no such stream");
  Stream& s = *streams_[size_t(stream)];
  if (s.q.size() + size > kBacklogLimit) return Fail("the input streams are too far out of step");
  s.q.insert(s.q.end(), data, data + size);
  return true;
}

// Takes the side records that accompany the stream data. Unknown ids and records that are too
// short or out of range are ignored without an error.
void Multiplexer::Aux(int stream, uint32_t offset, uint32_t id, const void* info, uint32_t size) {
  if (stream < 0 || size_t(stream) >= streams_.size()) return;
  Stream& s = *streams_[size_t(stream)];
  switch (id) {
    case kAuxItem:
      if (info && size >= 8) {
        const uint32_t* w = static_cast<const uint32_t*>(info);
        item_ = w[0];
        item_first_sector_ = w[1];
      }
      break;
    case kAuxHighlight:
      if (info && size >= 12) {
        const HighlightRecord* h = static_cast<const HighlightRecord*>(info);
        if (h->data && h->size == kHighlightSize) {
          highlight_.assign(h->data, h->data + kHighlightSize);
          highlight_seen_ = true;
        }
      }
      break;
    case kAuxChapterStart:
      // Keeps the list strictly ascending, so EmitSegment need only look at its front. The offset
      // is compared with picture numbers there, not with bytes.
      if (chapters_.empty() || offset > chapters_.back()) chapters_.push_back(offset);
      break;
    case kAuxLpcmFormat:
      if (info && size >= 12 && s.kind == StreamKind::kAudio) {
        const uint32_t* w = static_cast<const uint32_t*>(info);
        // 48000 Hz stereo gives blocks of 48000 / 600 * 2 * 2 = 320 bytes. The accepted channel
        // count is never 0, which TimeAudio and EmitSegment rely on when they divide by it.
        if ((w[0] == 48000 || w[0] == 96000) && w[1] >= 1 && w[1] <= 8 && w[2] == 16) {
          s.lpcm_rate = w[0];
          s.lpcm_channels = w[1];
          // Blocks of 1/600 s, the linear PCM frame of DVD-Video.
          s.ac.SetLpcm(w[0] / 600 * w[1] * 2);
        }
      }
      break;
    case kAuxPictureUnit:
      if (cfg_.kind == MuxKind::kSvcd && s.kind == StreamKind::kVideo) ScanRecord(s, info, size);
      break;
    case kAuxSubpictureUnit:
      if (info && size >= 16 && s.kind == StreamKind::kSubpicture) {
        int64_t t;
        // The time sits at byte 8 of the record; memcpy avoids assuming that info is aligned for a
        // 64-bit read.
        memcpy(&t, static_cast<const uint8_t*>(info) + 8, 8);
        s.sub_times.push_back(t);
      }
      break;
    default:
      break;
  }
}

// Moves complete units from the queue's bytes to s.units. Subpictures need no finish flag, as each
// unit states its own size, whereas the last picture's end is known only from the end of the
// stream.
void Multiplexer::CutUnits(Stream& s, bool finish) {
  const uint8_t* q = s.q.data();
  if (s.kind == StreamKind::kVideo || s.kind == StreamKind::kStill) {
    if (finish) s.vc.Finish(q, s.base, s.end(), &s.units);
    else s.vc.Scan(q, s.base, s.end(), &s.units);
  } else if (s.kind == StreamKind::kAudio) {
    s.ac.Scan(q, s.base, s.end(), finish, &s.units);
  } else {
    s.sc.Scan(q, s.base, s.end(), &s.units);
  }
}

// Requires a video stream. Callers compute fields * FieldTicks() / 2, so three fields at 25 frames
// per second last 3 * 1080000 / 2 = 1620000 ticks.
int64_t Multiplexer::FieldTicks() const {
  const Stream& v = *streams_[size_t(video_)];
  return FrameTicks(v.vc.frame_rate_code);  // per two fields
}

// Collects units, which arrive in decoding order, into groups and times a group once the next one
// opens. Waiting is necessary because a picture's PTS depends on the temporal references of the
// whole group.
void Multiplexer::TimeVideo(bool finish) {
  if (video_ < 0) return;
  Stream& v = *streams_[size_t(video_)];
  auto close_gop = [&]() {
    if (open_gop_.empty()) return;
    const int64_t frame = FieldTicks();
    // Fixed once, from the first group, because a later change would make decoding times jump. It
    // is at least two fields, or three if a picture of that group shows three.
    if (delay_fields_ < 0) {
      delay_fields_ = 2;
      for (const Unit& u : open_gop_) delay_fields_ = std::max<int>(delay_fields_, u.fields);
    }
    std::vector<size_t> order(open_gop_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices instead of units, so the group itself stays in decoding order, the order in
    // which it is sent.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return open_gop_[a].temporal_reference < open_gop_[b].temporal_reference;
    });
    int64_t cum = 0;
    for (size_t k : order) {
      open_gop_[k].pts = start27_ + (display_fields_ + cum) * frame / 2;
      cum += open_gop_[k].fields;
    }
    int64_t dec = 0;
    // Example at 25 frames per second, pictures I2 B0 B1 with two fields each: PTS are 11160000,
    // 9000000 and 10080000, DTS 7920000, 9000000 and 10080000. The B pictures are thus shown as
    // soon as they are decoded.
    for (Unit& u : open_gop_) {
      u.dts = start27_ + (decode_fields_ + dec - delay_fields_) * frame / 2;
      // With mixed field counts the two running sums can drift apart; a picture must not be
      // decoded after it is shown.
      if (u.dts > u.pts) u.dts = u.pts;
      dec += u.fields;
    }
    display_fields_ += cum;
    decode_fields_ += dec;
    gops_.push_back(std::move(open_gop_));
    open_gop_.clear();
  };
  while (!v.units.empty()) {
    Unit u = v.units.front();
    v.units.pop_front();
    const bool opens = u.gop_header || u.sequence_header ||
                       (u.picture_type == 1 && !open_gop_.empty() && !open_gop_.front().gop_header &&
                        !open_gop_.front().sequence_header);
    if (opens && !open_gop_.empty()) close_gop();
    open_gop_.push_back(u);
  }
  // Until the end of the stream the open group may still gain pictures, so it is left untimed.
  if (finish) close_gop();
}

// Times the units of every kind but video; s.timed marks where the previous call stopped.
void Multiplexer::TimeAudio(Stream& s) {
  if (s.kind == StreamKind::kStill) {
    // Every still is shown from the start of the item.
    for (; s.timed < s.units.size(); ++s.timed) s.units[s.timed].pts = s.units[s.timed].dts = start27_;
    return;
  }
  if (s.kind == StreamKind::kSubpicture) {
    for (; s.timed < s.units.size(); ++s.timed) {
      int64_t t = start27_;
      // A unit with no announced time left is shown at the start of the item.
      if (!s.sub_times.empty()) {
        t += s.sub_times.front();
        s.sub_times.pop_front();
      }
      s.units[s.timed].pts = s.units[s.timed].dts = t;
    }
    return;
  }
  const uint32_t rate = s.ac.kind == AudioCutter::Kind::kLpcm ? s.lpcm_rate : s.ac.sample_rate;
  // Without a known rate the units stay untimed, and EmitReady does not count them as available.
  if (!rate) return;
  for (; s.timed < s.units.size(); ++s.timed) {
    Unit& u = s.units[s.timed];
    // Computed from the running sample total, so rounding does not build up: frames of 1152
    // samples at 44100 Hz last 705306.12 ticks, and adding a rounded length each time would drift.
    u.pts = u.dts = start27_ + int64_t(s.samples * uint64_t(kClock) / rate);
    s.samples += s.ac.kind == AudioCutter::Kind::kLpcm ? u.size / (2 * s.lpcm_channels) : s.ac.samples_per_frame;
  }
}

// Cutting has to precede timing, and timing precedes sending. Returning true means no failure, not
// that anything was sent.
bool Multiplexer::Pump() {
  if (failed_) return false;
  if (!started_) {
    started_ = true;
    start27_ = kStart27;
  }
  for (auto& s : streams_) CutUnits(*s, false);
  TimeVideo(false);
  for (auto& s : streams_)
    if (s->kind != StreamKind::kVideo) TimeAudio(*s);
  return EmitReady(false);
}

// Further calls do no work and just repeat the outcome. The closing records go out after
// WriteHeld, when the last pack has reached the sink.
bool Multiplexer::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (!started_) {
    started_ = true;
    start27_ = kStart27;
  }
  if (failed_) return false;
  for (auto& s : streams_) CutUnits(*s, true);
  TimeVideo(true);
  for (auto& s : streams_)
    if (s->kind != StreamKind::kVideo) TimeAudio(*s);
  if (!EmitReady(true)) return false;
  if (!WriteHeld(true)) return false;
  if (IsDvd(cfg_.kind) && packs_ > 0) {
    const uint32_t mark = uint32_t(last_pts27_ / 300);
    sink_->Aux(0, kAuxIndexMark, &mark, 4);
    const uint32_t info[4] = {cfg_.last_item ? 1u : 0u, 0, uint32_t(file_sectors_ ? file_sectors_ - 1 : 0), 0};
    sink_->Aux(0, kAuxVobuInfo, info, sizeof(info));
    if (highlight_seen_) sink_->Aux(0, kAuxEndSeen, nullptr, 0);
  }
  if (!IsDvd(cfg_.kind) && !IsCd(cfg_.kind) && packs_ > 0) {
    static const uint8_t kEnd[4] = {0, 0, 1, 0xb9};
    if (!sink_->WritePack(kEnd, 4)) return Fail("unable to write the program end code");
  }
  return !failed_;
}

// Marks bytes before upto as sent; the mark never moves back. Erasing from the front of a vector
// moves the remainder, so it waits until 1 MiB or half the queue can go: with 3000 bytes queued,
// 1000 sent bytes stay and 1500 are erased.
void Multiplexer::Drop(Stream& s, uint64_t upto) {
  if (upto > s.consumed) s.consumed = upto;
  const uint64_t n = s.consumed - s.base;
  if (n > 0 && (n >= (1u << 20) || n * 2 >= s.q.size())) {
    s.q.erase(s.q.begin(), s.q.begin() + long(n));
    s.base = s.consumed;
  }
}

// Sends segments until data runs short. A true result before the end means waiting for more input;
// with finish set, missing input no longer holds anything back.
bool Multiplexer::EmitReady(bool finish) {
  for (;;) {
    if (failed_) return false;
    std::vector<Unit> gop;
    int64_t end27;
    bool last = false;
    if (video_ >= 0) {
      if (gops_.empty()) {
        if (!finish) return true;
        // Audio that outlasts the video goes out behind it.
        bool rest = false;
        for (auto& s : streams_)
          if (s->kind != StreamKind::kVideo && s->units.size() > 0) rest = true;
        if (!rest) return true;
        end27 = INT64_MAX;
        last = true;
      } else {
        gop = gops_.front();
        end27 = INT64_MIN;
        // The maximum over the group is needed because the picture shown last is not necessarily
        // the last in decoding order.
        for (const Unit& u : gop) end27 = std::max(end27, u.pts + (u.fields * FieldTicks()) / 2);
        last = finish && gops_.size() == 1;
        // No later group will pick up leftovers, so the last one takes whatever remains in the
        // other streams.
        if (last) end27 = INT64_MAX;
        // Wait until every audio stream has passed the end of the GOP.
        if (!finish) {
          for (auto& s : streams_) {
            if (s->kind != StreamKind::kAudio) continue;
            // If the newest timed unit starts before end27, another unit belonging to this segment
            // may still arrive. Subpictures and stills are not waited for, since they may be
            // absent for long stretches.
            if (s->units.empty() || s->timed == 0 || s->units[s->timed - 1].pts < end27) return true;
          }
        }
        gops_.pop_front();
      }
    } else {
      // Audio only: segments of half a second.
      int64_t first = INT64_MAX;
      for (auto& s : streams_)
        if (s->timed > 0) first = std::min(first, s->units.front().pts);
      if (first == INT64_MAX) return true;
      end27 = first + kClock / 2;
      bool enough = finish;
      // One stream reaching past the half second is enough here; the segment does not wait for the
      // others.
      for (auto& s : streams_)
        if (s->timed > 0 && s->units[s->timed - 1].pts >= end27) enough = true;
      if (!enough) return true;
      if (finish) {
        bool more = false;
        for (auto& s : streams_)
          for (size_t i = 0; i < s->timed && !more; ++i)
            if (s->units[i].pts >= end27) more = true;
        last = !more;
      }
    }
    if (!EmitSegment(video_ >= 0 && !gop.empty() ? &gop : nullptr, end27, last)) return false;
    if (video_ < 0 && last) return true;
  }
}

namespace {

// A stream's share of one segment and how far it has been sent. Check done() before deadline(),
// which reads units[index].
struct Cursor {
  int stream = -1;
  std::vector<Unit> units;
  size_t index = 0;
  uint32_t offset = 0;  // bytes of units[index] already sent
  bool done() const { return index >= units.size(); }
  int64_t deadline() const { return units[index].dts; }
};

}  // namespace

// Builds the packs of one segment in memory, then writes or holds them. They cannot be written as
// they are made, because the navigation pack in front describes the packs behind it. video is null
// for a segment without pictures; units of the other streams join if they start before end27, or
// unconditionally if last is set.
bool Multiplexer::EmitSegment(std::vector<Unit>* video, int64_t end27, bool last) {
  const bool dvd = IsDvd(cfg_.kind);
  const uint32_t ps = pw_.pack_size();
  // The units of this segment, per stream.
  std::vector<Cursor> cursors;
  int audio_cursor = -1, video_cursor = -1;
  for (size_t k = 0; k < streams_.size(); ++k) {
    Stream& s = *streams_[k];
    Cursor c;
    c.stream = int(k);
    if (s.kind == StreamKind::kVideo) {
      if (video) c.units = *video;
      if (video && !c.units.empty()) video_cursor = int(cursors.size());
    } else {
      // The front unit may have been sent in part by the previous segment; packing resumes at that
      // byte.
      c.offset = s.carry;
      s.carry = 0;
      while (s.timed > 0 && (last || s.units.front().pts < end27)) {
        c.units.push_back(s.units.front());
        s.units.pop_front();
        --s.timed;
      }
      if (s.kind == StreamKind::kAudio) {
        // The first unit fixes the stream's form.
        if (s.ac.kind == AudioCutter::Kind::kAc3 || s.ac.kind == AudioCutter::Kind::kLpcm) {
          s.id = 0xbd;
          // Runs again for each segment without harm, as the low three bits keep the audio index:
          // 0x81 & 7 is 1, which gives 0x81 again.
          s.sub_id = uint8_t((s.ac.kind == AudioCutter::Kind::kAc3 ? 0x80 : 0xa0) + (s.sub_id & 7));
          s.buffer_bytes = 8192;
        }
        if (!c.units.empty() && audio_cursor < 0) audio_cursor = int(cursors.size());
      }
    }
    if (!c.units.empty()) cursors.push_back(std::move(c));
  }
  if (cursors.empty()) return true;

  // The system header: in the first pack of the stream and in every
  // navigation pack.
  SystemHeaderInfo sys;
  sys.rate_bound = mux_rate_;
  sys.video_bound = video_ >= 0 ? 1 : 0;
  sys.audio_bound = 0;
  for (auto& s : streams_) {
    if (s->kind == StreamKind::kAudio) ++sys.audio_bound;
  }
  if (dvd) {
    sys.streams[0] = {0xe0, 232 * 1024};
    sys.streams[1] = {0xc0, 4096};
    sys.stream_count = 2;
    sys.dvd_private_streams = true;
  } else {
    for (auto& s : streams_) {
      bool seen = false;
      // Streams can share an id, as private stream 1 is used for AC-3, PCM and subpictures; each
      // id is listed once.
      for (int k = 0; k < sys.stream_count; ++k) seen |= sys.streams[k].id == s->id;
      if (!seen && sys.stream_count < 8) sys.streams[sys.stream_count++] = {s->id, s->buffer_bytes};
    }
  }

  std::vector<uint8_t> out;
  out.reserve(size_t(ps) * 64);
  // The time one pack takes at the mux rate: 360000 ticks on VCD, 180000 on SVCD, and 2048 *
  // 27000000 / 1260000 = 43885 for 2048-byte packs.
  const int64_t pack_ticks = cfg_.kind == MuxKind::kVcd    ? kClock / 75
                             : cfg_.kind == MuxKind::kSvcd ? kClock / 150
                                                           : int64_t(ps) * kClock / (int64_t(mux_rate_) * 50);
  const int64_t seg_scr = scr_;
  const size_t first_sector_in_segment = size_t(packs_);
  if (dvd) {
    out.resize(ps);  // the navigation pack, written when the VOBU is complete
    scr_ += pack_ticks;
  }
  int first_audio_pack = -1, first_video_pack = -1;
  uint32_t ref_end[3] = {0, 0, 0};
  int refs_seen = 0;

  for (;;) {
    // The segment ends with its video: audio that its buffer could not take
    // yet goes on in the next segment (all of it at the end).
    if (video_cursor >= 0 && cursors[size_t(video_cursor)].done() && !last && !cfg_.whole_audio) break;
    // Earliest time each stream can take a pack, by its buffer.
    int best = -1;
    int64_t best_deadline = INT64_MAX, earliest = INT64_MAX;
    for (size_t k = 0; k < cursors.size(); ++k) {
      Cursor& c = cursors[k];
      if (c.done()) continue;
      Stream& s = *streams_[size_t(c.stream)];
      // The decoder removes a unit at its DTS, so what is due by now frees its space.
      while (!s.in_buffer.empty() && s.in_buffer.front().first <= scr_) {
        s.occupancy -= s.in_buffer.front().second;
        s.in_buffer.pop_front();
      }
      // An estimate of what a pack brings, 2008 bytes for a 2048-byte pack. Capping it at the
      // buffer size guarantees that it fits once the buffer is empty, so the search below finds a
      // time.
      const uint64_t want = std::min<uint64_t>(ps - 40, s.buffer_bytes);
      int64_t t = scr_;
      uint64_t occ = s.occupancy;
      // Runs the removals ahead of time: t becomes the moment at which enough bytes have left.
      // With 4096 bytes of buffer, a pack can go at once while no more than 2088 are occupied.
      for (size_t e = 0; e < s.in_buffer.size() && occ + want > s.buffer_bytes; ++e) {
        occ -= s.in_buffer[e].second;
        t = s.in_buffer[e].first;
      }
      earliest = std::min(earliest, t);
      // Among the streams with room now, the one whose next unit is decoded soonest wins; on a
      // tie, the stream added first.
      if (t <= scr_ && c.deadline() < best_deadline) {
        best = int(k);
        best_deadline = c.deadline();
      }
    }
    if (best < 0) {
      if (earliest == INT64_MAX) break;  // all sent
      // No buffer has room, so the clock skips to the first moment one does. No pack is written
      // for the gap.
      scr_ = earliest;
      continue;
    }
    Cursor& c = cursors[size_t(best)];
    Stream& s = *streams_[size_t(c.stream)];
    const bool is_video = s.kind == StreamKind::kVideo;
    const bool lpcm = s.ac.kind == AudioCutter::Kind::kLpcm && s.kind == StreamKind::kAudio;
    // Bytes of the header inside private stream 1 packets: 1 for subpictures, 7 for linear PCM, 4
    // for AC-3. Other streams have none.
    const size_t sub_size = s.id != 0xbd ? 0 : (s.kind == StreamKind::kSubpicture ? 1 : (lpcm ? 7 : 4));
    const bool with_sys = !dvd && packs_ == 0 && out.empty();
    const bool mpeg1_buf = !pw_.mpeg2();
    // Which unit's times the packet carries: the first that starts in it.
    const Unit& u = c.units[c.index];
    const Unit* stamp = nullptr;
    size_t stamp_index = c.index;
    if (c.offset == 0) {
      stamp = &u;
    } else if (c.index + 1 < c.units.size()) {
      const size_t room = pw_.PayloadRoom(with_sys, &sys, true, is_video, mpeg1_buf) - sub_size;
      // The room is measured as if the times were present. The strict comparison ensures that at
      // least one byte of the next unit fits, and the offsets must join up, as a packet is copied
      // from one contiguous run of the queue.
      if (u.size - c.offset < room && c.units[c.index + 1].offset == u.offset + u.size) {
        stamp = &c.units[c.index + 1];
        stamp_index = c.index + 1;
      }
    }
    const bool has_dts = stamp && is_video && stamp->dts != stamp->pts;
    size_t room = pw_.PayloadRoom(with_sys, &sys, stamp != nullptr, has_dts, mpeg1_buf) - sub_size;
    // Contiguous bytes from the cursor through the following units.
    size_t avail = 0;
    {
      uint64_t pos = u.offset + c.offset;
      // Stops at a gap between units, where the cutter passed over bytes. avail may overshoot
      // room, so the smaller of the two is taken.
      for (size_t i = c.index; i < c.units.size() && avail < room; ++i) {
        const Unit& w = c.units[i];
        const uint64_t from = i == c.index ? pos : w.offset;
        if (i > c.index && w.offset != c.units[i - 1].offset + c.units[i - 1].size) break;
        avail += size_t(w.offset + w.size - from);
      }
    }
    size_t take = std::min(room, avail);
    // Keeps whole sample groups together: with four-byte stereo groups, 2011 bytes become 2008. If
    // less than one group is left, the next line takes the bytes as they are, so that the packet
    // is not empty.
    if (lpcm) take -= take % (2 * s.lpcm_channels);
    if (take == 0) take = std::min(room, avail);
    // Sub-stream header.
    uint8_t sub[7];
    if (sub_size) {
      sub[0] = s.sub_id;
      if (sub_size > 1) {
        int frames = 0;
        uint32_t first = 0;
        uint64_t pos = u.offset + c.offset;
        // Counts the units that start in this packet and notes where the first does, from 1, with
        // 0 meaning none. For a 1792-byte AC-3 frame with 1000 bytes already sent, the next starts
        // 792 bytes in, so first is 793, stored as 03 19.
        for (size_t i = c.index; i < c.units.size(); ++i) {
          const uint64_t start = c.units[i].offset;
          if (i == c.index && c.offset > 0) continue;
          if (start >= pos + take) break;
          if (frames == 0) first = uint32_t(start - pos + 1);
          ++frames;
        }
        sub[1] = uint8_t(frames);
        sub[2] = uint8_t(first >> 8);
        sub[3] = uint8_t(first);
        if (lpcm) {
          sub[4] = 0x00;
          // Channels are stored less one: 48000 Hz stereo gives 0x01, 96000 Hz stereo 0x11.
          sub[5] = uint8_t((s.lpcm_rate == 96000 ? 0x10 : 0) | (s.lpcm_channels - 1));
          sub[6] = 0x80;
        }
      }
    }
    PacketInfo p;
    p.stream_id = s.id;
    p.has_pts = stamp != nullptr;
    p.has_dts = has_dts;
    if (stamp) {
      // From 27 MHz ticks to the 90 kHz units of the packet header.
      p.pts = stamp->pts / 300;
      p.dts = stamp->dts / 300;
    }
    p.sub_header = sub;
    p.sub_header_size = sub_size;
    p.data = s.at(u.offset + c.offset);
    p.size = take;
    p.mpeg1_buffer_bytes = mpeg1_buf ? s.buffer_bytes : 0;
    (void)stamp_index;
    const size_t at = out.size();
    out.resize(at + ps);
    size_t data_at = 0;
    const uint64_t from = u.offset + c.offset;
    const size_t sent = pw_.Write(out.data() + at, scr_, mux_rate_, with_sys ? &sys : nullptr, p, &data_at);
    // Must run before the cursor advances, as it needs the stream offset of the packet's first
    // byte. The pack number counts from the start of the stream, not of the segment.
    if (is_video && !scan_.empty()) PlaceScanBytes(c.units, c.index, from, sent, packs_ + at / ps, data_at);
    scr_ += pack_ticks;
    if (s.kind == StreamKind::kAudio && first_audio_pack < 0) first_audio_pack = int(at / ps);
    if (is_video && first_video_pack < 0) first_video_pack = int(at / ps);
    // Advance the cursor and fill the buffer model.
    size_t left = sent;
    // A packet can hold parts of several units; each part enters the buffer model separately and
    // leaves at its own unit's DTS.
    while (left > 0 && !c.done()) {
      Unit& w = c.units[c.index];
      const size_t k = std::min<size_t>(left, w.size - c.offset);
      s.in_buffer.push_back({w.dts, uint32_t(k)});
      s.occupancy += k;
      c.offset += uint32_t(k);
      left -= k;
      if (c.offset == w.size) {
        if (is_video && refs_seen < 3 && (w.picture_type == 1 || w.picture_type == 2))
          ref_end[refs_seen++] = uint32_t(at / ps);
        ++c.index;
        c.offset = 0;
      }
    }
    // With nothing sent the cursor would stand still and the loop would not end.
    if (sent == 0) return Fail("a packet could not be filled");
  }

  const size_t npacks = out.size() / ps;
  int64_t vobu_start = INT64_MAX, vobu_end = 0;
  // Read before pictures_ grows, so it is the number of this segment's first picture, counted from
  // 0.
  uint64_t first_picture = pictures_;
  if (video) {
    for (const Unit& u : *video) {
      vobu_start = std::min(vobu_start, u.pts);
      vobu_end = std::max(vobu_end, u.pts + u.fields * FieldTicks() / 2);
    }
    pictures_ += video->size();
  } else {
    for (auto& c : cursors) {
      vobu_start = std::min(vobu_start, c.units.front().pts);
      vobu_end = std::max(vobu_end, c.units.back().pts);
    }
  }
  last_pts27_ = std::max(last_pts27_, vobu_end);

  if (dvd) {
    // A file changes only between VOBUs. With 1000 sectors allowed and 990 used, a VOBU of 20
    // starts the next file. The last condition avoids leaving an empty file when a single VOBU
    // exceeds the limit.
    if (cfg_.file_sectors > 0 && file_sectors_ + npacks > cfg_.file_sectors && file_sectors_ > 0) {
      if (!sink_->NextFile()) return Fail("unable to continue in the next VOB file");
      file_sectors_ = 0;
    }
    if (packs_ == 0) {
      sink_->Aux(0, kAuxIndexStart, nullptr, 0);
      for (auto& s : streams_)
        if (s->kind == StreamKind::kAudio && !audio_list_started_) {
          sink_->Aux(0, kAuxAudioListStart, nullptr, 0);
          audio_list_started_ = true;
        }
    }
    bool new_cell = false;
    // A cell can begin only at a VOBU, so a chapter waits for the next one: with 12 pictures per
    // VOBU, a chapter at picture 20 starts its cell at picture 24. Several chapters reached at
    // once make one cell.
    while (!chapters_.empty() && chapters_.front() <= first_picture) {
      chapters_.pop_front();
      new_cell = true;
    }
    if (cell_id_ == 0 || new_cell) {
      cell_id_ = uint8_t(cell_id_ + 1);
      cell_start27_ = vobu_start;
      // Every cell's first VOBU is marked, the first cell's too: the fix-up
      // takes fewer than two marks for one cell over the whole file.
      sink_->Aux(0, kAuxCellStart, nullptr, 0);
    }
    NavInfo n;
    // The clock before the navigation pack was counted, which is that pack's own time.
    n.scr27 = seg_scr;
    n.mux_rate = mux_rate_;
    // packs_ is not reset when a new file begins, so these sector numbers run on across files,
    // unlike file_sectors_.
    n.lbn = item_first_sector_ + uint32_t(packs_);
    n.vobu_end = uint32_t(npacks - 1);
    for (int k = 0; k < 3; ++k) n.ref_end[k] = ref_end[k];
    n.vobu_start_ptm = uint32_t(vobu_start / 300);
    n.vobu_end_ptm = uint32_t(vobu_end / 300);
    n.vob_start_ptm = uint32_t(start27_ / 300);
    n.vob_id = uint16_t(item_ ? item_ : 1);  // items are numbered from 1, as the cells' VOB ids
    n.cell_id = cell_id_;
    const double fps = video_ >= 0 ? double(kClock) / double(FieldTicks()) : 25.0;
    n.cell_elapsed_bcd = BcdTime((vobu_start - cell_start27_) / 300, fps);
    if (highlight_seen_) {
      n.highlight = highlight_.data();
      n.highlight_start_ptm = uint32_t(start27_ / 300);
    }
    WriteNavPack(out.data(), sys, n);
    const uint32_t entry[2] = {uint32_t(file_sectors_), uint32_t((vobu_end - vobu_start) / 300)};
    sink_->Aux(0, kAuxIndexEntry, entry, sizeof(entry));
    if (audio_list_started_)
      sink_->Aux(first_audio_pack > 0 ? uint32_t(first_audio_pack) : 0, kAuxAudioListEntry, nullptr, 0);
  }
  // The access point: on DVD the navigation pack that opens the VOBU;
  // elsewhere the pack where the segment's video (its sequence or GOP
  // header) starts, which audio packs of the segment may precede.
  IndexRecord rec;
  rec.sector = dvd ? item_first_sector_ + uint32_t(first_sector_in_segment)
                   : uint32_t(first_sector_in_segment) + uint32_t(first_video_pack > 0 ? first_video_pack : 0);
  rec.picture = uint32_t(first_picture);
  rec.item = item_;
  rec.time = uint32_t(first_picture);  // presentation time in pictures (the scan grid counts pictures)
  sink_->Aux(0, kAuxIndexRecord, &rec, sizeof(rec));

  if (cfg_.kind == MuxKind::kSvcd) {
    // SVCD packs are kept back because scan offsets in them refer to pictures that are not packed
    // yet. PlaceScanBytes has noted positions in these packs, so they must join held_ before
    // WriteHeld runs.
    for (size_t k = 0; k < npacks; ++k) held_.emplace_back(out.begin() + k * ps, out.begin() + (k + 1) * ps);
    if (!WriteHeld(false)) return false;
  } else {
    for (size_t k = 0; k < npacks; ++k)
      if (!sink_->WritePack(out.data() + k * ps, ps)) return Fail("unable to write a pack");
  }
  packs_ += npacks;
  file_sectors_ += npacks;

  // Units not sent go back to their stream; release what was sent.
  for (auto& c : cursors) {
    Stream& s = *streams_[size_t(c.stream)];
    if (!c.done() && s.kind != StreamKind::kVideo) {
      // Goes backwards, so that pushing to the front restores the original order.
      for (size_t i = c.units.size(); i-- > c.index;) {
        s.units.push_front(c.units[i]);
        ++s.timed;
      }
      s.carry = c.offset;
      // Releases only up to the start of the partly sent unit; its remaining bytes are still read
      // from the queue, with carry telling how many to skip.
      Drop(s, c.units[c.index].offset);
    } else {
      const Unit& back = c.units.back();
      Drop(s, back.offset + back.size);
    }
  }
  return true;
}

// ---- SVCD scan information ---------------------------------------------

namespace {

// ScanRecord compares the first six bytes to recognise the block. The twelve ff bytes after them
// hold four three-byte offsets, which WriteHeld fills in.
constexpr uint8_t kScanData[18] = {0, 0, 1, 0xb2, 0x10, 0x0e, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                   0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr int64_t kScanReach = int64_t(10) * kClock;  // how far back and ahead the fast scans reach

// A sector number as the scan offsets give it; -1: ff ff ff (none).
void ScanOffset(int64_t sector, uint8_t* o) {
  if (sector < 0) {
    o[0] = o[1] = o[2] = 0xff;
    return;
  }
  auto bcd = [](int64_t v) { return uint8_t(v / 10 * 16 + v % 10); };
  // 75 sectors make a second. Sector 10000 is 2 minutes, 13 seconds and 25 sectors, stored as 02
  // 93 a5.
  const int64_t minutes = std::min<int64_t>(sector / 4500, 99);
  o[0] = bcd(minutes);
  o[1] = uint8_t(bcd(sector / 75 % 60) | 0x80);
  o[2] = uint8_t(bcd(sector % 75) | 0x80);
}

}  // namespace

void Multiplexer::ScanRecord(Stream& s, const void* info, uint32_t size) {
  if (!info || size < sizeof(PictureUnitRecord)) return;
  PictureUnitRecord r;
  memcpy(&r, info, sizeof r);
  if (r.coding_type != 1 || r.scan_position == 0) return;
  const bool insert = r.scan_position < 0;
  const uint32_t extra = insert ? sizeof kScanData : 0;
  // The unit's bytes are the last that reached the stream.
  if (r.bytes < extra || r.bytes - extra > s.end() - s.base) return;
  ScanPoint p;
  // When inserting, r.bytes already counts the 18 new bytes. With the stream ending at 50000,
  // r.bytes 20018 and position -150, the unit starts at 30000, the block goes in at 30150 and its
  // offsets start at 30156.
  p.unit_offset = s.end() - (r.bytes - extra);
  const uint64_t at = p.unit_offset + uint64_t(insert ? -int32_t(r.scan_position) : r.scan_position);
  if (insert) {
    if (at > s.end()) return;
    for (const Unit& u : s.units)
      if (u.offset + u.size > at) return;  // already cut: the producer did not send the record in time
    s.q.insert(s.q.begin() + std::ptrdiff_t(at - s.base), kScanData, kScanData + sizeof kScanData);
    // The cutter remembers stream offsets of its own, which must move along with the inserted
    // bytes.
    s.vc.Inserted(at, sizeof kScanData);
  } else if (at + sizeof kScanData > s.end() || memcmp(s.at(at), kScanData, 6) != 0) {
    return;
  }
  p.data_offset = at + 6;
  scan_.push_back(p);
}

// Notes where a packet carrying stream bytes from to from + sent put each scan point's unit and
// offset bytes. It only records positions; the values come later from WriteHeld.
void Multiplexer::PlaceScanBytes(const std::vector<Unit>& units, size_t first_unit, uint64_t from, size_t sent,
                                 uint64_t pack, size_t data_at) {
  const uint64_t to = from + sent;
  for (size_t i = scan_resolved_; i < scan_.size(); ++i) {
    ScanPoint& p = scan_[i];
    if (!p.placed && p.unit_offset >= from && p.unit_offset < to) {
      for (size_t k = first_unit; k < units.size(); ++k)
        if (units[k].offset == p.unit_offset) p.pts = units[k].pts;
      p.sector = pack;
      p.placed = true;
    }
    // The twelve bytes may be split between packets, so each gets its own position. If a packet
    // ends after five, bytes_placed is 5 and the stream's next packet continues there.
    for (uint32_t b = p.bytes_placed; b < 12; ++b) {
      const uint64_t off = p.data_offset + b;
      if (off < from || off >= to) break;
      p.byte_pack[b] = pack;
      p.byte_at[b] = uint32_t(data_at + (off - from));
      p.bytes_placed = b + 1;
    }
  }
}

// Resolves scan points strictly in order, then writes the held packs that can no longer change.
bool Multiplexer::WriteHeld(bool finish) {
  // Fill in every point whose I-pictures 10 s ahead are placed.
  while (scan_resolved_ < scan_.size()) {
    const size_t i = scan_resolved_;
    ScanPoint& p = scan_[i];
    if (!p.placed || p.bytes_placed < 12) {
      if (!finish) break;
      ++scan_resolved_;  // never packed whole: nothing to fill in
      continue;
    }
    bool ready = finish;
    // A placed point more than 10 s ahead shows that those within reach are known. At the end of
    // the stream there is nothing further to wait for.
    for (size_t j = i + 1; j < scan_.size() && !ready; ++j) ready = scan_[j].placed && scan_[j].pts - p.pts > kScanReach;
    if (!ready) break;
    int64_t prev = -1, next = -1, back = int64_t(p.sector), forward = int64_t(p.sector);
    if (i > 0) prev = int64_t(scan_[i - 1].sector);
    if (i + 1 < scan_.size() && scan_[i + 1].placed) next = int64_t(scan_[i + 1].sector);
    // back is the earliest point within 10 s before and forward the last within 10 s after. With
    // points 2 s apart, the one at 30 s gets those at 20 s and 40 s, and is resolved once the one
    // at 42 s is placed.
    for (size_t j = 0; j < i; ++j)
      if (scan_[j].placed && p.pts - scan_[j].pts <= kScanReach) {
        back = int64_t(scan_[j].sector);
        break;
      }
    for (size_t j = i + 1; j < scan_.size(); ++j)
      if (scan_[j].placed && scan_[j].pts - p.pts <= kScanReach) forward = int64_t(scan_[j].sector);
    uint8_t v[12];
    ScanOffset(prev, v);
    ScanOffset(next, v + 3);
    ScanOffset(back, v + 6);
    ScanOffset(forward, v + 9);
    for (int b = 0; b < 12; ++b) {
      // The lower bound is tested first because the subtraction is unsigned.
      if (p.byte_pack[b] < held_first_ || p.byte_pack[b] - held_first_ >= held_.size())
        return Fail("scan information outside the held packs");
      held_[size_t(p.byte_pack[b] - held_first_)][p.byte_at[b]] = v[b];
    }
    ++scan_resolved_;
  }
  // Write the packs before the first that holds an offset still to come.
  uint64_t limit = UINT64_MAX;
  // byte_pack[0] is the lowest pack of a point, as its bytes are placed in order. Points without
  // placed bytes set no limit, since theirs will land in packs still to be built. Without
  // unresolved points the whole queue is written.
  for (size_t i = scan_resolved_; i < scan_.size(); ++i)
    if (scan_[i].bytes_placed > 0) limit = std::min(limit, scan_[i].byte_pack[0]);
  while (!held_.empty() && held_first_ < limit) {
    if (!sink_->WritePack(held_.front().data(), held_.front().size())) return Fail("unable to write a pack");
    held_.pop_front();
    ++held_first_;
  }
  return true;
}

}  // namespace kiv::mux
