// Linear PCM from Lincodec multiplexed by Plexcodec into a DVD program
// stream: ffmpeg must decode exactly the samples that went in. Host build
// only.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "ffmpeg_tools.h"
#include "lincodec_api.h"
#include "plexcodec_api_binding.h"
#include "synth_stream.h"
#include "test_streams.h"

extern "C" {
// Declared by hand with C linkage, so the linker will not notice a mismatch: these must be kept
// equal to the definitions of the entries.
void lin_free(void*);
void lin_defaults(LinSettings*, int32_t);
void* lin_create(ResourceCallback, const LinSettings*, int32_t, int32_t, int32_t);
int32_t lin_start(void*, bufstream_t*);
int32_t lin_put(void*, const void*, int32_t);
int32_t lin_finish(void*, int32_t);
}

namespace kiv::test {
namespace {

Bytes ReadAll(const std::string& path) {
  // Stays empty when the file cannot be opened, which the size checks in the test catch if ffmpeg
  // produced nothing.
  Bytes b;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) b.insert(b.end(), buf, buf + n);
    fclose(f);
  }
  return b;
}

TEST(LincodecDvdTest, FfmpegDecodesTheSamplesThatWentIn) {
  const std::string dir = TempPath("lpcm_dvd");
  Shell("mkdir -p '" + dir + "'");
  Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=720x576:rate=25:duration=2 -c:v mpeg2video -b:v 4M -g 12 "
        "-f mpeg2video '" + dir + "/v.m2v'");
  Shell("ffmpeg -v error -y -f lavfi -i sine=frequency=500:sample_rate=48000:duration=2 -ac 2 -f s16le '" + dir +
        "/a.raw'");
  const Bytes video = ReadAll(dir + "/v.m2v"), pcm = ReadAll(dir + "/a.raw");
  ASSERT_FALSE(video.empty());
  // Two seconds of 48000 Hz stereo at 4 bytes per sample pair, 384000 bytes.
  ASSERT_EQ(2u * 48000 * 4, pcm.size());

  PlexcodecApi px;
  ASSERT_TRUE(px.Load());
  PlexSettings ps;
  px.defaults(&ps, PLEX_TYPE_DVD);
  void* mux = px.create(nullptr, &ps);
  ASSERT_NE(nullptr, mux);
  TestSink sink;
  ASSERT_EQ(0, px.start(mux, nullptr, sink.stream()));
  TestPipe vp, ap;
  uint8_t vs[82], as[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(as, PLEX_STREAM_AUDIO);
  ASSERT_EQ(0, px.add_stream(mux, vs, vp.reader()));
  ASSERT_EQ(0, px.add_stream(mux, as, ap.reader()));

  LinSettings ls;
  lin_defaults(&ls, 4);
  ls.channels_minus_1 = 1;
  // Flag 0 announces little-endian input, matching the s16le file, so the packer swaps each
  // sample.
  void* lin = lin_create(nullptr, &ls, 0, 0, 48000);
  ASSERT_NE(nullptr, lin);
  ASSERT_EQ(0, lin_start(lin, ap.writer()));
  size_t a = 0;
  for (size_t v = 0; v < video.size(); v += 4096) {
    vp.Feed(video.data() + v, std::min<size_t>(4096, video.size() - v));
    // Keeps audio level with video by share of the total, cross-multiplied to avoid division. With
    // 1000000 video bytes the first step allows a below about 1573, so one block goes in. A block
    // of 4608 bytes is 14.4 frames of 320, so frames also have to be carried over between calls.
    for (; a < pcm.size() && a * video.size() < (v + 4096) * pcm.size(); a += 4608)
      ASSERT_EQ(0, lin_put(lin, pcm.data() + a, int32_t(std::min<size_t>(4608, pcm.size() - a))));
  }
  for (; a < pcm.size(); a += 4608) ASSERT_EQ(0, lin_put(lin, pcm.data() + a, int32_t(std::min<size_t>(4608, pcm.size() - a))));
  // The audio must be finished before the multiplexer is. 384000 bytes make exactly 1200 frames,
  // so no silence is added here.
  ASSERT_EQ(0, lin_finish(lin, 0));
  lin_free(lin);
  ASSERT_EQ(0, px.finish(mux, 0));
  px.free(mux);
  const std::string out = dir + "/out.vob";
  ASSERT_TRUE(WriteFile(out, sink.bytes));

  // At this log level ffmpeg prints errors only, so empty output means that the whole stream
  // decoded without one.
  EXPECT_EQ("", Shell("ffmpeg -v error -i '" + out + "' -f null - 2>&1"));
  const Probe p = ProbeFile(out);
  EXPECT_EQ("pcm_dvd", p.Get(p.audio, "codec_name"));
  EXPECT_EQ("48000", p.Get(p.audio, "sample_rate"));
  EXPECT_EQ("2", p.Get(p.audio, "channels"));
  // Converted back to little-endian, so the bytes can be compared directly with the input.
  Shell("ffmpeg -v error -y -i '" + out + "' -map 0:a -f s16le '" + dir + "/back.raw'");
  const Bytes back = ReadAll(dir + "/back.raw");
  // The decoded audio may be longer than the input; its beginning must match byte for byte.
  ASSERT_GE(back.size(), pcm.size());
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), back.begin()));
  Shell("rm -rf '" + dir + "'");
}

}  // namespace
}  // namespace kiv::test
