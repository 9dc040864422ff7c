// Plexcodec output from ffmpeg-made elementary streams, read back by ffprobe
// and decoded by ffmpeg. Host build only.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "ffmpeg_tools.h"
#include "mpegparse/audio_headers.h"
#include "pack_walk.h"
#include "plexcodec_api_binding.h"
#include "synth_stream.h"
#include "test_streams.h"

namespace kiv::test {
namespace {

// A file that cannot be opened gives an empty result, which the callers catch with an assertion.
Bytes ReadAll(const std::string& path) {
  Bytes b;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) b.insert(b.end(), buf, buf + n);
    fclose(f);
  }
  return b;
}

// Audio cut into frames by their headers (MPEG audio or AC-3).
std::vector<Bytes> Frames(const Bytes& es) {
  std::vector<Bytes> out;
  size_t i = 0;
  // Fewer than 7 bytes are not tried as a header.
  while (i + 7 <= es.size()) {
    uint32_t size = 0;
    mpeg::MpegAudioHeader m;
    mpeg::Ac3Header a;
    // A frame's length comes from its own header. MPEG audio is tried first and AC-3 only if that
    // fails, so the caller need not say which codec it has.
    if (mpeg::ParseMpegAudioHeader(es.data() + i, es.size() - i, &m)) size = m.frame_bytes;
    else if (mpeg::ParseAc3Header(es.data() + i, es.size() - i, &a)) size = a.frame_bytes;
    // Ends at the first position that starts no known frame, and drops a last frame that is cut
    // short.
    if (!size || i + size > es.size()) break;
    out.emplace_back(es.begin() + long(i), es.begin() + long(i + size));
    i += size;
  }
  return out;
}

// One multiplexing job and what ffprobe should say of the result. Both argument strings end with
// the output format, since the test appends the output path after them. The frame count is rate
// times duration: 25 * 3 = 75, and 30000/1001 * 3 = 89.9, which gives 90 pictures.
struct MuxCase {
  const char* label;
  int32_t type;
  const char* video_args;  // ffmpeg arguments making the elementary video
  const char* audio_args;  // and the audio ("" for none)
  const char* video_codec;
  const char* audio_codec;
  size_t pack;
  double frame_rate;
  int frames;
};

// Holds one scratch directory for the whole suite. It is made once before the first test and
// removed after the last, and each case overwrites the files in it.
class PlexcodecFfprobeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = TempPath("plex_fixtures");
    Shell("mkdir -p '" + dir_ + "'");
  }
  static void TearDownTestSuite() { Shell("rm -rf '" + dir_ + "'"); }
  static std::string dir_;
};
std::string PlexcodecFfprobeTest::dir_;

TEST_F(PlexcodecFfprobeTest, FfprobeReadsTheStreams) {
  const MuxCase cases[] = {
      {"dvd pal mp2", PLEX_TYPE_DVD,
       "-f lavfi -i testsrc=size=720x576:rate=25:duration=3 -c:v mpeg2video -b:v 5M -g 12 -bf 2 -f mpeg2video",
       "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -c:a mp2 -b:a 224k -ac 2 -f mp2", "mpeg2video",
       "mp2", 2048, 25.0, 75},
      {"dvd ntsc ac3", PLEX_TYPE_DVD,
       "-f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=3 -c:v mpeg2video -b:v 6M -g 15 -bf 2 -f mpeg2video",
       "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -c:a ac3 -b:a 192k -ac 2 -f ac3", "mpeg2video",
       "ac3", 2048, 30000.0 / 1001, 90},
      {"mpeg-2 for the cutter", PLEX_TYPE_MPEG2,
       "-f lavfi -i testsrc=size=720x576:rate=25:duration=2 -c:v mpeg2video -b:v 4M -g 12 -bf 0 -f mpeg2video",
       "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -c:a mp2 -b:a 192k -ac 2 -f mp2", "mpeg2video",
       "mp2", 2048, 25.0, 50},
      {"mpeg-1 video only", PLEX_TYPE_MPEG1,
       "-f lavfi -i testsrc=size=352x288:rate=25:duration=2 -c:v mpeg1video -b:v 1150k -g 12 -bf 2 -f mpeg1video", "",
       "mpeg1video", "", 2048, 25.0, 50},
      // The disc kinds' own rates and buffers: constant 1150 kbit/s with a
      // 40 KiB VBV for VCD, at most 2.5 Mbit/s with 224 KiB for SVCD.
      {"vcd", PLEX_TYPE_VCD,
       "-f lavfi -i testsrc=size=352x288:rate=25:duration=2 -c:v mpeg1video -b:v 1150k -minrate 1150k -maxrate 1150k "
       "-bufsize 327680 -g 12 -bf 2 -f mpeg1video",
       "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a mp2 -b:a 224k -ac 2 -f mp2", "mpeg1video",
       "mp2", 2324, 25.0, 50},
      {"svcd", PLEX_TYPE_SVCD,
       "-f lavfi -i testsrc=size=480x576:rate=25:duration=2 -c:v mpeg2video -b:v 2M -maxrate 2.5M -bufsize 1835008 "
       "-g 12 -bf 2 -f mpeg2video",
       "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a mp2 -b:a 224k -ac 2 -f mp2", "mpeg2video",
       "mp2", 2324, 25.0, 50},
  };
  PlexcodecApi api;
  ASSERT_TRUE(api.Load());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string v = dir_ + "/v.es", a = dir_ + "/a.es", out = dir_ + "/out.mpg";
    Shell(std::string("ffmpeg -v error -y ") + c.video_args + " '" + v + "'");
    const Bytes video = ReadAll(v);
    ASSERT_FALSE(video.empty());
    std::vector<Bytes> audio;
    // With an empty argument string the audio vector stays empty, and that alone decides below
    // whether an audio stream is added and expected.
    if (*c.audio_args) {
      Shell(std::string("ffmpeg -v error -y ") + c.audio_args + " '" + a + "'");
      // Cutting the audio into frames also gives the frame count that the output is checked
      // against.
      audio = Frames(ReadAll(a));
      ASSERT_FALSE(audio.empty());
    }
    PlexSettings s;
    api.defaults(&s, c.type);
    void* mux = api.create(nullptr, &s);
    ASSERT_NE(nullptr, mux);
    TestSink sink;
    ASSERT_EQ(0, api.start(mux, nullptr, sink.stream()));
    TestPipe vp, ap;
    uint8_t vs[82], as[82];
    StreamSettings(vs, PLEX_STREAM_VIDEO);
    StreamSettings(as, PLEX_STREAM_AUDIO);
    ASSERT_EQ(0, api.add_stream(mux, vs, vp.reader()));
    if (!audio.empty()) {
      ASSERT_EQ(0, api.add_stream(mux, as, ap.reader()));
    }
    size_t ai = 0;
    for (size_t i = 0; i < video.size(); i += 4096) {
      vp.Feed(video.data() + i, std::min<size_t>(4096, video.size() - i));
      // Feeds audio frame ai while its share of the audio lies below the video's share so far,
      // cross-multiplied to stay in integers. With 1000000 bytes of video and 125 frames, the
      // first piece brings frame 0 (0 < 512000) and the second brings frame 1 (1000000 < 1024000).
      for (; ai < audio.size() && ai * video.size() < (i + 4096) * audio.size(); ++ai)
        ap.Feed(audio[ai].data(), audio[ai].size(), AUX_TIMESTAMP);
    }
    for (; ai < audio.size(); ++ai) ap.Feed(audio[ai].data(), audio[ai].size(), AUX_TIMESTAMP);
    ASSERT_EQ(0, api.finish(mux, 0));
    api.free(mux);
    // Nothing is left unread in the inputs.
    EXPECT_EQ(0u, vp.unread());
    // Video alone leaves this pipe unused, so the check holds for that case too.
    EXPECT_EQ(0u, ap.unread());
    ASSERT_TRUE(WriteFile(out, sink.bytes));

    // ffmpeg decodes everything without a complaint.
    const std::string errors = Shell("ffmpeg -v error -i '" + out + "' -f null - 2>&1");
    // The command sends ffmpeg's error output into the captured text, so the text has to be empty.
    EXPECT_EQ("", errors);
    const Probe p = ProbeFile(out);
    ASSERT_FALSE(p.video.empty());
    EXPECT_EQ(c.video_codec, p.Get(p.video, "codec_name"));
    EXPECT_EQ(c.frames, atoi(p.Get(p.video, "nb_read_frames").c_str()));
    // ffprobe gives the rate as a fraction such as 30000/1001, hence the conversion before the
    // comparison.
    EXPECT_NEAR(c.frame_rate, Ratio(p.Get(p.video, "r_frame_rate")), 1e-3);
    // Works both ways: audio that went in has to come out, and a job without audio must not show
    // an audio stream.
    EXPECT_EQ(!audio.empty(), !p.audio.empty());
    if (!audio.empty()) {
      EXPECT_EQ(c.audio_codec, p.Get(p.audio, "codec_name"));
      EXPECT_EQ(int(audio.size()), atoi(p.Get(p.audio, "nb_read_frames").c_str()));
    }
    // Timestamps: both streams start together; the video lasts its frames.
    const std::string ts = Shell("ffprobe -v error -show_entries stream=codec_type,start_time,duration -of flat '" + out + "'");
    const auto t = ParseFlat(ts);
    // A stream that is not found keeps -1, which is far outside the tolerances below and fails
    // there.
    double vstart = -1, astart = -1, vdur = -1;
    // Streams are matched by their type and not by their index, as the order in which ffprobe
    // lists them does not matter here.
    for (int i = 0; i < 4; ++i) {
      const std::string pre = "streams.stream." + std::to_string(i) + ".";
      auto it = t.find(pre + "codec_type");
      if (it == t.end()) continue;
      if (it->second == "video") { vstart = atof(t.at(pre + "start_time").c_str()); vdur = atof(t.at(pre + "duration").c_str()); }
      if (it->second == "audio") astart = atof(t.at(pre + "start_time").c_str());
    }
    EXPECT_NEAR(1.0 / 3, vstart, 0.002);
    if (!audio.empty()) {
      EXPECT_NEAR(vstart, astart, 0.002);
    }
    // Allows one and a half frames either way: 75 pictures at 25 a second have to last 3 s within
    // 0.06 s.
    EXPECT_NEAR(c.frames / c.frame_rate, vdur, 1.5 / c.frame_rate);

    // Every pack has the disc's size; DVD output opens each VOBU with a
    // navigation pack.
    const bool plain = c.type == PLEX_TYPE_MPEG1 || c.type == PLEX_TYPE_MPEG2;
    // The two plain kinds end with a four-byte program end code after the last pack; the disc
    // kinds consist of whole packs only.
    EXPECT_EQ(0u, (sink.bytes.size() - (plain ? 4 : 0)) % c.pack);
    // Every unit reaches its decoder before its decoding time.
    for (const auto& pk : WalkPacks(sink.bytes, c.pack)) {
      if (pk.has_pts) {
        // Dividing by 300 takes the 27 MHz SCR to the 90 kHz of the DTS. Equal values fail as
        // well.
        EXPECT_LT(pk.scr / 300, pk.dts) << "pack at " << pk.offset;
      }
    }
    if (c.type == PLEX_TYPE_DVD) {
      auto packs = WalkPacks(sink.bytes, 2048);
      size_t gops = 0, navs = 0;
      // Counts the GOP start codes, 00 00 01 B8, in the input. The output should hold one
      // navigation pack for each.
      for (size_t i = 0; i + 3 < video.size(); ++i) gops += video[i] == 0 && video[i + 1] == 0 && video[i + 2] == 1 && video[i + 3] == 0xb8;
      for (const auto& pk : packs) navs += pk.nav;
      EXPECT_EQ(gops, navs);
      EXPECT_TRUE(packs[0].nav);
      // Each navigation pack opens a VOBU whose first video starts a GOP,
      // names its own sector and the VOBU's last one.
      for (size_t i = 0; i < packs.size(); ++i) {
        if (!packs[i].nav) continue;
        // After the two scans, next is the following navigation pack or the end of the stream, and
        // k is the first video pack in between. If k reaches next, this VOBU has no video.
        size_t next = i + 1, k = i + 1;
        while (next < packs.size() && !packs[next].nav) ++next;
        while (k < next && packs[k].stream_id != 0xe0) ++k;
        ASSERT_LT(k, next) << "VOBU at pack " << i << " without video";
        EXPECT_TRUE(packs[k].video_gop_start) << "VOBU at pack " << i;
        // No first sector was announced to the multiplexer in this test, so the sector number
        // equals the index of the pack.
        EXPECT_EQ(i, packs[i].nav_lbn);
        // The end address counts from the navigation pack itself: with navigation packs at 0 and
        // 40 the first one has to say 39.
        EXPECT_EQ(next - 1 - i, packs[i].vobu_ea) << "VOBU at pack " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kiv::test
