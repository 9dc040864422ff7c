// The encoder when an allocation fails inside a row's job, on a helper or
// on the calling thread, while other rows and the B pictures' side thread
// work: the exception reaches the caller, nothing hangs or leaks, and a run
// that nothing refuses gives the same stream as ever. The global operator
// new of this test refuses the chosen allocation made in a job.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "codectest.h"
#include "vidcodec_api.h"
#include "video_defaults.h"
#include "video_encoder.h"
#include "video_fixture.h"
#include "worker_pool.h"

namespace {

std::atomic<int64_t> g_jobs_allocations{0};  // made in a job so far
std::atomic<int64_t> g_refuse_at{-1};        // that allocation's number is refused (-1: none)
std::atomic<int> g_refused{0};
std::atomic<int> g_refused_on_helper{0};
std::thread::id g_caller;

void* Allocate(size_t size) {
  if (kiv::dsp::WorkerPool::InJob()) {
    const int64_t n = g_jobs_allocations.fetch_add(1);
    if (n == g_refuse_at.load()) {
      ++g_refused;
      if (std::this_thread::get_id() != g_caller) ++g_refused_on_helper;
      throw std::bad_alloc();
    }
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace kiv::test {
namespace {

constexpr uint32_t kI420 = VID_FOURCC('I', '4', '2', '0');

struct Outcome {
  bool threw_bad_alloc = false;
  bool other_error = false;
  std::vector<uint8_t> bytes;
};

Outcome Encode(const video::EncoderConfig& cfg, const std::vector<PackedFrame>& frames, int w, int h) {
  Outcome out;
  MemorySink sink;
  try {
    video::Encoder enc(cfg);
    if (enc.Start(sink.stream(), 0) != VID_OK) out.other_error = true;
    for (const PackedFrame& p : frames)
      if (!out.other_error && enc.PutFrame(video::SourceFrame{p.top_line, p.line_step, w, h, kI420}, 0) != VID_OK)
        out.other_error = true;
    if (!out.other_error && enc.Finish(false) != VID_OK) out.other_error = true;
  } catch (const std::bad_alloc&) {
    out.threw_bad_alloc = true;
  }
  out.bytes = sink.bytes;
  return out;
}

// Every allocation made in a row's job (or in the B pictures' side job)
// refused in turn: a row that throws half way must not leave the rows below
// it, or the slices whose quantiser follows it, waiting for ever.
TEST(VideoEncoderUnwinding, ARefusalInARowReachesTheCaller) {
  struct Case {
    const char* label;
    int mpeg_type, anchor, threads;
  } cases[] = {
      {"IBBP, two threads (rows only)", 2, 3, 2},
      {"IBBP, five threads (rows and the side thread's rows)", 2, 3, 5},
      {"IBBP, every processor", 2, 3, 0},
      {"IPP, three threads", 0, 1, 3},
  };
  const int w = 320, h = 240;
  std::vector<PackedFrame> frames;
  for (int t = 0; t < 7; ++t) frames.push_back(Pack(MakeMovingFrame(w, h, t), kI420, nullptr));
  g_caller = std::this_thread::get_id();
  int helper_refusals = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VideoEncoderSettings s;
    video::FillDefaults(s, c.mpeg_type, 1);
    s.source_width = w;
    s.source_height = h;
    s.anchor_distance = c.anchor;
    video::EncoderConfig cfg;
    ASSERT_TRUE(video::ConfigFromSettings(s, cfg, nullptr));
    cfg.threads = c.threads;
    g_refuse_at = -1;
    const int64_t before = g_jobs_allocations.load();
    const Outcome clean = Encode(cfg, frames, w, h);
    const int64_t in_jobs = g_jobs_allocations.load() - before;
    ASSERT_FALSE(clean.threw_bad_alloc || clean.other_error);
    ASSERT_GT(clean.bytes.size(), 1000u);
    ASSERT_GT(in_jobs, 0) << "no allocation was made in a job";
    // Which allocation gets which number depends on the threads' timing:
    // the refusal may fall anywhere, or (when a run makes fewer) nowhere.
    for (int64_t k = 0; k < in_jobs + 4; ++k) {
      SCOPED_TRACE("refusing allocation " + std::to_string(k) + " of " + std::to_string(in_jobs) + " in jobs");
      g_refused = 0;
      g_refused_on_helper = 0;
      g_refuse_at = g_jobs_allocations.load() + k;
      const Outcome o = Encode(cfg, frames, w, h);
      g_refuse_at = -1;
      EXPECT_FALSE(o.other_error);
      EXPECT_LE(g_refused.load(), 1);
      if (g_refused.load() > 0) {
        EXPECT_TRUE(o.threw_bad_alloc) << "a refusal in a job was lost";
      } else {
        EXPECT_FALSE(o.threw_bad_alloc);
        EXPECT_TRUE(o.bytes == clean.bytes) << "an encoder nothing refused gave another stream";
      }
      helper_refusals += g_refused_on_helper.load();
    }
  }
  EXPECT_GT(helper_refusals, 0) << "no refusal fell on a helper thread";
}

}  // namespace
}  // namespace kiv::test
