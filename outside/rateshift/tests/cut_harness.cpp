/*
 * Runs one cut through a table of entry points and gathers its answers, output bytes and error
 * messages in a CutResult. The host callbacks have no parameter for the run they serve, so they
 * find it through two file-level pointers that are set only while a cut runs; two cuts must
 * therefore not overlap. Around that, a frame index of the source drives both the choice of kept
 * frames and the prediction of which output frames are exact copies. Synthetic pictures, encoded
 * and optionally multiplexed, give the sources to cut.
 */
#include "cut_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "es_reader.h"
#include "mpegparse/byte_source.h"
#include "mux/multiplexer.h"
#include "video_defaults.h"
#include "video_encoder.h"
#include "vidcodec_api.h"

namespace kiv::test {

namespace {

// Points into the CutResult that RunCut is filling, and is null outside a run, when messages are
// dropped.
std::vector<std::string>* g_errors = nullptr;

void ErrPrintf(const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  // Bounded by the buffer: a message longer than 511 characters is cut, not overrun.
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (g_errors) g_errors->push_back(text);
}

HostHeapCounts* g_heap = nullptr;

// A refusal does not raise `allocations`, so once the limit is reached later requests fail too.
// With refuse_after 3, three blocks are handed out and the fourth request gets null; 0 refuses
// from the first. `bytes` sums the requested sizes and is not lowered by frees.
void* CountingMalloc(size_t size) {
  HostHeapCounts& h = *g_heap;
  if (h.refuse_after >= 0 && h.allocations >= static_cast<uint64_t>(h.refuse_after)) {
    ++h.refused;
    if (std::this_thread::get_id() != h.caller) ++h.refused_off_caller;
    return nullptr;
  }
  ++h.allocations;
  if (std::this_thread::get_id() != h.caller) ++h.off_caller;
  h.bytes += size;
  return std::malloc(size);
}

void CountingFree(void* block) {
  // Freeing null is legal and returns no block, so it is left out of the count to keep `frees`
  // comparable with `allocations`.
  if (!block) return;
  if (g_heap) ++g_heap->frees;  // (a block freed after its cut is counted as never given back)
  std::free(block);
}

// Counting is chosen at lookup, by whether g_heap is set at that moment. Both variants end in
// std::malloc and std::free, so their blocks are interchangeable. A name not listed here gets
// null.
void* Callback(const char* name) {
  if (!std::strcmp(name, "malloc"))
    return g_heap ? reinterpret_cast<void*>(&CountingMalloc) : reinterpret_cast<void*>(&std::malloc);
  if (!std::strcmp(name, "free")) return g_heap ? reinterpret_cast<void*>(&CountingFree) : reinterpret_cast<void*>(&std::free);
  if (!std::strcmp(name, "err_printf")) return reinterpret_cast<void*>(&ErrPrintf);
  return nullptr;
}

}  // namespace

CutResult RunCutCounting(const RateshiftApi& api, const std::string& source, const std::vector<int>& kept,
                         HostHeapCounts* counts) {
  // The caller's id has to be in place before the allocator can run, as each allocation is
  // compared with it. The counts are added to, not reset, so each cut needs a fresh
  // HostHeapCounts.
  counts->caller = std::this_thread::get_id();
  g_heap = counts;
  CutResult r = RunCut(api, source, 2, 1, kept);
  g_heap = nullptr;
  return r;
}

RateshiftApi LinkedApi() {
  RateshiftApi a;
  a.defaults = &rateshift_defaults;
  a.complete = &rateshift_complete;
  a.create = &rateshift_create;
  a.output_attach = &rateshift_output_attach;
  a.input_attach = &srWrapperInputAttach;
  a.video_put = &srWrapperVideoPut;
  a.finish = &rateshift_finish;
  a.output_detach = &rateshift_output_detach;
  a.free_fn = &rateshift_free;
  return a;
}

// When create fails, the result keeps its defaults (finish -1, no output), which tells it apart
// from a cut that ran.
CutResult RunCut(const RateshiftApi& api, const std::string& source, int mpeg_type, int video_mode,
                 const std::vector<int>& kept, size_t fail_after) {
  CutResult r;
  g_errors = &r.errors;
  VideoEncoderSettings s;
  api.defaults(&s, mpeg_type, video_mode);
  api.complete(&s, 0, 0x1f, 0);
  RsInstance* rs = api.create(&Callback, &s, 0, -1, 0, 0);
  if (!rs) {
    g_errors = nullptr;
    return r;
  }
  MemorySink sink;
  sink.fail_after = fail_after;
  api.output_attach(rs, sink.stream(), 0, 0);
  auto block = std::make_unique<ParsewellBlock>();
  std::memset(block.get(), 0, sizeof(ParsewellBlock));
  block->path = source.c_str();
  r.attach = api.input_attach(rs, block.get());
  // A failed attach skips the puts and the finish, but detach and free below still run, so the
  // instance is released on this path as well.
  if (!(r.attach & RS_INPUT_FAILED)) {
    for (int n : kept) {
      int32_t a = api.video_put(rs, n, 0, 0);
      if (a != 0) {
        // Stops at the first nonzero answer, so `puts` holds at most one entry. finish is still
        // called after it.
        r.puts.push_back(a);
        break;
      }
    }
    r.finish = api.finish(rs, 0);
  }
  api.output_detach(rs);
  api.free_fn(rs);
  r.output = sink.bytes;
  r.frame_ends = sink.CountAux(AUX_END_OF_FRAME);
  // Cleared only after free_fn, so messages printed during teardown are collected too, and before
  // `r` leaves this function, since the pointer refers to its member.
  g_errors = nullptr;
  return r;
}

bool IndexFile(const std::string& path, rateshift::FrameIndex* index) {
  mpeg::FileSource file;
  if (!file.Open(path.c_str())) return false;
  rateshift::EsReader reader;
  return reader.Open(&file, 0) && index->Build(reader) == rateshift::FrameIndex::kOk;
}

namespace {

using rateshift::FrameIndex;

std::vector<int> All(const FrameIndex& ix) {
  std::vector<int> k;
  for (uint32_t d = 0; d < ix.display_count(); ++d) k.push_back(static_cast<int>(d));
  return k;
}

// Both ends are inclusive: 0 to 99 drops 100 frames. Ends outside the source are harmless, as they
// are only compared with existing frame numbers.
std::vector<int> Without(const FrameIndex& ix, int from, int to) {
  std::vector<int> k;
  for (int d : All(ix))
    if (d < from || d > to) k.push_back(d);
  return k;
}

const rateshift::IndexedFrame& AtDisplay(const FrameIndex& ix, uint32_t d) { return ix.frames()[ix.FrameAtDisplay(d)]; }

std::vector<int> DropFirst100(const FrameIndex& ix) { return ix.display_count() > 110 ? Without(ix, 0, 99) : std::vector<int>{}; }

std::vector<int> DropFromMidGopB(const FrameIndex& ix) {
  // The first B picture inside the second GOP (not its first frame), for 7 frames.
  if (ix.gops().size() < 3) return {};
  const auto& g = ix.gops()[1];
  for (uint32_t d = g.first_display + 2; d < g.first_display + g.frame_count; ++d)
    if (AtDisplay(ix, d).type == rateshift::kCodingB) return Without(ix, static_cast<int>(d), static_cast<int>(d) + 6);
  return {};
}

std::vector<int> DropEndingOnI(const FrameIndex& ix) {
  if (ix.gops().size() < 4) return {};
  const auto& g = ix.gops()[2];
  for (uint32_t d = g.first_display; d < g.first_display + g.frame_count; ++d)
    if (AtDisplay(ix, d).type == rateshift::kCodingI) return Without(ix, static_cast<int>(d) - 9, static_cast<int>(d));
  return {};
}

std::vector<int> KeepOne(const FrameIndex& ix) {
  return ix.display_count() > 40 ? std::vector<int>{static_cast<int>(ix.display_count() / 2) + 1} : std::vector<int>{};
}

std::vector<int> KeepOnlyBOfAGop(const FrameIndex& ix) {
  if (ix.gops().size() < 3) return {};
  const auto& g = ix.gops()[1];
  std::vector<int> k;
  for (uint32_t d = g.first_display; d < g.first_display + g.frame_count; ++d)
    if (AtDisplay(ix, d).type == rateshift::kCodingB) k.push_back(static_cast<int>(d));
  return k;
}

std::vector<int> DropAcrossGops(const FrameIndex& ix) {
  if (ix.gops().size() < 6) return {};
  const auto& a = ix.gops()[1];
  const auto& b = ix.gops()[4];
  // With GOPs of 12 frames these start at 12 and 48, so 17 to 51 are dropped: two partial GOPs
  // with two whole ones between. Requiring six GOPs leaves one untouched after the range.
  return Without(ix, static_cast<int>(a.first_display + 5), static_cast<int>(b.first_display + 3));
}

}  // namespace

const std::vector<CutCase>& CutCases() {
  static const std::vector<CutCase> cases = {
      {"keep all", &All},
      {"drop the first 100 frames", &DropFirst100},
      {"drop a range starting on a B picture mid-GOP", &DropFromMidGopB},
      {"drop a range ending on an I picture", &DropEndingOnI},
      {"keep one frame", &KeepOne},
      {"keep only the B pictures of a GOP", &KeepOnlyBOfAGop},
      {"drop across several GOPs", &DropAcrossGops},
  };
  return cases;
}

// Works on flags by display number, then reads them out in the order of `kept`, one result per
// entry. Each kept number must lie below display_count(), because it is used as an index
// unchecked.
std::vector<bool> MustBeCopies(const rateshift::FrameIndex& ix, const std::vector<int>& kept) {
  std::vector<bool> keep(ix.display_count(), false);
  for (int d : kept) keep[static_cast<size_t>(d)] = true;
  auto whole = [&](const rateshift::IndexedGop& g) {
    for (uint32_t d = g.first_display; d < g.first_display + g.frame_count; ++d)
      if (!keep[d]) return false;
    return true;
  };
  std::vector<bool> copy_display(ix.display_count(), false);
  const auto& gops = ix.gops();
  for (size_t i = 0; i < gops.size(); ++i) {
    const rateshift::IndexedGop& g = gops[i];
    if (!whole(g)) continue;
    // B pictures before the I picture of an open GOP refer to the GOP before:
    // copies only when that one is in the output as it was.
    const bool leading_exact = g.closed || (i > 0 && whole(gops[i - 1]));
    bool seen_i = false;
    for (uint32_t d = g.first_display; d < g.first_display + g.frame_count; ++d) {
      seen_i = seen_i || AtDisplay(ix, d).type == rateshift::kCodingI;
      copy_display[d] = seen_i || leading_exact;
    }
  }
  std::vector<bool> out;
  for (int d : kept) out.push_back(copy_display[static_cast<size_t>(d)]);
  return out;
}

// Depends only on its arguments, so a sequence can be continued in a later call by carrying on
// with `t`. Width and height should be even, since the chroma planes use halved sizes.
std::vector<uint8_t> MovingPicture(int w, int h, int t) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3 / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v = 128 + static_cast<int>(60 * std::sin((x + 3 * t) * 0.05) * std::cos((y - 2 * t) * 0.04));
      // A bright box moves 4 pixels a picture and wraps: at width 352, picture 90 puts it at x =
      // 8. Near the right edge it is clipped, not split.
      if (x >= (t * 4) % w && x < (t * 4) % w + 40 && y > h / 3 && y < h / 3 + 40) v = 230;
      p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(v);
    }
  uint8_t* u = p.data() + static_cast<size_t>(w) * h;
  uint8_t* v = u + static_cast<size_t>(w / 2) * (h / 2);
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      u[static_cast<size_t>(y) * (w / 2) + x] = static_cast<uint8_t>(128 + (x + t) % 40 - 20);
      v[static_cast<size_t>(y) * (w / 2) + x] = static_cast<uint8_t>(128 + (y * 2 + t) % 30 - 15);
    }
  return p;
}

bool MakeOwnRecording(const std::string& path, int w, int h, int frames, bool mpeg2, bool constant_rate) {
  VideoEncoderSettings s;
  video::FillDefaults(s, mpeg2 ? VIDEO_TYPE_DVD : VIDEO_TYPE_VCD, VIDEO_MODE_PAL);
  s.source_width = s.encoded_width = w;
  s.source_height = s.encoded_height = h;
  s.gop_size = 12;
  s.anchor_distance = 3;
  s.closed_gop_interval = 0;  // open GOPs after the first
  if (!constant_rate) s.rate_mode = 0;
  video::EncoderConfig cfg;
  if (!video::ConfigFromSettings(s, cfg, nullptr)) return false;
  video::Encoder enc(cfg);
  MemorySink sink;
  if (enc.Start(sink.stream(), 0) != VID_OK) return false;
  for (int t = 0; t < frames; ++t) {
    std::vector<uint8_t> pic = MovingPicture(w, h, t);
    video::SourceFrame f{pic.data(), w, w, h, VID_FOURCC('I', '4', '2', '0')};
    if (enc.PutFrame(f, 0) != VID_OK) return false;
  }
  if (enc.Finish(false) != VID_OK) return false;
  // The stream is held in memory until the encoder has finished, so a failed encode writes nothing
  // to `path`.
  return WriteFile(path, sink.bytes);
}

std::vector<uint8_t> MultiplexOwn(const std::vector<uint8_t>& es, bool mpeg2) {
  struct Sink : mux::MuxSink {
    std::vector<uint8_t> bytes;
    bool WritePack(const uint8_t* data, size_t size) override {
      bytes.insert(bytes.end(), data, data + size);
      return true;
    }
    void Aux(uint32_t, uint32_t, const void*, uint32_t) override {}
    bool NextFile() override { return true; }
  } sink;
  mux::MuxConfig cfg;
  cfg.kind = mpeg2 ? mux::MuxKind::kDvd : mux::MuxKind::kMpeg1;
  cfg.last_item = true;
  mux::Multiplexer m(cfg, &sink);
  const int v = m.AddStream(mux::StreamKind::kVideo);
  if (v < 0) return {};
  // Pumping after each piece lets packs leave as the data arrives. The last piece is shorter:
  // 10000 bytes go in as 4096, 4096 and 1808.
  for (size_t at = 0; at < es.size(); at += 4096) {
    if (!m.Push(v, es.data() + at, std::min<size_t>(4096, es.size() - at)) || !m.Pump()) return {};
  }
  if (!m.Finish()) return {};
  return sink.bytes;
}

}  // namespace kiv::test
