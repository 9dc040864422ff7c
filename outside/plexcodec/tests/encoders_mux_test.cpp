// The whole chain of the codec stand-ins: Vidcodec and Audcodec output
// multiplexed by Plexcodec, read back by ffprobe and ffmpeg, and the audio
// decoded again by Parsewell. Host build only.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audcodec_api.h"
#include "ffmpeg_tools.h"
#include "pack_walk.h"
#include "parsewell_api.h"
#include "plexcodec_api_binding.h"
#include "synth_stream.h"
#include "test_streams.h"
#include "vidcodec_api.h"

extern "C" {
// The test calls these in the order init, open, decode until the count is no longer positive, then
// close.
int32_t pw_init(ParsewellBlock*);
int32_t pw_open(ParsewellBlock*);
int32_t pw_close(ParsewellBlock*);
int32_t pw_audio_decode(ParsewellBlock*, int16_t*, int32_t);
}

namespace kiv::test {
namespace {

// One row of the chain test. The layer sets the audio encoder and also the frame length that the
// timestamp check expects, the codec names are compared with what ffprobe reports, and the pack
// size is the stride given to WalkPacks.
struct ChainCase {
  const char* label;
  int32_t type;      // MPEG type for the encoders and the multiplexer
  int width, height;
  int layer;
  const char* video_codec;
  const char* audio_codec;
  size_t pack;
};

// Presentation times in seconds of a stream's decoded frames ('v' or 'a'),
// in presentation order.
std::vector<double> FrameTimes(const std::string& path, char type) {
  // The type letter goes straight into the stream selector, and the flat output gives one key per
  // frame, such as frames.frame.0.pts_time.
  const auto m = ParseFlat(Shell(std::string("ffprobe -v error -select_streams ") + type +
                                 " -show_entries frame=pts_time -of flat '" + path + "'"));
  std::vector<double> t;
  // Frames are numbered from 0 without gaps, so the first missing key ends the list.
  for (size_t i = 0;; ++i) {
    auto it = m.find("frames.frame." + std::to_string(i) + ".pts_time");
    if (it == m.end()) break;
    t.push_back(atof(it->second.c_str()));
  }
  // Sorting makes entry i the i-th time in presentation order, whatever order ffprobe listed the
  // frames in. The caller compares entry i with the start plus i frame periods.
  std::sort(t.begin(), t.end());
  return t;
}

// A moving I420 picture.
std::vector<uint8_t> Picture(int w, int h, int t) {
  // A full luma plane followed by two quarter-size chroma planes: 720x576 gives 414720 + 207360 =
  // 622080 bytes.
  std::vector<uint8_t> p(size_t(w) * h * 3 / 2);
  // The pattern moves three columns left and two rows down with each t, so consecutive pictures
  // differ and there is motion to encode.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = uint8_t(16 + ((x + 3 * t) ^ (y - 2 * t)) % 200);
  // Chroma stays close to neutral, between 110 and 146.
  for (size_t i = size_t(w) * h; i < p.size(); ++i) p[i] = uint8_t(128 + (i % 37) - 18);
  return p;
}

TEST(EncodersMuxTest, ChainOutputPlaysInFfmpeg) {
  const ChainCase cases[] = {
      {"dvd", PLEX_TYPE_DVD, 720, 576, 2, "mpeg2video", "mp2", 2048},
      {"mpeg-2 with layer I audio", PLEX_TYPE_MPEG2, 720, 576, 1, "mpeg2video", "mp1", 2048},
      {"vcd", PLEX_TYPE_VCD, 352, 288, 2, "mpeg1video", "mp2", 2324},
  };
  const std::string dir = TempPath("chain");
  Shell("mkdir -p '" + dir + "'");
  PlexcodecApi px;
  ASSERT_TRUE(px.Load());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // VCD runs at 44100 Hz and the other two rows at 48000 Hz; the sample loop and all the time
    // checks below derive from this value.
    const int rate = c.type == PLEX_TYPE_VCD ? 44100 : 48000;
    // At 25 pictures a second this is 1.04 s. At 48000 Hz that makes 49920 samples, or 43.33 layer
    // II frames, so the audio encoder has to complete a last partial frame in its finish call.
    const int frames = 26;
    PlexSettings ps;
    px.defaults(&ps, c.type);
    void* mux = px.create(nullptr, &ps);
    ASSERT_NE(nullptr, mux);
    TestSink sink;
    ASSERT_EQ(0, px.start(mux, nullptr, sink.stream()));
    TestPipe vp, ap;
    uint8_t vs[82], as[82];
    StreamSettings(vs, PLEX_STREAM_VIDEO);
    StreamSettings(as, PLEX_STREAM_AUDIO);
    // The multiplexer holds the reader ends before the encoders write to the writer ends, so the
    // encoded data goes from one library to the other without a file in between.
    ASSERT_EQ(0, px.add_stream(mux, vs, vp.reader()));
    ASSERT_EQ(0, px.add_stream(mux, as, ap.reader()));

    VideoEncoderSettings v;
    vidcodec_defaults(&v, c.type, 1);
    v.source_width = c.width;
    v.source_height = c.height;
    VidEncoder* venc = vidcodec_create(nullptr, &v, 0, -1, 0, 0);
    ASSERT_NE(nullptr, venc);
    ASSERT_EQ(0, vidcodec_start(venc, vp.writer(), 0, nullptr));
    AudioEncoderSettings a;
    audcodec_defaults(&a, c.type);
    a.layer = c.layer;
    if (c.layer == 1) a.bitrate_index = 12;  // 384 kbit/s
    AudEncoder* aenc = audcodec_create(nullptr, &a, 0, 0, rate);
    ASSERT_NE(nullptr, aenc);
    ASSERT_EQ(0, audcodec_start(aenc, ap.writer()));
    std::vector<int16_t> pcm;
    // Runs on across pictures, so the sine keeps its phase from one block to the next.
    int64_t sample = 0;
    for (int t = 0; t < frames; ++t) {
      auto pic = Picture(c.width, c.height, t);
      ASSERT_EQ(0, vidcodec_put_picture(venc, pic.data(), c.width, c.width, c.height, VID_FOURCC('I', '4', '2', '0'), 0));
      // Computed from the start of the clip, so no rounding could build up. The step is 1920
      // sample pairs a picture at 48000 Hz and 1764 at 44100 Hz.
      const int64_t until = int64_t(t + 1) * rate / 25;
      std::vector<int16_t> block;
      for (; sample < until; ++sample) {
        // A 440 Hz tone, with the right channel at half the level, so that swapped channels would
        // spoil the comparison with ffmpeg's decode.
        const int16_t s = int16_t(8000 * sin(2 * M_PI * 440 * double(sample) / rate));
        block.push_back(s);
        block.push_back(int16_t(s / 2));
      }
      // The length is in bytes: 1920 pairs are 3840 values, or 7680 bytes.
      ASSERT_EQ(0, audcodec_put(aenc, block.data(), int32_t(block.size() * 2)));
      pcm.insert(pcm.end(), block.begin(), block.end());
    }
    // Both encoders finish before the multiplexer does, because their last output has to be in the
    // pipes when the multiplexer drains them.
    ASSERT_EQ(0, vidcodec_finish(venc, 0));
    ASSERT_EQ(0, audcodec_finish(aenc, 0));
    ASSERT_EQ(0, px.finish(mux, 0));
    vidcodec_free(venc);
    audcodec_free(aenc);
    px.free(mux);
    EXPECT_EQ(0u, vp.unread());
    EXPECT_EQ(0u, ap.unread());
    const std::string out = dir + "/chain.mpg";
    ASSERT_TRUE(WriteFile(out, sink.bytes));

    // At this log level ffmpeg prints errors only, and 2>&1 brings them into the captured text, so
    // an empty string means a decode without errors.
    EXPECT_EQ("", Shell("ffmpeg -v error -i '" + out + "' -f null - 2>&1"));
    const Probe p = ProbeFile(out);
    EXPECT_EQ(c.video_codec, p.Get(p.video, "codec_name"));
    EXPECT_EQ(std::to_string(c.width), p.Get(p.video, "width"));
    EXPECT_EQ(frames, atoi(p.Get(p.video, "nb_read_frames").c_str()));
    EXPECT_EQ(c.audio_codec, p.Get(p.audio, "codec_name"));
    EXPECT_EQ(std::to_string(rate), p.Get(p.audio, "sample_rate"));
    // Timestamps: both streams start at the first presentation time and go
    // on one frame at a time, so each lasts what was encoded.
    const auto vpts = FrameTimes(out, 'v');
    const auto apts = FrameTimes(out, 'a');
    ASSERT_EQ(size_t(frames), vpts.size());
    ASSERT_FALSE(apts.empty());
    for (size_t i = 0; i < vpts.size(); ++i) EXPECT_NEAR(1.0 / 3 + i / 25.0, vpts[i], 1e-4) << "picture " << i;
    const double frame_s = (c.layer == 1 ? 384.0 : 1152.0) / rate;
    for (size_t i = 0; i < apts.size(); ++i) EXPECT_NEAR(1.0 / 3 + i * frame_s, apts[i], 1e-4) << "audio frame " << i;
    // The encoder's flush adds at most its filter bank's delay (under 512
    // samples) and the rest of the last frame.
    const double encoded = double(sample) / rate, audio_end = apts.size() * frame_s;
    // For the DVD row the two bounds leave one possible count: 43 frames are 49536 samples, short
    // of 49920, and 45 are 51840, over the limit of 49920 + 512 + 1152 = 51584. Only 44 passes.
    EXPECT_GE(audio_end + 1e-9, encoded);
    EXPECT_LE(audio_end, encoded + 512.0 / rate + frame_s + 1e-9);
    for (const auto& pk : WalkPacks(sink.bytes, c.pack)) {
      if (pk.has_pts) {
        // The SCR counts at 27 MHz and the DTS at 90 kHz, so dividing by 300 puts them on one
        // scale.
        EXPECT_LT(pk.scr / 300, pk.dts) << "late unit in the pack at " << pk.offset;
      }
    }
    if (c.type == PLEX_TYPE_DVD) {
      auto packs = WalkPacks(sink.bytes, 2048);
      ASSERT_FALSE(packs.empty());
      EXPECT_TRUE(packs[0].nav);
      for (size_t i = 0; i < packs.size(); ++i) {
        if (!packs[i].nav) continue;
        // Audio packs may come between the navigation pack and the first video pack, so the scan
        // passes over them.
        size_t k = i + 1;
        while (k < packs.size() && packs[k].stream_id != 0xe0) ++k;
        ASSERT_LT(k, packs.size());
        EXPECT_TRUE(packs[k].video_gop_start) << "VOBU at pack " << i;
      }
    }

    // Parsewell reads the multiplexed file and decodes its audio as ffmpeg does.
    const std::string raw = dir + "/chain.raw";
    // Every row uses the same file names, so -y is needed to overwrite the raw file of the row
    // before.
    Shell("ffmpeg -v error -y -i '" + out + "' -map 0:a -f s16le '" + raw + "'");
    std::vector<int16_t> ref;
    if (FILE* f = fopen(raw.c_str(), "rb")) {
      int16_t s[4096];
      size_t n;
      while ((n = fread(s, 2, 4096, f)) > 0) ref.insert(ref.end(), s, s + n);
      fclose(f);
    }
    auto block = std::make_unique<ParsewellBlock>();
    ASSERT_EQ(0, pw_init(block.get()));
    // The block keeps a pointer into the string, so the string has to outlive the close call; both
    // live to the end of this iteration.
    block->path = out.c_str();
    ASSERT_EQ(0, pw_open(block.get()));
    EXPECT_EQ(frames, block->frame_count);
    EXPECT_EQ(c.width, block->width);
    EXPECT_EQ(c.layer, block->mpa_layer);
    ASSERT_EQ(1, block->has_audio);
    // The decode call counts sample pairs, so 1152 of them need 2304 values, and n pairs append n
    // * 2 values.
    std::vector<int16_t> ours, buf(2304);
    int32_t n;
    while ((n = pw_audio_decode(block.get(), buf.data(), 1152)) > 0) ours.insert(ours.end(), buf.begin(), buf.begin() + n * 2);
    pw_close(block.get());
    // Equal lengths are required first, because the loop below reads both vectors with one index.
    ASSERT_EQ(ref.size(), ours.size());
    double sig = 0, err = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
      sig += double(ref[i]) * ref[i];
      err += double(ref[i] - ours[i]) * (ref[i] - ours[i]);
    }
    // More than 30 dB means that the squared error is below a thousandth of the signal. The added
    // 1 keeps the division defined when both decoders agree exactly.
    EXPECT_GT(10 * log10(sig / (err + 1)), 30.0);
  }
  Shell("rm -rf '" + dir + "'");
}

}  // namespace
}  // namespace kiv::test
