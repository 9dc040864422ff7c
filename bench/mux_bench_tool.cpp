// Command-line driver for the multiplexer benchmark (bench/mux_bench.sh):
// multiplexes a video and an audio elementary stream into a DVD program
// stream through Plexcodec's C entries, the way the authoring library feeds
// it (video in pieces, audio frame by frame, side information after each),
// and prints the seconds it took. Built by the script with optimisation,
// outside the test builds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mpegparse/audio_headers.h"
#include "plexcodec_api.h"

extern "C" {
void plex_defaults(PlexSettings*, int32_t);
void* plex_create(ResourceCallback, const PlexSettings*);
int32_t plex_start(void*, const void*, bufstream_t*);
int32_t plex_add_stream(void*, const void*, bufstream_t*);
int32_t plex_finish(void*, int32_t);
void plex_free(void*);
}

namespace {

// An unreadable file comes back empty, which main turns into exit code 1.
std::vector<uint8_t> ReadAll(const char* path) {
  std::vector<uint8_t> b;
  if (FILE* f = fopen(path, "rb")) {
    uint8_t buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) b.insert(b.end(), buf, buf + n);
    fclose(f);
  }
  return b;
}

// A pipe: the producer's side appends, the multiplexer's side reads.
struct Pipe {
  bufstream_t w{}, r{};
  std::vector<uint8_t> data;
  size_t read = 0;
  Pipe() {
    // Both ends point back at this object, so a Pipe must stay at its address while either end is
    // in use.
    w.state = r.state = this;
    // Passes the producer's notice on to the reading end. The handler is looked up at each call,
    // so one installed in r after construction gets the later notices instead of the empty
    // default.
    w.aux_info = [](bufstream_t* bs, uint32_t p, uint32_t id, void* i, uint32_t s) -> int32_t {
      Pipe* self = static_cast<Pipe*>(bs->state);
      return self->r.aux_info(&self->r, p, id, i, s);
    };
    r.space_left = [](bufstream_t* bs) -> uint32_t {
      Pipe* p = static_cast<Pipe*>(bs->state);
      return uint32_t(p->data.size() - p->read);
    };
    r.write_bytes = [](bufstream_t* bs, const uint8_t* dst, uint32_t n) -> uint32_t {
      Pipe* p = static_cast<Pipe*>(bs->state);
      // All or nothing: a request for more than is waiting takes no bytes and returns 0.
      if (p->data.size() - p->read < n) return 0;
      // The interface declares the buffer const for writers; on this end it is the destination,
      // hence the cast.
      memcpy(const_cast<uint8_t*>(dst), p->data.data() + p->read, n);
      p->read += n;
      // Storage is reclaimed when the reader has caught up. After 8192 bytes fed, a first read of
      // 4096 just moves the position; the second empties the vector and returns it to 0.
      if (p->read == p->data.size()) { p->data.clear(); p->read = 0; }
      return n;
    };
    r.block_size = [](bufstream_t*) -> uint32_t { return 4096; };
    r.aux_info = [](bufstream_t*, uint32_t, uint32_t, void*, uint32_t) -> int32_t { return 0; };
  }
  // The bytes go in before the notice, so a handler that reads at once finds them there.
  void Feed(const uint8_t* p, size_t n, uint32_t id) {
    data.insert(data.end(), p, p + n);
    w.aux_info(&w, 0, id, nullptr, 0);
  }
};

// Hands out the same 64 KiB buffer whatever size is asked for, so a request must not exceed the
// block size it reports. commit writes from the start of that buffer. The FILE is not owned.
struct FileSink {
  bufstream_t s{};
  FILE* f;
  std::vector<uint8_t> buf = std::vector<uint8_t>(1 << 16);
  explicit FileSink(FILE* file) : f(file) {
    s.state = this;
    s.block_size = [](bufstream_t*) -> uint32_t { return 1 << 16; };
    s.get_write_ptr = [](bufstream_t* bs, uint32_t) -> uint8_t* { return static_cast<FileSink*>(bs->state)->buf.data(); };
    s.commit = [](bufstream_t* bs, uint32_t n) -> uint32_t {
      FileSink* k = static_cast<FileSink*>(bs->state);
      return uint32_t(fwrite(k->buf.data(), 1, n, k->f));
    };
    s.write_bytes = [](bufstream_t* bs, const uint8_t* p, uint32_t n) -> uint32_t {
      return uint32_t(fwrite(p, 1, n, static_cast<FileSink*>(bs->state)->f));
    };
    s.aux_info = [](bufstream_t*, uint32_t, uint32_t, void*, uint32_t) -> int32_t { return 0; };
  }
};

// An 82-byte stream record, all zero but for the type at offset 14; memcpy is used since that
// offset is not aligned for a 32-bit store.
void Settings(uint8_t out[82], uint32_t type) {
  memset(out, 0, 82);
  memcpy(out + 14, &type, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s video.m2v audio.mp2 out.vob\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> video = ReadAll(argv[1]), audio = ReadAll(argv[2]);
  std::vector<std::pair<size_t, size_t>> frames;
  // Walks from header to header to find the frame limits: at 192 kbit/s and 48 kHz a Layer II
  // frame has 576 bytes, so the second starts at 576. The first bad header or cut-off frame ends
  // the list, and the frames before it are kept.
  for (size_t i = 0; i + 4 <= audio.size();) {
    kiv::mpeg::MpegAudioHeader h;
    if (!kiv::mpeg::ParseMpegAudioHeader(audio.data() + i, audio.size() - i, &h) || i + h.frame_bytes > audio.size()) break;
    frames.push_back({i, h.frame_bytes});
    i += h.frame_bytes;
  }
  FILE* out = fopen(argv[3], "wb");
  if (!out || video.empty() || frames.empty()) return 1;
  // Reading and splitting the inputs is over, so the time covers the multiplexer and its output.
  const auto t0 = std::chrono::steady_clock::now();
  PlexSettings ps;
  plex_defaults(&ps, PLEX_TYPE_DVD);
  void* mux = plex_create(nullptr, &ps);
  FileSink sink(out);
  // The multiplexer is given pointers to the sink and both pipes, which therefore have to outlive
  // plex_finish and plex_free.
  Pipe vp, ap;
  uint8_t vs[82], as[82];
  Settings(vs, PLEX_STREAM_VIDEO);
  Settings(as, PLEX_STREAM_AUDIO);
  plex_start(mux, nullptr, &sink.s);
  plex_add_stream(mux, vs, &vp.r);
  plex_add_stream(mux, as, &ap.r);
  size_t a = 0;
  // Keeps audio level with video by share of the whole, cross-multiplied to stay in integers. With
  // 81,920 video bytes and 100 audio frames, the first 8192-byte piece is followed by frames 0 to
  // 9, a tenth of each.
  for (size_t v = 0; v < video.size(); v += 8192) {
    vp.Feed(video.data() + v, std::min<size_t>(8192, video.size() - v), AUX_END_OF_FRAME);
    for (; a < frames.size() && a * video.size() < (v + 8192) * frames.size(); ++a)
      ap.Feed(audio.data() + frames[a].first, frames[a].second, AUX_TIMESTAMP);
  }
  for (; a < frames.size(); ++a) ap.Feed(audio.data() + frames[a].first, frames[a].second, AUX_TIMESTAMP);
  // The multiplexer is finished and freed while the output is still open; its result decides the
  // exit code, though the time is printed either way.
  const int r = plex_finish(mux, 0);
  plex_free(mux);
  fclose(out);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  printf("%.3f\n", secs);
  return r == 0 ? 0 : 1;
}
