// Fuzz target: arbitrary bytes as the video, audio and subpicture inputs of
// every multiplexer kind, with side-information records among them.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "mux/multiplexer.h"
#include "mux/mux_records.h"
#include "synth_stream.h"

namespace {

class NullSink : public kiv::mux::MuxSink {
 public:
  // Refuses further packs once 64 MiB have been written, which bounds the output of a single
  // input.
  bool WritePack(const uint8_t*, size_t size) override {
    bytes += size;
    return bytes < (64u << 20);
  }
  void Aux(uint32_t, uint32_t, const void*, uint32_t) override {}
  bool NextFile() override { return true; }
  size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kiv::mux;
  // The first two bytes steer the run: byte 0 picks the multiplexer kind and byte 1 holds flags.
  // The rest is read as operations.
  if (size < 2) return 0;
  static const MuxKind kKinds[] = {MuxKind::kMpeg1, MuxKind::kMpeg2, MuxKind::kVcd, MuxKind::kSvcd, MuxKind::kDvd};
  MuxConfig cfg;
  cfg.kind = kKinds[data[0] % 5];
  NullSink sink;
  Multiplexer mux(cfg, &sink);
  const int v = mux.AddStream(StreamKind::kVideo);
  const int a = mux.AddStream(StreamKind::kAudio);
  const int s = mux.AddStream(StreamKind::kSubpicture);
  // Half of the inputs start from a valid stream that the input damages.
  kiv::test::Bytes video;
  if (data[1] & 1) {
    kiv::test::VideoParams p;
    p.gops = 2;
    p.gop_length = 4;
    video = kiv::test::MakeVideoEs(p);
    // Byte pairs give a position and a value: the pair 10, 255 writes 255 at offset 70. The same
    // bytes are used again as operations below.
    for (size_t i = 2; i + 1 < size; i += 2) video[data[i] * 7 % video.size()] = data[i + 1];
  }
  if (data[1] & 2) {
    // The top three bits of the flag byte give a channel count of 1 to 8.
    const uint32_t fmt[3] = {48000, uint32_t(data[1] >> 5) + 1, 16};
    mux.Aux(a, 0, kAuxLpcmFormat, fmt, sizeof(fmt));
  }
  size_t i = 2;
  while (i < size) {
    // The top two bits choose the action and the low six a length: 0x45 pushes 5 bytes to the
    // audio stream. For a chapter mark the low bits are its time instead.
    const uint8_t op = data[i++];
    const size_t n = op & 0x3f;
    // Clipped to what is left, so a push cannot read past the input.
    const size_t k = n < size - i ? n : size - i;
    switch (op >> 6) {
      case 0: mux.Push(v, data + i, k); break;
      case 1: mux.Push(a, data + i, k); break;
      case 2: mux.Push(s, data + i, k); break;
      default: mux.Aux(v, uint32_t(n), kAuxChapterStart, nullptr, 0); break;
    }
    i += k;
    if (!video.empty()) {
      // The prepared video goes in 500 bytes at a time between the operations, so the arbitrary
      // data lands in the middle of it.
      const size_t piece = video.size() < 500 ? video.size() : 500;
      mux.Push(v, video.data(), piece);
      video.erase(video.begin(), video.begin() + long(piece));
    }
    mux.Pump();
  }
  if (!video.empty()) mux.Push(v, video.data(), video.size());
  mux.Finish();
  return 0;
}
