// What the benchmark tools share: reading a whole file, and a bufstream
// that writes into a FILE.
#ifndef KIV_BENCH_FILE_SINK_H
#define KIV_BENCH_FILE_SINK_H

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "bufstream.h"

namespace kiv::bench {

// A file that cannot be opened gives an empty vector, just as an empty file does, so callers
// cannot tell the two apart.
inline std::vector<uint8_t> ReadAll(const char* path) {
  std::vector<uint8_t> d;
  FILE* f = fopen(path, "rb");
  if (!f) return d;
  uint8_t buf[1 << 16];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
  fclose(f);
  return d;
}

// The callbacks find the object through bs.state, so it must not be copied or moved once built.
// The FILE stays the caller's to close, after the last write.
struct FileSink {
  FILE* f;
  bufstream_t bs{};
  std::vector<uint8_t> window;
  explicit FileSink(FILE* file) : f(file) {
    bs.state = this;
    bs.space_left = [](bufstream_t*) -> uint32_t { return 1 << 16; };
    // Pairs with commit, which writes the first n bytes of this window: commit no more than was
    // asked for here, and before the next request, which may move the buffer.
    bs.get_write_ptr = [](bufstream_t* b, uint32_t n) -> uint8_t* {
      auto* s = static_cast<FileSink*>(b->state);
      s->window.resize(n);
      return s->window.data();
    };
    bs.commit = [](bufstream_t* b, uint32_t n) -> uint32_t {
      auto* s = static_cast<FileSink*>(b->state);
      // Returns what fwrite took, so a failed write shows as a short count.
      return static_cast<uint32_t>(fwrite(s->window.data(), 1, n, s->f));
    };
    bs.write_bytes = [](bufstream_t* b, const uint8_t* p, uint32_t n) -> uint32_t {
      return static_cast<uint32_t>(fwrite(p, 1, n, static_cast<FileSink*>(b->state)->f));
    };
    bs.block_size = [](bufstream_t*) -> uint32_t { return 1 << 14; };
    bs.aux_info = [](bufstream_t*, uint32_t, uint32_t, void*, uint32_t) -> int32_t { return 0; };
    bs.next_file = [](bufstream_t*) -> uint32_t { return 0; };
    bs.close = [](bufstream_t*, int32_t) {};
    bs.destroy = [](bufstream_t*) {};
  }
};

}  // namespace kiv::bench

#endif
