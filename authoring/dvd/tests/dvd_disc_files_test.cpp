// A two-menu, three-chapter DVD from ffmpeg-made program streams, written as
// a folder tree and as an image, read back with the tests' own readers and
// with outside tools (ffprobe; isoinfo and 7z when installed).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "disc_reader.h"
#include "mpeg_item_fixture.h"
#include "test_support.h"

namespace {

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

// Returns what the command prints to standard output, read in 4096-byte pieces. Standard error is
// not captured and the exit status is dropped, so a command that cannot start gives an empty
// string and the caller's search in the text fails.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}
// The shell's own lookup decides: status 0 means the tool was found. Checks with optional tools
// are skipped when this is false, so they pass without having run.
bool have(const char* tool) { return system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Each area is 100 pixels wide and 50 lines high with both ends included, so x = 100 covers 100 to
// 199. The starts used below, 100, 250 and 400, therefore never overlap. Left and right links are
// always buttons 1 and 2.
DvdButton button(uint32_t type, uint32_t x) {
  DvdButton b;
  b.type = type;
  b.area.x_start = x;
  b.area.x_end = x + 99;
  b.area.y_start = 400;
  b.area.y_end = 449;
  b.area.left = 1;
  b.area.right = 2;
  return b;
}

// Holds one project and its scratch folder. The constructor sets paths and format, make() adds the
// items and menus, and the tests then change the job or a copy of it before building.
struct Disc {
  std::string system;
  std::filesystem::path dir;
  DvdTitleSetJob job;
  uint32_t chapter_frame = 0;

  // Any name other than "pal" leaves the job as NTSC. The work folder is passed with a trailing
  // backslash and the output name without one.
  explicit Disc(const std::string& sys) : system(sys), dir(scratch("dvd_disc_" + sys)) {
    job.disc.pal = sys == "pal";
    job.disc.audio_type = 2;
    job.work_folder = lib_path(dir / "work") + "\\";
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "out");
    job.output_name = lib_path(dir / "out");
    job.build_time = 1104537600;
  }
  // Fills the job only after all five items have been made; on a failure it returns false with no
  // intro or menus in the job, so callers must assert the result before building.
  bool make() {
    DvdItem intro, m1, m2, t1, t2;
    auto item = [&](const char* name, double s, DvdItem& it) {
      return dvdtest::make_dvd_item(system, s, (dir / name).string(), it);
    };
    if (!item("intro.vob", 1, intro) || !item("menu1.vob", 1, m1) || !item("menu2.vob", 1, m2) ||
        !item("title1.vob", 4, t1) || !item("title2.vob", 2, t2))
      return false;
    job.has_intro = true;
    job.intro = intro;
    job.intro_end_action = 1;
    DvdMenu menu1, menu2;
    menu1.item = m1;
    menu2.item = m2;
    menu2.still = true;
    // The 48 entries run through 0 to 15 three times, so each value fits in four bits.
    for (int k = 0; k < 48; ++k) menu1.colours[k] = menu2.colours[k] = static_cast<uint8_t>(k % 16);
    DvdButton play = button(BUTTON_VIDEO, 100);
    play.title = t1;
    play.end_action = 1;
    DvdButton chapter = button(BUTTON_CHAPTER, 250);
    // Half of a four-second title puts the second chapter at two seconds, which is the length
    // check_with_dvdread expects for chapter 2.
    chapter_frame = t1.pictures / 2;
    chapter.chapter_frame = chapter_frame;
    DvdButton next = button(BUTTON_MENU, 400);
    // Target menus count from 1 in the order of job.menus, so 2 is menu2 and the back button's 1
    // is menu1.
    next.target_menu = 2;
    // Order matters: a chapter button belongs to the video button before it, and a chapter with no
    // video ahead of it is refused. Later checks also pick these buttons by position.
    menu1.buttons = {play, chapter, next};
    DvdButton play2 = button(BUTTON_VIDEO, 100);
    play2.title = t2;
    play2.end_action = 2;
    DvdButton back = button(BUTTON_MENU, 400);
    back.target_menu = 1;
    menu2.buttons = {play2, back};
    job.menus = {menu1, menu2};
    return true;
  }
};

// Reads big-endian numbers from an information file held in memory. at() throws when the first
// byte of a number lies outside the file, so a wrong offset there stops the test instead of
// reading stray memory.
struct Ifo {
  Bytes b;
  uint32_t u32(uint32_t at) const { return be32(&b.at(at)); }
  uint16_t u16(uint32_t at) const { return be16(&b.at(at)); }
  // Table pointers are stored as sector numbers; the result is a byte offset, so a stored 1 gives
  // 2048.
  uint32_t table(uint32_t mat_offset) const { return u32(mat_offset) * 2048; }
};

// A failed ASSERT leaves only this helper, and the caller goes on. The sector is widened to size_t
// before multiplying so that a wrong, very large number cannot wrap round to a valid offset.
void check_cells_on_nav_packs(const Bytes& vob, const std::vector<uint32_t>& firsts, const char* what) {
  for (uint32_t s : firsts) {
    ASSERT_LT(size_t{s} * 2048, vob.size()) << what;
    EXPECT_TRUE(is_navigation_pack(&vob[size_t{s} * 2048])) << what << " sector " << s;
  }
}

// Expects a finished folder build with the titles in a single title VOB, since it reads only
// vts_01_1.vob. The numbers in the tables are checked against the real file sizes and the packs
// found in the VOBs.
void check_disc(Disc& d) {
  auto vts = d.dir / "out" / "video_ts";
  for (const char* f : {"video_ts.ifo", "video_ts.bup", "video_ts.vob", "vts_01_0.ifo", "vts_01_0.bup",
                        "vts_01_0.vob", "vts_01_1.vob"})
    EXPECT_TRUE(std::filesystem::exists(vts / f)) << f;
  EXPECT_TRUE(std::filesystem::is_directory(d.dir / "out" / "audio_ts"));
  EXPECT_EQ(read_all(vts / "video_ts.ifo"), read_all(vts / "video_ts.bup"));
  EXPECT_EQ(read_all(vts / "vts_01_0.ifo"), read_all(vts / "vts_01_0.bup"));

  Ifo vtsi{read_all(vts / "vts_01_0.ifo")}, vmgi{read_all(vts / "video_ts.ifo")};
  Bytes title_vob = read_all(vts / "vts_01_1.vob"), menu_vob = read_all(vts / "vts_01_0.vob");
  ASSERT_GE(vtsi.b.size(), 2048u * 2);
  // The word at 12 is the last sector of the title set, counting the information file, its backup
  // and both VOBs. With a 10-sector information file and 300 VOB sectors the set has 320 sectors
  // and the word is 319.
  EXPECT_EQ(vtsi.u32(12) + 1, 2 * vtsi.b.size() / 2048 + (menu_vob.size() + title_vob.size()) / 2048);
  // Chapters: title PGC 1 has two programs, PGC 2 one.
  uint32_t ptt = vtsi.table(200);
  // End addresses name the last byte: an 8-byte header, one 4-byte title offset and three 4-byte
  // chapters make 24 bytes, so 23.
  EXPECT_EQ(vtsi.u32(ptt + 4), 8u + 4 + 12 - 1);
  // Each chapter is a pair of 16-bit numbers, PGC then program, here (1,1), (1,2) and (2,1).
  EXPECT_EQ(Bytes(vtsi.b.begin() + ptt + 12, vtsi.b.begin() + ptt + 24), (Bytes{0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 1}));
  // Every cell of every title and menu PGC starts on a navigation pack, and
  // consecutive cells join without a gap.
  for (auto [mat, vob, what] : {std::tuple{204u, &title_vob, "title"}, std::tuple{208u, &menu_vob, "menu"}}) {
    uint32_t t = vtsi.table(mat);
    // Offsets in the menu table count from the start of the language unit, so one base serves the
    // reads for both kinds of table.
    uint32_t base = mat == 208 ? t + 16 : t;  // menus: inside the language unit
    uint16_t pgcs = vtsi.u16(base);
    std::vector<uint32_t> firsts;
    // Starting from zero also requires the first cell to begin at the first sector of the VOB.
    uint32_t expect_next = 0;
    for (uint16_t k = 0; k < pgcs; ++k) {
      // Search entries are 8 bytes long after an 8-byte header, with the PGC offset in their
      // second half: for k = 1 it is read at base + 20.
      uint32_t pgc = base + vtsi.u32(base + 8 + 8 * k + 4);
      uint8_t cells = vtsi.b[pgc + 3];
      // The 16-bit word at 232 locates the PGC's cell table. Its 24-byte records hold the first
      // sector at 8, the start of the last VOBU at 16 and the last sector at 20.
      uint32_t pbit = pgc + vtsi.u16(pgc + 232);
      for (uint8_t c = 0; c < cells; ++c) {
        uint32_t first = vtsi.u32(pbit + 24 * c + 8), last = vtsi.u32(pbit + 24 * c + 20);
        EXPECT_EQ(first, expect_next) << what;
        EXPECT_LE(vtsi.u32(pbit + 24 * c + 16), last) << what;
        firsts.push_back(first);
        // The last VOBU of a cell must begin on a navigation pack too, so its start is collected
        // with the cell's first sector.
        firsts.push_back(vtsi.u32(pbit + 24 * c + 16));
        expect_next = last + 1;
      }
    }
    // Together with the gap check this shows that the cells cover the VOB exactly, with no sectors
    // left over at the end.
    EXPECT_EQ(size_t{expect_next} * 2048, vob->size()) << what;
    check_cells_on_nav_packs(*vob, firsts, what);
  }
  // Address maps point at navigation packs only, and at all of them.
  for (auto [mat, vob, what] : {std::tuple{228u, &title_vob, "title"}, std::tuple{220u, &menu_vob, "menu"}}) {
    uint32_t t = vtsi.table(mat);
    // The first word is the address of the table's last byte and itself takes 4 bytes. An end of
    // 23 means 24 bytes, less 4, or five entries.
    uint32_t n = (vtsi.u32(t) + 1 - 4) / 4;
    dvdtest::ScannedVob scanned = dvdtest::scan_vob((vts / (mat == 228 ? "vts_01_1.vob" : "vts_01_0.vob")).string());
    // The counts must agree before the loops run, because k indexes both lists.
    ASSERT_EQ(n, scanned.nav_sectors.size()) << what;
    for (uint32_t k = 0; k < n; ++k) EXPECT_EQ(vtsi.u32(t + 4 + 4 * k), scanned.nav_sectors[k]) << what;
    // Each navigation pack's next-VOBU pointer reaches the next pack of its
    // cell, or says there is none.
    for (uint32_t k = 0; k + 1 < n; ++k) {
      // The pointer is a distance in sectors from the current pack, not an absolute sector. For
      // packs at 40 and 52 the expected value is 0x8000000C.
      uint32_t v = be32(&(*vob)[size_t{scanned.nav_sectors[k]} * 2048 + 0x541]);
      if (v != 0x3FFFFFFF) {
        EXPECT_EQ(v, 0x80000000u | (scanned.nav_sectors[k + 1] - scanned.nav_sectors[k])) << what << k;
      }
    }
  }
  // Menus carry their highlight: button count and the commands.
  dvdtest::ScannedVob menus = dvdtest::scan_vob((vts / "vts_01_0.vob").string());
  // The menu VOB holds the menus in job order, so its first navigation pack belongs to menu1 and
  // its last one to menu2.
  const uint8_t* first_nav = &menu_vob[size_t{menus.nav_sectors[0]} * 2048];
  EXPECT_EQ(be16(first_nav + 0x8D), 1);
  EXPECT_EQ(first_nav[0x8D + 17], 3);
  // Button entries start at 46 and take 18 bytes, the last 8 being the command. Skipping one entry
  // and 10 bytes reaches the command of menu1's second button, the jump to chapter 2.
  EXPECT_EQ(Bytes(first_nav + 0x8D + 46 + 18 + 10, first_nav + 0x8D + 46 + 18 + 18),
            (Bytes{0x30, 0x05, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00}));
  const uint8_t* last_nav = &menu_vob[size_t{menus.nav_sectors.back()} * 2048];
  EXPECT_EQ(last_nav[0x8D + 17], 2);
  // The same place in menu2 holds the command of its back button.
  EXPECT_EQ(Bytes(last_nav + 0x8D + 46 + 18 + 10, last_nav + 0x8D + 46 + 18 + 18),
            (Bytes{0x71, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01}));
  // The manager: one title of three chapters behind the manager's files.
  uint32_t tt = vmgi.table(196);
  EXPECT_EQ(vmgi.u16(tt + 8 + 2), 3);
  uint64_t vmg_sectors = (2 * vmgi.b.size() + std::filesystem::file_size(vts / "video_ts.vob")) / 2048;
  // The title set begins right after the manager's information file, its VOB and its backup, so
  // its start equals their total length in sectors.
  EXPECT_EQ(vmgi.u32(tt + 8 + 8), vmg_sectors);
  // The offset is the PGC at 1024, its command table at 236, that table's 8-byte header, the first
  // 8-byte command and then byte 5 of the second command.
  EXPECT_EQ(vmgi.b[1024 + 236 + 8 + 8 + 5], 0x42);  // first play jumps to the intro
  EXPECT_EQ(vmgi.u16(256) & 0x1000, d.job.disc.pal ? 0x1000 : 0);

  // An independent decoder reads every VOB.
  for (const char* f : {"video_ts.vob", "vts_01_0.vob", "vts_01_1.vob"}) {
    // Unlike the other tools, ffprobe is not optional: without it the output is empty and the
    // searches below fail.
    std::string probe = run("ffprobe -v error -show_entries stream=codec_name,height -of csv=p=0 '" +
                            (vts / f).string() + "'");
    EXPECT_NE(probe.find("mpeg2video," + std::string(d.job.disc.pal ? "576" : "480")), std::string::npos) << f << probe;
    EXPECT_NE(probe.find("mp2"), std::string::npos) << f << probe;
  }
  std::string frames = run("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                           "-of csv=p=0 '" + (vts / "vts_01_1.vob").string() + "'");
  // Button 0 of each menu is its video button. The title VOB holds both titles one after the
  // other, so the decoded frame count must be the sum of their pictures.
  uint32_t pictures = d.job.menus[0].buttons[0].title.pictures + d.job.menus[1].buttons[0].title.pictures;
  EXPECT_EQ(atoi(frames.c_str()), static_cast<int>(pictures)) << frames;
}

// libdvdread (through lsdvd) reads the information files as a player does.
void check_with_dvdread(Disc& d, const std::filesystem::path& disc) {
  // Returning early makes this check pass on machines without the tool.
  if (!have("lsdvd")) return;
  std::string report = run("lsdvd -x '" + disc.string() + "' 2>/dev/null");
  // The first title lasts four seconds in two chapters, each a cell of its own; the split comes
  // from the chapter button in menu1.
  EXPECT_NE(report.find("Title: 01, Length: 00:00:04.000 Chapters: 02, Cells: 02, Audio streams: 01"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(d.job.disc.pal ? "Format: PAL" : "Format: NTSC"), std::string::npos) << report;
  EXPECT_NE(report.find("Chapter: 02, Length: 00:00:02.000, Start Cell: 02"), std::string::npos) << report;
  EXPECT_NE(report.find("Format: mpeg1, Frequency: 48000"), std::string::npos) << report;
}

// Compares the image with the folder tree under "out", so the same job must have been built as a
// folder first.
void check_image(Disc& d, const std::filesystem::path& iso) {
  DiscImage img;
  img.bytes = read_all(iso);
  // Guards the fixed sector numbers used below, the highest of which is 262.
  ASSERT_GT(img.sectors(), 300u);
  const uint32_t L = static_cast<uint32_t>(img.sectors() - 1);
  // UDF anchors carry tag 2, and one is expected in the very last sector. An empty string means
  // the tag has no problem.
  EXPECT_EQ(DiscImage::tag_problem(img.sector(L), 2, L), "");
  // The partition starts at sector 262 and ends just before the closing anchor, so its length is L
  // - 262; an image whose last sector is 1000 has 738.
  EXPECT_EQ(le32(img.sector(34) + 192), L - 262);
  DiscImage::UdfFile root = img.file_entry(2);
  std::string problem;
  auto top = img.udf_directory(root, &problem);
  auto files = img.udf_directory(top["VIDEO_TS"], &problem);
  EXPECT_EQ(problem, "");
  auto tree = d.dir / "out" / "video_ts";
  ASSERT_EQ(files.size(), 7u);
  for (auto& [name, f] : files) {
    std::string lower = name;
    // The image stores upper-case names while the folder tree uses lower case.
    for (char& c : lower) c = static_cast<char>(tolower(c));
    // Block numbers in UDF entries count from the partition start, hence the added 262.
    EXPECT_EQ(img.data_of(262 + f.data_block, f.size), read_all(tree / lower)) << name;
  }
  if (have("isoinfo")) {
    std::string listing = run("isoinfo -i '" + iso.string() + "' -f");
    for (const char* f : {"/VIDEO_TS/VIDEO_TS.IFO;1", "/VIDEO_TS/VTS_01_1.VOB;1", "/AUDIO_TS"})
      EXPECT_NE(listing.find(f), std::string::npos) << listing;
    // This reads the ISO 9660 side of the image, where the comparison above used UDF. Both md5sum
    // calls read standard input, so their output lines carry the same file name and can be
    // compared whole.
    std::string extracted = run("isoinfo -i '" + iso.string() + "' -x '/VIDEO_TS/VTS_01_0.IFO;1' | md5sum");
    std::string original = run("md5sum < '" + (tree / "vts_01_0.ifo").string() + "'");
    EXPECT_EQ(extracted, original);
  }
  if (have("7z")) {
    // 7-Zip reads the UDF side of a bridge image.
    std::string listing = run("7z l -tudf '" + iso.string() + "'");
    EXPECT_NE(listing.find("VTS_01_1.VOB"), std::string::npos) << listing;
    EXPECT_NE(listing.find("AUDIO_TS"), std::string::npos) << listing;
  }
}

// The parameter is the TV system name that goes to Disc; both tests run once for each system.
class DvdDiscFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(DvdDiscFiles, FolderTreeAndImage) {
  Disc d(GetParam());
  ASSERT_TRUE(d.make()) << "ffmpeg could not make the items";
  DiscServices svc = recording_services();
  // Flag 1 asks for the folder tree and flag 2, used further down, for an image file.
  d.job.flags = 1;
  ASSERT_EQ(build_dvd_title_set(svc, d.job), 0) << (messages().empty() ? "" : messages()[0]);
  check_disc(d);
  check_with_dvdread(d, d.dir / "out");
  // The same project again as an image: it holds the same files.
  d.job.flags = 2;
  d.job.output_name = lib_path(d.dir / "out.iso");
  ASSERT_EQ(build_dvd_title_set(svc, d.job), 0) << (messages().empty() ? "" : messages()[0]);
  check_image(d, d.dir / "out.iso");
  check_with_dvdread(d, d.dir / "out.iso");
  // Only the disc files stay: the work folder's index files are gone.
  EXPECT_TRUE(std::filesystem::is_empty(d.dir / "work"));
}

// Starts from a fresh project with no folder build before it, so whatever is left in the work
// folder comes from the image build alone.
TEST_P(DvdDiscFiles, ImageOnlyLeavesNoTemporaryFiles) {
  Disc d(GetParam());
  ASSERT_TRUE(d.make());
  DiscServices svc = recording_services();
  d.job.flags = 2;
  d.job.output_name = lib_path(d.dir / "only.iso");
  ASSERT_EQ(build_dvd_title_set(svc, d.job), 0) << (messages().empty() ? "" : messages()[0]);
  EXPECT_TRUE(std::filesystem::is_empty(d.dir / "work"));
  DiscImage img;
  img.bytes = read_all(d.dir / "only.iso");
  std::string problem;
  auto top = img.udf_directory(img.file_entry(2), &problem);
  EXPECT_EQ(img.udf_directory(top["VIDEO_TS"], &problem).size(), 7u);
  EXPECT_EQ(problem, "");
}

// The callback is a plain function without state of its own, so the count is global and must be
// set back to zero before each build.
int g_yields = 0;
// Stays non-zero from the fifth call on, so a build that asks again after the cancellation gets
// the same answer.
int cancel_at_fifth_yield() { return ++g_yields >= 5; }

TEST(DvdTitleSet, SplitTitleFilesAndCancellation) {
  Disc d("pal");
  ASSERT_TRUE(d.make());
  // Titles beyond the sector limit continue in the next title VOB file; the
  // files are listed in the order the file callback reports them.
  {
    // Works on a copy so that the small limit and the list of written files do not reach the
    // cancelled builds below.
    DvdTitleSetJob job = d.job;
    job.max_vob_sectors = 200;
    DiscServices svc = recording_services();
    ASSERT_EQ(build_dvd_title_set(svc, job), 0) << (messages().empty() ? "" : messages()[0]);
    auto vts = d.dir / "out" / "video_ts";
    std::vector<std::string> names;
    // Keeps the part after the last backslash. Without one, rfind gives npos, adding 1 wraps to 0
    // and the whole name is kept.
    for (const std::string& p : job.written) names.push_back(p.substr(p.rfind('\\') + 1));
    // One manager VOB, at least two title VOBs and the five closing files make eight. The check
    // also keeps names.size() - 5 from wrapping below zero.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(names[0], "video_ts.vob");
    EXPECT_EQ(names[1], "vts_01_1.vob");
    EXPECT_EQ(names[2], "vts_01_2.vob");
    EXPECT_EQ(names[names.size() - 5], "vts_01_0.vob");
    EXPECT_EQ(names.back(), "video_ts.bup");
    // The first part is filled up to the limit exactly, 200 sectors or 409600 bytes.
    EXPECT_EQ(std::filesystem::file_size(vts / "vts_01_1.vob"), 200u * 2048);
    // Cells still start on navigation packs of the whole title set.
    Bytes set;
    // Joins just the title parts, leaving out the manager VOB at the front and the last five
    // files. Sector numbers run on across parts, so sector 200 is the first one of vts_01_2.vob.
    for (size_t k = 1; k < names.size() - 5; ++k) {
      Bytes part = read_all(vts / names[k]);
      set.insert(set.end(), part.begin(), part.end());
    }
    Ifo vtsi{read_all(vts / "vts_01_0.ifo")};
    uint32_t admap = vtsi.table(228);
    uint32_t n = (vtsi.u32(admap) + 1 - 4) / 4;
    for (uint32_t k = 0; k < n; ++k) {
      uint32_t s = vtsi.u32(admap + 4 + 4 * k);
      ASSERT_LT(size_t{s} * 2048, set.size());
      EXPECT_TRUE(is_navigation_pack(&set[size_t{s} * 2048])) << s;
    }
  }
  // A cancelled image build leaves no temporary files behind.
  {
    DvdTitleSetJob job = d.job;
    job.flags = 2;
    job.output_name = lib_path(d.dir / "cancelled.iso");
    DiscServices svc = recording_services();
    g_yields = 0;
    svc.yield = cancel_at_fifth_yield;
    EXPECT_EQ(build_dvd_title_set(svc, job), 1);
    // A cancellation returns 1 like an error but reports no message.
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(std::filesystem::is_empty(d.dir / "work"));
    // With temporary files kept, they stay for inspection.
    job.delete_temporary = false;
    // Without this reset the count would already be past five and the first yield would cancel the
    // build.
    g_yields = 0;
    EXPECT_EQ(build_dvd_title_set(svc, job), 1);
    EXPECT_FALSE(std::filesystem::is_empty(d.dir / "work"));
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, DvdDiscFiles, ::testing::Values("pal", "ntsc"));

TEST(DvdTitleSet, ProjectsWithoutTitlesOrWithBadChaptersAreRefused) {
  Disc d("pal");
  ASSERT_TRUE(d.make());
  // Each case spoils a valid project in one way. In the last one the title's own start counts as
  // the previous chapter start, so a chapter at frame 0 does not lie after it.
  struct Case {
    const char* label;
    void (*change)(DvdTitleSetJob&);
    const char* message;
  } cases[] = {
      {"menu buttons only",
       [](DvdTitleSetJob& j) {
         // Removes the video and chapter buttons and keeps the menu link, so both menus still
         // exist but no title is left.
         j.menus[0].buttons.erase(j.menus[0].buttons.begin(), j.menus[0].buttons.begin() + 2);
         j.menus[1].buttons.erase(j.menus[1].buttons.begin());
       },
       "No titles have been added: the disc needs a video button"},
      {"no menus", [](DvdTitleSetJob& j) { j.menus.clear(); }, "No menus have been added"},
      {"chapter before video", [](DvdTitleSetJob& j) { j.menus[0].buttons.erase(j.menus[0].buttons.begin()); },
       "Internal error, pgc not aligned to video button"},
      {"chapter at frame 0", [](DvdTitleSetJob& j) { j.menus[0].buttons[1].chapter_frame = 0; },
       "Chapter frame number (0) must lie after the previous chapter start (0)"},
  };
  for (const Case& c : cases) {
    // Changes go into a copy, so no case sees the damage done by the one before.
    DvdTitleSetJob job = d.job;
    c.change(job);
    DiscServices svc = recording_services();
    EXPECT_EQ(build_dvd_title_set(svc, job), 1) << c.label;
    ASSERT_EQ(messages().size(), 1u) << c.label;
    EXPECT_EQ(messages()[0], c.message) << c.label;
  }
}

}  // namespace
