// Rateshift in the host build: cuts of ffmpeg-made MPEG-2 and MPEG-1 streams
// and of our own recordings, checked with ffmpeg as the independent decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "codectest.h"
#include "cut_harness.h"
#include "damage.h"
#include "fixtures.h"
#include "splice_output.h"
#include "vbv_check.h"

namespace kiv::test {
namespace {

struct Source {
  const char* name;
  const char* ffmpeg_args;  // empty: our own recording (or made by `make`)
  int mpeg_type, video_mode;
  bool pulldown = false;    // made 3:2 soft telecine after encoding
  bool (*make)(const std::string& path) = nullptr;
  bool intra_only = false;  // no B pictures: the cases about them do not apply
  bool matrix_extensions = false;  // its pictures' matrices are not all the sequence header's
  const char* field_flags = nullptr;  // field pictures: the frame flags ffprobe shows for each frame
};

bool FieldPicturesTopFirst(const std::string& path) { return MakeFieldPictureRecording(path, 352, 288, 130, true, true); }
bool FieldPicturesBottomFirst(const std::string& path) {
  return MakeFieldPictureRecording(path, 352, 288, 130, false, false, true);
}
bool MatrixExtensions(const std::string& path) { return MakeMatrixExtensionRecording(path, 352, 288, 130); }

// Turns a progressive 23.976 MPEG-2 elementary stream into soft telecine:
// a 29.97 interlaced sequence whose progressive frames carry the
// top_field_first / repeat_first_field pattern of 3:2 pulldown.
bool MakeSoftPulldown(const std::string& in, const std::string& out) {
  std::vector<uint8_t> es = ReadFile(in);
  rateshift::FrameIndex index;
  if (es.empty() || !IndexFile(in, &index)) return false;
  rateshift::ForEachStartCode(es, 0xb3, [&](size_t i) { es[i + 7] = static_cast<uint8_t>((es[i + 7] & 0xf0) | 4); });
  rateshift::ForEachStartCode(es, 0xb5, [&](size_t i) {
    if ((es[i + 4] >> 4) == 1) es[i + 5] &= 0xf7;  // sequence extension: progressive_sequence 0
  });
  static const bool kPattern[4][2] = {{true, true}, {false, false}, {false, true}, {true, false}};  // tff, rff
  for (const rateshift::IndexedFrame& f : index.frames()) {
    std::vector<uint8_t> unit(es.begin() + static_cast<ptrdiff_t>(f.picture), es.begin() + static_cast<ptrdiff_t>(f.start + f.size));
    const bool* p = kPattern[f.display % 4];
    rateshift::SetFieldFlags(unit, p[0], p[1], true);
    std::copy(unit.begin(), unit.end(), es.begin() + static_cast<ptrdiff_t>(f.picture));
  }
  return WriteFile(out, es);
}

// 64 weights rising from base along the rows (a matrix no encoder uses by default).
#define MATRIX_ROW(b) #b "," #b "," #b "," #b "," #b "," #b "," #b "," #b
#define MATRIX_RAMP(b) \
  MATRIX_ROW(b) "," MATRIX_ROW(b) "," MATRIX_ROW(20) "," MATRIX_ROW(24) "," MATRIX_ROW(28) "," MATRIX_ROW(32) "," \
  MATRIX_ROW(36) "," MATRIX_ROW(40)

static const uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
static const uint8_t kIntra[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                     19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                     22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                     26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// Reads loaded matrices from bit `bit` on: for each of the two, a load
// flag and 64 values in zigzag order into m (intra at 0, non-intra at 64).
void ReadLoadedMatrices(const std::vector<uint8_t>& es, size_t bit, std::vector<uint8_t>* m) {
  auto read = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | (bit / 8 < es.size() ? (es[bit / 8] >> (7 - bit % 8)) & 1 : 0);
    return v;
  };
  for (int which = 0; which < 2; ++which)
    if (read(1))
      for (int i = 0; i < 64; ++i) (*m)[static_cast<size_t>(which * 64 + kZigzag[i])] = static_cast<uint8_t>(read(8));
}

std::vector<uint8_t> StandardPair() {
  std::vector<uint8_t> m(128, 16);
  std::copy(kIntra, kIntra + 64, m.begin());
  return m;
}

// The intra and non-intra matrices (raster order) each sequence header of
// the stream loads, the standard ones where it loads none.
std::vector<std::vector<uint8_t>> SequenceMatrices(const std::vector<uint8_t>& es) {
  std::vector<std::vector<uint8_t>> out;
  rateshift::ForEachStartCode(es, 0xb3, [&](size_t at) {
    if (at + 4 + 8 + 128 > es.size()) return;
    std::vector<uint8_t> m = StandardPair();
    ReadLoadedMatrices(es, (at + 4) * 8 + 62, &m);
    out.push_back(m);
  });
  return out;
}

// The matrices each picture of the stream is decoded with, by the offset of
// its picture start code: a sequence header's, changed by a quant matrix
// extension for its picture and those after it.
std::map<size_t, std::vector<uint8_t>> PictureMatrices(const std::vector<uint8_t>& es) {
  std::map<size_t, std::vector<uint8_t>> out;
  std::vector<uint8_t> m = StandardPair();
  size_t picture = SIZE_MAX;  // a picture whose slices have not begun
  for (size_t i = 0; i + 5 < es.size(); ++i) {
    if (es[i] || es[i + 1] || es[i + 2] != 1) continue;
    const uint8_t code = es[i + 3];
    if (code == 0xb3) {
      m = StandardPair();
      ReadLoadedMatrices(es, (i + 4) * 8 + 62, &m);
    } else if (code == 0x00) {
      picture = i;
    } else if (code == 0xb5 && (es[i + 4] >> 4) == 3 && picture != SIZE_MAX) {
      ReadLoadedMatrices(es, (i + 4) * 8 + 4, &m);
    } else if (code >= 0x01 && code <= 0xaf && picture != SIZE_MAX) {
      out[picture] = m;
      picture = SIZE_MAX;
    }
  }
  return out;
}

// Per displayed frame, the matrices of its (first) picture.
std::vector<std::vector<uint8_t>> FrameMatrices(const std::string& path) {
  rateshift::FrameIndex index;
  std::vector<std::vector<uint8_t>> out;
  if (!IndexFile(path, &index)) return out;
  const std::map<size_t, std::vector<uint8_t>> by_picture = PictureMatrices(ReadFile(path));
  for (uint32_t d = 0; d < index.display_count(); ++d) {
    auto it = by_picture.find(static_cast<size_t>(index.frames()[index.FrameAtDisplay(d)].picture));
    out.push_back(it == by_picture.end() ? std::vector<uint8_t>{} : it->second);
  }
  return out;
}

const Source kSources[] = {
    {"pal_mpeg2", "-f lavfi -i testsrc2=size=720x576:rate=25 -frames:v 130 -c:v mpeg2video -b:v 6M -g 12 -bf 2 "
                  "-flags +ilme+ildct -top 1 -aspect 16:9 -f vob", 4, 1},
    {"ntsc_mpeg2", "-f lavfi -i testsrc2=size=720x480:rate=30000/1001 -frames:v 130 -c:v mpeg2video -b:v 6M -g 15 "
                   "-bf 2 -flags +ilme+ildct -top 1 -aspect 4:3 -f vob", 4, 0},
    {"vcd_mpeg1", "-f lavfi -i testsrc2=size=352x288:rate=25 -frames:v 130 -c:v mpeg1video -b:v 1150k -g 12 -bf 2 "
                  "-f mpeg", 1, 1},
    {"own_recording", "", 2, 1},
    // A DVD's variable rate up to its maximum with ffmpeg keeping the
    // buffer, and a VCD's constant rate with vbv_delay given.
    {"dvd_maxrate", "-f lavfi -i testsrc2=size=720x576:rate=25 -frames:v 130 -c:v mpeg2video -b:v 5M -maxrate 9.8M "
                    "-bufsize 1835k -g 15 -bf 2 -flags +ilme+ildct -top 1 -aspect 4:3 -f vob", 4, 1},
    {"vcd_constant", "-f lavfi -i testsrc2=size=352x288:rate=25 -frames:v 130 -target pal-vcd -an -bf 2 -g 12", 1, 1},
    // Quantiser matrices of its own in every sequence header.
    {"matrices_mpeg2", "-f lavfi -i testsrc2=size=352x288:rate=25 -frames:v 130 -c:v mpeg2video -b:v 2M -g 12 -bf 2 "
                       "-intra_matrix " MATRIX_RAMP(8) " -inter_matrix " MATRIX_RAMP(16) " -f vob", 2, 1},
    {"ntsc_pulldown", "-f lavfi -i testsrc2=size=720x480:rate=24000/1001 -frames:v 130 -c:v mpeg2video -b:v 6M -g 12 "
                      "-bf 2 -aspect 4:3 -f mpeg2video", 4, 0, true},
    // Field pictures: top field first, both fields intra, constant rate;
    // bottom field first, I/P field pairs, variable rate.
    {"field_pictures_tff", "", 4, 1, false, &FieldPicturesTopFirst, true, false, "1,0"},
    {"field_pictures_bff", "", 4, 1, false, &FieldPicturesBottomFirst, true, false, "0,0"},
    // Matrices that quant matrix extensions load, some only once for two GOPs.
    {"matrix_extensions", "", 2, 1, false, &MatrixExtensions, false, true},
};

class Sources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    for (const Source& s : kSources) {
      std::string path = dir_->Path(std::string(s.name) + ".mpg");
      std::string out;
      if (s.make) {
        s.make(path);
      } else if (s.pulldown) {
        RunCommand(std::string("ffmpeg -v error -y ") + s.ffmpeg_args + " '" + path + ".film'", &out);
        MakeSoftPulldown(path + ".film", path);
      } else if (*s.ffmpeg_args) {
        RunCommand(std::string("ffmpeg -v error -y ") + s.ffmpeg_args + " '" + path + "'", &out);
      } else {
        MakeOwnRecording(path, 352, 288, 130, true);
      }
      RunCommand("ffmpeg -v error -y -i '" + path + "' -fps_mode passthrough -f rawvideo -pix_fmt yuv420p '" + path + ".yuv'", &out);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string PathOf(const Source& s) { return dir_->Path(std::string(s.name) + ".mpg"); }
  static TempDir* dir_;
};
TempDir* Sources::dir_ = nullptr;

// Frames ffprobe decodes, also from a stream with errors (which it reports).
int CountFrames(const std::string& file) {
  std::string out;
  RunCommand("ffprobe -v quiet -select_streams 0 -count_frames -show_entries stream=nb_read_frames "
             "-of default=nw=1:nk=1 '" + file + "'", &out);
  return std::atoi(out.c_str());
}

// Per displayed frame: "top_field_first,repeat_pict" as ffprobe reads them.
std::vector<std::string> FieldFlags(const std::string& file) {
  std::string out;
  RunCommand("ffprobe -v quiet -select_streams 0 -show_entries frame=top_field_first,repeat_pict -of csv=p=0 '" + file +
                 "'",
             &out);
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) {
    std::string line = out.substr(at, nl - at);  // "tff,repeat," (blank lines: side data)
    if (line.empty()) continue;
    if (line.back() == ',') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool ReadFrame(FILE* f, size_t frame_bytes, size_t n, std::vector<uint8_t>* out) {
  out->resize(frame_bytes);
  return std::fseek(f, static_cast<long>(frame_bytes * n), SEEK_SET) == 0 &&
         std::fread(out->data(), 1, frame_bytes, f) == frame_bytes;
}

TEST_F(Sources, EveryCaseGivesExactlyTheKeptFramesDecodableAndFaithful) {
  ASSERT_TRUE(HaveFfmpeg());
  for (const Source& src : kSources) {
    const std::string path = PathOf(src);
    rateshift::FrameIndex index;
    ASSERT_TRUE(IndexFile(path, &index)) << src.name;
    ASSERT_EQ(static_cast<int>(index.display_count()), ProbeCount(path, true)) << src.name;
    const int w = index.info().width, h = index.info().height;
    const size_t frame_bytes = static_cast<size_t>(w) * h * 3 / 2;
    const std::vector<std::string> source_flags = FieldFlags(path);
    ASSERT_EQ(source_flags.size(), index.display_count()) << src.name;
    if (src.field_flags) {
      EXPECT_EQ(std::count(source_flags.begin(), source_flags.end(), src.field_flags),
                static_cast<ptrdiff_t>(source_flags.size())) << "field order of the source's frames";
    }
    if (src.pulldown) {
      EXPECT_NE(std::find(source_flags.begin(), source_flags.end(), "1,1"), source_flags.end()) << "3:2 pattern made";
    }
    std::string es_log;
    const std::string es = dir_->Path("source.es");
    ASSERT_EQ(RunCommand("ffmpeg -v error -y -i '" + path + "' -map 0:v:0 -c copy -f rawvideo '" + es + "' 2>&1", &es_log), 0)
        << es_log;
    const VbvReport source_vbv = AnalyseVbv(ReadFile(es));
    const std::vector<std::vector<uint8_t>> source_matrices = SequenceMatrices(ReadFile(es));
    ASSERT_FALSE(source_matrices.empty());
    const std::vector<std::vector<uint8_t>> source_frame_matrices = FrameMatrices(es);
    ASSERT_EQ(source_frame_matrices.size(), index.display_count());
    if (src.matrix_extensions) {
      EXPECT_NE(std::find(source_frame_matrices.begin(), source_frame_matrices.end(), source_matrices.front()),
                source_frame_matrices.begin()) << "the first picture loads matrices of its own";
    }
    std::printf("%s: source buffer %s\n", src.name, source_vbv.Text().c_str());
    for (const CutCase& c : CutCases()) {
      SCOPED_TRACE(std::string(src.name) + ": " + c.name);
      std::vector<int> kept = c.kept(index);
      if (kept.empty() && src.intra_only) continue;
      ASSERT_FALSE(kept.empty());
      CutResult r = RunCut(LinkedApi(), path, src.mpeg_type, src.video_mode, kept);
      ASSERT_EQ(r.attach, 0u);
      EXPECT_TRUE(r.puts.empty());
      EXPECT_EQ(r.finish, 0);
      EXPECT_EQ(r.frame_ends, kept.size());
      const std::string out = dir_->Path("cut.m2v");
      ASSERT_TRUE(WriteFile(out, r.output));
      // The spliced stream keeps the source's buffer: never emptied where
      // the source's was not, the delays of a constant-rate source true.
      const VbvReport vbv = AnalyseVbv(r.output);
      std::printf("%s %s: output buffer %s\n", src.name, c.name, vbv.Text().c_str());
      EXPECT_EQ(vbv.rate, source_vbv.rate);
      EXPECT_EQ(vbv.size, source_vbv.size);
      EXPECT_EQ(vbv.constant, source_vbv.constant);
      EXPECT_EQ(vbv.mixed_delays, 0u);
      if (source_vbv.underflows == 0) {
        EXPECT_EQ(vbv.underflows, 0u) << vbv.Text();
      }
      if (source_vbv.overflows == 0) {
        EXPECT_EQ(vbv.overflows, 0u) << vbv.Text();
      }
      EXPECT_LE(vbv.worst_delay_error, 2) << vbv.Text();
      // Re-encoded GOPs quantise with the source's matrices and load them.
      const std::vector<std::vector<uint8_t>> matrices = SequenceMatrices(r.output);
      ASSERT_FALSE(matrices.empty());
      if (!src.matrix_extensions) {
        for (const std::vector<uint8_t>& m : matrices) EXPECT_EQ(m, source_matrices.front());
      }
      // Every frame is decoded (copies) or quantised (re-encodes) with the
      // matrices its source frame was decoded with.
      const std::vector<std::vector<uint8_t>> out_matrices = FrameMatrices(out);
      ASSERT_EQ(out_matrices.size(), kept.size());
      for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(out_matrices[i] == source_frame_matrices[static_cast<size_t>(kept[i])]) << "matrices of output frame " << i;

      EXPECT_EQ(ProbeCount(out, true), static_cast<int>(kept.size()));
      std::string log;
      EXPECT_EQ(RunCommand("ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1", &log), 0) << log;
      EXPECT_EQ(log, "");
      // (ffprobe reads a stream's field order from its first picture's
      // top_field_first, which field pictures leave 0; their order is in
      // the frame flags below.)
      if (!src.field_flags) {
        EXPECT_EQ(ProbeStream(out, "field_order"), ProbeStream(path, "field_order"));
      }
      EXPECT_EQ(ProbeStream(out, "display_aspect_ratio"), ProbeStream(path, "display_aspect_ratio"));
      EXPECT_EQ(ProbeStream(out, "width"), ProbeStream(path, "width"));
      // Field order and repeated fields frame by frame: the interlace never flips at a join.
      const std::vector<std::string> out_flags = FieldFlags(out);
      ASSERT_EQ(out_flags.size(), kept.size());
      for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(out_flags[i], source_flags[static_cast<size_t>(kept[i])]) << "field flags of output frame " << i;

      RunCommand("ffmpeg -v error -y -i '" + out + "' -fps_mode passthrough -f rawvideo -pix_fmt yuv420p '" + out + ".yuv'", &log);
      std::unique_ptr<FILE, int (*)(FILE*)> a(std::fopen((path + ".yuv").c_str(), "rb"), &std::fclose);
      std::unique_ptr<FILE, int (*)(FILE*)> b(std::fopen((out + ".yuv").c_str(), "rb"), &std::fclose);
      ASSERT_TRUE(a && b);
      const std::vector<bool> copies = MustBeCopies(index, kept);
      std::vector<uint8_t> fa, fb;
      double worst = 1e9;
      for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(ReadFrame(a.get(), frame_bytes, static_cast<size_t>(kept[i]), &fa));
        ASSERT_TRUE(ReadFrame(b.get(), frame_bytes, i, &fb)) << "output frame " << i;
        if (copies[i]) {
          EXPECT_TRUE(fa == fb) << "output frame " << i << " (source " << kept[i] << ") is not the copied frame";
        } else {
          worst = std::min(worst, Psnr(fa.data(), fb.data(), frame_bytes));
        }
      }
      if (worst < 1e9) {
        EXPECT_GE(worst, 34.0);
      }
    }
  }
}

// Frames that break the contract are refused with a code and a message,
// and nothing already written is lost.
TEST_F(Sources, OutOfOrderAndOutOfRangeFramesAreRefused) {
  const std::string path = PathOf(kSources[3]);
  struct Row {
    const char* label;
    std::vector<int> frames;
  } rows[] = {{"repeated frame", {0, 1, 1}}, {"going back", {5, 3}}, {"beyond the end", {0, 100000}}, {"negative", {-1}}};
  for (const Row& row : rows) {
    CutResult r = RunCut(LinkedApi(), path, 2, 1, row.frames);
    EXPECT_EQ(r.puts, std::vector<int32_t>{RS_ERR_ARGUMENT}) << row.label;
    EXPECT_FALSE(r.errors.empty()) << row.label;
    EXPECT_EQ(r.finish, 0) << row.label;
    EXPECT_EQ(r.frame_ends, row.frames.size() - 1) << row.label;
  }
}

TEST_F(Sources, SourcesThatCannotBeCutSetBit8) {
  TempDir dir;
  WriteFile(dir.Path("noise.bin"), std::vector<uint8_t>(5000, 0x5a));
  std::vector<uint8_t> audio_only;
  std::string log;
  RunCommand("ffmpeg -v error -y -f lavfi -i sine=d=1 -c:a mp2 -f mpeg '" + dir.Path("audio.mpg") + "'", &log);
  struct Row {
    const char* label;
    std::string path;
    uint32_t want;
  } rows[] = {{"missing file", dir.Path("none.mpg"), RS_INPUT_NO_FILE},
              {"not MPEG", dir.Path("noise.bin"), RS_INPUT_NO_VIDEO},
              {"audio only", dir.Path("audio.mpg"), RS_INPUT_NO_VIDEO}};
  for (const Row& row : rows) {
    CutResult r = RunCut(LinkedApi(), row.path, 2, 1, {0});
    EXPECT_EQ(r.attach, row.want) << row.label;
    EXPECT_TRUE(r.attach & RS_INPUT_FAILED) << row.label;
    EXPECT_FALSE(r.errors.empty()) << row.label;
  }
}

// A full pipe: the put answers non-zero and the bytes it could not write
// are not dropped.
TEST_F(Sources, AFullOutputAnswersNonZero) {
  const std::string path = PathOf(kSources[3]);
  rateshift::FrameIndex index;
  ASSERT_TRUE(IndexFile(path, &index));
  std::vector<int> kept;
  for (uint32_t d = 0; d < index.display_count(); ++d) kept.push_back(static_cast<int>(d));
  CutResult r = RunCut(LinkedApi(), path, 2, 1, kept, 20000);
  ASSERT_FALSE(r.puts.empty());
  EXPECT_EQ(r.puts.front(), RS_ERR_OUTPUT);
}

// Damaged recordings: concealed pictures or a non-zero answer, never a crash;
// when the cut runs through, the output still has the kept frame count.
TEST_F(Sources, DamagedSourcesAreCutOrRefusedCleanly) {
  ASSERT_TRUE(HaveFfmpeg());
  const Bytes pal = ReadFile(PathOf(kSources[0]));
  ASSERT_FALSE(pal.empty());
  struct Row {
    const char* label;
    Bytes data;
  } rows[] = {{"truncated packs", TruncatePacks(pal, 9)},
              {"garbage between packs", GarbageBetweenPacks(pal, 7, 300, 1)},
              {"bit errors in slices", FlipSliceBits(pal, 5, 2)},
              {"cut off in the middle", Bytes(pal.begin(), pal.begin() + static_cast<ptrdiff_t>(pal.size() / 2 + 777))}};
  for (Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string path = dir_->Path("damaged.mpg");
    ASSERT_TRUE(WriteFile(path, row.data));
    rateshift::FrameIndex index;
    if (!IndexFile(path, &index)) continue;
    for (const CutCase& c : {CutCases()[0], CutCases()[6]}) {
      std::vector<int> kept = c.kept(index);
      if (kept.empty()) continue;
      CutResult r = RunCut(LinkedApi(), path, 4, 1, kept);
      ASSERT_EQ(r.attach, 0u) << c.name;
      if (!r.puts.empty() || r.finish != 0) {
        EXPECT_FALSE(r.errors.empty()) << c.name;
        continue;
      }
      EXPECT_EQ(r.frame_ends, kept.size()) << c.name;
      const std::string out = dir_->Path("damaged_cut.m2v");
      ASSERT_TRUE(WriteFile(out, r.output));
      EXPECT_EQ(CountFrames(out), static_cast<int>(kept.size())) << c.name;
    }
  }
}

// User data after a GOP header (captions of a recording) goes with a copied GOP.
TEST(UserData, StaysWithCopiedGops) {
  TempDir dir;
  const std::string plain = dir.Path("plain.m2v"), path = dir.Path("captions.m2v");
  ASSERT_TRUE(MakeOwnRecording(plain, 64, 48, 48, true));
  const std::vector<uint8_t> es = ReadFile(plain);
  std::vector<uint8_t> with;
  const uint8_t kCaption[] = {0, 0, 1, 0xb2, 'c', 'c', '4', '2'};
  size_t gops = 0;
  for (size_t i = 0; i < es.size(); ++i) {
    with.push_back(es[i]);
    if (i >= 7 && es[i - 7] == 0 && es[i - 6] == 0 && es[i - 5] == 1 && es[i - 4] == 0xb8) {
      with.insert(with.end(), kCaption, kCaption + sizeof kCaption);
      ++gops;
    }
  }
  ASSERT_GT(gops, 2u);
  ASSERT_TRUE(WriteFile(path, with));
  rateshift::FrameIndex index;
  ASSERT_TRUE(IndexFile(path, &index));
  std::vector<int> all;
  for (uint32_t d = 0; d < index.display_count(); ++d) all.push_back(static_cast<int>(d));
  CutResult r = RunCut(LinkedApi(), path, 2, 1, all);
  ASSERT_EQ(r.finish, 0);
  size_t captions = 0;
  rateshift::ForEachStartCode(r.output, 0xb2, [&](size_t i) {
    if (i + 8 <= r.output.size() && std::equal(kCaption, kCaption + 8, r.output.begin() + static_cast<ptrdiff_t>(i))) ++captions;
  });
  EXPECT_EQ(captions, gops);
}

TEST(TimeCodes, RoundTripAndShift) {
  struct Row {
    uint32_t frames;
    int frame_rate_code;
  } rows[] = {{0, 3}, {24, 3}, {25, 3}, {90000, 3}, {29, 4}, {30 * 3600 + 7, 5}, {59, 7}};
  for (const Row& row : rows) {
    const int fps = rateshift::NominalFps(row.frame_rate_code);
    EXPECT_EQ(rateshift::FramesOfTimeCode(rateshift::TimeCodeOfFrames(row.frames, fps), fps), row.frames);
    std::vector<uint8_t> gh = rateshift::MakeGopHeader(row.frames, row.frame_rate_code, true, false);
    EXPECT_EQ(rateshift::ShiftGopTimeCodes(gh, 100, row.frame_rate_code), 1);
    uint32_t v = (uint32_t(gh[4]) << 24) | (uint32_t(gh[5]) << 16) | (uint32_t(gh[6]) << 8) | gh[7];
    EXPECT_EQ(rateshift::FramesOfTimeCode(v >> 7, fps), row.frames + 100);
    EXPECT_TRUE((v >> 6) & 1) << "closed_gop kept";
    EXPECT_TRUE((v >> 19) & 1) << "marker bit";
  }
}

}  // namespace
}  // namespace kiv::test
