/*
 * Checks the tables that let a player scan through a stream: points half a second apart, each
 * moved to the nearest access point of the stream's index. make_scan_tables collects the points of
 * tracks and items, and build_svcd_scandata and build_search_file store them as addresses;
 * build_vcd_scandata works from the index directly. The layout is not run here, so the tests set
 * first_sector by hand, and it must be set before the tables are made.
 */
#include <gtest/gtest.h>

#include <string>

#include "disc_fixture.h"
#include "scan_files.h"
#include "vcd_numbers.h"

using namespace vcd;
using namespace vcd_test;

TEST(ScanGrid, NearestRecordOnTheHalfSecondGrid) {
  std::vector<IndexRecord> records = {{5, 0, 0, 0}, {17, 12, 0, 12}, {29, 24, 0, 24}, {41, 36, 0, 36}};
  Timing pal;
  std::vector<uint32_t> out;
  // At 25 pictures per second the grid times are 0, 12.5 and 25, nearest to the records at 0, 12
  // and 24. The base of 1000 is added to each record's sector.
  scan_points(pal, records, 1000, 3, &out);
  EXPECT_EQ(out, (std::vector<uint32_t>{1005, 1017, 1029}));
  // A tie goes to the later record: at 25 pictures per second the time 25
  // lies between records at 24 and 26.
  out.clear();
  scan_points(pal, {{0, 0, 0, 0}, {1, 24, 0, 24}, {2, 26, 0, 26}}, 0, 3, &out);
  EXPECT_EQ(out, (std::vector<uint32_t>{0, 1, 2}));
  out.clear();
  // Nine points are asked for, but the times 0, 12.5, 25 and 37.5 already reach the final record,
  // and the list ends there instead of repeating it.
  scan_points(pal, {{0, 0, 0, 0}, {1, 24, 0, 24}, {2, 25, 0, 25}, {3, 40, 0, 40}}, 0, 9, &out);
  EXPECT_EQ(out, (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(ScanGrid, CountedPoints) {
  struct Case {
    const char* what;
    Timing t;
    uint32_t pictures, access_points, expected;
  } cases[] = {
      {"PAL 10 s: 20 half seconds", Timing{}, 250, 100, 20},
      {"fewer access points than half seconds", Timing{}, 250, 7, 7},
      {"short clip counts one", Timing{}, 5, 3, 1},
      // Pulldown: 100 pictures are 250 half frames of 23.976 => 5.2 s.
      {"pulldown", Timing{1126125, 1, 1}, 100, 100, 10},
  };
  // The count is the number of whole half seconds, at most the number of access points and at
  // least 1.
  for (const Case& c : cases) EXPECT_EQ(counted_scan_points(c.t, c.pictures, c.access_points), c.expected) << c.what;
  // The step is the number of pictures in half a second, so it is not a whole number at these
  // rates.
  EXPECT_DOUBLE_EQ(scan_step(Timing{1126125, 1, 2}), 0.5 * 24000.0 / 1001);
  EXPECT_DOUBLE_EQ(scan_step(Timing{900900, 4, 0}), 0.5 * 30000.0 / 1001);
}

TEST(ScanData, SvcdFileReadsBack) {
  Disc d = still_menu_disc(DISC_SVCD, 2);
  // Only motion items get scan points, so the menu must not stay a still.
  d.menus[0].still = false;
  d.segments[0].sectors = 250;  // two units, motion
  d.segments[0].first_sector = 450;
  d.segments[0].pictures = 100;
  for (uint32_t p = 0; p < 100; p += 12) d.segments[0].index.push_back({p / 12 * 30, p, 0, p});
  d.tracks[0].first_sector = 2000;
  d.tracks[1].first_sector = 3000;
  d.tracks[1].pictures = 50;
  d.tracks[1].index = make_track(50).index;
  ScanTables scan = make_scan_tables(d);
  ASSERT_EQ(scan.tracks.size(), 2u);
  ASSERT_EQ(scan.tracks[0].size(), 20u);
  ASSERT_EQ(scan.tracks[1].size(), 4u);
  ASSERT_EQ(scan.segments[0].size(), 8u);
  Bytes b = build_svcd_scandata(d, scan);
  const uint32_t S = 24, T = 2, P = 8, U = 2;
  // 16 bytes of header, 3 per track for times, 2 per unit, 2 for the start of the track points, 3
  // per track entry and 3 per point: 130 bytes here.
  ASSERT_EQ(b.size(), 3 * (S + 2 * T + P + 6) + 2 * U);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "SCAN_VCD");
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(be16(b, 10), S + P);
  EXPECT_EQ(be16(b, 12), T);
  EXPECT_EQ(be16(b, 14), U);
  // Cumulated playing times: picture 249, then 299.
  EXPECT_EQ(b[16 + 1], 0x09);
  EXPECT_EQ(b[16 + 2], 0x72);
  EXPECT_EQ(b[19 + 1], 0x11);
  EXPECT_EQ(b[19 + 2], 0x72);
  size_t units_at = 22, table = units_at + 2 * U + 2;
  // Offsets count from the start of the table, whose first 3 * T bytes are the track entries.
  EXPECT_EQ(be16(b, units_at), 3 * T);  // unit 1: the item's first point
  // Unit 2 starts at item sector 150: the first point at or past it.
  uint32_t unit2 = be16(b, units_at + 2);
  // Records lie 12 pictures and 30 sectors apart, so picture 60 sits exactly at sector 150 of the
  // item. The grid time 62.5 picks it.
  EXPECT_EQ(msf_sector(b, table + unit2), 450u + 150);
  EXPECT_EQ(be16(b, units_at + 4), 3 * T + 3 * P);
  EXPECT_EQ(b[table], 0x02);
  EXPECT_EQ(be16(b, table + 1), 3 * T + 3 * P);
  EXPECT_EQ(b[table + 3], 0x03);
  EXPECT_EQ(be16(b, table + 4), 3 * T + 3 * P + 3 * 20);
  EXPECT_EQ(msf_sector(b, table + 3 * T), 450u);
  EXPECT_EQ(msf_sector(b, table + be16(b, table + 1)), 2000u);
  EXPECT_EQ(msf_sector(b, table + be16(b, table + 4) + 3), 3010u);
}

TEST(ScanData, StillItemsHaveNoPointsAndFollowingUnitsPointAhead) {
  Disc d = still_menu_disc(DISC_SVCD, 1);
  d.segments[0].sectors = 300;  // two units, a still
  d.segments[0].index.push_back({0, 0, 0, 0});
  Menu motion;
  motion.still = false;
  d.menus.push_back(motion);
  SegmentItem m;
  m.sectors = 10;
  m.pictures = 50;
  m.first_sector = 900;
  m.index = make_track(50).index;
  d.segments.push_back(m);
  ScanTables scan = make_scan_tables(d);
  EXPECT_TRUE(scan.segments[0].empty());
  ASSERT_EQ(scan.segments[1].size(), 4u);
  Bytes b = build_svcd_scandata(d, scan);
  size_t units_at = 16 + 3;
  EXPECT_EQ(be16(b, 14), 3u);
  // A still has no point of its own, so its units take the next point there is, right after the
  // single 3-byte track entry.
  EXPECT_EQ(be16(b, units_at), 3u);  // both still units point at the motion item's first point
  EXPECT_EQ(be16(b, units_at + 2), 3u);
  EXPECT_EQ(be16(b, units_at + 4), 3u);
}

TEST(ScanData, VcdFileListsEveryAccessPoint) {
  Disc d = still_menu_disc(DISC_VCD, 2);
  d.tracks[0].first_sector = 600;
  d.tracks[1].first_sector = 900;
  Bytes b = build_vcd_scandata(d);
  uint32_t n = static_cast<uint32_t>(d.tracks[0].index.size() + d.tracks[1].index.size());
  // No half-second grid here: each access point takes 3 bytes after the 12-byte header, one track
  // after the other.
  ASSERT_EQ(b.size(), 12 + 3 * n);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "SCAN_VCD");
  EXPECT_EQ(b[8], 2);
  EXPECT_EQ(be16(b, 10), n);
  EXPECT_EQ(msf_sector(b, 12), 600u);
  EXPECT_EQ(msf_sector(b, 15), 610u);
  EXPECT_EQ(msf_sector(b, 12 + 3 * d.tracks[0].index.size()), 900u);
}

TEST(SearchFile, HeaderAndTrackAddresses) {
  Disc d = still_menu_disc(DISC_SVCD, 1);
  d.tracks[0].first_sector = 1500;
  ScanTables scan = make_scan_tables(d);
  Bytes b = build_search_file(scan);
  ASSERT_EQ(b.size(), 2048u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "SEARCHSV");
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(be16(b, 10), 20u);
  EXPECT_EQ(b[12], 1);
  // Grid time k * 12.5 pictures; records every 12 pictures, 10 sectors apart.
  struct Point {
    uint32_t k, sector;
  } points[] = {{0, 1500}, {1, 1510}, {2, 1520}, {3, 1530}, {5, 1550}, {19, 1700}};
  // For k = 19 the time is 237.5 and the nearest record is picture 240, the 20th after the first:
  // 1500 + 200 = 1700.
  for (const Point& p : points) EXPECT_EQ(msf_sector(b, 13 + 3 * p.k), p.sector) << p.k;
  // The first byte after the 20 points; the rest of the sector is padding.
  EXPECT_EQ(b[13 + 60], 0);
}
