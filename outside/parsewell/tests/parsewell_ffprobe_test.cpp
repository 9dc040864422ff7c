// Parsewell's report against ffprobe's on files that ffmpeg makes: the
// disc targets, elementary video and audio, AC-3, DVD linear PCM and WAV.
// Host build only: it runs the Linux ffmpeg and ffprobe.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parsewell_api_binding.h"
#include "ffmpeg_tools.h"
#include "synth_stream.h"

namespace kiv::test {
namespace {

// One file for ffmpeg to make, together with what the report should say about it. The decoding
// test does not read file_kind and leaves it 0.
struct FileCase {
  const char* label;
  const char* name;
  const char* ffmpeg_args;  // between the inputs and the output name
  bool video, audio;
  int file_kind;
};

// Input 0 is the picture and input 1 the tone, which is what -map 0:v and -map 1:a in the cases
// refer to. 1.2 seconds make 30 pictures at 25 per second and 57600 samples at 48 kHz.
const char kInputs[] =
    "-f lavfi -i testsrc=size=720x576:rate=25:duration=1.2 "
    "-f lavfi -i sine=frequency=330:sample_rate=48000:duration=1.2 ";

// The directory is shared by the whole suite: it is made once before the first test and removed
// with everything in it after the last.
class ParsewellFfprobeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = TempPath("ffprobe_fixtures");
    Shell("mkdir -p '" + dir_ + "'");
  }
  static void TearDownTestSuite() { Shell("rm -rf '" + dir_ + "'"); }
  std::string Make(const FileCase& c) {
    std::string path = dir_ + "/" + c.name;
    // ffmpeg's messages are read and dropped, so a failed encode shows up only later, as an empty
    // probe or an empty reference decode. -y lets a file left by an earlier run be overwritten
    // without a question.
    Shell(std::string("ffmpeg -v error -y ") + kInputs + c.ffmpeg_args + " '" + path + "' 2>&1");
    return path;
  }
  static std::string dir_;
};
std::string ParsewellFfprobeTest::dir_;

TEST_F(ParsewellFfprobeTest, ReportMatchesFfprobe) {
  const FileCase cases[] = {
      {"pal dvd", "pal_dvd.mpg", "-target pal-dvd -aspect 16:9", true, true, PW_FILE_PROGRAM_STREAM},
      {"ntsc svcd", "ntsc_svcd.mpg", "-target ntsc-svcd", true, true, PW_FILE_PROGRAM_STREAM},
      {"pal vcd", "pal_vcd.mpg", "-target pal-vcd", true, true, PW_FILE_SYSTEM_STREAM},
      {"dvd with linear pcm", "dvd_lpcm.mpg", "-target pal-dvd -c:a pcm_dvd", true, true, PW_FILE_PROGRAM_STREAM},
      {"elementary m2v", "video.m2v", "-map 0:v -c:v mpeg2video -b:v 4M -g 12 -bf 2 -f mpeg2video", true, false,
       PW_FILE_VIDEO_ES},
      {"mp2", "audio.mp2", "-map 1:a -c:a mp2 -b:a 192k -ac 2 -f mp2", false, true, PW_FILE_MPEG_AUDIO_ES},
      {"ac3", "audio.ac3", "-map 1:a -c:a ac3 -b:a 384k -ac 2 -f ac3", false, true, PW_FILE_AC3_ES},
      {"wav", "audio.wav", "-map 1:a -c:a pcm_s16le -ac 1 -f wav", false, true, PW_FILE_WAVE},
  };
  ParsewellApi api;
  ASSERT_TRUE(api.Load());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Make(c);
    const Probe p = ProbeFile(path);
    // Stops here when the encode failed or ffprobe could not run; otherwise every comparison below
    // would fail with a less useful message.
    ASSERT_FALSE(p.m.empty()) << "ffprobe gave nothing for " << path;
    auto block = std::make_unique<ParsewellBlock>();
    ASSERT_EQ(0, api.init(block.get()));
    block->path = path.c_str();
    ASSERT_EQ(0, api.analyse(block.get()));
    const ParsewellBlock& b = *block;
    EXPECT_EQ(c.file_kind, b.file_kind);
    const std::string format = p.m.at("format.format_name");
    // ffprobe uses the name mpeg for both MPEG-1 system streams and MPEG-2 program streams, so
    // this checks only that some container was found. Which of the two it is shows in file_kind.
    if (format == "mpeg") {
      EXPECT_NE(0, b.container);
    } else {
      EXPECT_EQ(0, b.container);
    }

    ASSERT_EQ(c.video, !p.video.empty());
    EXPECT_EQ(c.video ? 1 : 0, b.video_count);
    if (c.video) {
      const std::string& v = p.video;
      EXPECT_EQ(p.Get(v, "codec_name") == "mpeg2video", b.mpeg2 != 0);
      EXPECT_EQ(atoi(p.Get(v, "width").c_str()), b.width);
      EXPECT_EQ(atoi(p.Get(v, "height").c_str()), b.height);
      // ffprobe gives a fraction such as 30000/1001, hence the tolerance.
      EXPECT_NEAR(Ratio(p.Get(v, "r_frame_rate")), b.display_frame_rate, 1e-3);
      EXPECT_EQ(atoi(p.Get(v, "nb_read_frames").c_str()), b.frame_count);
      if (b.mpeg2) {
        // The Main profile is coded as 4. Any other name expects -1, which a three-bit field can
        // never hold, so the check fails.
        EXPECT_EQ(p.Get(v, "profile") == "Main" ? 4 : -1, b.profile);
        EXPECT_EQ(atoi(p.Get(v, "level").c_str()), b.level);
        const std::string dar = p.Get(v, "display_aspect_ratio");
        // The MPEG-2 codes for the display shape: 2 is 4:3, 3 is 16:9, and anything else is
        // expected as 1, square samples.
        const int aspect = dar == "4:3" ? 2 : dar == "16:9" ? 3 : 1;
        EXPECT_EQ(aspect, b.aspect_ratio_information) << dar;
      }
      const std::string rate = p.Get(v, "bit_rate");
      // ffprobe prints N/A where it knows no rate for the stream; there is nothing to compare
      // then.
      if (!rate.empty() && rate != "N/A") {
        EXPECT_DOUBLE_EQ(atof(rate.c_str()), b.bit_rate);
      }
    }

    ASSERT_EQ(c.audio, !p.audio.empty());
    EXPECT_EQ(c.audio ? 1 : 0, b.has_audio);
    if (c.audio) {
      const std::string& a = p.audio;
      const std::string codec = p.Get(a, "codec_name");
      const int rate = atoi(p.Get(a, "sample_rate").c_str());
      const int channels = atoi(p.Get(a, "channels").c_str());
      const int bit_rate = atoi(p.Get(a, "bit_rate").c_str());
      if (codec == "mp2") {
        EXPECT_EQ(1, b.has_mpeg_audio);
        EXPECT_EQ(2, b.mpa_layer);
        EXPECT_EQ(rate, b.mpa_sample_rate);
        EXPECT_EQ(bit_rate, b.mpa_bitrate);
        // Mode 3 is single channel; the other three modes all carry two channels.
        EXPECT_EQ(channels, b.mpa_mode == 3 ? 1 : 2);
        // A Layer II frame holds 1152 samples for each channel, so 50 counted frames mean a length
        // of 57600.
        EXPECT_EQ(int64_t(atoi(p.Get(a, "nb_read_frames").c_str())) * 1152, b.audio_length);
      } else if (codec == "ac3") {
        EXPECT_EQ(1, b.has_ac3);
        EXPECT_EQ(rate, b.ac3_sample_rate);
        EXPECT_EQ(bit_rate, b.ac3_bitrate);
        EXPECT_EQ(channels, b.ac3_channels);
      } else if (codec == "pcm_dvd") {
        EXPECT_EQ(1, b.has_lpcm);
        // The mask has just bit 0 set: one linear PCM stream, the first.
        EXPECT_EQ(1u, b.lpcm_streams);
        // This is the quantization code from the stream, not a number of bits; code 0 stands for
        // 16 bits.
        EXPECT_EQ(0, b.lpcm_sample_size);
        EXPECT_EQ(rate == 96000, b.lpcm_96k != 0);
        EXPECT_EQ(channels - 1, b.lpcm_channels_minus_1);
      } else if (codec == "pcm_s16le") {
        EXPECT_EQ(16, b.wav_bits);
        EXPECT_EQ(rate, b.audio_rate);
        EXPECT_EQ(channels, b.audio_channels);
      } else {
        // A new case with another codec fails here instead of passing without any audio check.
        ADD_FAILURE() << "unexpected audio codec " << codec;
      }
    }
  }
}

// Decoded MPEG audio against ffmpeg's decoding of the same file.
TEST_F(ParsewellFfprobeTest, DecodedAudioMatchesReferenceDecoder) {
  const FileCase cases[] = {
      {"mp2 stereo 192k", "dec_stereo.mp2", "-map 1:a -c:a mp2 -b:a 192k -ac 2 -f mp2", false, true, 0},
      {"mp2 mono 64k", "dec_mono.mp2", "-map 1:a -c:a mp2 -b:a 64k -ac 1 -f mp2", false, true, 0},
      {"vcd program stream", "dec_vcd.mpg", "-target pal-vcd", true, true, 0},
      {"dvd linear pcm", "dec_lpcm.mpg", "-target pal-dvd -c:a pcm_dvd -ac 2", true, true, 0},
      {"wav", "dec.wav", "-map 1:a -c:a pcm_s16le -ac 2 -f wav", false, true, 0},
  };
  ParsewellApi api;
  ASSERT_TRUE(api.Load());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Make(c);
    const std::string raw = path + ".raw";
    // Raw interleaved 16-bit samples without a header, so the file can be read straight into ref.
    Shell("ffmpeg -v error -y -i '" + path + "' -map 0:a -f s16le '" + raw + "'");
    std::vector<int16_t> ref;
    if (FILE* f = fopen(raw.c_str(), "rb")) {
      int16_t s[4096];
      size_t n;
      while ((n = fread(s, 2, 4096, f)) > 0) ref.insert(ref.end(), s, s + n);
      fclose(f);
    }
    // Without this an encode or decode that failed would leave nothing to compare.
    ASSERT_FALSE(ref.empty());
    auto block = std::make_unique<ParsewellBlock>();
    ASSERT_EQ(0, api.init(block.get()));
    block->path = path.c_str();
    ASSERT_EQ(0, api.open(block.get()));
    ASSERT_EQ(1, block->has_audio);
    const int ch = block->audio_channels;
    std::vector<int16_t> ours;
    // Room for one Layer II frame in stereo, which matches the 1152 sample frames asked for in
    // each call.
    std::vector<int16_t> buf(1152 * 2);
    int32_t n;
    while ((n = api.decode(block.get(), buf.data(), 1152)) > 0) ours.insert(ours.end(), buf.begin(), buf.begin() + n * ch);
    // Tells the normal end, 0, from a negative error, which would stop the loop as well.
    EXPECT_EQ(0, n);
    EXPECT_EQ(int64_t(ours.size() / size_t(ch)), block->audio_length);
    // Fatal, because the loop below indexes both vectors by the size of ref.
    ASSERT_EQ(ref.size(), ours.size());
    double sig = 0, err = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
      sig += double(ref[i]) * ref[i];
      err += double(ref[i] - ours[i]) * (ref[i] - ours[i]);
    }
    ASSERT_GT(sig, 0);
    // Signal to noise ratio in decibels. 30 means the squared error adds up to less than a
    // thousandth of the signal, which leaves room for different rounding in the two decoders. The
    // 1 keeps the division defined when the outputs are identical.
    EXPECT_GT(10 * log10(sig / (err + 1)), 30.0);
    // The exact cases are picked by file name, dec_lpcm.mpg and dec.wav, so renaming a fixture
    // changes what is checked.
    if (std::string(c.name).find("lpcm") != std::string::npos || std::string(c.name).find(".wav") != std::string::npos) {
      EXPECT_EQ(0, err);  // linear PCM is delivered exactly
    }

    // A range read lands on exactly the same samples as the sequential decode.
    std::vector<int16_t> part(size_t(1500) * ch);
    // Chosen to fall inside frames: 12345 is 10 * 1152 + 825, and the end at 13845 lies 21 samples
    // into frame 12. The read also has to go back, since the loop above ran to the end.
    EXPECT_EQ(1500, api.read_range(block.get(), part.data(), 12345, 1500));
    // ch values belong to each sample frame, so the range starts at value 12345 * ch of the
    // sequential output.
    for (int i = 0; i < 1500 * ch; ++i) ASSERT_EQ(ours[size_t(12345 * ch + i)], part[size_t(i)]) << i;
    // Closed before path and block go out of scope, because the block still points at the path's
    // characters.
    api.close(block.get());
  }
}

}  // namespace
}  // namespace kiv::test
