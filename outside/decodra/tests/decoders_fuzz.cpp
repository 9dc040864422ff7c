// The decoders' portable paths on arbitrary bytes: the first byte picks the
// audio path (frame cutting and Layer I/II decoding) or the video path
// (decoding and writing each frame as YUY2 and YV12).
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "audiodec/mpa_decoder.h"
#include "decoder.h"
#include "fuzz_video_limits.h"
#include "mpegparse/audio_framer.h"
#include "picture_out.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t* p = data + 1;
  size_t n = size - 1;
  if (data[0] & 1) {
    kiv::mpeg::AudioFramer framer(kiv::mpeg::AudioFramer::Kind::kMpeg);
    kiv::audio::MpaDecoder dec;
    static int16_t pcm[1152 * 2];
    size_t pos = 0;
    while (pos < n) {
      size_t took = framer.Feed(p + pos, n - pos);
      pos += took;
      if (framer.frame()) dec.DecodeFrame(framer.frame(), framer.frame_size(), pcm);
      else if (took == 0) break;
    }
    return 0;
  }
  // Sequence headers keep their sizes below 512x512: a huge picture only
  // makes each input slow, and size changes stay possible.
  std::vector<uint8_t> video(p, p + n);
  kiv::test::CapSequenceSizes(video, 0x1FF);
  kiv::videodec::VideoDecoder dec;
  dec.Feed(video.data(), video.size(), 0);
  dec.Flush();
  kiv::videodec::Frame f;
  std::vector<uint8_t> out;
  while (dec.GetFrame(&f)) {
    int w = (f.width + 1) & ~1, h = (f.height + 1) & ~1;
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) continue;
    out.resize(size_t(w) * h * 2);
    kiv::decodra::WriteFrame(f, kiv::decodra::kYUY2, w, h, w * 2, true, out.data(), out.size());
    kiv::decodra::WriteFrame(f, kiv::decodra::kYV12, w, h, w, false, out.data(), out.size());
  }
  return 0;
}
