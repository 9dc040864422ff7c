#include <gtest/gtest.h>

#include <vector>

#include "navpack_fixup.h"
#include "test_support.h"

namespace {

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

// A VOB of `sectors` packs; each pack starts with its own number so that the
// test can see which bytes the fix-up left alone.
struct Vob {
  std::filesystem::path path;
  std::vector<uint32_t> sectors, durations, cells;
  std::vector<int32_t> lists[3];
  bool use_list[3] = {false, false, false};
  NavPackIndex index;
  NavPackSegment segment;
  Bytes bytes;

  Vob(const std::string& name, std::vector<uint32_t> s, uint32_t duration, uint32_t total)
      : path(scratch(name) / "title.vob"), sectors(std::move(s)) {
    durations.assign(sectors.size(), duration);
    Bytes b(static_cast<size_t>(total) * 2048, 0);
    for (uint32_t k = 0; k < total; ++k) {
      b[k * 2048] = static_cast<uint8_t>(k);
      b[k * 2048 + 0x40F + 3] = 7;  // the multiplexer's VOBU_EA
      b[k * 2048 + 0x5B0] = 0xEE;   // beyond the fields the fix-up writes
    }
    write_all(path, b);
    segment.first = 0;
    segment.count = static_cast<uint32_t>(sectors.size());
    segment.mark = 0x12345678;
    segment.path = lib_path(path);
  }
  uint32_t run() {
    index.sectors = sectors.data();
    index.durations = durations.data();
    index.count = static_cast<uint32_t>(sectors.size());
    index.cell_starts = cells.data();
    index.cell_start_count = static_cast<uint32_t>(cells.size());
    for (int k = 0; k < 3; ++k) {
      index.sync[k] = use_list[k] ? lists[k].data() : nullptr;
      index.sync_count[k] = static_cast<uint32_t>(lists[k].size());
    }
    uint32_t n = fix_navigation_packs(index, segment);
    bytes = read_all(path);
    return n;
  }
  uint32_t field(uint32_t vobu, uint32_t offset) const { return be32(&bytes[sectors[vobu] * 2048 + offset]); }
  uint16_t field16(uint32_t vobu, uint32_t offset) const { return be16(&bytes[sectors[vobu] * 2048 + offset]); }
  uint32_t fwd(uint32_t vobu, uint32_t n) const { return field(vobu, 0x505 + 4 * (15 - n)); }
  uint32_t bwd(uint32_t vobu, uint32_t n) const { return field(vobu, 0x549 + 4 * (n - 1)); }
};

TEST(NavPackFixup, SingleVobuPointsNowhere) {
  Vob v("nav_single", {0}, 45000, 4);
  EXPECT_EQ(v.run(), 1u);
  EXPECT_EQ(v.field(0, 0x4F1), 0xBFFFFFFFu);
  EXPECT_EQ(v.field(0, 0x541), 0x3FFFFFFFu);
  EXPECT_EQ(v.field(0, 0x545), 0x3FFFFFFFu);
  EXPECT_EQ(v.field(0, 0x595), 0xBFFFFFFFu);
  EXPECT_EQ(v.fwd(0, 1), 0x80000000u);  // its own half second
  for (uint32_t n = 2; n <= 15; ++n) EXPECT_EQ(v.fwd(0, n), 0x3FFFFFFFu) << n;
  for (uint32_t n = 1; n <= 15; ++n) EXPECT_EQ(v.bwd(0, n), 0x3FFFFFFFu) << n;
  EXPECT_EQ(v.field(0, 0x437), 0x12345678u);
  EXPECT_EQ(v.bytes[0x5B0], 0xEE);
}

TEST(NavPackFixup, HalfSecondVobusSearchBothWays) {
  Vob v("nav_half", {0, 10, 20, 30}, 45000, 40);
  EXPECT_EQ(v.run(), 4u);
  EXPECT_EQ(v.bwd(1, 1), 0x8000000Au);
  EXPECT_EQ(v.fwd(1, 1), 0x80000000u);
  EXPECT_EQ(v.fwd(1, 2), 0x8000000Au);
  EXPECT_EQ(v.fwd(1, 3), 0x80000014u);
  EXPECT_EQ(v.fwd(1, 4), 0x3FFFFFFFu);
  EXPECT_EQ(v.bwd(3, 3), 0x8000001Eu);
  EXPECT_EQ(v.field(1, 0x4F1), 0x8000000Au);
  EXPECT_EQ(v.field(1, 0x541), 0x8000000Au);
  EXPECT_EQ(v.field(2, 0x545), 0x8000000Au);
  EXPECT_EQ(v.field(3, 0x541), 0x3FFFFFFFu);
  EXPECT_EQ(v.field(3, 0x4F1), 0xBFFFFFFFu);
  // Coarse strides: not reachable in the cell; stride 15 was not reached either.
  EXPECT_EQ(v.field(0, 0x501), 0x3FFFFFFFu);
  EXPECT_EQ(v.field(0, 0x4F5), 0x3FFFFFFFu);
  // Untouched: the pack's own first byte.
  EXPECT_EQ(v.bytes[10 * 2048], 10);
}

TEST(NavPackFixup, CoarseStridesUseTheirOwnEncoding) {
  // 40 VOBUs of 0.5 s, one sector apart: stride 20 found at VOBU 19.
  std::vector<uint32_t> s;
  for (uint32_t k = 0; k < 40; ++k) s.push_back(k);
  Vob v("nav_coarse", s, 45000, 40);
  v.run();
  EXPECT_EQ(v.field(0, 0x501), 0xC0000000u | 19);  // forward 20
  EXPECT_EQ(v.field(0, 0x4FD), 0x7FFFFFFFu);       // forward 60: stride 20 stopped short of the cell end
  EXPECT_EQ(v.field(0, 0x4F9), 0x3FFFFFFFu);       // forward 120: stride 60 was not found
  EXPECT_EQ(v.field(39, 0x585), 0xC0000000u | 20); // backward 20
  EXPECT_EQ(v.field(20, 0x501), 0xC0000000u | 19);
  EXPECT_EQ(v.field(21, 0x501), 0x7FFFFFFFu);      // 20 out of reach, stride 15 found VOBU 35 short of the end
  EXPECT_EQ(v.field(30, 0x501), 0x3FFFFFFFu);      // stride 15 was not found either
}

TEST(NavPackFixup, CellBoundaryStopsEverySearch) {
  Vob v("nav_cells", {0, 10, 20, 30, 40}, 45000, 50);
  v.cells = {0, 3};
  v.run();
  EXPECT_EQ(v.field(2, 0x4F1), 0xBFFFFFFFu);
  EXPECT_EQ(v.field(2, 0x541), 0x3FFFFFFFu);
  EXPECT_EQ(v.fwd(2, 2), 0x3FFFFFFFu);
  EXPECT_EQ(v.field(3, 0x545), 0x3FFFFFFFu);
  EXPECT_EQ(v.field(3, 0x595), 0xBFFFFFFFu);
  EXPECT_EQ(v.bwd(3, 1), 0x3FFFFFFFu);
  EXPECT_EQ(v.bwd(4, 1), 0x8000000Au);
  EXPECT_EQ(v.bwd(4, 2), 0x3FFFFFFFu);
}

TEST(NavPackFixup, EndTimesAndEndAddressOnTheLastVobu) {
  // VOBU information kind and second word, the end-seen flag; the fields the
  // last VOBU then carries (VOBU_EA was 7).
  struct Case {
    uint32_t kind, second;
    bool end_seen;
    uint32_t e_ptm, se_e_ptm, hli, ea;
  } cases[] = {
      {.kind = 0, .second = 5, .end_seen = false, .e_ptm = 0, .se_e_ptm = 0, .hli = 0, .ea = 7},
      {.kind = 1, .second = 5, .end_seen = false, .e_ptm = 0x12345678, .se_e_ptm = 0, .hli = 0, .ea = 12},
      {.kind = 2, .second = 0, .end_seen = true, .e_ptm = 0x12345678, .se_e_ptm = 0x12345678, .hli = 0x12345678,
       .ea = 7},
  };
  for (const Case& c : cases) {
    Vob v("nav_end", {0, 10}, 45000, 20);
    v.index.tail_kind = c.kind;
    v.index.end_address_addition = c.second;
    v.index.highlight_end = c.end_seen;
    v.run();
    EXPECT_EQ(v.field(1, 0x3D), c.e_ptm) << c.kind;
    EXPECT_EQ(v.field(1, 0x41), c.se_e_ptm) << c.kind;
    EXPECT_EQ(v.field(1, 0x40F), c.ea) << c.kind;
    EXPECT_EQ(v.field(0, 0x40F), 7u) << c.kind;
    EXPECT_EQ(v.field(0, 0x3D), 0u) << c.kind;
    EXPECT_EQ(v.field(0, 0x93), c.hli) << c.kind;
    EXPECT_EQ(v.field(0, 0x97), c.hli) << c.kind;
  }
}

TEST(NavPackFixup, AudioAndSubpictureSynchronisation) {
  Vob v("nav_sync", {0, 10, 20, 30}, 45000, 40);
  v.use_list[0] = v.use_list[1] = v.use_list[2] = true;
  v.lists[0] = {-3, 40000, 5, 2};
  v.lists[1] = {1, 1, 1, 1};
  v.lists[2] = {0, 15, 5, 35};
  v.index.tail_kind = 1;
  v.index.sector_limit = 31;  // S[3] + 2 > 31: reduced by one
  v.run();
  EXPECT_EQ(v.field16(0, 0x599), 0x8003);
  EXPECT_EQ(v.field16(1, 0x599), 0x7FFF);
  EXPECT_EQ(v.field16(2, 0x599), 5);
  EXPECT_EQ(v.field16(3, 0x599), 1);
  EXPECT_EQ(v.field16(0, 0x59B), 1);
  EXPECT_EQ(v.field(0, 0x5A9), 0x7FFFFFFFu);  // p >= S[i]
  EXPECT_EQ(v.field(1, 0x5A9), 0x7FFFFFFFu);
  EXPECT_EQ(v.field(2, 0x5A9), 0x80000000u | 10);  // p = 5 lies in VOBU 0: distance to VOBU 1
  EXPECT_EQ(v.field(3, 0x5A9), 0x7FFFFFFFu);
}

TEST(NavPackFixup, SubpictureSearchStaysInsideTheEntries) {
  // The last VOBU of a segment whose subpicture started in the VOBU just
  // before it: the search steps back at least once, so the distance is taken
  // to the VOBU after the one found (here the VOBU itself), never to an entry
  // beyond the last one.
  Vob v("nav_spu_last", {0, 10}, 45000, 12);
  v.use_list[2] = true;
  v.lists[2] = {0, 5};
  v.run();
  EXPECT_EQ(v.field(1, 0x5A9), 0x80000000u);
  Vob w("nav_spu_first", {4, 10}, 45000, 12);
  w.use_list[2] = true;
  w.lists[2] = {1, 11};
  w.segment.count = 1;  // only the first VOBU is fixed up
  EXPECT_EQ(w.run(), 1u);
  EXPECT_EQ(w.field(0, 0x5A9), 0x80000000u);
}

TEST(NavPackFixup, UnopenableOrShortFilesAreLeftAlone) {
  Vob v("nav_missing", {0, 10}, 45000, 20);
  v.segment.path = lib_path(v.path.parent_path() / "absent.vob");
  EXPECT_EQ(v.run(), 0u);
  EXPECT_EQ(v.field(0, 0x4F1), 0u);
  Vob s("nav_short", {0, 10, 30}, 45000, 20);  // the third pack lies past the end
  EXPECT_EQ(s.run(), 2u);
  EXPECT_EQ(s.bytes.size(), 20u * 2048);
}

}  // namespace
