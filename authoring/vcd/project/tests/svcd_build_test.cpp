// Whole SVCD and VCD builds through BCDVDEngine, as a client makes them: an
// intro, one menu whose buttons play two tracks and jump to a chapter of
// each, from ffmpeg-made and from the codec stand-ins' streams; built once as
// a folder tree and once as a raw CD image, and read back with the test's
// own readers: the disc layout in sectors, the control files' fixed bytes,
// ISO 9660 and the CUE sheet, and every raw sector's EDC and P/Q parity.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../../image/tests/test_support.h"
#include "../../tests/disc_fixture.h"
#include "../../tests/raw_sector_check.h"
#include "discwright_api.h"
#include "disc_sources.h"
#include "svcd_project.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using vcd_test::be16;
using vcd_test::be32;
using vcd_test::check_raw_sector;
using vcd_test::msf_sector;

// The message callback has no user argument, so the messages collect in this one list. It outlives
// each test, which is why the tests clear it before they start.
std::vector<std::string>& errors() {
  static std::vector<std::string> e;
  return e;
}
void record_error(const char* format, ...) {
  char t[1024];
  va_list a;
  va_start(a, format);
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  errors().push_back(t);
}
// Hands the engine the recorder for its error messages; any other service name gets null, as the
// test supplies no more.
void* services(const char* name) {
  return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(record_error) : nullptr;
}

// One call of the file callback. A null path marks a folder, and path is then left empty.
struct Report {
  bool folder;
  std::string path, name;
  int sector;
};
int record_file(void* user, const char* path, const char* name, int sector) {
  static_cast<std::vector<Report>*>(user)->push_back({path == nullptr, path ? path : "", name, sector});
  return 0;
}

// Rounds v up to a multiple of m: up(335, 75) is 375, and up(375, 75) stays 375.
uint32_t up(uint32_t v, uint32_t m) { return (v + m - 1) / m * m; }

// Pictures of a multiplexed item: picture start codes in the payload of the
// video packets of its 2324-byte packs (MPEG-1 or MPEG-2 pack headers).
uint32_t count_pictures(const Bytes& item) {
  // run holds the last four payload bytes and is carried across packets, so a start code split
  // between two packs still counts. Starting from all ones keeps the first bytes from completing a
  // false code.
  uint32_t pictures = 0, run = 0xFFFFFFFFu;
  for (size_t pack = 0; pack + 2324 <= item.size(); pack += 2324) {
    const uint8_t* p = &item[pack];
    // An MPEG-2 pack header has 01 in the top bits of byte 4 and takes 14 bytes plus the stuffing
    // counted in byte 13; an MPEG-1 header takes 12.
    size_t at = (p[4] & 0xC0) == 0x40 ? 14 + (p[13] & 7) : 12;
    while (at + 6 <= 2324 && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) {
      const uint8_t id = p[at + 3];
      const size_t end = at + 6 + (p[at + 4] << 8 | p[at + 5]);
      // A packet that claims to run past its pack ends the walk of this pack, which keeps the
      // reads below inside it.
      if (end > 2324) break;
      if (id == 0xE0) {
        size_t k = at + 6;
        // Top bits 10 mark an MPEG-2 packet header: three bytes, the last of which gives the
        // length of what follows.
        if ((p[k] & 0xC0) == 0x80) {
          k += 3 + p[k + 2];
        } else {
          while (p[k] == 0xFF) k++;
          // MPEG-1 headers have no length field, so the parts are skipped one by one: stuffing
          // bytes, an optional two-byte buffer size, then 5 bytes for one time stamp, 10 for two
          // or 1 for none.
          if ((p[k] & 0xC0) == 0x40) k += 2;
          k += (p[k] & 0xF0) == 0x20 ? 5 : (p[k] & 0xF0) == 0x30 ? 10 : 1;
        }
        for (; k < end; k++) {
          run = run << 8 | p[k];
          if (run == 0x00000100u) pictures++;
        }
      }
      at = end;
    }
  }
  return pictures;
}

// BCD minutes, seconds and 75ths (rounded up) of picture a.
std::vector<uint8_t> playing_time(uint32_t a, uint64_t frame_ticks) {
  // Ticks are of a 27 MHz clock. Picture 23 at 1080000 ticks is 24840000 ticks, under a second and
  // exactly 69 seventy-fifths, so the result is 00, 00, 69 in BCD.
  const uint64_t ticks = a * frame_ticks, second = 27000000;
  uint64_t s = ticks / second, f = (ticks % second * 75 + second - 1) / second;
  // Rounding up can give 75 seventy-fifths, which is no valid frame number and carries into the
  // seconds.
  if (f == 75) f = 0, s++;
  auto bcd = [](uint64_t v) { return uint8_t(v / 10 * 16 + v % 10); };
  return {bcd(s / 60), bcd(s % 60), bcd(f)};
}

// One test parameter: the disc kind and who makes its streams. The label becomes part of the
// test's name.
struct Source {
  const char* label;
  bool svcd;
  bool own;  // the codec stand-ins; else ffmpeg with the target below
  const char* target;
};

struct Project {
  fs::path dir;
  std::string intro, menu, track[2];
};

bool make_sources(const Source& s, Project* p) {
  // The folder name carries the disc kind and the stream maker, so the four runs of the build test
  // do not share files.
  p->dir = imgtest::scratch(std::string("svcd_build_") + (s.svcd ? "svcd" : "vcd") + (s.own ? "_own" : "_ff"));
  p->intro = (p->dir / "intro.mpg").string();
  p->menu = (p->dir / "menu.mpg").string();
  p->track[0] = (p->dir / "a.mpg").string();
  p->track[1] = (p->dir / "b.mpg").string();
  // The engine's work folder is kept apart from the sources, so the test can later require it to
  // be empty.
  fs::create_directories(p->dir / "work");
  if (s.own)
    return vcdtest::make_own_stream(s.svcd, 6, 300, p->intro) && vcdtest::make_own_stream(s.svcd, 6, 400, p->menu) &&
           vcdtest::make_own_stream(s.svcd, 24, 500, p->track[0]) &&
           vcdtest::make_own_stream(s.svcd, 18, 600, p->track[1]);
  // The tracks last 2 and 1.5 seconds, long enough at 25 or 29.97 pictures a second to contain the
  // chapter picture 10.
  return vcdtest::make_ffmpeg_stream(s.target, 0.5, 300, p->intro) &&
         vcdtest::make_ffmpeg_stream(s.target, 0.5, 400, p->menu) &&
         vcdtest::make_ffmpeg_stream(s.target, 2, 500, p->track[0]) &&
         vcdtest::make_ffmpeg_stream(s.target, 1.5, 600, p->track[1]);
}

// Creates the context and describes the project; null on a refusal.
void* describe(const Source& s, const Project& p, const std::string& work) {
  void* h = nullptr;
  if (BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(services), 0)) return nullptr;
  dvd_engine_settings st;
  // The last argument picks the disc kind whose defaults are filled in: 1 for SVCD, 2 for VCD.
  BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&st), s.svcd ? 1 : 2);
  st.work_folder = work.c_str();
  EXPECT_EQ(BCDVDEngine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&st), 0), 0);
  // The records are zeroed, so each field not set below is 0: both menus are motion clips with no
  // audio file of their own.
  dw::svcd_menu_record intro{}, menu{};
  intro.input_name = p.intro.c_str();
  intro.intro = 1;
  menu.input_name = p.menu.c_str();
  EXPECT_EQ(BCDVDEngine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&intro), 0), 0);
  EXPECT_EQ(BCDVDEngine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&menu), 0), 0);
  // Each round adds a video button and then its chapter, because a chapter refers to the last
  // video button before it. The rectangles stay within 352x240, the smallest picture of these disc
  // kinds.
  for (int t = 0; t < 2; t++) {
    dw::svcd_button_record video{}, chapter{};
    video.type = dw::SVCD_BUTTON_VIDEO;
    video.x_start = 10 + 100 * t;
    video.x_end = 90 + 100 * t;
    video.y_start = 20;
    video.y_end = 60;
    video.input_name = p.track[t].c_str();
    chapter = video;
    chapter.type = dw::SVCD_BUTTON_CHAPTER;
    chapter.input_name = nullptr;
    chapter.y_start = 100;
    chapter.y_end = 140;
    chapter.chapter = 10;
    EXPECT_EQ(BCDVDEngine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&video), 0), 0);
    EXPECT_EQ(BCDVDEngine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&chapter), 0), 0);
  }
  EXPECT_EQ(BCDVDEngine(h, BCDVD_GET_MENU_COUNT, 0, 0), 2);
  // The count covers the last menu only: two video and two chapter buttons.
  EXPECT_EQ(BCDVDEngine(h, BCDVD_GET_BUTTON_COUNT, 0, 0), 4);
  return h;
}

// The disc as the folder tree holds it.
struct Tree {
  // search and tracks are filled for SVCD only, lot_x and psd_x for VCD only.
  Bytes info, entries, lot, psd, search, tracks, lot_x, psd_x, scandata;
  std::vector<Bytes> items, avseq;
  // item_sector and item_number run parallel to items, and track_sector to avseq. The sectors are
  // disc addresses as reported by the callback.
  std::vector<uint32_t> item_sector, item_number, track_sector;
};

// Checks the callback's reports and reads the files they name.
void read_tree(const Source& s, const std::vector<Report>& reports, Tree* t) {
  // The order of the reports is part of what is checked, so the names are compared by position
  // before the files are sorted into the tree.
  std::vector<std::string> names;
  for (const Report& r : reports) names.push_back(r.name);
  std::vector<std::string> want =
      s.svcd ? std::vector<std::string>{"svcd", "info.svd", "entries.svd", "lot.svd", "psd.svd", "search.dat",
                                        "tracks.svd", "ext", "scandata.dat", "segment"}
             : std::vector<std::string>{"vcd", "info.vcd", "entries.vcd", "lot.vcd", "psd.vcd", "ext",
                                        "lot_x.vcd", "psd_x.vcd", "scandata.dat", "segment"};
  // Besides the fixed names there are two segment items, the track folder and two tracks, 15 in
  // all. The assertion also keeps the indexing below within the list.
  ASSERT_GE(names.size(), want.size() + 2 + 1 + 2);
  for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(names[i], want[i]) << i;
  for (const Report& r : reports) {
    if (r.folder) continue;
    Bytes data = imgtest::read_all(fs::path(r.path));
    EXPECT_FALSE(data.empty()) << r.path;
    const std::string& n = r.name;
    // Matching the prefix up to the dot covers both the .svd and the .vcd names.
    if (n.rfind("info.", 0) == 0) t->info = data;
    else if (n.rfind("entries.", 0) == 0) t->entries = data;
    else if (n.rfind("lot.", 0) == 0) t->lot = data;
    else if (n.rfind("psd.", 0) == 0) t->psd = data;
    else if (n == "lot_x.vcd") t->lot_x = data;
    else if (n == "psd_x.vcd") t->psd_x = data;
    else if (n == "search.dat") t->search = data;
    else if (n == "tracks.svd") t->tracks = data;
    else if (n == "scandata.dat") t->scandata = data;
    else if (n.rfind("item", 0) == 0) {
      t->items.push_back(data);
      t->item_sector.push_back(uint32_t(r.sector));
      // The item number is the digits after "item"; check_layout needs it because numbers are
      // skipped when an item takes several units.
      t->item_number.push_back(uint32_t(atoi(n.c_str() + 4)));
    } else if (n.rfind("avseq", 0) == 0) {
      t->avseq.push_back(data);
      t->track_sector.push_back(uint32_t(r.sector));
      // Tracks are numbered from 1 in the order they are reported.
      EXPECT_EQ(atoi(n.c_str() + 5), int(t->avseq.size()));
    }
    if (n.rfind("item", 0) == 0 || n.rfind("avseq", 0) == 0) {
      // Segment items must lie in the segment folder, and tracks in the folder of their disc kind.
      EXPECT_TRUE(r.path.find(n.rfind("item", 0) == 0 ? "segment" : s.svcd ? "mpeg2" : "mpegav") !=
                  std::string::npos)
          << r.path;
    }
  }
  // The track folder is reported after the segment items and before the first track.
  EXPECT_EQ(names[want.size() + t->items.size()], s.svcd ? "mpeg2" : "mpegav");
}

// The sector layout of the build: control files from 300, segment items on
// 75-sector boundaries in 150-sector units, a 150-sector gap before every track.
void check_layout(const Source& s, const Tree& t) {
  ASSERT_EQ(t.items.size(), 2u);
  ASSERT_EQ(t.avseq.size(), 2u);
  // INFO is at 300, ENTRIES at 301 and the 32 sectors of LOT at 302 to 333, so PSD starts at 334.
  // A VCD with a one-sector PSD ends at 335, and its first item then starts at 375.
  uint32_t next = 334 + uint32_t(t.psd.size() / 2048);
  if (s.svcd) next += uint32_t(t.search.size() / 2048 + t.tracks.size() / 2048);
  next = up(next, 75);
  uint32_t number = 1;
  for (size_t i = 0; i < 2; i++) {
    EXPECT_EQ(t.items[i].size() % 2324, 0u);
    EXPECT_EQ(t.item_sector[i], next) << "item " << i;
    EXPECT_EQ(t.item_number[i], number) << "item " << i;
    // An item takes whole units of 150 sectors, and its number advances by as many: an item of 151
    // packs fills two units, so item 1 is followed by item 3.
    uint32_t units = up(uint32_t(t.items[i].size() / 2324), 150) / 150;
    next += units * 150;
    number += units;
  }
  // These files lie behind the segment items on the disc, although the callback reports them
  // before the items.
  if (!s.svcd) next += uint32_t(t.lot_x.size() / 2048 + t.psd_x.size() / 2048);
  next += uint32_t(up(uint32_t(t.scandata.size()), 2048) / 2048);
  for (size_t k = 0; k < 2; k++) {
    EXPECT_EQ(t.avseq[k].size() % 2324, 0u);
    // next is first moved over the gap, so the reported sector is that of the track's data and not
    // of its gap.
    next += 150;
    EXPECT_EQ(t.track_sector[k], next) << "track " << k;
    next += uint32_t(t.avseq[k].size() / 2324);
  }
}

// The own streams are PAL and have a null target, so own must be tested before a string is made
// from target.
bool pal(const Source& s) { return s.own || std::string(s.target).rfind("pal", 0) == 0; }

// The fixed bytes of INFO, ENTRIES, LOT, PSD, TRACKS, SEARCH and SCANDATA.
void check_control_files(const Source& s, const Tree& t) {
  // Walks the control files against the layout that read_tree collected: addresses and sizes in
  // the control files must agree with the reported sectors and the files themselves.
  const bool svcd = s.svcd;
  // INFO.
  ASSERT_EQ(t.info.size(), 2048u);
  EXPECT_EQ(std::string(t.info.begin(), t.info.begin() + 8), svcd ? "SUPERVCD" : "VIDEO_CD");
  EXPECT_EQ(t.info[8], svcd ? 1 : 2);
  EXPECT_EQ(t.info[9], 0);
  // The SVCD name fills all 16 bytes of its field; the string then ends at byte 26, the zero high
  // byte of the big-endian number checked next.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t.info[10])), svcd ? "BRINDLECAST SVCD" : "BRINDLECAST VCD");
  EXPECT_EQ(be16(t.info, 26), 1u);
  EXPECT_EQ(be16(t.info, 28), 0u);
  EXPECT_EQ(t.info[30], pal(s) ? 0x03 : 0x00);
  EXPECT_EQ(t.info[43], svcd ? 0x00 : 0x80);  // the VCD default sets byte 22
  // The stated size includes the padding to whole sectors, as it is compared with the size of the
  // PSD file.
  EXPECT_EQ(be32(t.info, 44), t.psd.size());
  EXPECT_EQ(msf_sector(t.info, 48), t.item_sector[0]);
  EXPECT_EQ(t.info[51], 8);
  EXPECT_EQ(be16(t.info, 52), 2u + 4u);  // two selection lists, four play lists
  // Items are numbered by unit from 1, so the second item's number less one is the number of units
  // the first takes. A one-unit intro makes the menu item 2 and units0 1.
  const uint32_t units0 = t.item_number[1] - 1;
  const uint32_t units = units0 + up(uint32_t(t.items[1].size() / 2324), 150) / 150;
  EXPECT_EQ(be16(t.info, 54), units);
  // One byte describes each unit. The first unit of an item holds the plain value and its further
  // units have 0x20 set as well.
  const uint8_t motion = pal(s) ? 0x1D : 0x0D;  // motion, with audio
  for (uint32_t u = 0; u < units; u++)
    EXPECT_EQ(t.info[56 + u], (u == 0 || u == units0) ? motion : (motion | 0x20)) << "unit " << u;
  EXPECT_EQ(t.info[56 + units], 0);

  // ENTRIES: the two tracks and a chapter of each, tracks as CD tracks 2, 3.
  ASSERT_EQ(t.entries.size(), 2048u);
  EXPECT_EQ(std::string(t.entries.begin(), t.entries.begin() + 8), "ENTRYVCD");
  EXPECT_EQ(t.entries[8], svcd ? 1 : 2);
  EXPECT_EQ(be16(t.entries, 10), 4u);
  // An entry is four bytes, the CD track in BCD and then a three-byte address. The entries run
  // track, chapter, track, chapter, so e / 2 is the track and an even e its start.
  for (uint32_t e = 0; e < 4; e++) {
    EXPECT_EQ(t.entries[12 + 4 * e], e < 2 ? 0x02 : 0x03) << e;
    uint32_t at = msf_sector(t.entries, 12 + 4 * e + 1);
    uint32_t track = t.track_sector[e / 2];
    if (e % 2 == 0) {
      EXPECT_EQ(at, track) << e;
    } else {
      // A chapter starts at an access point inside its track.
      ASSERT_GT(at, track) << e;
      ASSERT_LT(at, track + t.avseq[e / 2].size() / 2324) << e;
      // Turns the disc address back into a pack of the track file: the distance from the track's
      // first sector times 2324.
      const uint8_t* pack = &t.avseq[e / 2][(at - track) * 2324];
      EXPECT_EQ(memcmp(pack, "\x00\x00\x01\xBA", 4), 0) << e;
      bool header = false;
      for (size_t k = 0; k + 4 <= 2324 && !header; k++)
        header = pack[k] == 0 && pack[k + 1] == 0 && pack[k + 2] == 1 && (pack[k + 3] == 0xB3 || pack[k + 3] == 0xB8);
      EXPECT_TRUE(header) << "chapter " << e << " starts at a sequence or GOP header";
    }
  }
  // The byte after the four entries is zero, so no fifth entry was written.
  EXPECT_EQ(t.entries[12 + 16], 0);

  // PSD through LOT: selection lists 1 (intro) and 2 (menu), play lists 3-6.
  auto check_psd = [&](const Bytes& lot, const Bytes& psd, bool areas) {
    // Serves both pairs of tables. areas says whether the selection lists of this pair carry
    // button rectangles.
    ASSERT_EQ(lot.size(), 65536u);
    EXPECT_EQ(be16(lot, 0), 0u);
    std::vector<uint32_t> at;
    // LOT holds a two-byte offset for each list number, in units of 8 bytes. at[0] is the intro,
    // at[1] the menu and at[2] to at[5] the play lists.
    for (int id = 1; id <= 6; id++) at.push_back(be16(lot, 2 * id) * 8);
    // Lists 1 to 6 end at byte 14; the entries behind them are unused and filled with 0xFF.
    for (size_t k = 14; k < lot.size(); k++) ASSERT_EQ(lot[k], 0xFF) << k;
    const uint32_t intro = at[0], menu = at[1];
    EXPECT_EQ(intro, 0u);
    EXPECT_EQ(psd[intro], 0x18);
    EXPECT_EQ(psd[intro + 2], 0);  // no selections
    EXPECT_EQ(be16(psd, intro + 4), 1u);
    // 0xFFFF stands for no target: the intro has neither a previous nor a next list.
    EXPECT_EQ(be16(psd, intro + 6), 0xFFFFu);
    EXPECT_EQ(be16(psd, intro + 8), 0xFFFFu);
    EXPECT_EQ(be16(psd, intro + 14) * 8, menu);  // time-out to the menu
    EXPECT_EQ(psd[intro + 16], 0);               // a motion intro: wait 0, loop 1
    EXPECT_EQ(psd[intro + 17], 1);
    EXPECT_EQ(be16(psd, intro + 18), 1000u);
    EXPECT_EQ(psd[menu], 0x18);
    // The flag is set for SVCD only; the extended VCD lists carry areas with this byte at 0.
    EXPECT_EQ(psd[menu + 1], svcd && areas ? 1 : 0);
    EXPECT_EQ(psd[menu + 2], 4);
    EXPECT_EQ(psd[menu + 3], 1);
    EXPECT_EQ(be16(psd, menu + 4), 2u);
    EXPECT_EQ(be16(psd, menu + 6) * 8, menu);  // the only menu: previous and next are itself
    EXPECT_EQ(be16(psd, menu + 8) * 8, menu);
    EXPECT_EQ(be16(psd, menu + 10) * 8, at[2]);  // return and default: the first selection
    EXPECT_EQ(be16(psd, menu + 12) * 8, at[2]);
    // Segment item numbers start at 1000, so the menu's is 1000 plus the units used by the intro.
    EXPECT_EQ(be16(psd, menu + 18), 1000u + units0);
    for (int k = 0; k < 4; k++) EXPECT_EQ(be16(psd, menu + 20 + 2 * k) * 8, at[2 + k]) << k;
    if (areas) {
      // Button 1's area after the four navigation areas: 255 / size x value.
      const uint32_t w = svcd ? 480 : 352, h = pal(s) ? (svcd ? 576 : 288) : (svcd ? 480 : 240);
      // The four two-byte selections end at 28, and four navigation areas of four bytes come
      // before the first button's.
      const uint8_t* a = &psd[menu + 28 + 16];
      // Integer division rounds down. On an SVCD 480 wide, x 10 becomes 5 and x 90 becomes 47. The
      // bytes run x start, y start, x end, y end, unlike the button record.
      EXPECT_EQ(a[0], 255 * 10 / w);
      EXPECT_EQ(a[1], 255 * 20 / h);
      EXPECT_EQ(a[2], 255 * 90 / w);
      EXPECT_EQ(a[3], 255 * 60 / h);
    }
    for (int k = 0; k < 4; k++) {
      const uint32_t p = at[2 + k];
      EXPECT_EQ(psd[p], 0x10) << k;
      EXPECT_EQ(psd[p + 1], 1) << k;
      EXPECT_EQ(be16(psd, p + 2), 3u + k) << k;
      // The play lists form a chain that begins and ends at the menu. The conditions also keep the
      // index within the six offsets: for k 3, at[3 + k] would lie past the end.
      EXPECT_EQ(be16(psd, p + 4) * 8, k == 0 ? menu : at[1 + k]) << k;
      EXPECT_EQ(be16(psd, p + 6) * 8, k == 3 ? menu : at[3 + k]) << k;
      EXPECT_EQ(be16(psd, p + 8) * 8, menu) << k;
      EXPECT_EQ(be16(psd, p + 14), 100u + k) << k;
      if (k == 3) {
        // The last play list takes 16 bytes and is followed by an 8-byte closing descriptor that
        // opens with 0x1F; after that the file is padded to a full sector.
        EXPECT_EQ(psd[p + 16], 0x1F);
        EXPECT_EQ(psd.size(), up(p + 24, 2048));
      }
    }
  };
  // Only the SVCD tables have areas in the main pair. A VCD keeps them out of PSD and repeats the
  // lists with areas in the extended pair.
  check_psd(t.lot, t.psd, svcd);
  if (!svcd) check_psd(t.lot_x, t.psd_x, true);

  if (svcd) {
    ASSERT_EQ(t.tracks.size(), 2048u);
    EXPECT_EQ(std::string(t.tracks.begin(), t.tracks.begin() + 8), "TRACKSVD");
    EXPECT_EQ(t.tracks[8], 1);
    EXPECT_EQ(t.tracks[10], 2);
    // The playing time of each track's last picture.
    const uint64_t frame = pal(s) ? 1080000 : 900900;
    for (int k = 0; k < 2; k++) {
      // The pictures are counted from the finished track, which makes the expected time
      // independent of what the build itself counted.
      const uint32_t pictures = count_pictures(t.avseq[k]);
      if (s.own) {
        EXPECT_EQ(pictures, k == 0 ? 24u : 18u) << "the reader counts what was encoded";
      }
      // Picture 10 must exist, since each track has a chapter there.
      ASSERT_GT(pictures, 10u) << k;
      // Each track has a three-byte time from byte 11 on. Pictures count from 0, so the last of 24
      // is picture 23, at 00:00:69.
      EXPECT_EQ(Bytes(&t.tracks[11 + 3 * k], &t.tracks[14 + 3 * k]), playing_time(pictures - 1, frame)) << k;
    }
    // The two tracks' content bytes follow their six bytes of times.
    EXPECT_EQ(t.tracks[11 + 6], pal(s) ? 0x1D : 0x0D);
    EXPECT_EQ(t.tracks[11 + 7], pal(s) ? 0x1D : 0x0D);
    EXPECT_EQ(std::string(t.search.begin(), t.search.begin() + 8), "SEARCHSV");
    EXPECT_EQ(t.search[8], 1);
    EXPECT_EQ(t.search[12], 1);  // half-second interval
    const uint32_t points = be16(t.search, 10);
    ASSERT_GT(points, 0u);
    // Scan points are three-byte addresses from byte 13 on; each must fall inside one of the two
    // tracks, not in a gap.
    for (uint32_t k = 0; k < points; k++) {
      uint32_t a = msf_sector(t.search, 13 + 3 * k);
      bool inside = false;
      for (size_t i = 0; i < 2; i++)
        inside |= a >= t.track_sector[i] && a < t.track_sector[i] + t.avseq[i].size() / 2324;
      EXPECT_TRUE(inside) << "scan point " << k;
    }
  }
  EXPECT_EQ(std::string(t.scandata.begin(), t.scandata.begin() + 8), "SCAN_VCD");
  EXPECT_EQ(t.scandata[8], svcd ? 1 : 2);
}

// The image: every sector's sync, address, subheader form, EDC and parity;
// the files at their sectors, equal to the tree's; ISO names; CUE sheet.
void check_image(const Source& s, const Tree& t, const fs::path& bin, const fs::path& cue) {
  Bytes raw = imgtest::read_all(bin);
  ASSERT_EQ(raw.size() % 2352, 0u);
  const uint32_t sectors = uint32_t(raw.size() / 2352);
  // Disc addresses run 150 ahead of the image's sectors, and the image ends with the last pack of
  // the second track.
  ASSERT_EQ(sectors + 150, t.track_sector[1] + t.avseq[1].size() / 2324);
  // Takes a disc address: 300, where INFO lies, is sector 150 of the image.
  auto sector = [&](uint32_t disc) { return &raw[size_t(disc - 150) * 2352]; };
  // Form 2: the segment area, each track's pregap and the track itself.
  std::vector<std::pair<uint32_t, uint32_t>> form2;
  // The segment area is form 2 to the end of the last unit, even where the item itself is shorter,
  // so the size is rounded up to 150.
  const uint32_t item_end =
      t.item_sector[1] + up(uint32_t(t.items[1].size() / 2324), 150);
  form2.push_back({t.item_sector[0], item_end});
  // The 150 sectors in front of each track are form 2 as well and belong to its range.
  for (int k = 0; k < 2; k++) form2.push_back({t.track_sector[k] - 150, uint32_t(t.track_sector[k] + t.avseq[k].size() / 2324)});
  for (uint32_t lbn = 0; lbn < sectors; lbn++) {
    bool f2 = false;
    // The ranges include their first sector and exclude their last bound, so a sector right behind
    // a range counts as form 1.
    for (auto& r : form2) f2 |= lbn + 150 >= r.first && lbn + 150 < r.second;
    ASSERT_EQ(check_raw_sector(&raw[size_t(lbn) * 2352], lbn, f2 ? 2 : 1), "") << "sector " << lbn;
  }
  auto form1_file = [&](uint32_t disc, const Bytes& want, const char* what) {
    // The data starts at byte 24, after 12 bytes of sync, 4 of header and 8 of subheader. These
    // control files are whole multiples of 2048 bytes, so no tail escapes the comparison.
    for (size_t k = 0; k < want.size() / 2048; k++)
      ASSERT_EQ(memcmp(sector(disc + uint32_t(k)) + 24, &want[k * 2048], 2048), 0) << what << " sector " << k;
  };
  auto form2_file = [&](uint32_t disc, const Bytes& want, const char* what) {
    // The same 24 bytes come first in form 2, but a sector then holds a full 2324-byte pack.
    for (size_t k = 0; k < want.size() / 2324; k++)
      ASSERT_EQ(memcmp(sector(disc + uint32_t(k)) + 24, &want[k * 2324], 2324), 0) << what << " pack " << k;
  };
  form1_file(300, t.info, "INFO");
  form1_file(301, t.entries, "ENTRIES");
  form1_file(302, t.lot, "LOT");
  form1_file(334, t.psd, "PSD");
  for (int i = 0; i < 2; i++) form2_file(t.item_sector[i], t.items[i], "item");
  for (int k = 0; k < 2; k++) form2_file(t.track_sector[k], t.avseq[k], "track");
  // The primary volume descriptor and the root's directories.
  const uint8_t* pvd = sector(150 + 16) + 24;
  // The literal is split because C and D are hex digits and would otherwise be read as part of the
  // \x01 escape.
  EXPECT_EQ(memcmp(pvd, "\x01" "CD001\x01", 7), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pvd + 40), s.svcd ? 10 : 9), s.svcd ? "SVCDVOLUME" : "VCDVOLUME");
  EXPECT_EQ(memcmp(pvd + 1024, "CD-XA001", 8), 0);
  // The root directory's record lies at byte 156 of the descriptor, with its sector number two
  // bytes in, counted from the start of the image.
  const uint8_t* root = sector(150 + imgtest::le32(pvd + 156 + 2)) + 24;
  std::vector<std::string> dirs;
  // Each directory record starts with its own length and has the name's length at 32 and the name
  // at 33. A zero length ends the list.
  for (size_t at = 0; at < 2048 && root[at]; at += root[at])
    dirs.push_back(std::string(reinterpret_cast<const char*>(root + at + 33), root[at + 32]));
  // The first two records are the directory itself and its parent, so the four real folders start
  // at index 2.
  ASSERT_EQ(dirs.size(), 6u);
  EXPECT_EQ(dirs[2], "EXT");
  EXPECT_EQ(dirs[3], s.svcd ? "MPEG2" : "MPEGAV");
  EXPECT_EQ(dirs[4], "SEGMENT");
  EXPECT_EQ(dirs[5], s.svcd ? "SVCD" : "VCD");
  // The CUE sheet: the image's own name, then track 2 and 3 with their pregaps.
  Bytes c = imgtest::read_all(cue);
  std::string sheet(c.begin(), c.end());
  auto time = [](uint32_t lbn) {
    char b[16];
    // There are 75 sectors a second and 4500 a minute: sector 1000 is written as 00:13:25.
    snprintf(b, sizeof b, "%02u:%02u:%02u", lbn / 4500, lbn / 75 % 60, lbn % 75);
    return std::string(b);
  };
  std::string want = "FILE \"disc.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    FLAGS DCP\r\n    INDEX 01 00:00:00\r\n";
  // INDEX 01 is the track's disc address less 150. INDEX 00 is another 150 sectors back, where the
  // gap starts.
  for (int k = 0; k < 2; k++)
    want += "  TRACK 0" + std::to_string(k + 2) + " MODE2/2352\r\n    FLAGS DCP\r\n    INDEX 00 " +
            time(t.track_sector[k] - 300) + "\r\n    INDEX 01 " + time(t.track_sector[k] - 150) + "\r\n";
  EXPECT_EQ(sheet, want);
}

class SvcdBuild : public testing::TestWithParam<Source> {};

TEST_P(SvcdBuild, FolderTreeAndImage) {
  const Source s = GetParam();
  Project p;
  ASSERT_TRUE(make_sources(s, &p)) << "making the sources";
  const std::string work = (p.dir / "work").string();
  // Messages of an earlier run would otherwise make the check after describe fail.
  errors().clear();
  void* h = describe(s, p, work);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(errors().empty()) << errors()[0];
  ASSERT_EQ(BCDVDEngine(h, BCDVD_GET_MENU_COUNT, 0, 0), 2);

  std::vector<Report> reports;
  // The first argument is passed back to the callback as its user pointer, so reports must outlive
  // the build.
  BCDVDEngine(h, BCDVD_SET_FILE_CALLBACK, reinterpret_cast<uintptr_t>(&reports),
              reinterpret_cast<uintptr_t>(record_file));
  const std::string out = (p.dir / "tree").string();
  fs::create_directories(out);
  // The last argument selects the output: 1 builds a folder tree and 2 an image.
  ASSERT_EQ(BCDVDEngine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(out.c_str()), 1), 0)
      << (errors().empty() ? "" : errors()[0]);
  EXPECT_TRUE(fs::is_empty(work)) << "temporary files are deleted";
  Tree tree;
  read_tree(s, reports, &tree);
  check_layout(s, tree);
  check_control_files(s, tree);
  // Players read the tracks: ffprobe finds the video and the audio.
  std::string probe = "ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + p.dir.string() +
                      (s.svcd ? "/tree/mpeg2/avseq01.mpg" : "/tree/mpegav/avseq01.dat") + "' 2>&1";
  // The command joins error output to normal output, so a complaint from ffprobe shows up in the
  // failure message.
  FILE* f = popen(probe.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[256];
  std::string got;
  while (fgets(line, sizeof line, f)) got += line;
  pclose(f);
  EXPECT_NE(got.find("video"), std::string::npos) << got;
  EXPECT_NE(got.find("audio"), std::string::npos) << got;

  // The same project as an image: the callback is not called.
  reports.clear();
  const std::string bin = imgtest::lib_path(p.dir / "disc.bin");
  // Builds again from the same context, so the first build must have left the project intact. The
  // tree read above then serves as the reference for the image.
  ASSERT_EQ(BCDVDEngine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(bin.c_str()), 2), 0)
      << (errors().empty() ? "" : errors()[0]);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(fs::is_empty(work)) << "temporary files are deleted";
  check_image(s, tree, p.dir / "disc.bin", p.dir / "disc.cue");
  EXPECT_TRUE(errors().empty()) << errors()[0];
  BCDVDEngine(h, BCDVD_DESTROY, 0, 0);
}

// Covers both disc kinds from both stream makers, and PAL as well as NTSC. The label must be
// unique and made of letters, digits and underscores, as it becomes the test name.
INSTANTIATE_TEST_SUITE_P(Sources, SvcdBuild,
                         testing::Values(Source{"ffmpeg_pal_vcd", false, false, "pal-vcd"},
                                         Source{"ffmpeg_ntsc_svcd", true, false, "ntsc-svcd"},
                                         Source{"own_vcd", false, true, nullptr},
                                         Source{"own_svcd", true, true, nullptr}),
                         [](const testing::TestParamInfo<Source>& i) { return std::string(i.param.label); });

// A context with one menu and one video button that plays track; null
// after a refusal (errors() holds it). *button: the video button's record.
void* one_track_project(bool svcd, const std::string& work, const std::string& menu, const std::string& track,
                        dw::svcd_button_record* button) {
  errors().clear();
  void* h = nullptr;
  if (BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(services), 0) != 0) return nullptr;
  dvd_engine_settings st;
  BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&st), svcd ? 1 : 2);
  st.work_folder = work.c_str();
  dw::svcd_menu_record m{};
  m.input_name = menu.c_str();
  // The record is filled in the caller's variable, so a test can copy it and turn the copies into
  // chapter buttons.
  dw::svcd_button_record& b = *button;
  b = dw::svcd_button_record{};
  b.type = dw::SVCD_BUTTON_VIDEO;
  b.x_start = 10, b.x_end = 90, b.y_start = 20, b.y_end = 60;
  // The record keeps a pointer into track, so the caller's string must live as long as the record
  // is used.
  b.input_name = track.c_str();
  if (BCDVDEngine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&st), 0) != 0 ||
      BCDVDEngine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0) != 0 ||
      BCDVDEngine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0) != 0) {
    // A refusal destroys the context here, so the caller has nothing to release after a null
    // result.
    BCDVDEngine(h, BCDVD_DESTROY, 0, 0);
    return nullptr;
  }
  return h;
}

// Chapter entries of long real streams, chapters inside GOPs: each ENTRIES
// sector is the pack that starts the access point's video (its sequence or
// GOP header), not an audio pack multiplexed before it.
class ChapterEntries : public testing::TestWithParam<Source> {};

TEST_P(ChapterEntries, NameThePackThatStartsTheVideo) {
  const Source s = GetParam();
  const fs::path dir = imgtest::scratch(std::string("chapter_entries_") + s.label);
  fs::create_directories(dir / "work");
  fs::create_directories(dir / "tree");
  const std::string menu = (dir / "menu.mpg").string(), track = (dir / "track.mpg").string();
  // Twelve seconds of PAL are about 300 pictures, which leaves room for the last chapter at 251.
  ASSERT_TRUE(vcdtest::make_ffmpeg_stream(s.target, 1, 400, menu) && vcdtest::make_ffmpeg_stream(s.target, 12, 500, track));
  const std::string work = (dir / "work").string();
  dw::svcd_button_record b{};
  void* h = one_track_project(s.svcd, work, menu, track, &b);
  ASSERT_NE(h, nullptr) << (errors().empty() ? "" : errors()[0]);
  const uint32_t chapters[] = {40, 137, 206, 251};  // none on a GOP start
  for (uint32_t frame : chapters) {
    // The copy keeps the video button's rectangle, which is accepted because buttons are not
    // checked for overlap. The file name is dropped, as a chapter needs none.
    dw::svcd_button_record c = b;
    c.type = dw::SVCD_BUTTON_CHAPTER;
    c.input_name = nullptr;
    c.chapter = frame;
    ASSERT_EQ(BCDVDEngine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&c), 0), 0) << errors()[0];
  }
  std::vector<Report> reports;
  BCDVDEngine(h, BCDVD_SET_FILE_CALLBACK, reinterpret_cast<uintptr_t>(&reports),
              reinterpret_cast<uintptr_t>(record_file));
  const std::string out = (dir / "tree").string();
  ASSERT_EQ(BCDVDEngine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(out.c_str()), 1), 0)
      << (errors().empty() ? "" : errors()[0]);
  // The context can go before the checks, which work on the files and the recorded reports alone.
  BCDVDEngine(h, BCDVD_DESTROY, 0, 0);
  Bytes entries, avseq;
  uint32_t track_sector = 0;
  for (const Report& r : reports) {
    if (r.name.rfind("entries.", 0) == 0) entries = imgtest::read_all(fs::path(r.path));
    if (r.name.rfind("avseq01", 0) == 0) {
      avseq = imgtest::read_all(fs::path(r.path));
      track_sector = uint32_t(r.sector);
    }
  }
  ASSERT_EQ(entries.size(), 2048u);
  ASSERT_GT(avseq.size(), 0u);
  // One entry for the track itself and one for each of the four chapters.
  ASSERT_EQ(be16(entries, 10), 1u + std::size(chapters));
  uint32_t previous = 0;
  // Starts at 1 because entry 0 is the track's own start.
  for (uint32_t e = 1; e <= std::size(chapters); e++) {
    SCOPED_TRACE(e);
    const uint32_t at = msf_sector(entries, 12 + 4 * e + 1);
    // Strictly rising addresses show that the chapters come in order and that no two fell on the
    // same pack.
    ASSERT_GT(at, previous);
    previous = at;
    ASSERT_GT(at, track_sector);
    ASSERT_LT(at, track_sector + avseq.size() / 2324);
    // The pack's packet (after the pack header and any system header) is
    // video whose payload opens with a sequence or GOP header.
    const uint8_t* p = &avseq[(at - track_sector) * 2324];
    auto word = [](const uint8_t* q) { return uint32_t(q[0]) << 24 | q[1] << 16 | q[2] << 8 | q[3]; };
    ASSERT_EQ(word(p), 0x1BAu);
    // Finds the first packet after the pack header, whose length depends on the MPEG version, and
    // steps over a system header if there is one.
    size_t k = (p[4] & 0xC0) == 0x40 ? 14 + (p[13] & 7) : 12;
    if (word(p + k) == 0x1BB) k += 6 + (p[k + 4] << 8 | p[k + 5]);
    ASSERT_EQ(p[k + 3], 0xE0) << "a video packet";
    size_t payload = k + 6;
    // Skips the packet header in either its MPEG-2 or its MPEG-1 form, so payload points at the
    // first byte of video data.
    if ((p[payload] & 0xC0) == 0x80) {
      payload += 3 + p[payload + 2];
    } else {
      while (p[payload] == 0xFF) payload++;
      if ((p[payload] & 0xC0) == 0x40) payload += 2;
      payload += (p[payload] & 0xF0) == 0x20 ? 5 : (p[payload] & 0xF0) == 0x30 ? 10 : 1;
    }
    // The code must stand at the very start of the payload; a header further into the pack would
    // not do.
    const uint32_t code = word(p + payload);
    EXPECT_TRUE(code == 0x1B3 || code == 0x1B8) << std::hex << code;
  }
}

// The scan information of each I-picture of a track: the sector where its
// unit starts and its twelve offset bytes, from 2324-byte packs (a track
// file) or raw 2352-byte Mode 2 sectors (a disc image, from sector first).
struct ScanInfo {
  uint32_t sector;
  Bytes offsets;
  // Lets the test compare whole lists, so the sector and the offsets must both agree for every
  // picture.
  bool operator==(const ScanInfo& o) const { return sector == o.sector && offsets == o.offsets; }
};
std::vector<ScanInfo> read_scan_information(const Bytes& data, bool raw, size_t first = 0) {
  // A raw sector has 24 bytes in front of the pack; a track file has none.
  const size_t step = raw ? 2352 : 2324, skip = raw ? 24 : 0;
  // The video payload is joined into one stream first, so codes split between packs are found.
  // starts remembers which sector each piece came from.
  Bytes es;
  std::vector<std::pair<size_t, uint32_t>> starts;  // (es offset, sector)
  for (size_t at = first * step; at + step <= data.size(); at += step) {
    const uint8_t* p = &data[at + skip];
    // Sectors that do not open with a pack header are passed over.
    if (!(p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA)) continue;
    size_t k = (p[4] & 0xC0) == 0x40 ? 14 + (p[13] & 7) : 12;
    while (k + 9 <= 2324 && p[k] == 0 && p[k + 1] == 0 && p[k + 2] == 1) {
      const size_t end = k + 6 + (p[k + 4] << 8 | p[k + 5]);
      if (end > 2324) break;
      if (p[k + 3] == 0xE0) {
        starts.push_back({es.size(), uint32_t(at / step - first)});
        // Assumes MPEG-2 packet headers, where byte 8 gives the length of the optional part. The
        // start is recorded before the bytes are added, so it is the offset of this packet's first
        // byte.
        es.insert(es.end(), p + k + 9 + p[k + 8], p + end);
      }
      k = end;
    }
  }
  auto sector_of = [&](size_t offset) {
    uint32_t s = 0;
    // The starts are in rising order, so the last one not beyond the offset belongs to the packet
    // that holds it.
    for (auto& [o, sector] : starts)
      if (o <= offset) s = sector;
    return s;
  };
  std::vector<ScanInfo> out;
  size_t unit = 0;
  bool headers = false, intra = false;
  // The bound leaves room for the 18 bytes of a complete scan record: the start code, two bytes
  // and twelve offset bytes.
  for (size_t k = 0; k + 18 <= es.size(); k++) {
    if (es[k] || es[k + 1] || es[k + 2] != 1) continue;
    const uint8_t code = es[k + 3];
    // A picture's unit starts at the first header in front of it; a GOP header after a sequence
    // header does not move it.
    if ((code == 0xB3 || code == 0xB8) && !headers) unit = k, headers = true;
    if (code == 0x00) {
      // A picture without headers starts its own unit. Clearing the flag lets the next header open
      // a new one.
      if (!headers) unit = k;
      headers = false;
      // The picture type is three bits in the second byte after the start code, and 1 means an
      // I-picture.
      intra = ((es[k + 5] >> 3) & 7) == 1;
    }
    // User data with tag 0x10 and length 14, which counts the tag and length bytes, leaves 12
    // bytes of offsets. Records after other picture types are ignored.
    if (code == 0xB2 && es[k + 4] == 0x10 && es[k + 5] == 0x0E && intra)
      out.push_back({sector_of(unit), Bytes(es.begin() + k + 6, es.begin() + k + 18)});
  }
  return out;
}

// SVCD tracks carry scan information in every I-picture, with the offsets
// that the reference tool (vcdimager, updating the offsets of the same track)
// writes: inserted into our own streams, filled in for ffmpeg's, which come
// with the user data reserved.
class ScanInformation : public testing::TestWithParam<Source> {};

TEST_P(ScanInformation, MatchesTheReferenceTool) {
  const Source s = GetParam();
  const fs::path dir = imgtest::scratch(std::string("scan_information_") + s.label);
  fs::create_directories(dir / "work");
  fs::create_directories(dir / "tree");
  const std::string menu = (dir / "menu.mpg").string(), track = (dir / "track.mpg").string();
  if (s.own) {
    // The own encoder uses a GOP of 6, so 400 pictures give well over the 20 access points asked
    // for below.
    ASSERT_TRUE(vcdtest::make_own_stream(true, 6, 400, menu) && vcdtest::make_own_stream(true, 400, 500, track));
  } else {
    ASSERT_TRUE(vcdtest::make_ffmpeg_stream(s.target, 1, 400, menu) && vcdtest::make_ffmpeg_stream(s.target, 24, 500, track));
  }
  const std::string work = (dir / "work").string();
  dw::svcd_button_record b{};
  void* h = one_track_project(true, work, menu, track, &b);
  ASSERT_NE(h, nullptr) << (errors().empty() ? "" : errors()[0]);
  const std::string out = (dir / "tree").string();
  ASSERT_EQ(BCDVDEngine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(out.c_str()), 1), 0)
      << (errors().empty() ? "" : errors()[0]);
  const std::string iso = imgtest::lib_path(dir / "disc.bin");
  ASSERT_EQ(BCDVDEngine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(iso.c_str()), 2), 0)
      << (errors().empty() ? "" : errors()[0]);
  BCDVDEngine(h, BCDVD_DESTROY, 0, 0);

  // Ours, read back from the ripped disc: the track starts where the CUE
  // sheet's INDEX 01 of track 2 says.
  const fs::path avseq = dir / "tree" / "mpeg2" / "avseq01.mpg";
  const Bytes image = imgtest::read_all(dir / "disc.bin"), file = imgtest::read_all(avseq);
  // Sectors are counted from the start of the track here and in both image readings, which makes
  // the three lists comparable.
  const std::vector<ScanInfo> ours = read_scan_information(file, false);
  ASSERT_GE(ours.size(), 20u) << "an I-picture every GOP";
  std::string cue;
  for (uint8_t c : imgtest::read_all(dir / "disc.cue")) cue += char(c);
  // Track 01 has an INDEX 01 of its own, so the search starts at TRACK 02.
  const size_t index = cue.find("INDEX 01 ", cue.find("TRACK 02"));
  ASSERT_NE(index, std::string::npos) << cue;
  // "INDEX 01 " is nine characters long and each field takes two digits and a colon, where atoi
  // stops.
  const int mm = atoi(cue.c_str() + index + 9), ss = atoi(cue.c_str() + index + 12), ff = atoi(cue.c_str() + index + 15);
  // The time becomes a sector of the image: 00:13:25 is (0 x 60 + 13) x 75 + 25, or 1000.
  EXPECT_EQ(read_scan_information(image, true, size_t((mm * 60 + ss) * 75 + ff)), ours) << "the disc holds the track";
  // Every I-picture has it once.
  uint32_t intra = 0;
  // Counts the I-pictures by a plain search of the file, without the reader above, so equal
  // numbers mean that no picture was missed or given two records.
  for (size_t k = 0; k + 6 <= file.size(); k++)
    intra += file[k] == 0 && file[k + 1] == 0 && file[k + 2] == 1 && file[k + 3] == 0 && ((file[k + 5] >> 3) & 7) == 1;
  EXPECT_EQ(ours.size(), intra);

  // The reference tool's offsets for the same track.
  const std::string bin = (dir / "reference.bin").string(), ref_cue = (dir / "reference.cue").string();
  // The tool gets our finished track as its input and computes the offsets again, so both sides
  // describe the same pictures.
  const std::string cmd = "cd '" + dir.string() + "' && vcdimager -t svcd --update-scan-offsets -c '" + ref_cue +
                          "' -b '" + bin + "' '" + avseq.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(system(cmd.c_str()), 0) << "vcdimager (scripts/setup.sh installs it)";
  std::string reference_cue;
  for (uint8_t c : imgtest::read_all(ref_cue)) reference_cue += char(c);
  const size_t ref_index = reference_cue.find("INDEX 01 ", reference_cue.find("TRACK 02"));
  ASSERT_NE(ref_index, std::string::npos) << reference_cue;
  const char* t = reference_cue.c_str() + ref_index + 9;
  // The tool may lay out its disc differently, so the start of the track is taken from its own CUE
  // sheet.
  const size_t ref_first = size_t((atoi(t) * 60 + atoi(t + 3)) * 75 + atoi(t + 6));
  const std::vector<ScanInfo> reference = read_scan_information(imgtest::read_all(bin), true, ref_first);
  // The sizes must agree first, because the loop uses one index for both lists.
  ASSERT_EQ(reference.size(), ours.size());
  for (size_t k = 0; k < ours.size(); k++) {
    // Names the I-picture in a failure message, as the loop goes on after a mismatch.
    SCOPED_TRACE(k);
    EXPECT_EQ(ours[k].sector, reference[k].sector);
    EXPECT_EQ(ours[k].offsets, reference[k].offsets);
  }
}

// Only SVCD sources, because the test always builds an SVCD. One comes with the user data reserved
// and the other without, which covers both filling and inserting.
INSTANTIATE_TEST_SUITE_P(Sources, ScanInformation,
                         testing::Values(Source{"ffmpeg_pal_svcd", true, false, "pal-svcd"},
                                         Source{"own_svcd", true, true, nullptr}),
                         [](const testing::TestParamInfo<Source>& i) { return std::string(i.param.label); });

INSTANTIATE_TEST_SUITE_P(Ffmpeg, ChapterEntries,
                         testing::Values(Source{"pal_vcd", false, false, "pal-vcd"},
                                         Source{"pal_svcd", true, false, "pal-svcd"}),
                         [](const testing::TestParamInfo<Source>& i) { return std::string(i.param.label); });

}  // namespace
