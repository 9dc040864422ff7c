/*
 * Checks where lay_out_disc places the parts of a disc and what it writes into the control files.
 * The tests start from still_menu_disc, vary it and run the layout, which fills DiscFiles and also
 * writes sectors and item numbers back into the Disc. Positions are disc sectors, 150 ahead of the
 * image's own count. A refusal returns 1 and puts the reason in the error string.
 */
#include <gtest/gtest.h>

#include <string>

#include "disc_fixture.h"
#include "disc_layout.h"

using namespace vcd;
using namespace vcd_test;

TEST(DiscLayout, StillMenuWithTwoVideoButtons) {
  for (DiscKind kind : {DISC_SVCD, DISC_VCD}) {
    Disc d = still_menu_disc(kind, 2);
    DiscFiles f;
    std::string error;
    ASSERT_EQ(lay_out_disc(&d, &f, &error), 0) << error;
    bool svcd = kind == DISC_SVCD;
    EXPECT_EQ(f.info.place.first, 300u);
    EXPECT_EQ(f.entries.place.first, 301u);
    EXPECT_EQ(f.lot.place.first, 302u);
    EXPECT_EQ(f.lot.place.sectors, 32u);
    EXPECT_EQ(f.psd.place.first, 334u);
    EXPECT_EQ(f.psd.place.sectors, 1u);
    if (svcd) {
      EXPECT_EQ(f.search.place.first, 335u);
      EXPECT_EQ(f.tracks.place.first, 336u);
      EXPECT_STREQ(f.scandata.name, "scandata.dat");
    } else {
      EXPECT_EQ(f.search.place.bytes, 0u);
      EXPECT_STREQ(f.scandata.name, "ext\\scandata.dat");
    }
    // The items start at 375 for both kinds, although only SVCD has search and tracks files ahead
    // of them. This item fills one unit of 150 sectors, so scandata follows at 525.
    EXPECT_EQ(d.segments[0].first_sector, 375u);
    EXPECT_EQ(d.segments[0].number, 1u);
    EXPECT_EQ(f.scandata.place.first, 525u);
    EXPECT_EQ(f.scandata.data.size(), f.scandata.place.bytes);
    EXPECT_EQ(d.tracks[0].first_sector, 525u + f.scandata.place.sectors + 150);
    EXPECT_EQ(d.tracks[1].first_sector, d.tracks[0].first_sector + d.tracks[0].sectors + 150);
    EXPECT_EQ(f.track_area_end, d.tracks[1].first_sector + d.tracks[1].sectors);
    // The control files carry the layout.
    EXPECT_EQ(msf_sector(f.info.data, 48), 375u);
    EXPECT_EQ(be32(f.info.data, 44), 2048u);
    EXPECT_EQ(be16(f.info.data, 52), 3u);
    EXPECT_EQ(msf_sector(f.entries.data, 13), d.tracks[0].first_sector);
    EXPECT_EQ(msf_sector(f.entries.data, 17), d.tracks[1].first_sector);
    // The second list's offset counts units of 8 bytes: 20 + 2 * 2 = 24 bytes give 3, and six
    // areas of 4 bytes raise that to 48 bytes, so 6.
    EXPECT_EQ(be16(f.lot.data, 4), svcd ? 6u : 3u);  // SVCD lists carry their areas
  }
}

TEST(DiscLayout, SegmentUnitsNumberTheItems) {
  Disc d = still_menu_disc(DISC_SVCD, 1);
  // One sector over 150 takes a second unit, so this item covers numbers 1 and 2 and its copy
  // starts at number 3. The copy takes two units as well, hence the total of 4.
  d.segments[0].sectors = 151;
  d.menus.push_back(d.menus[0]);
  d.menus[1].buttons.clear();
  d.segments.push_back(d.segments[0]);
  DiscFiles f;
  std::string error;
  ASSERT_EQ(lay_out_disc(&d, &f, &error), 0) << error;
  EXPECT_EQ(d.segments[1].number, 3u);
  EXPECT_EQ(d.segments[1].first_sector, d.segments[0].first_sector + 300);
  EXPECT_EQ(be16(f.info.data, 54), 4u);
}

TEST(DiscLayout, WithoutSegmentItems) {
  Disc d = still_menu_disc(DISC_SVCD, 1);
  d.segments.clear();
  d.null_menu = true;
  DiscFiles f;
  std::string error;
  ASSERT_EQ(lay_out_disc(&d, &f, &error), 0) << error;
  EXPECT_EQ(f.lot.place.bytes, 0u);
  EXPECT_EQ(f.psd.place.bytes, 0u);
  EXPECT_EQ(f.search.place.first, 302u);
  EXPECT_EQ(be32(f.info.data, 44), 0u);
  EXPECT_EQ(f.info.data[51], 0);

  Disc v = still_menu_disc(DISC_VCD, 1);
  v.segments.clear();
  // Asking for the extended descriptor adds nothing when there are no items to describe.
  v.extended_psd = true;
  ASSERT_EQ(lay_out_disc(&v, &f, &error), 0) << error;
  EXPECT_EQ(f.scandata.place.first, 302u);
  EXPECT_EQ(f.psd_x.place.bytes, 0u);
}

TEST(DiscLayout, VcdExtendedDescriptorAfterTheItems) {
  Disc d = still_menu_disc(DISC_VCD, 2);
  d.extended_psd = true;
  DiscFiles f;
  std::string error;
  ASSERT_EQ(lay_out_disc(&d, &f, &error), 0) << error;
  EXPECT_EQ(f.lot_x.place.first, 525u);
  EXPECT_EQ(f.psd_x.place.first, 557u);
  EXPECT_EQ(f.scandata.place.first, 557u + f.psd_x.place.sectors);
  EXPECT_EQ(be32(f.info.data, 44), static_cast<uint32_t>(f.psd.data.size()));
  EXPECT_EQ(f.info.data[43] & 0x80, 0x80);
}

TEST(DiscLayout, NinetyNineTracksAreRefused) {
  Disc d = still_menu_disc(DISC_SVCD, 1);
  // A CD holds 99 tracks and the first one carries the file system, which leaves 98 for video.
  d.tracks.resize(99, d.tracks[0]);
  DiscFiles f;
  std::string error;
  EXPECT_EQ(lay_out_disc(&d, &f, &error), 1);
  EXPECT_NE(error.find("98"), std::string::npos) << error;
}
