// Decoding speed of our MPEG video decoder and our Layer I/II decoder on an
// elementary stream, for decode_bench.sh. Prints frames per second (video)
// or times real time (audio).
//   decode_bench_tool video <file.m2v> <out.yuv> [threads, 0 = one per processor]
//   (out.yuv /dev/null: the frames are decoded and counted, not written)
//   decode_bench_tool audio <file.mp2> <out.raw>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audiodec/mpa_decoder.h"
#include "decoder.h"
#include "mpegparse/audio_framer.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  std::string mode = argv[1];
  FILE* out = fopen(argv[3], "wb");
  if (!out) return 1;
  auto t0 = std::chrono::steady_clock::now();
  double units = 0;
  if (mode == "video") {
    // Streamed in 64 KiB pieces, as a filter receives its samples.
    FILE* in = fopen(argv[2], "rb");
    if (!in) return 1;
    kiv::videodec::VideoDecoder dec;
    dec.SetThreads(argc > 4 ? atoi(argv[4]) : 1);
    kiv::videodec::Frame f;
    std::vector<uint8_t> piece(65536);
    // Frames for /dev/null are only counted, as the peers' null outputs do.
    const bool discard = std::string(argv[3]) == "/dev/null";
    auto drain = [&] {
      while (dec.GetFrame(&f)) {
        ++units;
        if (discard) continue;
        for (int y = 0; y < f.height; ++y) fwrite(f.y.data() + size_t(y) * f.stride, 1, f.width, out);
        for (int y = 0; y < f.height / 2; ++y) fwrite(f.cb.data() + size_t(y) * f.stride / 2, 1, f.width / 2, out);
        for (int y = 0; y < f.height / 2; ++y) fwrite(f.cr.data() + size_t(y) * f.stride / 2, 1, f.width / 2, out);
      }
    };
    size_t n;
    while ((n = fread(piece.data(), 1, piece.size(), in)) > 0) {
      dec.Feed(piece.data(), n);
      drain();
    }
    fclose(in);
    dec.Flush();
    drain();
  } else {
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<uint8_t> es{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    kiv::mpeg::AudioFramer framer(kiv::mpeg::AudioFramer::Kind::kMpeg);
    kiv::audio::MpaDecoder dec;
    static int16_t pcm[1152 * 2];
    size_t pos = 0;
    while (pos < es.size()) {
      size_t took = framer.Feed(es.data() + pos, es.size() - pos);
      pos += took;
      if (framer.frame()) {
        if (dec.DecodeFrame(framer.frame(), framer.frame_size(), pcm) == kiv::audio::MpaDecoder::kOk) {
          fwrite(pcm, 2, dec.samples() * dec.channels(), out);
          units += double(dec.samples()) / dec.sample_rate();
        }
      } else if (took == 0) {
        break;
      }
    }
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  fclose(out);
  printf("%.1f\n", units / s);
  return 0;
}
