/*
 * Makes small program streams with a moving picture and a steady tone, either by running ffmpeg or
 * by driving the library's own encoders and multiplexer in memory. In the second case both
 * encoders write into pipes that the multiplexer reads, and the result is collected in a sink and
 * saved only if every step succeeded. The multiplexer is started and given its streams before the
 * encoders produce data.
 */
#include "disc_sources.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "audcodec_api.h"
#include "plexcodec_api_binding.h"
#include "test_streams.h"
#include "vidcodec_api.h"

namespace vcdtest {

// The command goes through the shell with the path in single quotes, so the path must not contain
// one itself.
bool make_ffmpeg_stream(const std::string& target, double seconds, int tone_hz, const std::string& path) {
  // SVCD video is interlaced; ffmpeg codes progressive frames unless told.
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc -f lavfi -i sine=frequency=" +
                    std::to_string(tone_hz) + ":sample_rate=44100 -t " + std::to_string(seconds) + " -target " +
                    target + " -aspect 4:3 -ac 2" + (target.find("svcd") != std::string::npos ? " -flags +ildct+ilme" : "") + " '" + path +
                    "' 2>/dev/null";
  return system(cmd.c_str()) == 0;
}

namespace {

std::vector<uint8_t> picture(int w, int h, int t) {
  // Planar 4:2:0: 352x288 takes 101376 luma bytes and 50688 chroma bytes, 152064 in all.
  std::vector<uint8_t> p(size_t(w) * h * 3 / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = uint8_t(16 + ((x + 3 * t) ^ (y - 2 * t)) % 200);
  // The chroma pattern stays between 110 and 146 and does not move with t.
  for (size_t i = size_t(w) * h; i < p.size(); ++i) p[i] = uint8_t(128 + (i % 37) - 18);
  return p;
}

}  // namespace

bool make_own_stream(bool svcd, int pictures, int tone_hz, const std::string& path) {
  using namespace kiv::test;
  const int32_t type = svcd ? PLEX_TYPE_SVCD : PLEX_TYPE_VCD;
  const int w = svcd ? 480 : 352, h = svcd ? 576 : 288, rate = 44100;
  PlexcodecApi px;
  if (!px.Load()) return false;
  PlexSettings ps;
  // The multiplexer gets the plain MPEG type, while the encoders below get the disc type.
  px.defaults(&ps, svcd ? PLEX_TYPE_MPEG2 : PLEX_TYPE_MPEG1);
  void* mux = px.create(nullptr, &ps);
  if (!mux) return false;
  TestSink sink;
  TestPipe vp, ap;
  uint8_t vs[82], as[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(as, PLEX_STREAM_AUDIO);
  bool ok = px.start(mux, nullptr, sink.stream()) == 0 && px.add_stream(mux, vs, vp.reader()) == 0 &&
            px.add_stream(mux, as, ap.reader()) == 0;
  VideoEncoderSettings v;
  vidcodec_defaults(&v, type, 1);
  v.source_width = w;
  v.source_height = h;
  v.gop_size = 6;  // access points close together for the chapters of short tracks
  VidEncoder* venc = ok ? vidcodec_create(nullptr, &v, 0, -1, 0, 0) : nullptr;
  AudioEncoderSettings a;
  audcodec_defaults(&a, type);
  AudEncoder* aenc = ok ? audcodec_create(nullptr, &a, 0, 0, rate) : nullptr;
  ok = venc && aenc && vidcodec_start(venc, vp.writer(), 0, nullptr) == 0 && audcodec_start(aenc, ap.writer()) == 0;
  int64_t sample = 0;
  for (int t = 0; ok && t < pictures; ++t) {
    auto pic = picture(w, h, t);
    ok = vidcodec_put_picture(venc, pic.data(), w, w, h, VID_FOURCC('I', '4', '2', '0'), 0) == 0;
    std::vector<int16_t> block;
    // The sample target is cumulative, so sound and picture cannot drift apart: each 25 Hz picture
    // adds 1764 samples, a stereo block of 7056 bytes.
    for (const int64_t until = int64_t(t + 1) * rate / 25; sample < until; ++sample) {
      const int16_t s = int16_t(8000 * sin(2 * M_PI * tone_hz * double(sample) / rate));
      block.push_back(s);
      block.push_back(s);
    }
    ok = ok && audcodec_put(aenc, block.data(), int32_t(block.size() * 2)) == 0;
  }
  ok = ok && vidcodec_finish(venc, 0) == 0 && audcodec_finish(aenc, 0) == 0;
  // Finish runs even after a failure, with 1 instead of 0, and the trailing test keeps the earlier
  // failure in the result.
  ok = px.finish(mux, ok ? 0 : 1) == 0 && ok;
  vidcodec_free(venc);
  audcodec_free(aenc);
  px.free(mux);
  FILE* f = ok ? fopen(path.c_str(), "wb") : nullptr;
  if (!f) return false;
  ok = fwrite(sink.bytes.data(), 1, sink.bytes.size(), f) == sink.bytes.size();
  // The close counts too, because buffered data may fail to be written only then.
  return fclose(f) == 0 && ok;
}

}  // namespace vcdtest
