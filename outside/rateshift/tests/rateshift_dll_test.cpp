// Rateshift.dll as the engine's cutter binds it: by ordinal. Our own
// recordings are cut with the case table and checked with the shared decoder
// and the buffer analysis.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codectest.h"
#include "cut_harness.h"
#include "decoder.h"
#include "fixtures.h"
#include "heap_checks.h"
#include "vbv_check.h"

namespace kiv::test {
namespace {

// MAKEINTRESOURCEA packs the number into the name argument, so GetProcAddress looks the entry up
// by ordinal instead of by name. An ordinal that is not exported gives null. The cast takes F on
// trust: signature and calling convention must match the entry's, and no compiler check helps
// here.
template <typename F>
F Ordinal(HMODULE m, int n) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(n))));
}

// Fills the same table that LinkedApi gives the host build, so the shared harness can drive
// either. The pointers lead into the loaded module and are dead after FreeLibrary, which is why
// the tests unload it last.
RateshiftApi DllApi(HMODULE m) {
  RateshiftApi a;
  a.defaults = Ordinal<rateshift_defaults_fn>(m, RATESHIFT_ORD_DEFAULTS);
  a.complete = Ordinal<rateshift_complete_fn>(m, RATESHIFT_ORD_COMPLETE);
  a.create = Ordinal<rateshift_create_fn>(m, RATESHIFT_ORD_CREATE);
  a.output_attach = Ordinal<rateshift_output_attach_fn>(m, RATESHIFT_ORD_OUTPUT_ATTACH);
  a.input_attach = Ordinal<rateshift_input_attach_fn>(m, RATESHIFT_ORD_INPUT_ATTACH);
  a.video_put = Ordinal<rateshift_video_put_fn>(m, RATESHIFT_ORD_VIDEO_PUT);
  a.finish = Ordinal<rateshift_finish_fn>(m, RATESHIFT_ORD_FINISH);
  a.output_detach = Ordinal<rateshift_output_detach_fn>(m, RATESHIFT_ORD_OUTPUT_DETACH);
  a.free_fn = Ordinal<rateshift_free_fn>(m, RATESHIFT_ORD_FREE);
  return a;
}

// Every frame of an elementary stream, as planar I420 without padding.
std::vector<std::vector<uint8_t>> DecodeAll(const std::vector<uint8_t>& es) {
  // The whole stream goes in first, and Flush makes the decoder give up the pictures it still
  // holds back for reordering. Without it the last frames would be missing from the count.
  videodec::VideoDecoder dec;
  dec.Feed(es.data(), es.size());
  dec.Flush();
  std::vector<std::vector<uint8_t>> out;
  videodec::Frame f;
  while (dec.GetFrame(&f)) {
    std::vector<uint8_t> p;
    // Rows are stride bytes apart but only width bytes are picture. Leaving the padding out lets
    // callers compare frames byte for byte. A 352x288 frame becomes 101376 luma bytes and twice
    // 25344 chroma bytes, 152064 in all.
    for (int j = 0; j < f.height; ++j) p.insert(p.end(), &f.y[size_t(j) * f.stride], &f.y[size_t(j) * f.stride] + f.width);
    for (const auto* plane : {&f.cb, &f.cr})
      for (int j = 0; j < f.height / 2; ++j)
        p.insert(p.end(), &(*plane)[size_t(j) * (f.stride / 2)], &(*plane)[size_t(j) * (f.stride / 2)] + f.width / 2);
    out.push_back(std::move(p));
  }
  return out;
}

TEST(RateshiftDll, ExportsExactlyTheCuttersOrdinals) {
  HMODULE m = LoadLibraryA("Rateshift.dll");
  ASSERT_NE(m, nullptr);
  // The numbers are written out rather than taken from the RATESHIFT_ORD constants, so moving a
  // constant and its export together to another number still fails here.
  for (int n : {6, 9, 16, 17, 18, 19, 20, 22, 25}) EXPECT_NE(GetProcAddress(m, MAKEINTRESOURCEA(n)), nullptr) << n;
  for (int n : {1, 2, 5, 7, 8, 10, 21, 23, 24, 26}) EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(n)), nullptr) << n;
  RateshiftApi api = DllApi(m);
  // Defaults as the video codec's: a DVD block for PAL.
  VideoEncoderSettings s{};
  api.defaults(&s, VIDEO_TYPE_DVD, VIDEO_MODE_PAL);
  EXPECT_EQ(s.mpeg_type, VIDEO_TYPE_DVD);
  // Code 3 in an MPEG sequence header means 25 frames per second, the PAL rate.
  EXPECT_EQ(s.frame_rate_code, 3);
  EXPECT_EQ(api.complete(nullptr, 0, 0x1f, 0), RS_ERR_ARGUMENT);
  // Calls without a source or an output are refused, not crashed on.
  RsInstance* rs = api.create(nullptr, &s, 0, -1, 0, 0);
  ASSERT_NE(rs, nullptr);
  // The instance exists but has nothing attached, so the answer is a state error. The null
  // instance below gets an argument error instead.
  EXPECT_EQ(api.video_put(rs, 0, 0, 0), RS_ERR_STATE);
  EXPECT_EQ(api.input_attach(rs, nullptr), static_cast<uint32_t>(RS_INPUT_NOT_READY));
  EXPECT_EQ(api.video_put(nullptr, 0, 0, 0), RS_ERR_ARGUMENT);
  EXPECT_EQ(api.finish(rs, 0), RS_ERR_STATE);
  // Detaching with no output attached and freeing null have no result to check; the test passes
  // them by getting through.
  api.output_detach(rs);
  api.free_fn(rs);
  api.free_fn(nullptr);
  FreeLibrary(m);
}

TEST(RateshiftDll, CutsOurOwnRecordingsFrameExactly) {
  HMODULE m = LoadLibraryA("Rateshift.dll");
  ASSERT_NE(m, nullptr);
  const RateshiftApi api = DllApi(m);
  TempDir dir;
  struct Source {
    const char* name;
    bool mpeg2, program_stream;
    int mpeg_type;
  } sources[] = {{"mpeg2_es", true, false, VIDEO_TYPE_MPEG2},
                 {"mpeg2_ps", true, true, VIDEO_TYPE_DVD},
                 {"mpeg1_es", false, false, VIDEO_TYPE_VCD},
                 {"mpeg1_system", false, true, VIDEO_TYPE_MPEG1}};
  for (const Source& src : sources) {
    const std::string es_path = dir.Path(std::string(src.name) + ".es");
    ASSERT_TRUE(MakeOwnRecording(es_path, 352, 288, 120, src.mpeg2)) << src.name;
    // The elementary stream is kept even when the cutter is given the multiplexed file: reference
    // frames and the source's buffer report come from it, while index and cut read path.
    const std::vector<uint8_t> es = ReadFile(es_path);
    std::string path = es_path;
    if (src.program_stream) {
      path = dir.Path(std::string(src.name) + ".mpg");
      const std::vector<uint8_t> ps = MultiplexOwn(es, src.mpeg2);
      ASSERT_FALSE(ps.empty());
      ASSERT_TRUE(WriteFile(path, ps));
    }
    rateshift::FrameIndex index;
    ASSERT_TRUE(IndexFile(path, &index)) << src.name;
    const auto source_frames = DecodeAll(es);
    // Kept frames are display numbers, and they index source_frames below. That only works if
    // index and decoder agree on the number of frames.
    ASSERT_EQ(source_frames.size(), index.display_count()) << src.name;
    const VbvReport source_vbv = AnalyseVbv(es);
    // The source must keep its own buffer first, or a violation in the output would say nothing
    // about the splice.
    ASSERT_EQ(source_vbv.underflows + source_vbv.overflows, 0u) << source_vbv.Text();
    for (const CutCase& c : CutCases()) {
      SCOPED_TRACE(std::string(src.name) + ": " + c.name);
      const std::vector<int> kept = c.kept(index);
      if (kept.empty()) continue;  // drop the first 100 needs a longer source
      CutResult r = RunCut(api, path, src.mpeg_type, VIDEO_MODE_PAL, kept);
      ASSERT_EQ(r.attach, 0u);
      EXPECT_TRUE(r.puts.empty());
      EXPECT_EQ(r.finish, 0);
      EXPECT_EQ(r.frame_ends, kept.size());
      const auto out = DecodeAll(r.output);
      ASSERT_EQ(out.size(), kept.size());
      // The spliced stream keeps the recording's constant-rate buffer.
      const VbvReport vbv = AnalyseVbv(r.output);
      EXPECT_TRUE(vbv.constant);
      EXPECT_EQ(vbv.underflows + vbv.overflows + vbv.mixed_delays, 0u) << vbv.Text();
      EXPECT_LE(vbv.worst_delay_error, 2) << vbv.Text();
      const std::vector<bool> copies = MustBeCopies(index, kept);
      // A mark above any real result. It stays when no frame was re-encoded, and the quality check
      // is then skipped.
      double worst = 1e9;
      for (size_t i = 0; i < kept.size(); ++i) {
        // Output position i holds source frame kept[i]: with frames 0 to 6 and 31 onwards kept,
        // output frame 7 is compared with source frame 31.
        const auto& a = source_frames[static_cast<size_t>(kept[i])];
        ASSERT_EQ(out[i].size(), a.size());
        // A copied picture must decode to identical bytes. A re-encoded one can only be close, so
        // its PSNR goes into the minimum.
        if (copies[i]) EXPECT_TRUE(out[i] == a) << "output frame " << i << " is not its copied source frame";
        else worst = std::min(worst, Psnr(a.data(), out[i].data(), a.size()));
      }
      if (worst < 1e9) {
        // The limit holds for the worst re-encoded frame, not the average, so one bad picture at a
        // join cannot hide among good ones.
        EXPECT_GE(worst, 34.0);
      }
    }
  }
  FreeLibrary(m);
}

// The field order of every frame of an elementary stream, as the shared decoder shows them.
std::vector<bool> TopFieldFirst(const std::vector<uint8_t>& es) {
  // A second decode of the same stream, in the same order as DecodeAll, so entry i here belongs to
  // frame i there.
  videodec::VideoDecoder dec;
  dec.Feed(es.data(), es.size());
  dec.Flush();
  std::vector<bool> out;
  videodec::Frame f;
  while (dec.GetFrame(&f)) out.push_back(f.top_field_first);
  return out;
}

// Field pictures (intra pairs top field first, I/P pairs bottom field
// first) and matrices loaded by quant matrix extensions, through the DLL.
TEST(RateshiftDll, CutsFieldPicturesAndMatrixExtensions) {
  HMODULE m = LoadLibraryA("Rateshift.dll");
  ASSERT_NE(m, nullptr);
  const RateshiftApi api = DllApi(m);
  TempDir dir;
  struct Source {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each fixes the
    // arguments of its recording. Sixty frames make ten field-picture GOPs of six, and 72 make
    // three matrix segments of 24.
    bool (*make)(const std::string& path);
  } sources[] = {
      {"field_tff", [](const std::string& p) { return MakeFieldPictureRecording(p, 352, 288, 60, true, true); }},
      {"field_bff_ip", [](const std::string& p) { return MakeFieldPictureRecording(p, 352, 288, 60, false, false, true); }},
      {"matrix_extensions", [](const std::string& p) { return MakeMatrixExtensionRecording(p, 352, 288, 72); }}};
  for (const Source& src : sources) {
    const std::string path = dir.Path(std::string(src.name) + ".m2v");
    ASSERT_TRUE(src.make(path)) << src.name;
    const std::vector<uint8_t> es = ReadFile(path);
    rateshift::FrameIndex index;
    ASSERT_TRUE(IndexFile(path, &index)) << src.name;
    const auto source_frames = DecodeAll(es);
    const std::vector<bool> source_tff = TopFieldFirst(es);
    ASSERT_EQ(source_frames.size(), index.display_count()) << src.name;
    for (const CutCase& c : CutCases()) {
      SCOPED_TRACE(std::string(src.name) + ": " + c.name);
      const std::vector<int> kept = c.kept(index);
      if (kept.empty()) continue;  // no B pictures, or too short
      CutResult r = RunCut(api, path, VIDEO_TYPE_MPEG2, VIDEO_MODE_PAL, kept);
      ASSERT_EQ(r.attach, 0u);
      EXPECT_TRUE(r.puts.empty());
      EXPECT_EQ(r.finish, 0);
      const auto out = DecodeAll(r.output);
      const std::vector<bool> out_tff = TopFieldFirst(r.output);
      ASSERT_EQ(out.size(), kept.size());
      const std::vector<bool> copies = MustBeCopies(index, kept);
      double worst = 1e9;
      for (size_t i = 0; i < kept.size(); ++i) {
        const auto& a = source_frames[static_cast<size_t>(kept[i])];
        ASSERT_EQ(out[i].size(), a.size());
        // Checked for copies and re-encodes alike, since the pixel comparison does not look at the
        // flag: a frame could match its source and still be shown with its fields swapped.
        EXPECT_EQ(out_tff[i], source_tff[static_cast<size_t>(kept[i])]) << "field order of output frame " << i;
        if (copies[i]) EXPECT_TRUE(out[i] == a) << "output frame " << i << " is not its copied source frame";
        else worst = std::min(worst, Psnr(a.data(), out[i].data(), a.size()));
      }
      if (worst < 1e9) {
        EXPECT_GE(worst, 34.0);
      }
    }
  }
  FreeLibrary(m);
}

// The DLL's working memory comes from the host's allocator, all of it given
// back; a refusing allocator gets an error answer.
TEST(RateshiftDll, TakesItsMemoryFromTheHost) {
  HMODULE m = LoadLibraryA("Rateshift.dll");
  ASSERT_NE(m, nullptr);
  TempDir dir;
  ExpectCutsTakeTheirMemoryFromTheHost(DllApi(m), dir.Path("own.m2v"));
  // Writes the recording again under the same name. The step of 10 adds refusals after 10, 20, 30
  // and so on to the eight fixed points, a coarser sweep than the linked build's step of 1.
  ExpectARefusingHostGetsAnError(DllApi(m), dir.Path("own.m2v"), 10);
  FreeLibrary(m);
}

}  // namespace
}  // namespace kiv::test
