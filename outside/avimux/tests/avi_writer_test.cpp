// The AVI writer's files as ffprobe reads them: streams, frame counts with
// dropped pictures, audio length, the whole file decoding; and what it
// refuses. Host only (ffmpeg runs beside the test).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "avi_writer.h"
#include "kiv_temp_folder.h"

namespace {

using kiv::avi::AviWriter;
using kiv::avi::StreamFormat;

// A row is 32 * 3 = 96 bytes, already a multiple of 4, so the pictures need no row padding.
constexpr int kW = 32, kH = 16;
constexpr int64_t kFrame = 400000;  // 25 per second
constexpr uint32_t kRate = 44100, kBlock = 4;

// Error output is merged into the result and trailing line ends are cut, so a command that prints
// nothing gives an empty string to compare with.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// With count set, ffprobe decodes the stream and counts its frames, which gives nb_read_frames
// independently of the count in the header.
std::string Probe(const std::string& file, const char* stream, const char* entries, bool count = false) {
  return Shell(std::string("ffprobe -v error") + (count ? " -count_frames" : "") + " -select_streams " + stream +
             " -show_entries stream=" + entries + " -of default=nw=1 " + file);
}

// An uncompressed 24-bit bottom-up picture format.
StreamFormat Video() {
  StreamFormat f;
  f.video = true;
  f.width = kW, f.height = kH, f.frame_duration = kFrame;
  // The 40 bytes of a BITMAPINFOHEADER, filled by offset so that the test needs no Windows
  // headers. The compression field at 16 stays 0, which is BI_RGB, matching the handler left at 0.
  std::vector<uint8_t> bih(40, 0);
  const uint32_t size = 40, image = kW * kH * 3;
  const int32_t w = kW, h = kH;
  const uint16_t planes = 1, bits = 24;
  memcpy(&bih[0], &size, 4);
  memcpy(&bih[4], &w, 4);
  memcpy(&bih[8], &h, 4);
  memcpy(&bih[12], &planes, 2);
  memcpy(&bih[14], &bits, 2);
  memcpy(&bih[20], &image, 4);
  f.format = bih;
  return f;
}

// 16-bit stereo PCM at 44.1 kHz.
StreamFormat Audio() {
  StreamFormat f;
  f.video = false;
  f.bytes_per_second = kRate * kBlock, f.block_align = kBlock;
  // The 18 bytes of a WAVEFORMATEX; the last two, its cbSize, stay 0 because nothing follows.
  std::vector<uint8_t> wfx(18, 0);
  const uint16_t tag = 1, channels = 2, align = kBlock, bits = 16;
  const uint32_t rate = kRate, bps = kRate * kBlock;
  memcpy(&wfx[0], &tag, 2);
  memcpy(&wfx[2], &channels, 2);
  memcpy(&wfx[4], &rate, 4);
  memcpy(&wfx[8], &bps, 4);
  memcpy(&wfx[12], &align, 2);
  memcpy(&wfx[14], &bits, 2);
  f.format = wfx;
  return f;
}

// Two seconds: 50 video frames of which three are dropped (empty chunks),
// and 2 s of sound in fifths of a second, interleaved as they would arrive.
TEST(AviWriter, FileReadsBackWithItsFramesAndSound) {
  kiv::test::TempFolder tmp("kiv-avi-");
  const std::string file = tmp.File("film.avi");
  AviWriter w;
  ASSERT_TRUE(w.Open(file, {Video(), Audio()}));
  // A fifth of a second of sound is 44100 / 5 = 8820 blocks, or 35280 bytes; a picture is 1536
  // bytes.
  std::vector<uint8_t> picture(kW * kH * 3), sound(kRate / 5 * kBlock);
  int audio_chunks = 0;
  for (int i = 0; i < 50; ++i) {
    // Frames 7 and 8 cover two drops in a row, 30 a single one.
    const bool dropped = i == 7 || i == 8 || i == 30;
    memset(picture.data(), i * 5, picture.size());
    // A dropped picture is passed with size 0 and without the key frame flag, yet it still adds
    // one to the stream's length.
    ASSERT_TRUE(w.WriteChunk(0, picture.data(), dropped ? 0 : uint32_t(picture.size()), !dropped));
    // Five frames at 25 a second last as long as one sound chunk, so sound follows frames 4, 9 and
    // so on up to 49, ten chunks in all.
    if (i % 5 == 4) {
      ASSERT_TRUE(w.WriteChunk(1, sound.data(), uint32_t(sound.size()), true));
      ++audio_chunks;
    }
  }
  EXPECT_EQ(w.length(0), 50u);
  // Audio length counts blocks, not bytes or chunks: 10 * 44100 / 5 = 88200.
  EXPECT_EQ(w.length(1), uint32_t(audio_chunks) * kRate / 5);
  // Read before Close, when bytes() covers the header and chunks but not yet the index.
  const uint64_t before_index = w.bytes();
  ASSERT_TRUE(w.Close());
  ASSERT_FALSE(w.is_open());

  FILE* f = fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  fclose(f);
  // The index adds an 8-byte header and 16 bytes for each of the 60 chunks, 968 bytes in all.
  // Empty chunks have entries too, and rewriting the header adds nothing.
  EXPECT_EQ(uint64_t(size), before_index + 8 + 16 * (50 + audio_chunks)) << "idx1 holds one entry per chunk";

  // At this log level ffmpeg prints only errors, so empty output means that it reported none.
  EXPECT_EQ(Shell("ffmpeg -nostdin -v error -xerror -i " + file + " -f null -"), "") << "the whole file decodes";
  const std::string v = Probe(file, "v:0", "codec_name,width,height,r_frame_rate,nb_frames,duration");
  EXPECT_NE(v.find("codec_name=rawvideo"), std::string::npos) << v;
  EXPECT_NE(v.find("width=32"), std::string::npos) << v;
  EXPECT_NE(v.find("height=16"), std::string::npos) << v;
  EXPECT_NE(v.find("r_frame_rate=25/1"), std::string::npos) << v;
  // The three dropped pictures are included, which keeps the duration at 50 / 25 = 2 seconds.
  EXPECT_NE(v.find("nb_frames=50"), std::string::npos) << v;
  EXPECT_NE(v.find("duration=2.000000"), std::string::npos) << v;
  const std::string a = Probe(file, "a:0", "codec_name,sample_rate,channels");
  EXPECT_NE(a.find("codec_name=pcm_s16le"), std::string::npos) << a;
  EXPECT_NE(a.find("sample_rate=44100"), std::string::npos) << a;
  EXPECT_NE(a.find("channels=2"), std::string::npos) << a;
  // The sound decoded: 2 s of 16-bit stereo.
  EXPECT_EQ(Shell("ffmpeg -nostdin -v error -i " + file + " -map 0:a:0 -f s16le - | wc -c"),
            std::to_string(2 * kRate * kBlock));
}

TEST(AviWriter, NtscRateIsTheExactFraction) {
  kiv::test::TempFolder tmp("kiv-avi-");
  const std::string file = tmp.File("ntsc.avi");
  StreamFormat video = Video();
  // One of the two roundings FrameRate recognises; taken directly it would give 10000000/333667,
  // which is close to 30000/1001 but not equal.
  video.frame_duration = 333667;
  AviWriter w;
  ASSERT_TRUE(w.Open(file, {video}));
  std::vector<uint8_t> picture(kW * kH * 3, 99);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(w.WriteChunk(0, picture.data(), uint32_t(picture.size()), true));
  ASSERT_TRUE(w.Close());
  const std::string v = Probe(file, "v:0", "r_frame_rate,nb_read_frames", true);
  EXPECT_NE(v.find("r_frame_rate=30000/1001"), std::string::npos) << v;
  EXPECT_NE(v.find("nb_read_frames=30"), std::string::npos) << v;
}

TEST(AviWriter, RefusesWhatItCannotWrite) {
  kiv::test::TempFolder tmp("kiv-avi-");
  // Each copy starts out valid and has one field broken, so a refusal can only come from that
  // field.
  StreamFormat no_duration = Video(), no_block = Audio(), no_format = Video();
  no_duration.frame_duration = 0;
  no_block.block_align = 0;
  no_format.format.clear();
  const struct Row {
    const char* label;
    std::vector<StreamFormat> streams;
    std::string path;
  } rows[] = {
      {"no stream", {}, tmp.File("a.avi")},
      {"video without a frame time", {no_duration}, tmp.File("b.avi")},
      {"audio without a block size", {Video(), no_block}, tmp.File("c.avi")},
      {"no format block", {no_format}, tmp.File("d.avi")},
      {"a folder that is not there", {Video()}, tmp.File("missing/e.avi")},
  };
  for (const Row& r : rows) {
    AviWriter w;
    EXPECT_FALSE(w.Open(r.path, r.streams)) << r.label;
    EXPECT_FALSE(w.is_open()) << r.label;
  }
  AviWriter w;
  // One byte is enough, since both calls are refused before the data is read.
  uint8_t byte = 0;
  EXPECT_FALSE(w.WriteChunk(0, &byte, 1, true)) << "not open";
  EXPECT_TRUE(w.Close()) << "nothing to close";
  ASSERT_TRUE(w.Open(tmp.File("f.avi"), {Video()}));
  EXPECT_FALSE(w.WriteChunk(1, &byte, 1, true)) << "no stream 1";
  // The refused stream number did not mark the file as failed, so closing succeeds, here with an
  // index that has no entries.
  EXPECT_TRUE(w.Close());
}

}  // namespace
