/*
 * Encodes generated pictures and a tone, and multiplexes both into a byte buffer. Each encoder
 * writes into a pipe whose reading end is a stream of the multiplexer. The multiplexer is started
 * before the encoders, and everything is finished in the reverse direction. One ok flag carries
 * any failure to the end, where the stream is handed over only if all steps worked.
 */
#include "own_recording.h"

#include <math.h>

#include "audcodec_api.h"
#include "plexcodec_api_binding.h"
#include "test_streams.h"
#include "vidcodec_api.h"

namespace {

// Smooth moving content, so that the encoder's loss stays small and a frame
// out of place shows.
std::vector<uint8_t> Picture(int w, int h, int t) {
  // I420 layout: full-size luma, then U and V at a quarter each. Luma swings at most 90 around
  // 128, so it stays within 38..218 and never wraps.
  std::vector<uint8_t> p(size_t(w) * h * 3 / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[size_t(y) * w + x] = uint8_t(128 + 60 * sin((x + 4 * t) / 11.0) + 30 * cos((y - 3 * t) / 9.0));
  uint8_t* u = p.data() + size_t(w) * h;
  uint8_t* v = u + size_t(w / 2) * (h / 2);
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      u[y * (w / 2) + x] = uint8_t(128 + 40 * sin((x + y + 2 * t) / 13.0));
      v[y * (w / 2) + x] = uint8_t(128 - 40 * cos((x - y + t) / 15.0));
    }
  return p;
}

}  // namespace

OwnRecording MakeOwnRecording(int32_t type, int width, int height, int frames) {
  using namespace kiv::test;
  OwnRecording out;
  PlexcodecApi px;
  if (!px.Load()) return out;
  const int rate = type == PLEX_TYPE_VCD ? 44100 : 48000;
  PlexSettings ps;
  px.defaults(&ps, type);
  void* mux = px.create(nullptr, &ps);
  if (!mux) return out;
  TestSink sink;
  TestPipe vp, ap;
  uint8_t vs[82], as[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(as, PLEX_STREAM_AUDIO);
  VideoEncoderSettings v;
  vidcodec_defaults(&v, type, 1);
  v.source_width = width;
  v.source_height = height;
  AudioEncoderSettings a;
  audcodec_defaults(&a, type);
  VidEncoder* venc = nullptr;
  AudEncoder* aenc = nullptr;
  // The && chain stops at the first failure, leaving later encoder pointers null; the clean-up
  // tests them for that reason.
  bool ok = px.start(mux, nullptr, sink.stream()) == 0 && px.add_stream(mux, vs, vp.reader()) == 0 &&
            px.add_stream(mux, as, ap.reader()) == 0 && (venc = vidcodec_create(nullptr, &v, 0, -1, 0, 0)) &&
            vidcodec_start(venc, vp.writer(), 0, nullptr) == 0 && (aenc = audcodec_create(nullptr, &a, 0, 0, rate)) &&
            audcodec_start(aenc, ap.writer()) == 0;
  int64_t sample = 0;
  for (int t = 0; ok && t < frames; ++t) {
    out.pictures.push_back(Picture(width, height, t));
    ok = vidcodec_put_picture(venc, out.pictures.back().data(), width, width, height, VID_FOURCC('I', '4', '2', '0'),
                              0) == 0;
    std::vector<int16_t> block;
    // The end is computed from the picture number, not added up, so rounding cannot drift. At
    // 44100 Hz each picture brings 1764 samples, at 48000 Hz 1920.
    for (const int64_t until = int64_t(t + 1) * rate / 25; sample < until; ++sample) {
      const int16_t s = int16_t(8000 * sin(2 * 3.14159265358979 * 440 * double(sample) / rate));
      block.push_back(s);
      block.push_back(s);
    }
    // The size is in bytes: 1764 stereo samples are 3528 values, or 7056 bytes.
    ok = ok && audcodec_put(aenc, block.data(), int32_t(block.size() * 2)) == 0;
  }
  // Encoders finish first, so their last output is in the pipes before the multiplexer is told to
  // finish.
  ok = ok && vidcodec_finish(venc, 0) == 0 && audcodec_finish(aenc, 0) == 0 && px.finish(mux, 0) == 0;
  if (venc) vidcodec_free(venc);
  if (aenc) audcodec_free(aenc);
  px.free(mux);
  if (ok) out.stream = sink.bytes;
  return out;
}
