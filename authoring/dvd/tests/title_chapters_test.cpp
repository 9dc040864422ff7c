/*
 * Exercises the cutting of title cells at chapters, the reading of index records and the joining
 * of title VOBs, on a hand-made title and small files in scratch folders. Refused chapters are
 * checked from two sides, by the message recorded and by the title left behind. Input sectors
 * carry patterns that differ from sector to sector, so the joined output shows where its sectors
 * came from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "disc_streams.h"
#include "menu_subpicture.h"
#include "title_chapters.h"
#include "test_support.h"

namespace {

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

// A title of 120 pictures in sectors 0..99 with an access point every 10
// sectors and 12 pictures; points of another item in between.
struct Title {
  DvdPgcEntry pgc;
  std::vector<AccessPoint> points;
  // The points of item 2 repeat the picture numbers of item 1 in sectors outside the title, so a
  // search that ignored the item would run into them.
  Title() {
    pgc.number = 1;
    DvdCell c;
    c.pictures = 120;
    c.first_sector = 0;
    c.last_vobu_start = 90;
    c.last_sector = 99;
    c.still = 255;
    pgc.cells.push_back(c);
    for (uint32_t k = 0; k < 10; ++k) {
      points.push_back({10 * k, 12 * k, 1, 0});
      points.push_back({500 + k, 12 * k, 2, 0});
    }
  }
};

// Chapter 24 falls on the point at sector 20, so the first cell ends at 19 and its last VOBU
// starts at the point before, 10. Chapter 60 cuts again at sector 50, leaving 60 - 24 = 36
// pictures in the middle cell. The still time stays with the last cell.
TEST(TitleChapters, CellsAreCutAtTheChapterAccessPoints) {
  Title t;
  DiscServices svc = recording_services();
  ASSERT_EQ(split_title_cells(svc, t.pgc, 1, {24, 60}, t.points), 0);
  ASSERT_EQ(t.pgc.cells.size(), 3u);
  const auto& c = t.pgc.cells;
  struct Expect {
    uint32_t first, last_vobu, last, pictures, still;
  } expect[] = {{0, 10, 19, 24, 0}, {20, 40, 49, 36, 0}, {50, 90, 99, 60, 255}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(c[k].first_sector, expect[k].first) << k;
    EXPECT_EQ(c[k].last_vobu_start, expect[k].last_vobu) << k;
    EXPECT_EQ(c[k].last_sector, expect[k].last) << k;
    EXPECT_EQ(c[k].pictures, expect[k].pictures) << k;
    EXPECT_EQ(c[k].still, expect[k].still) << k;
  }
  EXPECT_TRUE(messages().empty());
}

TEST(TitleChapters, RefusedChaptersLeaveTheTitleAlone) {
  struct Case {
    std::vector<uint32_t> frames;
    const char* message;
  } cases[] = {
      {{121}, "Chapter frame number (121) is out of range, 0 .. 120"},
      {{60, 24}, "Chapter frame number (24) must lie after the previous chapter start (60)"},
      {{0}, "Chapter frame number (0) must lie after the previous chapter start (0)"},
      {{26, 30}, "Chapter frame number (30) has no access point of its own"},  // both start at picture 36
      {{118}, "Chapter frame number (118) has no access point of its own"},   // after the last point
  };
  for (const Case& c : cases) {
    Title t;
    DiscServices svc = recording_services();
    EXPECT_EQ(split_title_cells(svc, t.pgc, 1, c.frames, t.points), 1) << c.message;
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], c.message);
    // In the case {26, 30} the first cut has succeeded before the second is refused, and still the
    // title must keep its single cell.
    ASSERT_EQ(t.pgc.cells.size(), 1u);
    EXPECT_EQ(t.pgc.cells[0].pictures, 120u);
  }
}

TEST(TitleChapters, IndexSideFileRecords) {
  auto dir = scratch("chapters_rlb");
  Bytes b;
  // Two records of four little-endian words; the third word is the item, hence 9 in the first
  // record.
  for (uint32_t w : {7u, 8u, 9u, 10u, 0x01020304u, 1u, 2u, 3u}) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
  write_all(dir / "vts.rlb", b);
  DiscServices svc = recording_services();
  std::vector<AccessPoint> points;
  ASSERT_EQ(read_access_points(svc, lib_path(dir / "vts.rlb"), points), 0);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].sector, 0x01020304u);
  EXPECT_EQ(points[0].item, 9u);
  // 33 bytes are no whole number of 16-byte records.
  b.push_back(0);
  write_all(dir / "vts.rlb", b);
  EXPECT_EQ(read_access_points(svc, lib_path(dir / "vts.rlb"), points), 1);
  EXPECT_EQ(messages().back(), "Unable to read from file " + lib_path(dir / "vts.rlb"));
}

int g_calls = 0;
int cancel_at_third() { return ++g_calls >= 3; }

TEST(TitleChapters, JoinSplitsAtTheSectorLimitAndStopsAtNineFiles) {
  auto dir = scratch("join");
  std::vector<std::string> inputs;
  for (int t = 0; t < 2; ++t) {  // 3 and 4 sectors
    Bytes data(static_cast<size_t>(3 + t) * 2048);
    // Bytes hold 100 times the input's index plus the sector's index, so 102 marks the third
    // sector of the second input.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(t * 100 + i / 2048);
    write_all(dir / ("vts_0" + std::to_string(t + 1) + ".vob"), data);
    inputs.push_back(lib_path(dir / ("vts_0" + std::to_string(t + 1) + ".vob")));
  }
  DiscServices svc = recording_services();
  VobJoin join;
  join.folder = lib_path(dir) + "\\";
  join.max_sectors = 5;
  // The first output takes three sectors of the first input and two of the second, so an output
  // may begin in the middle of an input.
  ASSERT_EQ(join_title_vobs(svc, inputs, join), 0);
  EXPECT_EQ(join.sizes, (std::vector<uint64_t>{5 * 2048, 2 * 2048}));
  Bytes first = read_all(dir / "vts_01_1.vob"), second = read_all(dir / "vts_01_2.vob");
  ASSERT_EQ(first.size(), 5u * 2048);
  EXPECT_EQ(first[3 * 2048], 100);
  ASSERT_EQ(second.size(), 2u * 2048);
  EXPECT_EQ(second[0], 102);
  EXPECT_EQ(second[2048], 103);

  // Ten sectors of one sector each would need a tenth file.
  std::vector<std::string> three = inputs;
  three.push_back(inputs[0]);
  join.max_sectors = 1;
  EXPECT_EQ(join_title_vobs(svc, three, join), 1);
  EXPECT_EQ(messages().back(), "Title set too large for a disc: more than nine title VOB files");
  EXPECT_EQ(join.outputs.size(), 9u);

  join.max_sectors = 100;
  g_calls = 0;
  // The join polls for a cancel after each sector written, so the third answer stops it with three
  // sectors in the output and no error message.
  svc.yield = cancel_at_third;
  messages().clear();
  EXPECT_EQ(join_title_vobs(svc, inputs, join), 1);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(std::filesystem::file_size(dir / "vts_01_1.vob"), 3u * 2048);
}

// A single temporary input goes into the title set by a rename only when
// the copy would leave it unchanged; the output's bytes are the same either way.
TEST(TitleChapters, JoinRenamesASingleTemporaryInputThatNeedsNoChange) {
  static const uint8_t kHli[kHighlightSize] = {1, 2, 3};  // no navigation pack takes it here
  struct Case {
    const char* name;
    bool move;
    uint32_t sectors, max_sectors;
    uint32_t tail;        // bytes past the last whole sector
    bool highlight;
    bool own_streams;     // the client's file streams
    bool renamed;
  } cases[] = {
      {"moved", true, 3, 100, 0, false, false, true},
      {"not allowed", false, 3, 100, 0, false, false, false},
      {"too long", true, 3, 2, 0, false, false, false},
      {"half sector", true, 3, 100, 100, false, false, false},
      {"highlight", true, 3, 100, 0, true, false, false},
      {"client streams", true, 3, 100, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = scratch("move");
    Bytes data(size_t{c.sectors} * 2048 + c.tail);
    // 7 * 2048 is a multiple of 256, so without the second term the sectors would all hold the
    // same bytes.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 2048);
    write_all(dir / "item.vob", data);
    DiscServices svc = recording_services();
    // Setting the stream functions is enough to rule out the rename, whatever they open.
    if (c.own_streams) {
      svc.open_write = open_stdio_write_stream;
      svc.open_read = open_stdio_read_stream;
    }
    VobJoin join;
    join.folder = lib_path(dir) + "\\";
    join.max_sectors = c.max_sectors;
    join.move_inputs = c.move;
    if (c.highlight) join.highlights.push_back(kHli);
    ASSERT_EQ(join_title_vobs(svc, {lib_path(dir / "item.vob")}, join), 0);
    EXPECT_EQ(std::filesystem::exists(dir / "item.vob"), !c.renamed);
    const uint32_t kept = c.sectors < c.max_sectors ? c.sectors : c.max_sectors;
    // The copy fills the first file up to the limit and drops bytes after the last whole sector,
    // so 3 sectors against a limit of 2 leave 2 here.
    Bytes want(data.begin(), data.begin() + size_t{kept} * 2048);
    EXPECT_TRUE(read_all(dir / "vts_01_1.vob") == want);
    EXPECT_EQ(join.sizes.front(), uint64_t{kept} * 2048);
  }
}

}  // namespace
