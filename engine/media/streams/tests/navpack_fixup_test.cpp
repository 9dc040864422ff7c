#include "navpack_fixup.h"

#include <gtest/gtest.h>
#include <string.h>

#include <array>
#include <string>
#include <vector>

#include "file_bufstream.h"
#include "nav_index.h"
#include "stream_test_files.h"

namespace kiv {
namespace {

using Pack = std::array<uint8_t, kPackSize>;

uint32_t Get32(const uint8_t* p, uint32_t at) {
  return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3];
}
uint32_t Get16(const uint8_t* p, uint32_t at) { return uint32_t(p[at]) << 8 | p[at + 1]; }

// Offsets of the search fields.
uint32_t Forward(int k) {
  switch (k) {
    case 240: return 0x4F5;
    case 120: return 0x4F9;
    case 60: return 0x4FD;
    case 20: return 0x501;
    default: return 0x505 + 4 * uint32_t(15 - k);
  }
}
uint32_t Backward(int k) {
  switch (k) {
    case 20: return 0x585;
    case 60: return 0x589;
    case 120: return 0x58D;
    case 240: return 0x591;
    default: return 0x549 + 4 * uint32_t(k - 1);
  }
}
enum : uint32_t { kNextVideo = 0x4F1, kNextVobu = 0x541, kPreviousVobu = 0x545, kPreviousVideo = 0x595 };

// An index fed through the same codes the multiplexer sends.
class Index {
 public:
  Index() { Aux(AUX_INDEX_START); }
  ~Index() { nav_index_free(&x_); }
  void Aux(uint32_t id, std::vector<int32_t> words = {}, uint32_t position = 0) {
    nav_index_aux(&x_, "segment.vob", position, id, words.empty() ? nullptr : words.data());
  }
  void Vobus(int count, int32_t sectors, int32_t duration) {
    for (int k = 0; k < count; ++k) Entry(sectors, duration);
  }
  void Entry(int32_t sectors, int32_t duration) {
    Aux(AUX_INDEX_ENTRY, {next_sector_, duration});
    next_sector_ += sectors;
  }
  void Mark(uint32_t end_time) { Aux(AUX_INDEX_MARK, {int32_t(end_time)}); }
  // The pack of VOBU i after the fix-up, from a pack of 0xEE bytes.
  Pack Patched(int32_t i) {
    Pack p;
    p.fill(0xEE);
    patch_navigation_pack(x_, *x_.current_segment, i, p.data());
    return p;
  }
  NavIndex& x() { return x_; }

 private:
  NavIndex x_{};
  int32_t next_sector_ = 0;
};

TEST(NavpackFixup, HalfSecondVobusPointAtTheirNeighbours) {
  Index ix;
  ix.Vobus(4, 10, 45000);  // sectors 0, 10, 20, 30
  ix.Mark(360000);
  for (int32_t i = 0; i < 4; ++i) {
    const Pack p = ix.Patched(i);
    SCOPED_TRACE("VOBU " + std::to_string(i));
    for (int k = 1; k <= 15; ++k) {
      // Step k reaches VOBU i + k - 1 while that lies in the cell.
      const uint32_t want = i + k - 1 < 4 ? (uint32_t(10 * (k - 1)) | 0x80000000u) : 0x3FFFFFFF;
      EXPECT_EQ(Get32(p.data(), Forward(k)), want) << "forward " << k;
      const uint32_t back = i - k >= 0 ? (uint32_t(10 * k) | 0x80000000u) : 0x3FFFFFFF;
      EXPECT_EQ(Get32(p.data(), Backward(k)), back) << "backward " << k;
    }
    for (int k : {20, 60, 120, 240}) {
      EXPECT_EQ(Get32(p.data(), Forward(k)), 0x3FFFFFFFu) << "forward " << k;
      EXPECT_EQ(Get32(p.data(), Backward(k)), 0x3FFFFFFFu) << "backward " << k;
    }
    EXPECT_EQ(Get32(p.data(), kNextVideo), i < 3 ? 0x8000000Au : 0xBFFFFFFFu);
    EXPECT_EQ(Get32(p.data(), kNextVobu), i < 3 ? 0x8000000Au : 0x3FFFFFFFu);
    EXPECT_EQ(Get32(p.data(), kPreviousVobu), i > 0 ? 0x8000000Au : 0x3FFFFFFFu);
    EXPECT_EQ(Get32(p.data(), kPreviousVideo), i > 0 ? 0x8000000Au : 0xBFFFFFFFu);
    EXPECT_EQ(Get32(p.data(), 0x437), 360000u);  // VOB_V_E_PTM, always
    // Without a tail report and highlight end these stay as written.
    for (uint32_t at : {0x3Du, 0x41u, 0x93u, 0x97u, 0x40Fu}) EXPECT_EQ(Get32(p.data(), at), 0xEEEEEEEEu) << at;
    EXPECT_EQ(Get32(p.data(), 0x599), 0xEEEEEEEEu);  // no sync tables
    EXPECT_EQ(Get32(p.data(), 0x5A9), 0xEEEEEEEEu);
  }
}

// Ten VOBUs of 10 s, 3 sectors each: the long steps find their targets or say
// how far the cell reaches.
TEST(NavpackFixup, LongSteps) {
  Index ix;
  ix.Vobus(10, 3, 900000);
  struct Case {
    int32_t vobu;
    bool forward;
    int step;
    uint32_t value;
  };
  const Case cases[] = {
      {0, true, 1, 0x80000000},     // its own duration already reaches the step
      {0, true, 20, 0xC0000000},    // 10 s: itself
      {0, true, 60, 0xC0000006},    // 30 s: VOBU 2
      {0, true, 120, 0xC000000F},   // 60 s: VOBU 5
      {0, true, 240, 0x7FFFFFFF},   // 120 s not in the cell; 60 s stopped before its end
      {5, true, 60, 0xC0000006},    // VOBU 7
      {5, true, 120, 0x7FFFFFFF},   // 50 s left; the 30 s step stopped at VOBU 7
      {5, true, 240, 0x3FFFFFFF},   // the 60 s step was not reached either
      {8, true, 60, 0x7FFFFFFF},    // 20 s left; the 10 s step stopped at VOBU 8, before the end
      {9, true, 60, 0x3FFFFFFF},    // the 10 s step reached the cell's last VOBU
      {9, false, 1, 0x80000003},
      {9, false, 20, 0xC0000003},   // VOBU 8
      {9, false, 240, 0x7FFFFFFF},  // 60 s step reached VOBU 3, which has VOBUs before it
      {1, false, 20, 0xC0000003},
      {1, false, 60, 0x3FFFFFFF},   // the 10 s step reached VOBU 0, the cell's first
  };
  for (const Case& c : cases) {
    const Pack p = ix.Patched(c.vobu);
    EXPECT_EQ(Get32(p.data(), c.forward ? Forward(c.step) : Backward(c.step)), c.value)
        << "VOBU " << c.vobu << (c.forward ? " forward " : " backward ") << c.step;
  }
}

TEST(NavpackFixup, SearchesStayInsideTheCell) {
  Index ix;
  for (int k = 0; k < 6; ++k) {
    if (k == 0 || k == 3) ix.Aux(AUX_INDEX_CELL);
    ix.Entry(10, 45000);
  }
  const Pack last = ix.Patched(2), first = ix.Patched(3), inner = ix.Patched(4);
  EXPECT_EQ(Get32(last.data(), kNextVobu), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(last.data(), kNextVideo), 0xBFFFFFFFu);
  EXPECT_EQ(Get32(last.data(), Forward(2)), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(last.data(), Backward(2)), 0x80000014u);
  EXPECT_EQ(Get32(first.data(), kPreviousVobu), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(first.data(), kPreviousVideo), 0xBFFFFFFFu);
  EXPECT_EQ(Get32(first.data(), Backward(1)), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(first.data(), Forward(3)), 0x80000014u);
  EXPECT_EQ(Get32(inner.data(), Backward(1)), 0x8000000Au);
  EXPECT_EQ(Get32(inner.data(), Backward(2)), 0x3FFFFFFFu);

  // A single mark: the segment is one cell.
  Index one;
  one.Entry(10, 45000);
  one.Aux(AUX_INDEX_CELL);
  one.Vobus(2, 10, 45000);
  EXPECT_EQ(Get32(one.Patched(0).data(), kNextVobu), 0x8000000Au);
  EXPECT_EQ(Get32(one.Patched(1).data(), kPreviousVobu), 0x8000000Au);
}

TEST(NavpackFixup, TailAndHighlightFields) {
  struct Case {
    const char* label;
    std::vector<int32_t> tail;  // empty: no tail report
    bool highlight;
  };
  const Case cases[] = {
      {"no tail", {}, false},
      {"tail", {0, 0, 1000, 0}, false},
      {"tail with sequence end", {1, 0, 1000, 0}, false},
      {"end-address addition", {1, 7, 1000, 0}, false},
      {"highlight end", {}, true},
      {"added duration", {0, 0, 1000, 15000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Index ix;
    ix.Vobus(2, 10, 45000);
    ix.Entry(10, 30000);
    ix.Mark(0x01020304);
    if (c.highlight) ix.Aux(AUX_INDEX_HIGHLIGHT_END);
    if (!c.tail.empty()) ix.Aux(AUX_INDEX_TAIL, c.tail);
    const bool tail = !c.tail.empty();
    for (int32_t i = 0; i < 3; ++i) {
      const Pack p = ix.Patched(i);
      const bool last = i == 2;
      EXPECT_EQ(Get32(p.data(), 0x3D), tail && last ? 0x01020304u : 0xEEEEEEEEu) << i;
      EXPECT_EQ(Get32(p.data(), 0x41), tail && last && c.tail[0] ? 0x01020304u : 0xEEEEEEEEu) << i;
      EXPECT_EQ(Get32(p.data(), 0x40F), tail && last && c.tail[1] ? 0xEEEEEEEEu + 7 : 0xEEEEEEEEu) << i;
      EXPECT_EQ(Get32(p.data(), 0x93), c.highlight ? 0x01020304u : 0xEEEEEEEEu) << i;
      EXPECT_EQ(Get32(p.data(), 0x97), c.highlight ? 0x01020304u : 0xEEEEEEEEu) << i;
      EXPECT_EQ(Get32(p.data(), 0x437), 0x01020304u) << i;
    }
    // The added duration lets the last VOBU reach half a second itself.
    const bool reaches = tail && c.tail[3] == 15000;
    EXPECT_EQ(Get32(ix.Patched(2).data(), Forward(1)), reaches ? 0x80000000u : 0x3FFFFFFFu);
  }
}

TEST(NavpackFixup, AudioSynchronisation) {
  Index ix;
  ix.Aux(AUX_SYNC_TABLE_AUDIO0);
  ix.Aux(AUX_SYNC_TABLE_AUDIO1);
  const int32_t audio0[] = {-5, 40000, 3, -40000};
  const int32_t audio1[] = {2, -1};
  for (int32_t v : audio0) ix.Aux(AUX_SYNC_AUDIO0, {}, uint32_t(v));
  for (int32_t v : audio1) ix.Aux(AUX_SYNC_AUDIO1, {}, uint32_t(v));
  ix.Vobus(5, 10, 45000);  // VOBU 4 has no report: 0
  const uint32_t want0[] = {0x8005, 0x7FFF, 3, 0xFFFF, 0};
  const uint32_t want1[] = {2, 0x8001, 0, 0, 0};
  for (int32_t i = 0; i < 5; ++i) {
    const Pack p = ix.Patched(i);
    EXPECT_EQ(Get16(p.data(), 0x599), want0[i]) << i;
    EXPECT_EQ(Get16(p.data(), 0x59B), want1[i]) << i;
  }
  // After a tail report, a forward offset that reaches past the sector limit
  // is one less: VOBU 2 lies at sector 20, 20 + 3 > 22.
  ix.Aux(AUX_INDEX_TAIL, {0, 0, 22, 0});
  EXPECT_EQ(Get16(ix.Patched(2).data(), 0x599), 2u);
  EXPECT_EQ(Get16(ix.Patched(0).data(), 0x599), 0x8005u);  // backward offsets keep their value
  EXPECT_EQ(Get16(ix.Patched(4).data(), 0x599), 0u);       // an offset of 0 past the limit stays 0
  ix.Aux(AUX_INDEX_TAIL, {0, 0, 23, 0});
  EXPECT_EQ(Get16(ix.Patched(2).data(), 0x599), 3u);

  // The second stream's field is written only when both tables exist.
  Index second;
  second.Aux(AUX_SYNC_TABLE_AUDIO1);
  second.Aux(AUX_SYNC_AUDIO1, {}, 4);
  second.Vobus(1, 10, 45000);
  const Pack p = second.Patched(0);
  EXPECT_EQ(Get32(p.data(), 0x599), 0xEEEEEEEEu);
}

TEST(NavpackFixup, SubpictureSynchronisation) {
  Index ix;
  ix.Aux(AUX_SYNC_TABLE_SUBPICTURE);
  // VOBUs at sectors 0, 10, 20, 30, 40; the last one has no report.
  const int32_t at[] = {-1, 50, 5, 25};
  for (int32_t v : at) ix.Aux(AUX_SYNC_SUBPICTURE, {}, uint32_t(v));
  ix.Vobus(5, 10, 45000);
  struct Case {
    int32_t vobu;
    uint32_t value;
  } const cases[] = {
      {0, 0x80000000},  // before the segment's first VOBU: no search, distance 0
      {1, 0x7FFFFFFF},  // at or after the VOBU's own start
      {2, 0x8000000A},  // found in VOBU 0: pointer to VOBU 1
      {3, 0x80000000},  // found in VOBU 2: pointer to VOBU 3 itself
      {4, 0x7FFFFFFF},  // no report: the VOBU's own start
  };
  for (const Case& c : cases) EXPECT_EQ(Get32(ix.Patched(c.vobu).data(), 0x5A9), c.value) << c.vobu;
}

TEST(NavpackFixup, ReportsBeyondTheTablesAreDropped) {
  Index ix;
  for (int k = 0; k < kMaxVobus + 3; ++k) ix.Aux(AUX_INDEX_ENTRY, {k, 45000});
  for (int k = 0; k < kMaxCellMarks + 3; ++k) ix.Aux(AUX_INDEX_CELL);
  ix.Aux(AUX_SYNC_TABLE_AUDIO0);
  for (int k = 0; k < kMaxSyncEntries + 3; ++k) ix.Aux(AUX_SYNC_AUDIO0, {}, 1);
  EXPECT_EQ(ix.x().vobu_count, kMaxVobus);
  EXPECT_EQ(ix.x().current_segment->vobu_count, kMaxVobus);
  EXPECT_EQ(ix.x().vobu_start[kMaxVobus - 1], kMaxVobus - 1);
  EXPECT_EQ(ix.x().cell_mark_count, kMaxCellMarks);
  EXPECT_EQ(ix.x().audio0.count, kMaxSyncEntries);
}

TEST(NavpackFixup, CodesDoNothingWhileTheIndexIsOff) {
  NavIndex x{};
  const int32_t entry[2] = {1, 2};
  nav_index_aux(&x, "f", 0, AUX_INDEX_ENTRY, entry);
  nav_index_aux(&x, "f", 0, AUX_INDEX_CELL, nullptr);
  nav_index_aux(&x, "f", 0, AUX_SYNC_TABLE_AUDIO0, nullptr);
  nav_index_next_file(&x, "g");
  EXPECT_EQ(x.on, 0u);
  EXPECT_EQ(x.vobu_count, 0);
  EXPECT_EQ(x.cell_mark_count, 0);
  EXPECT_EQ(x.audio0.entries, nullptr);
  EXPECT_EQ(x.first_segment, nullptr);
  nav_index_aux(&x, "f", 0, AUX_INDEX_START, nullptr);
  ASSERT_EQ(x.on, 1u);
  nav_index_aux(&x, "f", 0, AUX_INDEX_ENTRY, nullptr);  // a report without its words
  EXPECT_EQ(x.vobu_count, 0);
  EXPECT_STREQ(x.first_segment->name, "f");
  nav_index_free(&x);
}

// --- Through the file stream ---------------------------------------------

using kivtest::ReadFile;
using kivtest::ScratchFolder;

// Writes VOBUs as the multiplexer would: the index entry, then the VOBU's
// packs, the navigation pack first. Every pack has its own bytes so that
// untouched bytes can be compared.
class MuxWriter {
 public:
  explicit MuxWriter(const std::string& path) : bs_(open_file_bufstream(path.c_str(), 0x40000, nullptr)) {}
  ~MuxWriter() { Close(); }
  bufstream_t* bs() { return bs_; }
  void Aux(uint32_t id, std::vector<int32_t> words = {}) {
    bs_->aux_info(bs_, 0, id, words.empty() ? nullptr : words.data(), uint32_t(4 * words.size()));
  }
  void Vobu(int32_t sectors, int32_t duration, int32_t claimed_sector = -1) {
    Aux(AUX_INDEX_ENTRY, {claimed_sector >= 0 ? claimed_sector : sector_, duration});
    for (int32_t k = 0; k < sectors; ++k) {
      std::string pack(kPackSize, char(0x40 + packs_++ % 64));
      written_.back() += pack;
      ASSERT_EQ(bs_->write_bytes(bs_, reinterpret_cast<const uint8_t*>(pack.data()), kPackSize), kPackSize);
    }
    sector_ += sectors;
  }
  void NextFile() {
    Aux(AUX_NEXT_FILE);
    written_.emplace_back();
    sector_ = 0;
  }
  void Close() { close_bufstream(&bs_, 0); }
  // What the multiplexer wrote into file k.
  const std::string& Written(size_t k) const { return written_[k]; }

 private:
  bufstream_t* bs_;
  int32_t sector_ = 0;
  int packs_ = 0;
  std::vector<std::string> written_{1};
};

// The bytes of the file outside the patched fields of every navigation pack
// at the given sectors are as the multiplexer wrote them.
void ExpectOnlyFieldsChanged(const std::string& got, const std::string& written, std::vector<int32_t> nav_sectors) {
  ASSERT_EQ(got.size(), written.size());
  for (size_t at = 0; at < got.size(); ++at) {
    const size_t sector = at / kPackSize, offset = at % kPackSize;
    bool nav = false;
    for (int32_t s : nav_sectors) nav |= size_t(s) == sector;
    const bool field = offset >= 0x3D && offset < 0x45;                 // PCI end times
    const bool fields = field || (offset >= 0x93 && offset < 0x9B) ||   // highlight end times
                        (offset >= 0x40F && offset < 0x413) || (offset >= 0x437 && offset < 0x43B) ||
                        (offset >= 0x4F1 && offset < 0x5AD);             // searches and syncs
    if (!(nav && fields)) {
      ASSERT_EQ(got[at], written[at]) << "byte " << at;
    }
  }
}

TEST(NavpackFixupFiles, ClosingRewritesEveryFileWithItsOwnSegment) {
  ScratchFolder dir;
  const std::string path = dir.File("title.vob");
  MuxWriter mux(path);
  mux.Aux(AUX_INDEX_START);
  mux.Aux(AUX_INDEX_CELL);  // cells at VOBUs 0, 2 and 4
  mux.Vobu(5, 45000);
  mux.Vobu(5, 45000);
  mux.Aux(AUX_INDEX_CELL);
  mux.Vobu(5, 45000);
  mux.Aux(AUX_INDEX_MARK, {1000});
  mux.NextFile();
  mux.Vobu(5, 45000);
  mux.Aux(AUX_INDEX_CELL);
  mux.Vobu(5, 45000);
  mux.Vobu(5, 45000);
  mux.Aux(AUX_INDEX_MARK, {2000});
  mux.Aux(AUX_INDEX_TAIL, {1, 0, 0x7fffffff, 0});
  mux.Close();

  const std::string first = ReadFile(path), second = ReadFile(dir.File("title001.vob"));
  ExpectOnlyFieldsChanged(first, mux.Written(0), {0, 5, 10});
  ExpectOnlyFieldsChanged(second, mux.Written(1), {0, 5, 10});
  auto pack = [](const std::string& file, int32_t sector) { return reinterpret_cast<const uint8_t*>(file.data()) + sector * kPackSize; };
  // File 1: VOBU 1 ends its cell, VOBU 2 is a cell of its own at the file's end.
  EXPECT_EQ(Get32(pack(first, 0), kNextVobu), 0x80000005u);
  EXPECT_EQ(Get32(pack(first, 5), kNextVobu), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(pack(first, 10), kPreviousVobu), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(pack(first, 10), kNextVobu), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(pack(first, 10), 0x437), 1000u);
  EXPECT_EQ(Get32(pack(first, 10), 0x41), 1000u);  // the segment's last VOBU
  // File 2: VOBU 3 continues the cell of VOBU 2, but only within its own file.
  EXPECT_EQ(Get32(pack(second, 0), kPreviousVobu), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(pack(second, 0), Backward(1)), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(pack(second, 0), kNextVobu), 0x3FFFFFFFu);
  EXPECT_EQ(Get32(pack(second, 5), kNextVobu), 0x80000005u);
  EXPECT_EQ(Get32(pack(second, 10), kPreviousVobu), 0x80000005u);
  EXPECT_EQ(Get32(pack(second, 10), Backward(1)), 0x80000005u);
  for (int32_t s : {0, 5, 10}) EXPECT_EQ(Get32(pack(second, s), 0x437), 2000u);
  EXPECT_EQ(Get32(pack(second, 10), 0x41), 2000u);
  EXPECT_EQ(Get32(pack(second, 5), 0x41), Get32(reinterpret_cast<const uint8_t*>(mux.Written(1).data()) + 5 * kPackSize, 0x41));
}

TEST(NavpackFixupFiles, PacksStayAsWrittenWithoutAFixUp) {
  struct Case {
    const char* label;
    bool flag_before, start, flag_after;
  } const cases[] = {
      {"no index codes", false, false, false},
      {"index flag after the start", false, true, true},
      {"index flag before the start", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder dir;
    MuxWriter mux(dir.File("film.vob"));
    if (c.flag_before) mux.Aux(AUX_INDEX_FLAG);
    if (c.start) mux.Aux(AUX_INDEX_START);
    if (c.flag_after) mux.Aux(AUX_INDEX_FLAG);
    mux.Vobu(2, 45000);
    mux.Vobu(2, 45000);
    mux.Aux(AUX_INDEX_MARK, {1000});
    mux.Close();
    EXPECT_EQ(ReadFile(dir.File("film.vob")), mux.Written(0));
  }
}

// A VOBU whose pack lies beyond the end of its file ends that file's fix-up;
// packs patched before stay patched and the next file is still handled.
TEST(NavpackFixupFiles, AFailedReadEndsOnlyThatFile) {
  ScratchFolder dir;
  MuxWriter mux(dir.File("film.vob"));
  mux.Aux(AUX_INDEX_START);
  mux.Vobu(2, 45000);
  mux.Vobu(2, 45000, 500);  // claims sector 500
  mux.Vobu(2, 45000);
  mux.NextFile();
  mux.Vobu(2, 45000);
  mux.Vobu(2, 45000);
  mux.Aux(AUX_INDEX_MARK, {77});
  mux.Close();
  const std::string first = ReadFile(dir.File("film.vob")), second = ReadFile(dir.File("film001.vob"));
  const auto* f = reinterpret_cast<const uint8_t*>(first.data());
  EXPECT_EQ(Get32(f, kNextVobu), 0x800001F4u);  // VOBU 0 was patched (its neighbour at 500)
  EXPECT_EQ(first.substr(2 * kPackSize), mux.Written(0).substr(2 * kPackSize));
  EXPECT_EQ(Get32(reinterpret_cast<const uint8_t*>(second.data()) + 2 * kPackSize, 0x437), 77u);
}

// After a follow-on file could not be made, the reports that follow never
// reach the packs of the finished file.
TEST(NavpackFixupFiles, ReportsAfterAFailedNextFileStayOutOfTheFinishedFile) {
  ScratchFolder dir;
  // "000" would take the name past 255 characters.
  const std::string path = dir.File(std::string(253 - dir.Folder().size(), 'v'));
  MuxWriter mux(path);
  mux.Aux(AUX_INDEX_START);
  mux.Vobu(2, 45000);
  mux.Aux(AUX_INDEX_MARK, {5});
  EXPECT_EQ(mux.bs()->next_file(mux.bs()), uint32_t(-1));
  mux.Aux(AUX_INDEX_ENTRY, {0, 45000});
  mux.Aux(AUX_INDEX_ENTRY, {1, 45000});
  mux.Aux(AUX_INDEX_MARK, {9});
  mux.Close();
  const std::string got = ReadFile(path);
  ASSERT_EQ(got.size(), 2 * kPackSize);
  const auto* p = reinterpret_cast<const uint8_t*>(got.data());
  EXPECT_EQ(Get32(p, kNextVobu), 0x3FFFFFFFu);  // the only VOBU of its file
  EXPECT_EQ(Get32(p, 0x437), 5u);
  EXPECT_EQ(got.substr(kPackSize), mux.Written(0).substr(kPackSize));  // sector 1 is no navigation pack
}

}  // namespace
}  // namespace kiv
