// Fuzz target: stream analysis, demultiplexing, frame cutting and Layer I/II
// decoding of arbitrary bytes.
#include <stddef.h>
#include <stdint.h>

#include "audiodec/mpa_decoder.h"
#include "mpegparse/analyse.h"
#include "mpegparse/audio_framer.h"
#include "mpegparse/ps_demux.h"
#include "synth_stream.h"

namespace {

// A valid program stream to damage: the input patches it, so that the
// parsers get past their first checks.
const kiv::test::Bytes& Base() {
  static const kiv::test::Bytes base = [] {
    kiv::test::Bytes audio;
    for (int i = 0; i < 3; ++i) {
      auto f = kiv::test::MakeSilentLayer2Frame();
      audio.insert(audio.end(), f.begin(), f.end());
    }
    kiv::test::VideoParams v;
    v.gop_length = 4;
    v.gops = 1;
    return kiv::test::MakeProgramStream(kiv::test::MakeVideoEs(v), audio);
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kiv;
  {
    mpeg::MemorySource src(data, size);
    mpeg::MediaReport r;
    mpeg::AnalyseMedia(&src, &r);
  }
  {
    // The input as patches (two position bytes, one value) on a valid stream.
    kiv::test::Bytes s = Base();
    for (size_t i = 0; i + 2 < size; i += 3) s[(size_t(data[i]) << 8 | data[i + 1]) % s.size()] = data[i + 2];
    if (size > 0 && data[0] & 1) s.resize(s.size() * data[size - 1] / 256);
    mpeg::MemorySource src(s.data(), s.size());
    mpeg::MediaReport r;
    mpeg::AnalyseMedia(&src, &r);
  }
  {
    // The input as the body of a Layer I or Layer II frame (header chosen by
    // the input's length).
    static const uint8_t kHeaders[][4] = {{0xff, 0xfd, 0x94, 0x00}, {0xff, 0xfd, 0x14, 0x40}, {0xff, 0xff, 0x84, 0x00},
                                          {0xff, 0xfd, 0xe8, 0xc0}, {0xff, 0xfc, 0x34, 0x60}};
    static uint8_t frame[4096];
    static int16_t out[1152 * 2];
    kiv::audio::MpaDecoder d;
    {
      const uint8_t* h = kHeaders[size % 5];
      size_t n = size < sizeof(frame) - 4 ? size : sizeof(frame) - 4;
      for (int k = 0; k < 4; ++k) frame[k] = h[k];
      for (size_t k = 0; k < n; ++k) frame[4 + k] = data[k];
      d.DecodeFrame(frame, 4 + n, out);
    }
  }
  // Decode every frame found directly and inside program-stream packets.
  mpeg::AudioFramer framer(mpeg::AudioFramer::Kind::kMpeg);
  audio::MpaDecoder dec;
  static int16_t pcm[1152 * 2];
  auto decode_all = [&](const uint8_t* p, size_t n) {
    while (n > 0) {
      size_t k = framer.Feed(p, n);
      p += k;
      n -= k;
      if (framer.frame()) dec.DecodeFrame(framer.frame(), framer.frame_size(), pcm);
    }
  };
  decode_all(data, size);
  // Frames cut short and frames given more bytes than they declare.
  if (size >= 4) {
    dec.DecodeFrame(data, size, pcm);
    dec.DecodeFrame(data, size / 2, pcm);
  }
  mpeg::MemorySource src(data, size);
  mpeg::PsDemux demux(&src);
  mpeg::PesPacket pkt;
  framer.Reset();
  while (demux.Next(&pkt))
    if (pkt.stream_id >= 0xc0 && pkt.stream_id <= 0xdf) decode_all(pkt.data, pkt.size);
  return 0;
}
