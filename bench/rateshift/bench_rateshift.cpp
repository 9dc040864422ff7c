// Cuts a source through Rateshift's entries as the engine's cutter drives
// them and prints: kept frames, seconds, frames per second. The kept frames
// are every frame outside the ranges given as first-last pairs.
// Usage: bench_rateshift source.mpg out.m2v first-last [first-last ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "rateshift_api.h"

namespace {

// The lambdas capture nothing, so they convert to plain function pointers and find their sink
// again through state. That pointer is the sink's own address, so the object must not be moved or
// copied while an encoder is attached to it.
struct FileSink {
  bufstream_t bs{};
  FILE* f = nullptr;
  std::vector<uint8_t> window;
  explicit FileSink(FILE* file) : f(file), window(1 << 16) {
    bs.state = this;
    bs.space_left = [](bufstream_t*) -> uint32_t { return 1u << 16; };
    bs.get_write_ptr = [](bufstream_t* b, uint32_t n) -> uint8_t* {
      auto* s = static_cast<FileSink*>(b->state);
      // One window serves every request and grows when a larger one comes. The commit writes from
      // the window's start, so the bytes of one request must be committed before the next pointer
      // is asked for, or they are overwritten.
      if (s->window.size() < n) s->window.resize(n);
      return s->window.data();
    };
    bs.commit = [](bufstream_t* b, uint32_t n) -> uint32_t {
      auto* s = static_cast<FileSink*>(b->state);
      return static_cast<uint32_t>(std::fwrite(s->window.data(), 1, n, s->f));
    };
    bs.block_size = [](bufstream_t*) -> uint32_t { return 1u << 16; };
    bs.aux_info = [](bufstream_t*, uint32_t, uint32_t, void*, uint32_t) -> int32_t { return 0; };
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s source out first-last...\n", argv[0]);
    return 2;
  }
  std::vector<std::pair<long, long>> drops;
  for (int i = 3; i < argc; ++i) {
    long a = 0, b = 0;
    // Both ends belong to the range: "100-199" drops 100 frames. An argument that doesn't parse as
    // a pair is passed over.
    if (std::sscanf(argv[i], "%ld-%ld", &a, &b) == 2) drops.push_back({a, b});
  }
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  FileSink sink(out);
  VideoEncoderSettings s;
  rateshift_defaults(&s, VIDEO_TYPE_DVD, VIDEO_MODE_PAL);
  rateshift_complete(&s, 0, 0x1f, 0);
  RsInstance* rs = rateshift_create(nullptr, &s, 0, -1, 0, 0);
  rateshift_output_attach(rs, &sink.bs, 0, 0);
  auto block = std::make_unique<ParsewellBlock>();
  std::memset(block.get(), 0, sizeof(ParsewellBlock));
  block->path = argv[1];
  // The time covers attaching the input, every put and the finish, but not the encoder's set-up
  // above.
  const auto t0 = std::chrono::steady_clock::now();
  uint32_t r = srWrapperInputAttach(rs, block.get());
  if (r & RS_INPUT_FAILED) {
    std::fprintf(stderr, "input attach failed: %x\n", r);
    return 1;
  }
  long kept = 0;
  // No frame count is asked for; the first kept number past the end stops the loop. With frames 0
  // to 99 and the range 90-120, the numbers 100 to 120 are skipped as dropped and 121 ends it.
  for (long n = 0;; ++n) {
    bool dropped = false;
    for (auto& d : drops) dropped = dropped || (n >= d.first && n <= d.second);
    if (dropped) continue;
    int32_t a = srWrapperVideoPut(rs, static_cast<int32_t>(n), 0, 0);
    if (a == RS_ERR_ARGUMENT) break;  // past the last frame
    if (a != 0) {
      std::fprintf(stderr, "put %ld failed: %d\n", n, a);
      return 1;
    }
    ++kept;
  }
  rateshift_finish(rs, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The encoder holds a pointer to the sink, so it is detached and freed before the file is
  // closed.
  rateshift_output_detach(rs);
  rateshift_free(rs);
  std::fclose(out);
  std::printf("%ld %.3f %.1f\n", kept, seconds, kept / seconds);
  return 0;
}
