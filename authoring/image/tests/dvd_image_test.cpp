/*
 * Builds DVD images from small generated source files and checks them through DiscImage, which
 * parses the result separately from the writer. A Fixture creates the files and the matching job;
 * write_dvd_image then produces disc.iso, which is read back whole. The tests cover the sector
 * layout, the agreement of the ISO 9660 and UDF views, the clearing of the job, the takeover of
 * the first title file, and failures. Because a successful write clears the job, anything needed
 * from it afterwards must be copied beforehand.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "disc_reader.h"
#include "dvd_image.h"
#include "test_support.h"

namespace {

using namespace imgtest;

// 2004-06-15 12:00:00 UTC.
constexpr time_t kBuildTime = 1087300800;

// The order must match the sizes and fields arrays in Fixture, which are indexed together with
// this one.
const char* const kLowerNames[] = {"video_ts.ifo", "video_ts.vob", "video_ts.bup",
                                   "vts_01_0.ifo", "vts_01_0.vob", "vts_01_0.bup"};

// A work folder with DVD files of distinct contents (sizes need not be whole
// sectors: the image pads them) and the job that describes them.
struct Fixture {
  std::filesystem::path dir;
  DvdImageJob job;
  std::map<std::string, std::vector<uint8_t>> files;  // disc name -> content

  Fixture(const std::string& name, int titles) : dir(scratch(name)) {
    // The folder ends in a separator because file names are appended to it directly, as the
    // expected message for a missing source shows.
    job.work_folder = lib_path(dir) + "\\";
    job.output_name = lib_path(dir / "disc.iso");
    job.ids = dvd_image_ids();
    job.build_time = kBuildTime;
    // The second size is deliberately not whole sectors: 7 * 2048 + 100 bytes take up 8 sectors in
    // the image.
    uint64_t sizes[6] = {3 * 2048, 7 * 2048 + 100, 3 * 2048, 2 * 2048, 4 * 2048, 2 * 2048};
    uint64_t* fields[6] = {&job.video_ts_ifo, &job.video_ts_vob, &job.video_ts_bup,
                           &job.vts_ifo,      &job.vts_menu_vob, &job.vts_bup};
    for (int i = 0; i < 6; ++i) {
      *fields[i] = sizes[i];
      add(kLowerNames[i], sizes[i], static_cast<uint8_t>(i + 1));
    }
    for (int t = 1; t <= titles; ++t) {
      // Each title has its own size, 6 sectors for the first and 7 for the second, so mixed-up
      // titles show in the layout.
      uint64_t size = (5 + t) * 2048;
      job.title_vobs.push_back(size);
      add("vts_01_" + std::to_string(t) + ".vob", size, static_cast<uint8_t>(0x40 + t));
    }
  }
  void add(const std::string& lower, uint64_t size, uint8_t seed) {
    std::vector<uint8_t> data(size);
    // i * 13 repeats every 256 bytes, so without the sector number i >> 11 all sectors of a file
    // would be alike and a misplaced one would go unnoticed.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(seed * 31 + i * 13 + (i >> 11));
    write_all(dir / lower, data);
    std::string upper = lower;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    // Keyed in upper case, as the disc names its files, while the source files are lower case.
    files[upper] = data;
  }
  DiscImage image() const {
    DiscImage d;
    d.bytes = read_all(dir / "disc.iso");
    return d;
  }
};

TEST(DvdImage, LayoutOfOneTitle) {
  Fixture fx("dvdimg_layout", 1);
  DvdImageLayout l = dvd_image_layout(fx.job);
  EXPECT_EQ(l.file_count, 7u);
  std::map<std::string, uint32_t> first;
  for (uint32_t e = 0; e < l.file_count; ++e) first[l.names[e]] = l.first_sector[e];
  // With 7 files, data starts at 262 + 8 + 7 = 277. Each file then follows the one before: 3
  // sectors lead to 280, the menu's 8 rounded-up sectors to 288, and so on to 303 + 2 = 305, the
  // last anchor. The title lies before the closing BUP.
  EXPECT_EQ(first["VIDEO_TS.IFO"], 277u);
  EXPECT_EQ(first["VIDEO_TS.VOB"], 280u);
  EXPECT_EQ(first["VIDEO_TS.BUP"], 288u);
  EXPECT_EQ(first["VTS_01_0.IFO"], 291u);
  EXPECT_EQ(first["VTS_01_0.VOB"], 293u);
  EXPECT_EQ(first["VTS_01_1.VOB"], 297u);
  EXPECT_EQ(first["VTS_01_0.BUP"], 303u);
  EXPECT_EQ(l.last_anchor, 305u);
}

TEST(DvdImage, IsoAndUdfDescribeTheSameFiles) {
  Fixture fx("dvdimg_full", 3);
  DiscServices svc = recording_services();
  ASSERT_EQ(write_dvd_image(svc, fx.job), 0) << (messages().empty() ? "" : messages()[0]);
  DiscImage img = fx.image();
  ASSERT_EQ(img.bytes.size() % 2048, 0u);
  // The last sector holds the second anchor; P is the sector where the UDF partition starts.
  const uint32_t L = static_cast<uint32_t>(img.sectors() - 1);
  const uint32_t P = 262;

  // A sample of the sectors between the structures, which must stay blank.
  for (uint32_t s : {0u, 15u, 21u, 31u, 38u, 47u, 54u, 63u, 66u, 255u})
    EXPECT_EQ(std::vector<uint8_t>(img.sector(s), img.sector(s) + 2048), std::vector<uint8_t>(2048, 0)) << s;

  // ISO 9660 primary volume descriptor.
  const uint8_t* pvd = img.sector(16);
  EXPECT_EQ(pvd[0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 1), 5), "CD001");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 40), 32), "DVDVOLUME" + std::string(23, ' '));
  EXPECT_EQ(le32(pvd + 80), L + 1);
  EXPECT_EQ(be32(pvd + 84), L + 1);
  EXPECT_EQ(le16(pvd + 128), 2048);
  // The root entry takes 10 bytes and the two folders 16 each: 10 + 16 + 16 = 42.
  EXPECT_EQ(le32(pvd + 132), 42u);
  EXPECT_EQ(le32(pvd + 140), 257u);
  EXPECT_EQ(be32(pvd + 148), 258u);
  // 33 fixed bytes and the one-byte identifier of the root.
  EXPECT_EQ(pvd[156], 34);
  EXPECT_EQ(le32(pvd + 158), 259u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 574), 37), "BRINDLECAST DVD AUTHORING APPLICATION");
  EXPECT_EQ(pvd[574 + 37], ' ');
  // Sixteen '0' digits are how ISO 9660 writes a date that is not specified.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 847), 16), std::string(16, '0'));
  EXPECT_EQ(pvd[881], 1);
  EXPECT_EQ(img.sector(17)[0], 255);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.sector(18) + 1), 5), "BEA01");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.sector(19) + 1), 5), "NSR02");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.sector(20) + 1), 5), "TEA01");

  // Path tables in both byte orders.
  const uint8_t* lpt = img.sector(257);
  const uint8_t* mpt = img.sector(258);
  EXPECT_EQ(le32(lpt + 2), 259u);
  EXPECT_EQ(be32(mpt + 2), 259u);
  // The root entry fills bytes 0 to 9, so AUDIO_TS starts at 10 with its block at 12 and its name
  // at 18. VIDEO_TS starts at 26, with its block at 28 and its name at 34.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lpt + 18), 8), "AUDIO_TS");
  EXPECT_EQ(le32(lpt + 12), 260u);
  EXPECT_EQ(be32(mpt + 28), 261u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mpt + 34), 8), "VIDEO_TS");

  // ISO 9660 directories.
  auto root = img.iso_directory(259);
  ASSERT_EQ(root.size(), 4u);
  EXPECT_EQ(root[2].name, "AUDIO_TS");
  // 33 + 8 = 41 bytes, padded to 42, plus 6 system use bytes.
  EXPECT_EQ(root[2].length, 48u);
  EXPECT_EQ(root[2].extent, 260u);
  EXPECT_EQ(root[3].extent, 261u);
  EXPECT_EQ(root[3].flags, 2);
  auto audio = img.iso_directory(260);
  ASSERT_EQ(audio.size(), 2u);
  // Record 1 is "..", which leads back to the root directory.
  EXPECT_EQ(audio[1].extent, 259u);
  auto video = img.iso_directory(261);
  // "." and "..", the six fixed files and three titles.
  ASSERT_EQ(video.size(), 2u + 9u);
  std::map<std::string, uint32_t> iso_extent;
  for (size_t i = 2; i < video.size(); ++i) {
    const auto& r = video[i];
    ASSERT_EQ(r.name.substr(r.name.size() - 2), ";1");
    std::string name = r.name.substr(0, r.name.size() - 2);
    ASSERT_TRUE(fx.files.count(name)) << name;
    // ISO 9660 gives sizes rounded up to whole sectors: the 14436 bytes of VIDEO_TS.VOB appear as
    // 16384. The UDF entries checked further down keep the exact size.
    EXPECT_EQ(r.size, (fx.files[name].size() + 2047) / 2048 * 2048) << name;
    EXPECT_EQ(img.data_of(r.extent, fx.files[name].size()), fx.files[name]) << name;
    iso_extent[name] = r.extent;
  }
  // Records are sorted by name, not by position on the disc, where VIDEO_TS.IFO comes first.
  EXPECT_EQ(video[2].name, "VIDEO_TS.BUP;1");
  EXPECT_EQ(video[10].name, "VTS_01_3.VOB;1");

  // UDF volume structures.
  struct Tag {
    // The descriptor sequence at 32 is repeated at 48, and anchors stand at 256 and in the last
    // sector. Outside the partition, the tag location is the absolute sector number.
    uint32_t sector;
    uint16_t id;
  } tags[] = {{32, 1}, {33, 4}, {34, 5}, {35, 6}, {36, 7}, {37, 8}, {48, 1}, {49, 4}, {50, 5},
              {51, 6}, {52, 7}, {53, 8}, {64, 9}, {65, 8}, {256, 2}, {L, 2}};
  for (const Tag& t : tags) EXPECT_EQ(DiscImage::tag_problem(img.sector(t.sector), t.id, t.sector), "") << t.sector;
  for (uint32_t a : {256u, L}) {
    // Both anchors name a sequence of 16 sectors (16 * 2048 = 32768 bytes) at 32 and its copy at
    // 48.
    EXPECT_EQ(le32(img.sector(a) + 16), 32768u);
    EXPECT_EQ(le32(img.sector(a) + 20), 32u);
    EXPECT_EQ(le32(img.sector(a) + 28), 48u);
  }
  const uint8_t* pd = img.sector(34);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pd + 25), 6), "+NSR02");
  EXPECT_EQ(le32(pd + 188), P);
  // The partition ends just before the last anchor, which is not part of it.
  EXPECT_EQ(le32(pd + 192), L - P);
  const uint8_t* lvd = img.sector(35);
  EXPECT_EQ(le32(lvd + 212), 2048u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lvd + 217), 19), "*OSTA UDF Compliant");
  EXPECT_EQ(le16(lvd + 240), 0x0102);
  EXPECT_EQ(le32(lvd + 436), 64u);
  const uint8_t* lvid = img.sector(64);
  EXPECT_EQ(le32(lvid + 28), 1u);
  // The next free unique id: the nine files use 24 to 32, so it must be 33.
  EXPECT_EQ(le64(lvid + 40), 9u + 24u);
  EXPECT_EQ(le32(lvid + 84), L - P);
  EXPECT_EQ(le32(lvid + 88 + 32), 9u);
  // Three directories: the root, AUDIO_TS and VIDEO_TS.
  EXPECT_EQ(le32(lvid + 88 + 36), 3u);
  // Volume set identifier: packed build date, year 2004 -> leading digit 5.
  const uint8_t* upvd = img.sector(32);
  EXPECT_EQ(upvd[72], 8);
  EXPECT_EQ(upvd[73], '5');
  // The set identifier has 16 characters, eight packed and eight spaces, ahead of the volume name;
  // with the leading byte at 72, the name starts at 89.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(upvd + 81), 8), std::string(8, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(upvd + 89), 9), "DVDVOLUME");

  // UDF file system: file set, root, directories, files.
  EXPECT_EQ(DiscImage::tag_problem(img.block(0), 256, 0), "");
  // Inside the partition, the tag location is the block number, not the sector.
  EXPECT_EQ(DiscImage::tag_problem(img.block(1), 8, 1), "");
  EXPECT_EQ(le32(img.block(0) + 404), 2u);
  DiscImage::UdfFile udf_root = img.file_entry(le32(img.block(0) + 404));
  EXPECT_EQ(udf_root.problem, "");
  EXPECT_EQ(udf_root.file_type, 4);
  // The parent entry takes 40 bytes and the two folder entries 48 each.
  EXPECT_EQ(udf_root.size, 136u);
  std::string problem;
  auto top = img.udf_directory(udf_root, &problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(top.size(), 2u);
  // Just the parent entry, so the folder is empty.
  EXPECT_EQ(top["AUDIO_TS"].size, 40u);
  EXPECT_EQ(top["AUDIO_TS"].unique, 20u);
  const DiscImage::UdfFile& vdir = top["VIDEO_TS"];
  EXPECT_EQ(vdir.problem, "");
  // Names of 12 characters take 52 bytes an entry: 40 + 6 * 52 = 352 for the parent and the fixed
  // files, then 52 for each title.
  EXPECT_EQ(vdir.size, 352u + 52u * 3);
  auto entries = img.udf_directory(vdir, &problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(entries.size(), 9u);
  for (auto& [name, f] : entries) {
    EXPECT_EQ(f.problem, "") << name;
    EXPECT_EQ(f.file_type, 5) << name;
    ASSERT_TRUE(fx.files.count(name)) << name;
    EXPECT_EQ(f.size, fx.files[name].size()) << name;
    // Both file systems must point to the same data; the UDF block becomes a sector by adding P.
    EXPECT_EQ(P + f.data_block, iso_extent[name]) << name;
  }
  // The nine file entries fill blocks 8 to 16 in name order, with unique ids running alongside
  // from 24. File data follows at block 17, which is 8 + 9.
  EXPECT_EQ(entries["VIDEO_TS.BUP"].entry_block, 8u);
  EXPECT_EQ(entries["VIDEO_TS.BUP"].unique, 24u);
  EXPECT_EQ(entries["VTS_01_3.VOB"].entry_block, 16u);
  EXPECT_EQ(entries["VTS_01_3.VOB"].unique, 32u);
  EXPECT_EQ(iso_extent["VIDEO_TS.IFO"], P + 8 + 9);
  EXPECT_TRUE(messages().empty());
}

TEST(DvdImage, JobIsClearedAfterTheImage) {
  Fixture fx("dvdimg_second", 0);
  // Copied before the write, which clears the sizes along with the identifiers.
  DvdImageJob keep = fx.job;
  DiscServices svc = recording_services();
  ASSERT_EQ(write_dvd_image(svc, fx.job), 0);
  EXPECT_TRUE(fx.job.ids.volume.empty());
  EXPECT_EQ(fx.job.video_ts_ifo, 0u);
  // A second image from the same sizes without new identifiers: spaces and
  // empty d-strings.
  DvdImageJob again = keep;
  again.ids = fx.job.ids;
  ASSERT_EQ(write_dvd_image(svc, again), 0);
  DiscImage img = fx.image();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.sector(16) + 40), 32), std::string(32, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.sector(16) + 574), 128), std::string(128, ' '));
  EXPECT_EQ(img.sector(32)[24], 0);
  // The last byte of the 32-byte field holds the length of the string; it is zero for an empty
  // one.
  EXPECT_EQ(img.sector(32)[24 + 31], 0);
  EXPECT_EQ(DiscImage::tag_problem(img.sector(32), 1, 32), "");
}

// The progress callback receives no context pointer, so its lines go to this shared list, which
// must be cleared before each run.
std::vector<std::string>& progress_lines() {
  static std::vector<std::string> lines;
  return lines;
}
void record_progress(int percent, const char* format, ...) {
  char t[512];
  va_list a;
  va_start(a, format);
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  progress_lines().push_back(std::to_string(percent) + " " + t);
}

// The image that takes the first title VOB over (renamed, its data moved
// into place) has the bytes and the progress of the image that copies it;
// where it may not or cannot take it, the file stays and is copied.
TEST(DvdImage, TakingTheFirstTitleOverGivesTheSameImage) {
  struct Case {
    const char* label;
    int titles;
    bool allowed;
    uint64_t extra_bytes;  // added to the first title: not whole sectors
    bool taken;
  } cases[] = {{"one title", 1, true, 0, true},
               {"three titles", 3, true, 0, true},
               {"not allowed", 1, false, 0, false},
               {"not whole sectors", 1, true, 100, false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> images[2];
    std::vector<std::string> progress[2];
    // Pass 0 copies the title and serves as the reference; pass 1 permits the takeover where the
    // case allows it.
    for (int take = 0; take < 2; ++take) {
      Fixture fx(std::string("dvdimg_take") + std::to_string(take) + c.label, c.titles);
      // Bigger than one move block, and past two progress points.
      fx.job.title_vobs[0] += 11000 * 2048 + c.extra_bytes;
      // Rewrites the title at its new size with the constructor's seed (0x40 + 1), so both passes
      // start from identical sources.
      fx.add("vts_01_1.vob", fx.job.title_vobs[0], 0x41);
      fx.job.take_first_title = take == 1 && c.allowed;
      DiscServices svc = recording_services();
      svc.prg_printf = record_progress;
      progress_lines().clear();
      ASSERT_EQ(write_dvd_image(svc, fx.job), 0) << c.label << (messages().empty() ? "" : messages()[0]);
      EXPECT_TRUE(messages().empty()) << c.label;
      EXPECT_FALSE(fx.job.take_first_title) << "cleared with the job";
      images[take] = fx.image().bytes;
      progress[take] = progress_lines();
      if (take == 1) {
        // A title taken over is renamed away, so its absence from the folder tells the two ways
        // apart.
        EXPECT_EQ(!std::filesystem::exists(fx.dir / "vts_01_1.vob"), c.taken) << c.label;
      }
      // The takeover concerns the first title alone; later ones are copied and must remain.
      if (c.titles > 1) { EXPECT_TRUE(std::filesystem::exists(fx.dir / "vts_01_2.vob")) << c.label; }
      std::filesystem::remove_all(fx.dir);  // some 50 MB a case
    }
    EXPECT_EQ(images[0].size(), images[1].size()) << c.label;
    EXPECT_TRUE(images[0] == images[1]) << c.label << ": the image bytes differ";
    EXPECT_EQ(progress[0], progress[1]) << c.label;
    // Keeps the comparison above from passing on two empty lists.
    EXPECT_GE(progress[1].size(), 2u) << c.label;
  }
}

int g_yields = 0;
// Lets the first call go on and cancels at the second. The counter is global because the callback
// has no arguments, so it must be reset before use.
int cancel_on_second_yield() { return ++g_yields >= 2; }

TEST(DvdImage, FailuresAreReportedOnceAndCloseTheImage) {
  struct Case {
    const char* label;
    int mode;  // 0 unopenable image, 1 missing source, 2 cancel
  } cases[] = {{"image folder missing", 0}, {"source missing", 1}, {"cancelled", 2}};
  for (const Case& c : cases) {
    Fixture fx(std::string("dvdimg_fail") + std::to_string(c.mode), 1);
    DiscServices svc = recording_services();
    std::string expected;
    if (c.mode == 0) {
      fx.job.output_name = lib_path(fx.dir / "missing" / "disc.iso");
      expected = "Unable to open ISO image file " + fx.job.output_name;
    } else if (c.mode == 1) {
      // Removed after the job has recorded its size, so the file is missing only when its turn to
      // be copied comes.
      std::filesystem::remove(fx.dir / "vts_01_0.vob");
      expected = "Cannot open source file " + fx.job.work_folder + "vts_01_0.vob";
    } else {
      g_yields = 0;
      svc.yield = cancel_on_second_yield;
    }
    EXPECT_EQ(write_dvd_image(svc, fx.job), 1) << c.label;
    if (expected.empty()) {
      // Cancelling returns 1 like a failure but reports no message.
      EXPECT_TRUE(messages().empty()) << c.label;
      // Exactly two calls: yield is not asked again once it has cancelled.
      EXPECT_EQ(g_yields, 2);
    } else {
      ASSERT_EQ(messages().size(), 1u) << c.label;
      EXPECT_EQ(messages()[0], expected) << c.label;
    }
    if (c.mode != 0) {
      // More than the 262 sectors ahead of the partition have reached the disk, so the copying
      // stage had begun and the partial image stays in place.
      EXPECT_GT(std::filesystem::file_size(fx.dir / "disc.iso"), 262u * 2048) << c.label;
    }
  }
}

}  // namespace
