/*
 * Builds the information files of a title set and of the manager from an invented project and
 * checks their bytes at fixed offsets. Project supplies the sector numbers and writes small index
 * files, so no video is needed. build_vtsi comes first because build_vmgi takes its result and
 * copies attributes from it. file_bytes then lays the tables out as one file, in which the tests
 * follow the stored sector pointers. The last tests cover damaged index files and the writing of
 * the file and its backup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ifo_tables.h"
#include "test_support.h"

namespace {

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

// Writes 16-byte records that begin with the sector in little-endian order. The nines after it are
// filler that must not turn up in the address maps. A non-zero extra appends bytes that do not
// form a whole record.
void write_index(const std::filesystem::path& p, const std::vector<uint32_t>& sectors, size_t extra = 0) {
  Bytes b;
  for (uint32_t s : sectors) {
    uint8_t r[16] = {static_cast<uint8_t>(s), static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s >> 16),
                     static_cast<uint8_t>(s >> 24), 9, 9, 9, 9};
    b.insert(b.end(), r, r + 16);
  }
  b.resize(b.size() + extra, 0);
  write_all(p, b);
}

// Lays cells of ten sectors end to end. pgc(2, 2, 30) has cells at 30 to 39 and 40 to 49, with
// their last VOBUs starting at 35 and 45.
DvdPgcEntry pgc(uint16_t number, int cells, uint32_t first) {
  DvdPgcEntry e;
  e.number = number;
  e.audio = true;
  for (int k = 0; k < cells; ++k) {
    DvdCell c;
    c.pictures = 50;
    c.first_sector = first + 10 * k;
    c.last_vobu_start = first + 10 * k + 5;
    c.last_sector = first + 10 * k + 9;
    e.cells.push_back(c);
  }
  e.audio_info.format = 2;
  return e;
}

// The sizes fit together: the five title cells fill sectors 0 to 49 of title_sectors = 50, and the
// two menus fill the 20 menu sectors. Change one and the others must follow.
struct Project {
  std::filesystem::path dir;
  DvdIfoInput in;
  explicit Project(const std::string& name) : dir(scratch(name)) {
    in.disc.pal = true;
    in.disc.audio_type = 2;
    in.disc.region_mask = 63;
    in.has_intro = true;
    in.intro_audio.format = 2;
    in.first_play.number = 0;
    in.first_play.pictures = 10;
    // Two commands of 8 bytes; the manager test looks for the 0x42 in the second one.
    in.first_play.pre = {{0x71, 0, 0, 0, 0, 1, 0, 0}, {0x30, 0x06, 0, 0, 0, 0x42, 0, 0}};
    in.vmgm = {pgc(1, 1, 0)};
    in.menus = {pgc(1, 1, 0), pgc(2, 1, 10)};
    for (auto& m : in.menus) m.subpicture = true;
    in.titles = {pgc(1, 3, 0), pgc(2, 2, 30)};
    in.vmgm_sectors = 100;
    in.vtsm_sectors = 20;
    in.title_sectors = 50;
    in.vmgm_index = lib_path(dir / "vmgm.rlb");
    in.vtsm_index = lib_path(dir / "vtsm.rlb");
    in.vts_index = lib_path(dir / "vts.rlb");
    write_index(dir / "vmgm.rlb", {0, 40, 80});
    write_index(dir / "vtsm.rlb", {0, 10});
    write_index(dir / "vts.rlb", {0, 10, 20, 30, 40});
  }
};

// The whole file as written, and every table pointer of its management table
// checked against the placement: sector inside the file, end address inside
// the table's sector run.
Bytes file_bytes(const IfoFile& f) {
  // Starts from zeros, so the space between tables reads as padding. Every table has to fit inside
  // f.sectors, since the copy does not check the end of the buffer.
  Bytes out(static_cast<size_t>(f.sectors) * 2048, 0);
  for (const IfoTable& t : f.tables) std::copy(t.bytes.begin(), t.bytes.end(), out.begin() + t.sector * 2048);
  return out;
}

TEST(Ifo, TitleSetTablesAndAttributes) {
  Project p("ifo_vtsi");
  DiscServices svc = recording_services();
  IfoFile vtsi;
  ASSERT_EQ(build_vtsi(svc, p.in, vtsi), 0) << messages()[0];
  Bytes f = file_bytes(vtsi);
  const uint32_t I = vtsi.sectors;
  EXPECT_EQ(std::string(f.begin(), f.begin() + 12), "DVDVIDEO-VTS");
  EXPECT_EQ(be32(&f[12]), 2 * I + 20 + 50 - 1);
  EXPECT_EQ(be32(&f[28]), I - 1);
  EXPECT_EQ(be16(&f[32]), 0x0011);
  EXPECT_EQ(be32(&f[128]), 2047u);
  // Sectors count from the start of the title set: the menu VOB follows the information file and
  // the title VOB follows the 20 menu sectors.
  EXPECT_EQ(be32(&f[192]), I);
  EXPECT_EQ(be32(&f[196]), I + 20);
  EXPECT_EQ(be32(&f[200]), 1u);
  // Pointers at 200..228 are strictly increasing sectors inside the file, and
  // each table's end address (the 32-bit word at +4, or +0 for address maps)
  // fits the sectors up to the next table.
  uint32_t previous = 0;
  for (int k = 0; k < 8; ++k) {
    uint32_t s = be32(&f[200 + 4 * k]);
    EXPECT_GT(s, previous) << k;
    EXPECT_LT(s, I) << k;
    uint32_t next = k < 7 ? be32(&f[204 + 4 * k]) : I;
    // Indexes 5 and 7 are the pointers at 220 and 228. Address maps have no count in front, so
    // their end address is the first word.
    bool admap = k == 5 || k == 7;
    uint32_t end = be32(&f[s * 2048 + (admap ? 0 : 4)]);
    // The end address names the last byte itself, so it must stay strictly below the space
    // available.
    EXPECT_LT(end, (next - s) * 2048) << k;
    previous = s;
  }
  // Chapters: (1,1) (1,2) (1,3) (2,1) (2,2).
  const uint8_t* ptt = &f[2048];
  EXPECT_EQ(be16(ptt), 1);
  // One title holds all five chapters although they lie in two PGCs: 8 + 4 + 20 bytes end at 31.
  EXPECT_EQ(be32(ptt + 4), 8u + 4 + 4 * 5 - 1);
  EXPECT_EQ(be32(ptt + 8), 12u);
  Bytes chapters(ptt + 12, ptt + 32);
  EXPECT_EQ(chapters, (Bytes{0, 1, 0, 1, 0, 1, 0, 2, 0, 1, 0, 3, 0, 2, 0, 1, 0, 2, 0, 2}));
  // PGCIT: entry PGC of title 1, then PGC 2; offsets reach PGCs.
  const uint8_t* pgcit = &f[be32(&f[204]) * 2048];
  EXPECT_EQ(be16(pgcit), 2);
  EXPECT_EQ(pgcit[8], 0x81);
  EXPECT_EQ(pgcit[16], 0x01);
  uint32_t second = be32(pgcit + 20);
  EXPECT_EQ(pgcit[second + 3], 2);  // two cells
  EXPECT_EQ(be16(pgcit + second + 156), 0);
  // Menu language unit.
  const uint8_t* ut = &f[be32(&f[208]) * 2048];
  EXPECT_EQ(be16(ut), 1);
  // The language code is followed by the offset of the unit, 16: the 8-byte header and this one
  // 8-byte entry.
  EXPECT_EQ(Bytes(ut + 8, ut + 16), (Bytes{'e', 'n', 0, 0x80, 0, 0, 0, 16}));
  EXPECT_EQ(be16(ut + 16), 2);
  // The first menu is marked as an entry, while the second has a zero there and is reached only by
  // its number.
  EXPECT_EQ(ut[16 + 8], 0x83);
  EXPECT_EQ(ut[16 + 16], 0);
  // Time maps: 2 empty ones.
  const uint8_t* tm = &f[be32(&f[212]) * 2048];
  // Two offsets follow the 8-byte header, so the maps start at 16 and 20; each is 4 zero bytes,
  // which puts the last byte at 23.
  EXPECT_EQ(Bytes(tm, tm + 24), (Bytes{0, 2, 0, 0, 0, 0, 0, 23, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Cell addresses of the titles: VOB id per PGC, cell id per cell.
  const uint8_t* cadt = &f[be32(&f[224]) * 2048];
  EXPECT_EQ(be16(cadt), 2);
  EXPECT_EQ(be32(cadt + 4), 8u + 12 * 5 - 1);
  // Entries take 12 bytes, so 36 skips the three cells of the first PGC. The fourth is VOB 2, cell
  // 1, sectors 30 to 39.
  EXPECT_EQ(Bytes(cadt + 8 + 36, cadt + 8 + 48), (Bytes{0, 2, 1, 0, 0, 0, 0, 30, 0, 0, 0, 39}));
  // VOBU address map from the index side file.
  const uint8_t* admap = &f[be32(&f[228]) * 2048];
  EXPECT_EQ(be32(admap), 4u + 4 * 5 - 1);
  // Skips the end address and four entries to reach the fifth sector, 40.
  EXPECT_EQ(be32(admap + 4 + 16), 40u);
  // Attributes: MPEG-2 PAL 4:3, one MPEG-1 audio stream, one menu subpicture.
  EXPECT_EQ(be16(&f[256]), 0x5300);
  EXPECT_EQ(be16(&f[258]), 1);
  EXPECT_EQ(be16(&f[260]), 0x4001);
  EXPECT_EQ(be16(&f[340]), 1);
  // The block at 256 describes the menus and the one at 512 the titles; with one disc format both
  // hold the same values.
  EXPECT_EQ(be16(&f[512]), 0x5300);
  EXPECT_EQ(be16(&f[514]), 1);
  EXPECT_EQ(be16(&f[516]), 0x4001);
}

TEST(Ifo, ManagerTablesAndAttributes) {
  Project p("ifo_vmgi");
  p.in.disc.aspect = 1;
  DiscServices svc = recording_services();
  IfoFile vtsi, vmgi;
  ASSERT_EQ(build_vtsi(svc, p.in, vtsi), 0);
  ASSERT_EQ(build_vmgi(svc, p.in, vtsi, vmgi), 0);
  Bytes f = file_bytes(vmgi);
  const uint32_t I = vmgi.sectors;
  EXPECT_EQ(std::string(f.begin(), f.begin() + 12), "DVDVIDEO-VMG");
  EXPECT_EQ(be32(&f[12]), 2 * I + 100 - 1);
  EXPECT_EQ(be32(&f[28]), I - 1);
  EXPECT_EQ(f[35], 0xC0);
  EXPECT_EQ(be16(&f[38]), 1);
  EXPECT_EQ(be16(&f[62]), 1);
  EXPECT_EQ(std::string(f.begin() + 64, f.begin() + 89), "BRINDLECAST DVD AUTHORING");
  EXPECT_EQ(f[89], 0);
  // The first-play PGC (its command table last) lies inside the management
  // table's end address, as players check.
  EXPECT_EQ(be32(&f[132]), 1024u);
  // The end is 1024 plus the offset of the command table plus that table's own end address. With
  // offset 236 and a table ending at 23 this gives 1283.
  EXPECT_EQ(be32(&f[128]), 1024u + be16(&f[1024 + 228]) + be16(&f[1024 + be16(&f[1024 + 228]) + 6]));
  EXPECT_LT(be32(&f[128]), 2048u);
  EXPECT_EQ(be32(&f[192]), I);
  EXPECT_EQ(be32(&f[196]), 1u);
  EXPECT_EQ(be32(&f[204]), 0u);
  EXPECT_EQ(be32(&f[212]), 0u);
  // First-play PGC behind the management table: two pre-commands.
  EXPECT_EQ(be16(&f[1024 + 228]), 236);
  EXPECT_EQ(be16(&f[1024 + 236]), 2);
  EXPECT_EQ(f[1024 + 244 + 8 + 5], 0x42);
  // One title of 5 chapters in title set 1, starting behind the manager.
  const uint8_t* tt = &f[be32(&f[196]) * 2048];
  EXPECT_EQ(Bytes(tt, tt + 8), (Bytes{0, 1, 0, 0, 0, 0, 0, 19}));
  EXPECT_EQ(tt[8], 0x7D);
  EXPECT_EQ(tt[9], 1);
  // The chapters of both title PGCs are added up, 3 + 2.
  EXPECT_EQ(be16(tt + 10), 5);
  EXPECT_EQ(tt[14], 1);
  EXPECT_EQ(tt[15], 1);
  // The title set starts behind two copies of the manager's file and its 100 VOB sectors.
  EXPECT_EQ(be32(tt + 16), 2 * I + 100);
  // The intro as title menu.
  const uint8_t* ut = &f[be32(&f[200]) * 2048];
  EXPECT_EQ(ut[16 + 8], 0x82);
  // Title set attributes copied from the VTSI_MAT.
  const uint8_t* atrt = &f[be32(&f[208]) * 2048];
  // The attribute record is an 8-byte head and 768 copied bytes, so it ends at 775 of itself. It
  // starts at 12, which puts the end of the table at 12 + 775 = 787.
  EXPECT_EQ(be32(atrt + 4), 787u);
  EXPECT_EQ(be32(atrt + 8), 12u);
  EXPECT_EQ(be32(atrt + 12), 775u);
  EXPECT_EQ(Bytes(atrt + 20, atrt + 20 + 768),
            Bytes(vtsi.tables[0].bytes.begin() + 256, vtsi.tables[0].bytes.begin() + 1024));
  const uint8_t* admap = &f[be32(&f[220]) * 2048];
  EXPECT_EQ(Bytes(admap, admap + 16), (Bytes{0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 80}));
  // Aspect 1 changes the video word from the 0x5300 of the 4:3 test.
  EXPECT_EQ(be16(&f[256]), 0x5E00);
  EXPECT_EQ(be16(&f[258]), 1);
  EXPECT_EQ(be16(&f[260]), 0x4001);
  EXPECT_EQ(be16(&f[340]), 1);
}

// The manager has an audio stream only when the project has both audio and an intro; the titles
// need just the audio. The cases remove one condition at a time.
TEST(Ifo, AttributesFollowDiscFormat) {
  struct Case {
    const char* label;
    uint8_t tv_system, aspect, audio_type;
    bool intro;
    uint16_t video, title_audio_streams, vmgm_audio_streams, audio;
  } cases[] = {
      {"NTSC 4:3", 0, 0, 2, true, 0x4300, 1, 1, 0x4001},
      {"PAL defaults are PAL", 2, 0, 2, true, 0x5300, 1, 1, 0x4001},
      {"no project audio", 1, 0, 0, true, 0x5300, 0, 0, 0},
      {"no intro", 1, 1, 2, false, 0x5E00, 1, 0, 0x4001},
      {"linear PCM", 1, 0, 4, true, 0x5300, 1, 1, 0x8001},
      {"AC-3", 1, 0, 5, true, 0x5300, 1, 1, 0x00C1},
  };
  for (const Case& c : cases) {
    Project p(std::string("ifo_attr"));
    p.in.disc.pal = dvd_tv_system_is_pal(c.tv_system);
    p.in.disc.aspect = c.aspect;
    p.in.disc.audio_type = c.audio_type;
    p.in.has_intro = c.intro;
    DiscServices svc = recording_services();
    IfoFile vtsi, vmgi;
    ASSERT_EQ(build_vtsi(svc, p.in, vtsi), 0) << c.label;
    ASSERT_EQ(build_vmgi(svc, p.in, vtsi, vmgi), 0) << c.label;
    const Bytes& v = vtsi.tables[0].bytes;
    const Bytes& m = vmgi.tables[0].bytes;
    EXPECT_EQ(be16(&v[512]), c.video) << c.label;
    EXPECT_EQ(be16(&m[256]), c.video) << c.label;
    EXPECT_EQ(be16(&v[514]), c.title_audio_streams) << c.label;
    // Without a stream the attribute word must be zero and not keep the project's format.
    EXPECT_EQ(be16(&v[516]), c.title_audio_streams ? c.audio : 0) << c.label;
    EXPECT_EQ(be16(&m[258]), c.vmgm_audio_streams) << c.label;
    EXPECT_EQ(be16(&m[260]), c.vmgm_audio_streams ? c.audio : 0) << c.label;
    // The frame-rate flag of every PGC time agrees with the video standard.
    const Bytes& pgcit = vtsi.tables[2].bytes;
    uint32_t first = be32(&pgcit[12]);
    // The top two bits of the time's last byte give the frame rate, 0x40 for PAL and 0xC0 for
    // NTSC.
    EXPECT_EQ(pgcit[first + 7] & 0xC0, p.in.disc.pal ? 0x40 : 0xC0) << c.label;
  }
}

TEST(Ifo, IndexSideFilesMustHoldWholeRecords) {
  struct Case {
    const char* label;
    size_t records, extra;
    bool remove;
    const char* message;
  } cases[] = {
      {"17 bytes", 1, 1, false, "VTSI:Invalid file size for file "},
      {"empty", 0, 0, false, "VTSI:Invalid file size for file "},
      {"missing", 0, 0, true, "VTSI:Unable to open file "},
  };
  for (const Case& c : cases) {
    Project p("ifo_rlb");
    std::vector<uint32_t> sectors(c.records, 7);
    // Replaces the valid index written by Project. One record and one extra byte make the 17-byte
    // case.
    write_index(p.dir / "vts.rlb", sectors, c.extra);
    if (c.remove) std::filesystem::remove(p.dir / "vts.rlb");
    DiscServices svc = recording_services();
    IfoFile vtsi;
    EXPECT_EQ(build_vtsi(svc, p.in, vtsi), 1) << c.label;
    ASSERT_EQ(messages().size(), 1u) << c.label;
    // The message must end with the path exactly as the project passed it.
    EXPECT_EQ(messages()[0], c.message + p.in.vts_index) << c.label;
  }
}

TEST(Ifo, BackupEqualsInformationFile) {
  Project p("ifo_write");
  DiscServices svc = recording_services();
  IfoFile vtsi, vmgi;
  ASSERT_EQ(build_vtsi(svc, p.in, vtsi), 0);
  ASSERT_EQ(build_vmgi(svc, p.in, vtsi, vmgi), 0);
  for (const IfoFile* f : {&vtsi, &vmgi}) {
    // Comparing addresses tells which of the two files the loop is on.
    std::string name = f == &vtsi ? "vts_01_0" : "video_ts";
    ASSERT_EQ(write_ifo(svc, *f, lib_path(p.dir / (name + ".ifo"))), 0);
    ASSERT_EQ(write_ifo(svc, *f, lib_path(p.dir / (name + ".bup"))), 0);
    Bytes ifo = read_all(p.dir / (name + ".ifo")), bup = read_all(p.dir / (name + ".bup"));
    EXPECT_EQ(ifo.size(), f->sectors * 2048u);
    EXPECT_EQ(ifo, file_bytes(*f));
    EXPECT_EQ(ifo, bup);
  }
  // The folder "missing" is never created, so opening the file for writing fails.
  std::string bad = lib_path(p.dir / "missing" / "video_ts.ifo");
  EXPECT_EQ(write_ifo(svc, vmgi, bad), 1);
  EXPECT_EQ(messages().back(), "VMGI:Unable to open file " + bad + " for writing");
}

}  // namespace
