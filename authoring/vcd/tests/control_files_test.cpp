/*
 * Checks the number formats and the control files at fixed byte offsets, on small discs made in
 * memory. Most tests take a disc from still_menu_disc, change the fields they are about, build one
 * file and read it back with be16, be32 and msf_sector. Where a builder refuses its input, an
 * empty result is expected. Tests that walk a table of cases often add the case's name or input to
 * a failure message.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "control_files.h"
#include "disc_fixture.h"
#include "vcd_numbers.h"

using namespace vcd;
using namespace vcd_test;

// The minute, second and frame come out as BCD, with 75 frames to a second: 4650 is 62 seconds, so
// 01:02:00. 449999 is 99:59:74, the last address that two minute digits can hold.
TEST(VcdNumbers, MsfAddressesAndBcd) {
  struct Case {
    uint32_t sector;
    uint8_t m, s, f;
  } cases[] = {{4650, 0x01, 0x02, 0x00}, {150, 0x00, 0x02, 0x00}, {300, 0x00, 0x04, 0x00}, {449999, 0x99, 0x59, 0x74}};
  for (const Case& c : cases) {
    uint8_t p[3];
    put_msf(p, c.sector);
    EXPECT_EQ(p[0], c.m) << c.sector;
    EXPECT_EQ(p[1], c.s) << c.sector;
    EXPECT_EQ(p[2], c.f) << c.sector;
  }
  EXPECT_EQ(bcd(11), 0x11);
  EXPECT_EQ(bcd(99), 0x99);
}

TEST(VcdNumbers, PlayingTimes) {
  // The first field is the picture duration in ticks of 1/27000000 second: 1080000 is 1/25 second
  // and 900900 is 1001/30000.
  Timing ntsc{900900, 4, 0}, pal{1080000, 3, 0}, film1{1126125, 1, 1};
  struct Case {
    const char* what;
    Timing t;
    uint32_t picture;
    uint8_t m, s, f;
  } cases[] = {
      {"NTSC picture 299 rounds its 75ths up", ntsc, 299, 0x00, 0x09, 0x74},
      {"PAL picture 0", pal, 0, 0, 0, 0},
      {"PAL one minute", pal, 1500, 0x01, 0x00, 0x00},
      {"PAL picture 1 is 3 75ths in", pal, 1, 0, 0, 0x03},
      // One tick short of a second: 74.99... 75ths round up to the next second.
      {"75ths that round to 75 carry", Timing{26999999, 3, 0}, 1, 0x00, 0x01, 0x00},
      // Pulldown 1: two pictures take five half frames; odd adds three.
      {"pulldown pair", film1, 2, 0x00, 0x00, 0x08},
  };
  // NTSC picture 299 starts at 9.9766 seconds; the fraction is 73.25 75ths, rounded up to 74. For
  // the pulldown pair, five half frames are 2.5 * 1126125 ticks, or 7.82 75ths, which gives 8.
  for (const Case& c : cases) {
    uint8_t p[3];
    put_playing_time(p, c.t, c.picture);
    EXPECT_EQ(p[0], c.m) << c.what;
    EXPECT_EQ(p[1], c.s) << c.what;
    EXPECT_EQ(p[2], c.f) << c.what;
  }
}

TEST(InfoFile, HeaderFlagsAndPalBits) {
  std::string error;
  for (DiscKind kind : {DISC_SVCD, DISC_VCD}) {
    Disc d = still_menu_disc(kind, 9);
    d.tv_type = 1;
    d.info_flags = 0x11;
    d.extended_psd = true;
    d.psd_bytes = 2048;
    d.highest_list_id = 10;
    d.segments[0].first_sector = 375;
    Bytes b = build_info_file(d, &error);
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), kind == DISC_SVCD ? "SUPERVCD" : "VIDEO_CD");
    EXPECT_EQ(b[8], kind == DISC_SVCD ? 1 : 2);
    EXPECT_EQ(std::string(b.begin() + 10, b.begin() + 26),
              kind == DISC_SVCD ? std::string("BRINDLECAST SVCD") : std::string("BRINDLECAST VCD\0", 16));
    EXPECT_EQ(be16(b, 26), 1u);
    // With tv_type 1 each track sets one bit, lowest first. Nine tracks fill byte 30 and put the
    // ninth in bit 0 of byte 31.
    EXPECT_EQ(b[30], 0xFF);
    EXPECT_EQ(b[31], 0x01);
    EXPECT_EQ(b[32], 0x00);
    // 0x22 is the info_flags value 0x11 moved up by one bit.
    EXPECT_EQ(b[43], 0x22 | 0x80);
    EXPECT_EQ(be32(b, 44), 2048u);
    EXPECT_EQ(msf_sector(b, 48), 375u);
    EXPECT_EQ(b[51], 8);
    EXPECT_EQ(be16(b, 52), 10u);
    // The segment's 40 sectors count as one whole unit.
    EXPECT_EQ(be16(b, 54), 1u);
    // Builds again with the other TV type and no PSD: the track bits must clear, and byte 51 must
    // drop from 8 to 0.
    d.tv_type = 0;
    d.psd_bytes = 0;
    b = build_info_file(d, &error);
    EXPECT_EQ(b[30], 0);
    EXPECT_EQ(b[31], 0);
    EXPECT_EQ(b[51], 0);
  }
}

// In these cases the content byte starts at 0x04; tv_type 1 adds 0x10 and motion adds 0x08. Audio
// adds 0x01 for motion only, so the still with audio stays at 0x04.
TEST(InfoFile, SegmentContentBytes) {
  struct Case {
    bool still, audio;
    int tv;
    uint8_t content;
  } cases[] = {{true, false, 1, 0x14}, {true, true, 0, 0x04}, {false, false, 1, 0x1C},
               {false, true, 1, 0x1D}, {false, true, 0, 0x0D}, {false, false, 0, 0x0C}};
  for (const Case& c : cases) {
    Disc d = still_menu_disc(DISC_SVCD, 1);
    d.tv_type = c.tv;
    d.menus[0].still = c.still;
    d.menus[0].has_audio = c.audio;
    d.segments[0].sectors = 301;  // three units
    std::string error;
    Bytes b = build_info_file(d, &error);
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(be16(b, 54), 3u);
    EXPECT_EQ(b[56], c.content);
    // Units after the first of the same item repeat its content byte with 0x20 added. Byte 59
    // shows that nothing follows the third unit.
    EXPECT_EQ(b[57], c.content | 0x20);
    EXPECT_EQ(b[58], c.content | 0x20);
    EXPECT_EQ(b[59], 0);
  }
}

TEST(EntriesFile, OneEntryPerCellWithBcdTrackNumbers) {
  Disc d = still_menu_disc(DISC_VCD, 10);
  // The second cell makes 11 entries from 10 tracks. Entries are 4 bytes each from offset 12, so
  // the last one starts at 52.
  d.tracks[0].cells = make_track(250, {0, 120}).cells;
  for (size_t t = 0; t < d.tracks.size(); t++) d.tracks[t].first_sector = 1000 + 500 * static_cast<uint32_t>(t);
  std::string error;
  Bytes b = build_entries_file(d, &error);
  ASSERT_EQ(b.size(), 2048u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "ENTRYVCD");
  EXPECT_EQ(b[8], 2);
  EXPECT_EQ(be16(b, 10), 11u);
  EXPECT_EQ(b[12], 0x02);
  EXPECT_EQ(msf_sector(b, 13), 1000u);
  EXPECT_EQ(b[16], 0x02);
  EXPECT_EQ(msf_sector(b, 17), 1100u);  // chapter at picture 120: sector 100 of the track
  EXPECT_EQ(b[12 + 4 * 10], 0x11);      // AV sequence 10 is CD track 11
  EXPECT_EQ(msf_sector(b, 12 + 4 * 10 + 1), 1000u + 500 * 9);
}

// CD track numbers start at 2, so 98 tracks end at 99, the last two-digit number. The entries file
// has room for 509 entries, as 12 + 4 * 509 is exactly 2048. The info and tracks files hold no
// entries and accept 510.
TEST(ControlFiles, RefusalsInsteadOfOverflow) {
  struct Case {
    const char* what;
    size_t tracks;
    size_t cells_per_track;
    bool entries_fail, info_fail;
  } cases[] = {{"98 tracks fit", 98, 1, false, false},
               {"99 tracks do not", 99, 1, true, true},
               {"509 entries fit", 1, 509, false, false},
               {"510 entries do not", 1, 510, true, false}};
  for (const Case& c : cases) {
    Disc d;
    d.tracks.resize(c.tracks);
    for (Track& t : d.tracks) t.cells.resize(c.cells_per_track);
    std::string error;
    EXPECT_EQ(build_entries_file(d, &error).empty(), c.entries_fail) << c.what;
    EXPECT_EQ(build_info_file(d, &error).empty(), c.info_fail) << c.what;
    EXPECT_EQ(build_tracks_file(d, &error).empty(), c.info_fail) << c.what;
    if (c.entries_fail) {
      EXPECT_FALSE(error.empty()) << c.what;
    }
  }
  Disc units;
  units.menus.resize(2);
  units.segments.resize(2);
  // This segment fills 1980 units by itself, so the single sector of the next one needs unit 1981
  // and the file is refused.
  units.segments[0].sectors = 150 * 1980;
  units.segments[1].sectors = 1;
  std::string error;
  EXPECT_TRUE(build_info_file(units, &error).empty());
  EXPECT_NE(error.find("segment"), std::string::npos);
}

// Slot 0 is zero and list ID n sits at byte 2n, so ID 3 is read at byte 6. Slots without a list
// are 0xFFFF up to the end of the file.
TEST(LotFile, OffsetsInListOrder) {
  Bytes b = build_lot_file({0, 3, 5});
  ASSERT_EQ(b.size(), 65536u);
  EXPECT_EQ(be16(b, 0), 0u);
  EXPECT_EQ(be16(b, 2), 0u);
  EXPECT_EQ(be16(b, 4), 3u);
  EXPECT_EQ(be16(b, 6), 5u);
  EXPECT_EQ(be16(b, 8), 0xFFFFu);
  EXPECT_EQ(b[65535], 0xFF);
}

// Each track has a 3-byte time from byte 11, taken from its last picture: 299 of 300 for the first
// and 25 of 26 for the second. One content byte per track follows the times, at bytes 17 and 18.
TEST(TracksFile, TimesAndContents) {
  Disc d = still_menu_disc(DISC_SVCD, 2);
  d.tracks[0].timing = Timing{900900, 4, 0};
  d.tracks[0].pictures = 300;
  d.tracks[1].pictures = 26;
  for (int tv : {0, 1})
    for (bool audio : {false, true}) {
      d.tv_type = tv;
      d.has_audio = audio;
      std::string error;
      Bytes b = build_tracks_file(d, &error);
      ASSERT_EQ(b.size(), 2048u);
      EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "TRACKSVD");
      EXPECT_EQ(b[8], 1);
      EXPECT_EQ(b[10], 2);
      EXPECT_EQ(b[11], 0x00);
      EXPECT_EQ(b[12], 0x09);
      EXPECT_EQ(b[13], 0x74);
      EXPECT_EQ(b[16], 0x00);  // PAL picture 25 is one second in
      EXPECT_EQ(b[15], 0x01);
      uint8_t content = (tv == 0 ? 0x0C : 0x1C) | (audio ? 1 : 0);
      EXPECT_EQ(b[17], content);
      EXPECT_EQ(b[18], content);
      EXPECT_EQ(b[19], 0);
    }
}
