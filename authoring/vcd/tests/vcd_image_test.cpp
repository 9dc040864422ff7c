/*
 * Builds whole disc images from small generated files and reads them back as raw sectors. build()
 * fills a scratch folder with the files an ImageJob describes, runs write_vcd_image and returns
 * the image, the track starts and the CUE text. The tests then walk the ISO 9660 structures from
 * the volume descriptor through the directories to the file extents, and check_raw_sector tests
 * the sectors one by one. Positions here are image sectors, which start at 0. The last two tests
 * cover failures and call the writer directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../image/tests/test_support.h"
#include "raw_sector_check.h"
#include "vcd_image.h"

using namespace vcd;
using namespace vcd_test;
using imgtest::le32;

namespace {

const uint32_t kRaw = 2352;

struct Image {
  std::vector<uint8_t> raw;
  uint32_t sectors() const { return static_cast<uint32_t>(raw.size() / kRaw); }
  const uint8_t* sector(uint32_t lbn) const { return &raw.at(lbn * kRaw); }
  // User data starts after 12 bytes of sync, 4 of header and 8 of subheader.
  const uint8_t* data(uint32_t lbn) const { return sector(lbn) + 24; }
};

// Finds a directory record by name in one directory sector; null when absent.
const uint8_t* find_record(const Image& img, uint32_t dir_lbn, const std::string& name) {
  const uint8_t* d = img.data(dir_lbn);
  // A record starts with its own length, and a zero length ends the list. The name's length is at
  // byte 32 and the name follows at 33.
  for (size_t at = 0; at < 2048 && d[at];) {
    std::string id(reinterpret_cast<const char*>(d + at + 33), d[at + 32]);
    if (id == name) return d + at;
    at += d[at];
  }
  return nullptr;
}

void make_file(const std::filesystem::path& p, uint32_t bytes, uint8_t seed) {
  std::vector<uint8_t> data(bytes);
  // The bytes vary with their position, so a stream copied from the wrong offset shows up.
  for (uint32_t i = 0; i < bytes; i++) data[i] = static_cast<uint8_t>(seed + i * 7);
  imgtest::write_all(p, data);
}

struct Built {
  Image image;
  std::vector<uint32_t> track_sectors;
  std::string cue;
  int result;
};

// Takes the job by value because it fills in the paths and the build time, which is fixed so that
// the image does not depend on the clock. Files are created for zero sizes too; whether a file
// enters the image depends on the sizes in the job.
Built build(const std::string& name, ImageJob job) {
  auto dir = imgtest::scratch(name);
  job.work_folder = imgtest::lib_path(dir) + "\\";
  job.output_name = imgtest::lib_path(dir / "disc.bin");
  job.build_time = 1700000000;
  const char* svd[] = {"info.svd", "entries.svd", "lot.svd", "psd.svd", "search.dat", "tracks.svd", "", "", "scandata.dat"};
  const char* vcd[] = {"info.vcd", "entries.vcd", "lot.vcd", "psd.vcd", "", "", "lot_x.vcd", "psd_x.vcd", "scandata.dat"};
  // The three arrays run in parallel, and an empty name marks a file that the disc kind does not
  // have.
  uint32_t sizes[] = {job.info, job.entries, job.lot, job.psd, job.search, job.tracks, job.lot_x, job.psd_x, job.scandata};
  for (int i = 0; i < 9; i++) {
    const char* n = job.kind == DISC_SVCD ? svd[i] : vcd[i];
    if (*n) make_file(dir / n, sizes[i], uint8_t(i));
  }
  uint32_t number = 1;
  for (const SegmentFile& s : job.segments) {
    char n[32];
    snprintf(n, sizeof n, job.kind == DISC_SVCD ? "item%04u.mpg" : "item%04u.dat", number);
    make_file(dir / n, s.bytes, 0x40);
    // An item's file is named after its first unit, so an item that spans two units leaves a gap
    // in the numbering.
    number += s.numbers;
  }
  for (size_t t = 0; t < job.track_bytes.size(); t++) {
    char n[32];
    snprintf(n, sizeof n, job.kind == DISC_SVCD ? "avseq%02u.mpg" : "avseq%02u.dat", unsigned(t + 1));
    make_file(dir / n, job.track_bytes[t], 0x80);
  }
  DiscServices svc = imgtest::recording_services();
  Built b;
  b.result = write_vcd_image(svc, job, &b.track_sectors);
  b.image.raw = imgtest::read_all(dir / "disc.bin");
  auto cue = imgtest::read_all(dir / "disc.cue");
  b.cue.assign(cue.begin(), cue.end());
  return b;
}

// Directory records hold numbers in both byte orders; these helpers read the little-endian half.
uint32_t extent(const uint8_t* rec) { return le32(rec + 2); }
uint32_t length(const uint8_t* rec) { return le32(rec + 10); }

}  // namespace

TEST(VcdImage, VcdWithoutSegmentItems) {
  ImageJob job;
  job.kind = DISC_VCD;
  job.info = 2048;
  job.entries = 2048;
  // One byte more than a sector's payload of 2324, so the track needs a second sector.
  job.track_bytes = {2325};
  Built b = build("vcd_plain", job);
  ASSERT_EQ(b.result, 0) << (imgtest::messages().empty() ? "" : imgtest::messages()[0]);
  // The data track takes 152 sectors, the pregap 150 and the stream 2. The volume size below
  // counts the data track alone.
  ASSERT_EQ(b.image.sectors(), 304u);
  EXPECT_EQ(b.track_sectors, std::vector<uint32_t>{302});
  const uint8_t* pvd = b.image.data(16);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 1), 5), "CD001");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 8), 17), "CD-RTOS CD-BRIDGE");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 40), 10), "VCDVOLUME ");
  EXPECT_EQ(le32(pvd + 80), 152u);   // volume space size
  // Each entry is 8 bytes plus the name, padded to an even length: 10 for the root, 12 for EXT, 14
  // for MPEGAV, 16 for SEGMENT and 12 for VCD.
  EXPECT_EQ(le32(pvd + 132), 64u);   // path table size
  EXPECT_EQ(pvd[156], 34);           // root record
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 1024), 8), "CD-XA001");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 446), 37), "BRINDLECAST VCD AUTHORING APPLICATION");
  EXPECT_EQ(b.image.data(17)[0], 255);
  // Path tables: five entries, 64 bytes, both byte orders.
  EXPECT_EQ(le32(b.image.data(18) + 2), 20u);
  EXPECT_EQ(imgtest::be32(b.image.data(19) + 2), 20u);
  const uint8_t* mpegav = find_record(b.image, 20, "MPEGAV");
  const uint8_t* segment = find_record(b.image, 20, "SEGMENT");
  const uint8_t* ext = find_record(b.image, 20, "EXT");
  ASSERT_TRUE(mpegav && segment && ext);
  EXPECT_EQ(mpegav[0], 33 + 6 + 1 + 14);  // even name: pad byte before the XA field
  EXPECT_EQ(mpegav[33 + 6], 0);
  EXPECT_EQ(segment[0], 33 + 7 + 14);
  EXPECT_EQ(ext[0], 33 + 3 + 14);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(segment + 33 + 7 + 6), 2), "XA");
  EXPECT_EQ(segment[33 + 7 + 4], 0x88);
  const uint8_t* info = find_record(b.image, extent(find_record(b.image, 20, "VCD")), "INFO.VCD;1");
  const uint8_t* entries = find_record(b.image, extent(find_record(b.image, 20, "VCD")), "ENTRIES.VCD;1");
  ASSERT_TRUE(info && entries);
  EXPECT_EQ(extent(info), 150u);
  EXPECT_EQ(extent(entries), 151u);
  // LOT.VCD exists in the work folder, but its size in the job is zero, so it gets no directory
  // record.
  EXPECT_EQ(find_record(b.image, extent(find_record(b.image, 20, "VCD")), "LOT.VCD;1"), nullptr);
  const uint8_t* avseq = find_record(b.image, extent(mpegav), "AVSEQ01.DAT;1");
  ASSERT_TRUE(avseq);
  EXPECT_EQ(extent(avseq), 302u);
  // The directory gives whole sectors, 2 * 2324, and not the 2325 bytes of the source file.
  EXPECT_EQ(length(avseq), 4648u);
  EXPECT_EQ(avseq[33 + 13 + 4], 0x10);  // Form 2 file
  // Every sector: the pregap and the track are Form 2, the rest Form 1.
  for (uint32_t lbn = 0; lbn < b.image.sectors(); lbn++)
    ASSERT_EQ(check_raw_sector(b.image.sector(lbn), lbn, lbn >= 152 ? 2 : 1), "") << lbn;
  // The stream is copied: its second sector holds bytes 2324..2324.
  EXPECT_EQ(b.image.sector(303)[24], static_cast<uint8_t>(0x80 + 2324 * 7));
  EXPECT_NE(b.cue.find("TRACK 02 MODE2/2352"), std::string::npos);
  // 302 = 4 * 75 + 2. CUE times count from the start of the image, without the 150 sectors that
  // the sector headers add.
  EXPECT_NE(b.cue.find("INDEX 01 00:04:02"), std::string::npos) << b.cue;  // image sector 302
  EXPECT_NE(b.cue.find("FILE \"disc.bin\" BINARY"), std::string::npos) << b.cue;
}

TEST(VcdImage, SvcdSegmentItemsOnTheirBoundaries) {
  ImageJob job;
  job.kind = DISC_SVCD;
  job.info = 2048;
  job.entries = 2048;
  // The files from here on are packed one after another: psd takes 152 to 155, so search starts at
  // 156 and tracks at 158.
  job.psd = 4 * 2048;
  job.search = 2 * 2048;
  job.tracks = 2 * 2048;
  job.scandata = 100;
  // Five bytes short of 200 sectors still takes 200, and more than 150 makes it two units.
  job.segments = {{10 * 2324, 1}, {200 * 2324 - 5, 2}};
  job.track_bytes = {3 * 2324, 2324};
  Built b = build("svcd_items", job);
  ASSERT_EQ(b.result, 0);
  uint32_t seg_dir = extent(find_record(b.image, 20, "SEGMENT"));
  const uint8_t* item1 = find_record(b.image, seg_dir, "ITEM0001.MPG;1");
  const uint8_t* item2 = find_record(b.image, seg_dir, "ITEM0002.MPG;1");
  ASSERT_TRUE(item1 && item2);
  EXPECT_EQ(extent(item1), 225u);
  // The first item has only 10 sectors but keeps its whole unit, 225 + 150 = 375. The second keeps
  // two, so scandata follows at 675.
  EXPECT_EQ(extent(item2), 375u);
  const uint8_t* scandata = find_record(b.image, extent(find_record(b.image, 20, "EXT")), "SCANDATA.DAT;1");
  ASSERT_TRUE(scandata);
  EXPECT_EQ(extent(scandata), 675u);
  EXPECT_EQ(le32(b.image.data(16) + 80), 676u);
  // The data track ends at 676 and each stream has a pregap of 150: 676 + 150 = 826, then 826 + 3
  // + 150 = 979.
  EXPECT_EQ(b.track_sectors, (std::vector<uint32_t>{826, 979}));
  uint32_t svcd_dir = extent(find_record(b.image, 20, "SVCD"));
  EXPECT_EQ(extent(find_record(b.image, svcd_dir, "SEARCH.DAT;1")), 156u);
  EXPECT_EQ(extent(find_record(b.image, svcd_dir, "TRACKS.SVD;1")), 158u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.image.data(16) + 8), 32), std::string(32, ' '));
  for (uint32_t lbn = 0; lbn < b.image.sectors(); lbn++) {
    // Form 2 covers the whole segment area, padding included, and everything after the data track.
    // Scandata at 675 is Form 1 again.
    int form = (lbn >= 225 && lbn < 675) || lbn >= 676 ? 2 : 1;
    ASSERT_EQ(check_raw_sector(b.image.sector(lbn), lbn, form), "") << lbn;
  }
  // The end-of-file bit marks each file's final sector.
  EXPECT_TRUE(b.image.sector(150)[18] & 0x80);
  // The first item's tenth and last sector is 225 + 9 = 234. The mark belongs there and not at the
  // end of the padded unit.
  EXPECT_TRUE(b.image.sector(234)[18] & 0x80);
  EXPECT_FALSE(b.image.sector(233)[18] & 0x80);
}

TEST(VcdImage, MissingSourceFileFails) {
  ImageJob job;
  job.kind = DISC_SVCD;
  job.info = 2048;
  job.entries = 2048;
  job.scandata = 10;
  job.track_bytes = {100};
  auto dir = imgtest::scratch("svcd_missing");
  job.work_folder = imgtest::lib_path(dir) + "\\";
  job.output_name = imgtest::lib_path(dir / "disc.bin");
  DiscServices svc = imgtest::recording_services();
  // Only the first source file exists, so the message has to name the second one.
  make_file(dir / "info.svd", 2048, 1);
  EXPECT_EQ(write_vcd_image(svc, job, nullptr), 1);
  ASSERT_FALSE(imgtest::messages().empty());
  EXPECT_EQ(imgtest::messages()[0].rfind("Cannot open source file", 0), 0u);
  EXPECT_NE(imgtest::messages()[0].find("entries.svd"), std::string::npos);
  // The folder for the image does not exist. The recorder still holds the earlier message, so the
  // new one is read from the back.
  job.output_name = imgtest::lib_path(dir / "no" / "disc.bin");
  EXPECT_EQ(write_vcd_image(svc, job, nullptr), 1);
  EXPECT_EQ(imgtest::messages().back().rfind("Unable to open ISO image file", 0), 0u);
}

TEST(VcdImage, RefusedBeforeWriting) {
  struct Case {
    const char* what;
    size_t tracks;
    const char* file;
    const char* message;
  } cases[] = {{"99 tracks", 99, "disc.bin", "Too many tracks (99), a disc holds at most 98"},
               {"a quote in the name", 1, "a\"b.bin", "Invalid image file name for a CUE sheet "}};
  // No source files are created, so a single message about the job itself shows that these checks
  // run before any source is opened. The empty folder shows that neither image nor CUE sheet was
  // started. A quote is refused because the CUE sheet puts the file name in quotes.
  for (const Case& c : cases) {
    auto dir = imgtest::scratch("vcd_refused");
    ImageJob job;
    job.info = job.entries = 2048;
    job.track_bytes.assign(c.tracks, 2324);
    job.work_folder = imgtest::lib_path(dir) + "\\";
    job.output_name = imgtest::lib_path(dir / c.file);
    DiscServices svc = imgtest::recording_services();
    EXPECT_EQ(write_vcd_image(svc, job, nullptr), 1) << c.what;
    ASSERT_EQ(imgtest::messages().size(), 1u) << c.what;
    EXPECT_EQ(imgtest::messages()[0].rfind(c.message, 0), 0u) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.what;
  }
}
