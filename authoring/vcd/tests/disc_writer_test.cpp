/*
 * Runs a laid-out disc through the writing steps and compares the results on disk with the layout.
 * lay_out_disc has to come first, because the writers take their sizes and names from DiscFiles
 * and from the numbers it stores in the Disc. The control files are written either into a folder
 * tree or flat into one folder, and the flat form feeds write_vcd_image. Messages go to the
 * recording services, so the tests can check their text and count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../image/tests/test_support.h"
#include "disc_fixture.h"
#include "disc_writer.h"
#include "raw_sector_check.h"

using namespace vcd;
using namespace vcd_test;

namespace {

void write_streams(const std::filesystem::path& dir, const Disc& d) {
  bool svcd = d.kind == DISC_SVCD;
  for (const SegmentItem& s : d.segments) {
    char n[32];
    snprintf(n, sizeof n, svcd ? "item%04u.mpg" : "item%04u.dat", s.number);
    imgtest::write_all(dir / n, std::vector<uint8_t>(s.sectors * 2324, 0x11));
  }
  for (size_t t = 0; t < d.tracks.size(); t++) {
    char n[32];
    snprintf(n, sizeof n, svcd ? "avseq%02u.mpg" : "avseq%02u.dat", unsigned(t + 1));
    imgtest::write_all(dir / n, std::vector<uint8_t>(d.tracks[t].sectors * 2324, uint8_t(0x20 + t)));
  }
}

}  // namespace

TEST(DiscWriter, FolderTreeHoldsTheControlFiles) {
  for (DiscKind kind : {DISC_SVCD, DISC_VCD}) {
    auto dir = imgtest::scratch("vcd_tree");
    std::string folder = imgtest::lib_path(dir) + "\\";
    Disc d = still_menu_disc(kind, 2);
    d.extended_psd = true;
    DiscFiles f;
    std::string error;
    ASSERT_EQ(lay_out_disc(&d, &f, &error), 0) << error;
    DiscServices svc = imgtest::recording_services();
    ASSERT_EQ(make_disc_folders(svc, kind, folder), 0);
    ASSERT_EQ(make_disc_folders(svc, kind, folder), 0);  // existing folders are fine
    // The last argument selects the tree with its subfolders; false puts the files straight into
    // the folder.
    ASSERT_EQ(write_control_files(svc, kind, f, folder, true), 0);
    bool svcd = kind == DISC_SVCD;
    struct Expect {
      const char* path;
      const ControlFile* file;
    } expect[] = {{svcd ? "svcd/info.svd" : "vcd/info.vcd", &f.info},
                  {svcd ? "svcd/entries.svd" : "vcd/entries.vcd", &f.entries},
                  {svcd ? "svcd/lot.svd" : "vcd/lot.vcd", &f.lot},
                  {svcd ? "svcd/psd.svd" : "vcd/psd.vcd", &f.psd},
                  {svcd ? "svcd/search.dat" : "ext/lot_x.vcd", svcd ? &f.search : &f.lot_x},
                  {svcd ? "svcd/tracks.svd" : "ext/psd_x.vcd", svcd ? &f.tracks : &f.psd_x},
                  {"ext/scandata.dat", &f.scandata}};
    for (const Expect& e : expect) {
      std::vector<uint8_t> got = imgtest::read_all(dir / e.path);
      // The size on disk has to match the size the layout reserved, since later positions were
      // computed from it.
      EXPECT_EQ(got.size(), e.file->place.bytes) << e.path;
      EXPECT_TRUE(std::equal(e.file->data.begin(), e.file->data.end(), got.begin())) << e.path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / (svcd ? "mpeg2" : "mpegav")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "segment"));
    EXPECT_TRUE(imgtest::messages().empty());
  }
}

TEST(DiscWriter, Failures) {
  auto dir = imgtest::scratch("vcd_fail");
  std::string missing = imgtest::lib_path(dir / "missing") + "\\";
  DiscServices svc = imgtest::recording_services();
  // The parent folder does not exist, so creating the first subfolder already fails, and a single
  // message shows that the function stops there.
  EXPECT_EQ(make_disc_folders(svc, DISC_VCD, missing), 1);
  ASSERT_EQ(imgtest::messages().size(), 1u);
  EXPECT_EQ(imgtest::messages()[0], "Unable to create the vcd directory in the output directory " + missing);
  Disc d = still_menu_disc(DISC_SVCD, 1);
  DiscFiles f;
  std::string error;
  ASSERT_EQ(lay_out_disc(&d, &f, &error), 0);
  svc = imgtest::recording_services();
  EXPECT_EQ(write_control_files(svc, DISC_SVCD, f, missing, false), 1);
  ASSERT_EQ(imgtest::messages().size(), 1u);
  EXPECT_EQ(imgtest::messages()[0], "INFO:Unable to open file " + missing + "info.svd for writing");
}

// The layout's disc sectors and the image's sectors agree: ENTRIES, INFO and
// the scan tables point where the image put the streams.
TEST(DiscWriter, ImageMatchesTheLayout) {
  for (DiscKind kind : {DISC_SVCD, DISC_VCD}) {
    auto dir = imgtest::scratch("vcd_whole");
    std::string folder = imgtest::lib_path(dir) + "\\";
    Disc d = still_menu_disc(kind, 2);
    // Two cells give the second track two entries, so the disc has three entries for its two video
    // buttons and one chapter button.
    d.tracks[1].cells = make_track(250, {0, 120}).cells;  // the chapter follows the second video button
    d.menus[0].buttons.push_back(Button());
    d.menus[0].buttons.back().chapter = true;
    Menu intro;
    intro.intro = true;
    // The intro goes in front of both lists, because a menu and its segment item share the same
    // index. The buttons were added before this, while the menu was still at index 0.
    d.menus.insert(d.menus.begin(), intro);
    d.segments.insert(d.segments.begin(), SegmentItem());
    // 160 sectors take two units of 150, so the menu's own item becomes number 3 and INFO counts 3
    // units.
    d.segments[0].sectors = 160;
    d.extended_psd = kind == DISC_VCD;
    DiscFiles f;
    std::string error;
    ASSERT_EQ(lay_out_disc(&d, &f, &error), 0) << error;
    DiscServices svc = imgtest::recording_services();
    ASSERT_EQ(write_control_files(svc, kind, f, folder, false), 0);
    write_streams(dir, d);
    ImageJob job = image_job_for(d, f, folder, folder + "disc.bin");
    std::vector<uint32_t> starts;
    ASSERT_EQ(write_vcd_image(svc, job, &starts), 0) << imgtest::messages()[0];
    std::vector<uint8_t> raw = imgtest::read_all(dir / "disc.bin");
    ASSERT_EQ(raw.size() % 2352, 0u);
    ASSERT_EQ(raw.size() / 2352 + 150, f.track_area_end);
    for (size_t t = 0; t < d.tracks.size(); t++) EXPECT_EQ(starts[t] + 150, d.tracks[t].first_sector);
    // Turns a disc sector into its user data in the image: 150 sectors less, then past 12 bytes of
    // sync, 4 of header and 8 of subheader.
    auto user = [&](uint32_t disc_sector) { return &raw[(disc_sector - 150) * 2352 + 24]; };
    EXPECT_EQ(memcmp(user(300), f.info.data.data(), 2048), 0);
    EXPECT_EQ(memcmp(user(301), f.entries.data.data(), 2048), 0);
    EXPECT_EQ(memcmp(user(334), f.psd.data.data(), 2048), 0);
    // Every entry points at a Form 2 sector of its track's stream.
    for (uint32_t e = 0; e < 3; e++) {
      // An entry is 4 bytes, a track number and then the address, hence the + 1.
      uint32_t s = msf_sector(f.entries.data, 12 + 4 * e + 1);
      const uint8_t* sector = &raw[(s - 150) * 2352];
      EXPECT_EQ(check_raw_sector(sector, s - 150, 2), "") << e;
      // Entry 0 is the first track; entries 1 and 2 are the start and the chapter of the second,
      // so both find its fill byte.
      EXPECT_EQ(sector[24], e == 0 ? 0x20 : 0x21) << e;
    }
    // INFO names the first segment item where the image holds it.
    uint32_t item = msf_sector(f.info.data, 48);
    EXPECT_EQ(raw[(item - 150) * 2352 + 24], 0x11);
    // The sector just before still holds zeros, so the address is the item's first sector and not
    // one further in.
    EXPECT_EQ(raw[(item - 151) * 2352 + 24], 0);
    EXPECT_EQ(be16(f.info.data, 54), 3u);
    EXPECT_EQ(be16(f.entries.data, 10), 3u);
  }
}
