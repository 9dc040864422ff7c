// The whole DVD build through BCDVDEngine: program streams made by our own
// encoders and multiplexer (and by ffmpeg), a project of menus, buttons and
// an intro, the folder tree and the image, read back with the test's own
// readers of the information files, the navigation packs, ISO 9660 and UDF.
#include <gtest/gtest.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audcodec_api.h"
#include "discwright_api.h"
#include "disc_reader.h"
#include "dvd_records.h"
#include "fifo_bufstream.h"
#include "file_bufstream.h"
#include "plexcodec_api.h"
#include "test_support.h"
#include "vidcodec_api.h"

extern "C" {
void plex_defaults(PlexSettings* s, int32_t type);
void* plex_create(ResourceCallback cb, const PlexSettings* s);
int32_t plex_start(void* inst, const void* options, bufstream_t* out);
int32_t plex_add_stream(void* inst, const void* stream_settings, bufstream_t* in);
int32_t plex_finish(void* inst, int32_t abort);
void plex_free(void* inst);
int BCDVDEngine(void* a1, uint32_t message, uintptr_t p1, uintptr_t p2);
}

namespace {

using namespace imgtest;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// ---- inputs ---------------------------------------------------------------

// A moving I420 picture whose pattern depends on seed.
Bytes Picture(int w, int h, int t, int seed) {
  Bytes p(size_t(w) * h * 3 / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = uint8_t(16 + ((x + 3 * t + seed * 40) ^ (y - 2 * t)) % 200);
  for (size_t i = size_t(w) * h; i < p.size(); ++i) p[i] = uint8_t(128 + (i % 37) - 18 + seed);
  return p;
}

void StreamSettings(uint8_t out[82], uint32_t type) {
  memset(out, 0, 82);
  memcpy(out + 14, &type, 4);
}

// An MPEG-2 program stream of `frames` PAL pictures and, when asked, a tone,
// from the video and audio encoders through the multiplexer.
bool MakeProgramStream(const fs::path& path, int frames, bool audio, int seed) {
  const int w = 720, h = 576;
  PlexSettings ps;
  plex_defaults(&ps, PLEX_TYPE_MPEG2);
  void* mux = plex_create(nullptr, &ps);
  bufstream_t* out = dw::open_file_bufstream(path.string().c_str(), 0x10000, nullptr);
  dw::Fifo* vf = dw::open_pipe_bufstream(dw::kFifoCapacity, dw::kFifoChunk);
  dw::Fifo* af = dw::open_pipe_bufstream(dw::kFifoCapacity, dw::kFifoChunk);
  if (!mux || !out || !vf || !af || plex_start(mux, nullptr, out) != 0) return false;
  uint8_t vs[82], as[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(as, PLEX_STREAM_AUDIO);
  if (plex_add_stream(mux, vs, &vf->read_side) != 0) return false;
  if (audio && plex_add_stream(mux, as, &af->read_side) != 0) return false;
  VideoEncoderSettings v;
  vidcodec_defaults(&v, 4, 1);
  v.source_width = w;
  v.source_height = h;
  VidEncoder* venc = vidcodec_create(nullptr, &v, 0, -1, 0, 0);
  if (!venc || vidcodec_start(venc, &vf->write_side, 0, nullptr) != 0) return false;
  AudEncoder* aenc = nullptr;
  if (audio) {
    AudioEncoderSettings a;
    audcodec_defaults(&a, 4);  // DVD defaults: frames carry a CRC
    aenc = audcodec_create(nullptr, &a, 0, 0, 48000);
    if (!aenc || audcodec_start(aenc, &af->write_side) != 0) return false;
  }
  bool ok = true;
  for (int t = 0; t < frames && ok; ++t) {
    Bytes pic = Picture(w, h, t, seed);
    ok = vidcodec_put_picture(venc, pic.data(), w, w, h, VID_FOURCC('I', '4', '2', '0'), 0) == 0;
    vf->write_side.aux_info(&vf->write_side, 0, 0xF0001, nullptr, 0);  // lets the multiplexer take what is there
    if (aenc) {
      std::vector<int16_t> block;
      for (int s = t * 1920; s < (t + 1) * 1920; ++s) {
        int16_t x = int16_t(6000 * sin(2 * M_PI * (300 + 100 * seed) * s / 48000.0));
        block.push_back(x);
        block.push_back(x);
      }
      ok = ok && audcodec_put(aenc, block.data(), int32_t(block.size() * 2)) == 0;
    }
  }
  ok = vidcodec_finish(venc, 0) == 0 && ok;
  vidcodec_free(venc);
  if (aenc) {
    ok = audcodec_finish(aenc, 0) == 0 && ok;
    audcodec_free(aenc);
  }
  ok = plex_finish(mux, 0) == 0 && ok;
  plex_free(mux);
  dw::close_pipe_bufstream(vf);
  dw::close_pipe_bufstream(af);
  return dw::close_file_bufstream(&out, 0) == 0 && ok;
}

// ---- the client side of BCDVDEngine ----------------------------------------

std::vector<std::string>& Errors() {
  static std::vector<std::string> e;
  return e;
}
void Append(std::vector<std::string>& to, const char* format, va_list a) {
  char t[4096];
  vsnprintf(t, sizeof t, format, a);
  to.push_back(t);
}
void RecordError(const char* format, ...) {
  va_list a;
  va_start(a, format);
  Append(Errors(), format, a);
  va_end(a);
}
void Quiet(const char*, ...) {}
std::vector<std::string>& Warnings() {
  static std::vector<std::string> w;
  return w;
}
void RecordWarning(const char* format, ...) {
  va_list a;
  va_start(a, format);
  Append(Warnings(), format, a);
  va_end(a);
}
void QuietProgress(int, const char*, ...) {}
std::vector<int>& Overall() {
  static std::vector<int> o;
  return o;
}
void RecordOverall(void*, int percent) { Overall().push_back(percent); }
// yield answers non-zero (cancel) from its n-th call on; 0: never.
int g_cancel_at = 0, g_yields = 0;
int Yield() { return g_cancel_at && ++g_yields >= g_cancel_at; }
void* Services(const char* name) {
  if (!strcmp(name, "err_printf")) return reinterpret_cast<void*>(RecordError);
  if (!strcmp(name, "yield")) return reinterpret_cast<void*>(Yield);
  if (!strcmp(name, "wrn_printf")) return reinterpret_cast<void*>(RecordWarning);
  if (!strcmp(name, "inf_printf")) return reinterpret_cast<void*>(Quiet);
  if (!strcmp(name, "prg_printf")) return reinterpret_cast<void*>(QuietProgress);
  return nullptr;
}
struct FileReport {
  std::vector<std::pair<bool, std::string>> calls;  // (path given, name)
};
int RecordFile(void* user, const char* path, const char* name, int) {
  static_cast<FileReport*>(user)->calls.push_back({path != nullptr, name});
  return 0;
}

std::string FirstError() { return Errors().empty() ? "" : Errors()[0]; }

struct Engine {
  void* h = nullptr;
  std::string work;
  explicit Engine(const fs::path& work_folder, uint8_t tv = 3, uint8_t audio_type = 2) {
    Errors().clear();
    EXPECT_EQ(BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(Services), 0), 0);
    dvd_engine_settings s;
    BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), 0);
    s.tv_system = tv;
    s.audio_type = audio_type;
    work = work_folder.string();
    s.work_folder = work.c_str();
    EXPECT_EQ(BCDVDEngine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0) << FirstError();
  }
  ~Engine() { BCDVDEngine(h, BCDVD_DESTROY, 0, 0); }
  int send(uint32_t message, const void* p1, uintptr_t p2 = 0) {
    return BCDVDEngine(h, message, reinterpret_cast<uintptr_t>(p1), p2);
  }
  int menu(const std::string& video, bool still) {
    dvd_menu_record m{};
    m.input_name = video.c_str();
    m.still = still;
    return send(BCDVD_ADD_MENU, &m);
  }
  int button(int32_t type, int32_t x, const char* video = nullptr, uint32_t chapter_frame = 0, uint8_t target = 0,
             uint8_t end_action = 0) {
    dvd_button_record b{};
    b.type = type;
    b.x_start = x;
    b.x_end = x + 99;
    b.y_start = 400;
    b.y_end = 449;
    b.left = 1;
    b.right = 2;
    b.input_name = video;
    b.chapter_frame = chapter_frame;
    b.target_menu = target;
    b.end_action = end_action;
    return send(BCDVD_ADD_BUTTON, &b);
  }
};

// ---- readers ---------------------------------------------------------------

struct Ifo {
  Bytes b;
  uint32_t u32(size_t at) const { return be32(&b.at(at)); }
  uint16_t u16(size_t at) const { return be16(&b.at(at)); }
};

// One table of an information file: where the management table points, and
// where its own end address field lies.
struct TableRef {
  const char* name;
  uint32_t pointer;     // offset of the sector pointer in the management table
  uint32_t end_field;   // offset of the table's end address inside the table
};

// Every table lies inside the file's own sectors, starts on its sector, ends
// where its end address says, before the next table; the file is whole
// sectors; its last-sector fields agree with its size.
void CheckIfoTables(const Ifo& f, const std::vector<TableRef>& tables, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(f.b.size() % 2048, 0u);
  const uint32_t sectors = static_cast<uint32_t>(f.b.size() / 2048);
  EXPECT_EQ(f.u32(0x1C) + 1, sectors) << "last sector of the information file";
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // [start, end] bytes
  for (const TableRef& t : tables) {
    uint32_t sector = f.u32(t.pointer);
    ASSERT_GT(sector, 0u) << t.name;
    ASSERT_LT(sector, sectors) << t.name;
    uint32_t start = sector * 2048;
    uint32_t end = start + f.u32(start + t.end_field);
    EXPECT_LT(end, f.b.size()) << t.name;
    spans.push_back({start, end});
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_GE(spans[0].first, f.u32(0x80) + 1) << "tables after the management table";
  for (size_t k = 1; k < spans.size(); ++k) EXPECT_LT(spans[k - 1].second, spans[k].first) << "tables overlap";
}

struct Cell {
  uint32_t first, last_vobu, last;
  uint16_t vob_id;
  uint8_t cell_id;
};

// Cells of every PGC of a PGCI table at `base` (the PGCI itself, or a
// language unit of a menu PGCI_UT), in PGC order.
std::vector<std::vector<Cell>> PgcCells(const Ifo& f, uint32_t base) {
  std::vector<std::vector<Cell>> out;
  uint16_t pgcs = f.u16(base);
  for (uint16_t k = 0; k < pgcs; ++k) {
    uint32_t pgc = base + f.u32(base + 8 + 8 * k + 4);
    uint8_t cells = f.b.at(pgc + 3);
    uint32_t pbit = pgc + f.u16(pgc + 232), posit = pgc + f.u16(pgc + 234);
    std::vector<Cell> list;
    for (uint8_t c = 0; c < cells; ++c)
      list.push_back({f.u32(pbit + 24 * c + 8), f.u32(pbit + 24 * c + 16), f.u32(pbit + 24 * c + 20),
                      f.u16(posit + 4 * c), f.b.at(posit + 4 * c + 3)});
    out.push_back(list);
  }
  return out;
}

bool IsNavPack(const uint8_t* p) {
  return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA && be32(p + 14) == 0x1BB && be32(p + 38) == 0x1BF &&
         p[44] == 0 && be32(p + 0x400) == 0x1BF && p[0x406] == 1;
}

// Checks the navigation pack of every VOBU of a VOB set against its cells:
// its own address, the VOBU end address, the VOB and cell ids, the next and
// previous VOBU links and every search pointer (each must land on a
// navigation pack of the same cell), and the end times.
void CheckNavPacks(const Bytes& set, const std::vector<std::vector<Cell>>& pgcs, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(set.size() % 2048, 0u);
  const uint32_t total = static_cast<uint32_t>(set.size() / 2048);
  uint32_t checked = 0, expect_first = 0;
  for (const auto& cells : pgcs)
    for (const Cell& c : cells) {
      EXPECT_EQ(c.first, expect_first) << "cells follow each other";
      ASSERT_LT(c.last, total);
      expect_first = c.last + 1;
      std::vector<uint32_t> navs;
      for (uint32_t s = c.first; s <= c.last; ++s)
        if (IsNavPack(&set[size_t{s} * 2048])) navs.push_back(s);
      ASSERT_FALSE(navs.empty());
      EXPECT_EQ(navs.front(), c.first) << "a cell starts on a navigation pack";
      EXPECT_EQ(navs.back(), c.last_vobu) << "the last VOBU start of the cell";
      for (size_t k = 0; k < navs.size(); ++k) {
        const uint8_t* p = &set[size_t{navs[k]} * 2048];
        const uint32_t s = navs[k];
        EXPECT_EQ(be32(p + 0x2D), s) << "PCI address " << s;
        EXPECT_EQ(be32(p + 0x40B), s) << "DSI address " << s;
        const uint32_t end = k + 1 < navs.size() ? navs[k + 1] - 1 : c.last;
        EXPECT_EQ(s + be32(p + 0x40F), end) << "VOBU end address " << s;
        EXPECT_EQ(be16(p + 0x41F), c.vob_id) << s;
        EXPECT_EQ(p[0x422], c.cell_id) << s;
        const uint32_t next = be32(p + 0x541), prev = be32(p + 0x545);
        EXPECT_EQ(next, k + 1 < navs.size() ? 0x80000000u | (navs[k + 1] - s) : 0x3FFFFFFFu) << s;
        EXPECT_EQ(prev, k > 0 ? 0x80000000u | (s - navs[k - 1]) : 0x3FFFFFFFu) << s;
        // Forward searches at 0x4F5..0x53D, backward at 0x549..0x591.
        for (uint32_t at = 0x4F5; at <= 0x591; at += 4) {
          if (at == 0x541 || at == 0x545) continue;
          uint32_t v = be32(p + at);
          if (!(v & 0x80000000u)) continue;
          uint32_t d = v & 0x3FFFFFFF;
          uint32_t target = at < 0x541 ? s + d : s - d;
          EXPECT_TRUE(target >= c.first && target <= c.last && IsNavPack(&set[size_t{target} * 2048]))
              << "search pointer at " << std::hex << at << " of sector " << std::dec << s;
        }
        EXPECT_LE(be32(p + 0x39), be32(p + 0x3D)) << s;
        if (k + 1 < navs.size()) {
          EXPECT_EQ(be32(p + 0x3D), be32(&set[size_t{navs[k + 1]} * 2048 + 0x39])) << "VOBU times join " << s;
        }
        EXPECT_GE(be32(p + 0x437), be32(p + 0x3D)) << "VOB end time " << s;
        ++checked;
      }
    }
  EXPECT_EQ(expect_first, total) << "the cells cover the VOB set";
  // No navigation pack outside the cells' VOBUs was missed.
  uint32_t all = 0;
  for (uint32_t s = 0; s < total; ++s) all += IsNavPack(&set[size_t{s} * 2048]);
  EXPECT_EQ(all, checked);
}

Bytes Concat(const std::vector<fs::path>& files) {
  Bytes out;
  for (const fs::path& f : files) {
    Bytes b = read_all(f);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The whole folder tree: IFO tables, cells, every navigation pack, backups.
void CheckTree(const fs::path& vts, size_t title_pgcs, size_t menu_pgcs) {
  for (const char* f : {"video_ts.ifo", "video_ts.bup", "video_ts.vob", "vts_01_0.ifo", "vts_01_0.bup",
                        "vts_01_0.vob", "vts_01_1.vob"})
    ASSERT_TRUE(fs::exists(vts / f)) << f;
  EXPECT_TRUE(fs::is_directory(vts.parent_path() / "audio_ts"));
  Ifo vmgi{read_all(vts / "video_ts.ifo")}, vtsi{read_all(vts / "vts_01_0.ifo")};
  EXPECT_EQ(vmgi.b, read_all(vts / "video_ts.bup"));
  EXPECT_EQ(vtsi.b, read_all(vts / "vts_01_0.bup"));
  ASSERT_EQ(std::string(vmgi.b.begin(), vmgi.b.begin() + 12), "DVDVIDEO-VMG");
  ASSERT_EQ(std::string(vtsi.b.begin(), vtsi.b.begin() + 12), "DVDVIDEO-VTS");
  // The first-play PGC, its command table last, lies inside the VMGI_MAT.
  const uint32_t fp = vmgi.u32(0x84), fp_commands = fp + vmgi.u16(fp + 228);
  EXPECT_EQ(fp_commands + vmgi.u16(fp_commands + 6), vmgi.u32(0x80)) << "VMGI_MAT end address";
  // Management tables: the table pointers and each table's end address field.
  CheckIfoTables(vmgi, {{"TT_SRPT", 0xC4, 4}, {"VMGM_PGCI_UT", 0xC8, 4}, {"VTS_ATRT", 0xD0, 4},
                        {"VMGM_C_ADT", 0xD8, 4}, {"VMGM_VOBU_ADMAP", 0xDC, 0}},
                 "VMGI");
  CheckIfoTables(vtsi, {{"VTS_PTT_SRPT", 0xC8, 4}, {"VTS_PGCIT", 0xCC, 4}, {"VTSM_PGCI_UT", 0xD0, 4},
                        {"VTSM_C_ADT", 0xD8, 4}, {"VTSM_VOBU_ADMAP", 0xDC, 0}, {"VTS_C_ADT", 0xE0, 4},
                        {"VTS_VOBU_ADMAP", 0xE4, 0}},
                 "VTSI");
  // VOB sets start right after the information file; the set's last sector
  // reaches over the VOBs and the backup.
  const uint32_t vtsi_sectors = static_cast<uint32_t>(vtsi.b.size() / 2048);
  const uint64_t menu_sectors = fs::file_size(vts / "vts_01_0.vob") / 2048;
  std::vector<fs::path> title_files;
  for (int n = 1; fs::exists(vts / ("vts_01_" + std::to_string(n) + ".vob")); ++n)
    title_files.push_back(vts / ("vts_01_" + std::to_string(n) + ".vob"));
  Bytes titles = Concat(title_files);
  EXPECT_EQ(vtsi.u32(0xC0), vtsi_sectors) << "menu VOBs";
  EXPECT_EQ(vtsi.u32(0xC4), vtsi_sectors + menu_sectors) << "title VOBs";
  EXPECT_EQ(vtsi.u32(0x0C) + 1, 2 * vtsi_sectors + menu_sectors + titles.size() / 2048) << "title set size";
  const uint32_t vmgi_sectors = static_cast<uint32_t>(vmgi.b.size() / 2048);
  EXPECT_EQ(vmgi.u32(0xC0), vmgi_sectors) << "manager menu VOB";
  EXPECT_EQ(vmgi.u32(0x0C) + 1, 2 * vmgi_sectors + fs::file_size(vts / "video_ts.vob") / 2048);
  // The title set's cells and every navigation pack of each VOB set.
  auto title_cells = PgcCells(vtsi, vtsi.u32(0xCC) * 2048);
  auto menu_cells = PgcCells(vtsi, vtsi.u32(0xD0) * 2048 + vtsi.u32(vtsi.u32(0xD0) * 2048 + 8 + 4));
  auto intro_cells = PgcCells(vmgi, vmgi.u32(0xC8) * 2048 + vmgi.u32(vmgi.u32(0xC8) * 2048 + 8 + 4));
  EXPECT_EQ(title_cells.size(), title_pgcs);
  EXPECT_EQ(menu_cells.size(), menu_pgcs);
  CheckNavPacks(titles, title_cells, "title VOBs");
  CheckNavPacks(read_all(vts / "vts_01_0.vob"), menu_cells, "menu VOB");
  CheckNavPacks(read_all(vts / "video_ts.vob"), intro_cells, "intro VOB");
  // The address maps list exactly the navigation packs.
  uint32_t admap = vtsi.u32(0xE4) * 2048;
  uint32_t entries = (vtsi.u32(admap) + 1 - 4) / 4;
  uint32_t navs = 0;
  for (size_t s = 0; s < titles.size() / 2048; ++s) navs += IsNavPack(&titles[s * 2048]);
  EXPECT_EQ(entries, navs);
  for (uint32_t k = 0; k < entries; ++k) EXPECT_TRUE(IsNavPack(&titles[size_t{vtsi.u32(admap + 4 + 4 * k)} * 2048]));
}

// ISO 9660 and UDF of the image, and the placement of the files against the
// information files' own addresses.
void CheckImage(const fs::path& iso, const fs::path& vts) {
  DiscImage img;
  img.bytes = read_all(iso);
  ASSERT_GT(img.sectors(), 300u);
  ASSERT_EQ(img.bytes.size() % 2048, 0u);
  // ISO 9660: primary volume descriptor, terminator, path of VIDEO_TS.
  const uint8_t* pvd = img.sector(16);
  EXPECT_EQ(pvd[0], 1);
  EXPECT_EQ(std::string(pvd + 1, pvd + 6), "CD001");
  EXPECT_EQ(le32(pvd + 80), img.sectors()) << "volume space size";
  EXPECT_EQ(be32(pvd + 84), img.sectors());
  EXPECT_EQ(std::string(pvd + 40, pvd + 49), "DVDVOLUME");
  EXPECT_EQ(img.sector(17)[0], 255);
  // UDF: volume recognition, anchors at 256 and at the last sector.
  EXPECT_EQ(std::string(img.sector(17) + 1, img.sector(17) + 6), "CD001");
  for (uint32_t s : {18u, 19u, 20u}) {
    std::string id(img.sector(s) + 1, img.sector(s) + 6);
    EXPECT_TRUE(id == "BEA01" || id == "NSR02" || id == "TEA01") << s << id;
  }
  const uint32_t L = static_cast<uint32_t>(img.sectors() - 1);
  EXPECT_EQ(DiscImage::tag_problem(img.sector(256), 2, 256), "");
  EXPECT_EQ(DiscImage::tag_problem(img.sector(L), 2, L), "");
  const uint32_t main_vds = le32(img.sector(256) + 20);
  EXPECT_EQ(DiscImage::tag_problem(img.sector(main_vds), 1, main_vds), "") << "primary volume descriptor";
  std::string problem;
  auto top = img.udf_directory(img.file_entry(2), &problem);
  ASSERT_TRUE(top.count("VIDEO_TS"));
  ASSERT_TRUE(top.count("AUDIO_TS"));
  auto files = img.udf_directory(top["VIDEO_TS"], &problem);
  EXPECT_EQ(problem, "");
  // ISO 9660 records of VIDEO_TS: same extents and sizes as UDF.
  auto root = img.iso_directory(le32(pvd + 156 + 2));
  uint32_t video_ts = 0;
  for (auto& r : root)
    if (r.name == "VIDEO_TS") video_ts = r.extent;
  ASSERT_NE(video_ts, 0u);
  std::map<std::string, DiscImage::IsoRecord> iso_files;
  for (auto& r : img.iso_directory(video_ts)) iso_files[r.name.substr(0, r.name.find(';'))] = r;
  ASSERT_EQ(files.size(), iso_files.size() - 2);
  std::map<std::string, uint32_t> at;
  for (auto& [name, f] : files) {
    SCOPED_TRACE(name);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(tolower(c));
    ASSERT_TRUE(iso_files.count(name));
    EXPECT_EQ(iso_files[name].extent, 262 + f.data_block);
    EXPECT_EQ(iso_files[name].size, f.size);
    EXPECT_EQ(img.data_of(262 + f.data_block, f.size), read_all(vts / lower));
    at[name] = 262 + f.data_block;
  }
  // Each set is contiguous in the order IFO, menu VOB, title VOBs, BUP, as
  // the information files' addresses expect.
  Ifo vmgi{read_all(vts / "video_ts.ifo")}, vtsi{read_all(vts / "vts_01_0.ifo")};
  EXPECT_EQ(at["VIDEO_TS.VOB"], at["VIDEO_TS.IFO"] + vmgi.u32(0xC0));
  EXPECT_EQ(at["VIDEO_TS.BUP"], at["VIDEO_TS.IFO"] + vmgi.u32(0x0C) - vmgi.u32(0x1C));
  EXPECT_EQ(at["VTS_01_0.VOB"], at["VTS_01_0.IFO"] + vtsi.u32(0xC0));
  EXPECT_EQ(at["VTS_01_1.VOB"], at["VTS_01_0.IFO"] + vtsi.u32(0xC4));
  EXPECT_EQ(at["VTS_01_0.BUP"], at["VTS_01_0.IFO"] + vtsi.u32(0x0C) - vtsi.u32(0x1C));
  // The manager's title table points at the title set's information file.
  uint32_t tt = vmgi.u32(0xC4) * 2048;
  EXPECT_EQ(at["VIDEO_TS.IFO"] + vmgi.u32(tt + 8 + 8), at["VTS_01_0.IFO"]) << "title set start sector";
}

// ---- tests -------------------------------------------------------------------

struct OwnStreams : ::testing::Test {
  static fs::path dir;
  static void SetUpTestSuite() {
    dir = scratch("dvd_build_own");
    ASSERT_TRUE(MakeProgramStream(dir / "intro.mpg", 8, true, 0));
    ASSERT_TRUE(MakeProgramStream(dir / "menu1.mpg", 8, false, 1));  // silence is made for it
    ASSERT_TRUE(MakeProgramStream(dir / "menu2.mpg", 8, true, 2));
    ASSERT_TRUE(MakeProgramStream(dir / "title1.mpg", 40, true, 3));
    ASSERT_TRUE(MakeProgramStream(dir / "title2.mpg", 15, true, 4));
  }
  std::string in(const char* name) { return (dir / name).string(); }
};
fs::path OwnStreams::dir;

TEST_F(OwnStreams, TwoMenusThreeChaptersAsFolderTreeAndImage) {
  fs::path work = dir / "work", out = dir / "out";
  fs::remove_all(work);
  fs::remove_all(out);
  fs::create_directories(work);
  fs::create_directories(out);
  Engine e(work);
  std::string intro = in("intro.mpg"), m1 = in("menu1.mpg"), m2 = in("menu2.mpg"), t1 = in("title1.mpg"),
              t2 = in("title2.mpg");
  dvd_intro_record ir{};
  ir.input_name = intro.c_str();
  ir.end_action = 1;
  ASSERT_EQ(e.send(BCDVD_ADD_INTRO, &ir), 0) << FirstError();
  ASSERT_EQ(e.menu(m1, false), 0) << FirstError();
  ASSERT_EQ(e.button(1, 100, t1.c_str(), 0, 0, 1), 0) << FirstError();
  ASSERT_EQ(e.button(2, 250, nullptr, 20), 0) << FirstError();
  ASSERT_EQ(e.button(3, 400, nullptr, 0, 2), 0) << FirstError();
  ASSERT_EQ(e.menu(m2, true), 0) << FirstError();
  ASSERT_EQ(e.button(1, 100, t2.c_str(), 0, 0, 2), 0) << FirstError();
  ASSERT_EQ(e.button(3, 400, nullptr, 0, 1), 0) << FirstError();
  FileReport files;
  e.send(BCDVD_SET_FILE_CALLBACK, &files, reinterpret_cast<uintptr_t>(RecordFile));
  Overall().clear();
  e.send(BCDVD_SET_PROGRESS_CALLBACK, nullptr, reinterpret_cast<uintptr_t>(RecordOverall));

  std::string out_name = out.string();
  ASSERT_EQ(e.send(BCDVD_BUILD, out_name.c_str(), 1), 0) << FirstError();
  EXPECT_TRUE(Errors().empty()) << FirstError();
  CheckTree(out / "video_ts", 2, 2);
  // Chapters: title PGC 1 has two programs, PGC 2 one.
  Ifo vtsi{read_all(out / "video_ts" / "vts_01_0.ifo")};
  uint32_t ptt = vtsi.u32(0xC8) * 2048;
  EXPECT_EQ(Bytes(vtsi.b.begin() + ptt + 12, vtsi.b.begin() + ptt + 24), (Bytes{0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 1}));
  // The file callback saw the folders, then the files in disc order.
  ASSERT_EQ(files.calls.size(), 2u + 7u);
  EXPECT_EQ(files.calls[0], std::make_pair(false, std::string("audio_ts")));
  EXPECT_EQ(files.calls[2].second, "video_ts.vob");
  EXPECT_EQ(files.calls[3].second, "vts_01_1.vob");
  EXPECT_EQ(files.calls[4].second, "vts_01_0.vob");
  EXPECT_EQ(files.calls.back().second, "video_ts.bup");
  // Overall progress rises to 100.
  ASSERT_FALSE(Overall().empty());
  EXPECT_EQ(Overall().front(), 0);
  EXPECT_EQ(Overall().back(), 100);
  for (size_t k = 1; k < Overall().size(); ++k) EXPECT_GE(Overall()[k], Overall()[k - 1]);
  // An independent decoder reads every VOB: all pictures of both titles.
  std::string frames = Shell("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                           "-of csv=p=0 '" + (out / "video_ts" / "vts_01_1.vob").string() + "'");
  EXPECT_EQ(atoi(frames.c_str()), 55) << frames;
  std::string menu_audio = Shell("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" +
                               (out / "video_ts" / "vts_01_0.vob").string() + "'");
  EXPECT_NE(menu_audio.find("mpeg2video"), std::string::npos) << menu_audio;
  EXPECT_NE(menu_audio.find("mp2"), std::string::npos) << "silence encoded for the first menu: " << menu_audio;
  // libdvdread (through lsdvd, when installed) reads the disc as a player does.
  if (system("command -v lsdvd >/dev/null 2>&1") == 0) {
    std::string report = Shell("lsdvd -x '" + out.string() + "' 2>/dev/null");
    EXPECT_NE(report.find("Title: 01, Length: 00:00:01.600 Chapters: 02, Cells: 02, Audio streams: 01"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Format: PAL"), std::string::npos) << report;
  }
  // The work folder is empty again.
  EXPECT_TRUE(fs::is_empty(work));

  // The same project as an image only.
  std::string iso = (dir / "out.iso").string();
  ASSERT_EQ(e.send(BCDVD_BUILD, iso.c_str(), 2), 0) << FirstError();
  CheckImage(iso, out / "video_ts");
  EXPECT_TRUE(fs::is_empty(work));
}

TEST_F(OwnStreams, NullMenuMakesEmptyMenuAndIntro) {
  fs::path work = dir / "work_null", out = dir / "out_null";
  fs::remove_all(work);
  fs::remove_all(out);
  fs::create_directories(work);
  fs::create_directories(out);
  Engine e(work, 2);  // PAL defaults
  std::string t1 = in("title1.mpg");
  ASSERT_EQ(e.send(BCDVD_ADD_NULL_MENU, nullptr), 0) << FirstError();
  ASSERT_EQ(e.button(1, 100, t1.c_str()), 0) << FirstError();
  ASSERT_EQ(e.button(2, 250, nullptr, 20), 0) << FirstError();
  std::string out_name = out.string();
  ASSERT_EQ(e.send(BCDVD_BUILD, out_name.c_str(), 1), 0) << FirstError();
  CheckTree(out / "video_ts", 1, 1);
  Ifo vmgi{read_all(out / "video_ts" / "video_ts.ifo")}, vtsi{read_all(out / "video_ts" / "vts_01_0.ifo")};
  // PAL everywhere: both information files' video attributes.
  EXPECT_EQ(vmgi.u16(0x100) & 0x3000, 0x1000);
  EXPECT_EQ(vtsi.u16(0x200) & 0x3000, 0x1000);
  // The empty menu: one still cell whose pre-command starts title 1.
  uint32_t lu = vtsi.u32(0xD0) * 2048;
  uint32_t pgc = lu + vtsi.u32(lu + 12) + vtsi.u32(lu + vtsi.u32(lu + 12) + 8 + 4);
  uint32_t cmd = pgc + vtsi.u16(pgc + 228);
  EXPECT_EQ(Bytes(vtsi.b.begin() + cmd + 8, vtsi.b.begin() + cmd + 16),
            (Bytes{0x30, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(vtsi.b[pgc + vtsi.u16(pgc + 232) + 2], 255);
  // Black pictures decode.
  for (const char* f : {"video_ts.vob", "vts_01_0.vob"}) {
    std::string probe = Shell("ffprobe -v error -show_entries stream=codec_name,height -of csv=p=0 '" +
                            (out / "video_ts" / f).string() + "'");
    EXPECT_NE(probe.find("mpeg2video,576"), std::string::npos) << f << probe;
  }
}

TEST_F(OwnStreams, LinearPcmDiscDecodesMpegAudioAndFillsSilence) {
  fs::path work = dir / "work_lpcm", out = dir / "out_lpcm";
  fs::remove_all(work);
  fs::remove_all(out);
  fs::create_directories(work);
  fs::create_directories(out);
  Engine e(work, 3, 4);
  std::string m1 = in("menu1.mpg"), t1 = in("title1.mpg");
  ASSERT_EQ(e.menu(m1, true), 0) << FirstError();
  ASSERT_EQ(e.button(1, 100, t1.c_str()), 0) << FirstError();
  std::string out_name = out.string();
  ASSERT_EQ(e.send(BCDVD_BUILD, out_name.c_str(), 1), 0) << FirstError();
  CheckTree(out / "video_ts", 1, 1);
  Ifo vtsi{read_all(out / "video_ts" / "vts_01_0.ifo")};
  EXPECT_EQ(vtsi.u16(0x202), 1) << "one audio stream";
  EXPECT_EQ(vtsi.b[0x204] >> 5, 4) << "linear PCM";
  // The decoded MPEG audio of the title and the menu's silence are DVD linear PCM.
  for (const char* f : {"vts_01_1.vob", "vts_01_0.vob"}) {
    std::string probe = Shell("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 '" +
                              (out / "video_ts" / f).string() + "'");
    EXPECT_NE(probe.find("pcm_dvd,48000,2"), std::string::npos) << f << probe;
  }
  std::string samples = Shell("ffprobe -v error -select_streams a -show_entries stream=duration -of csv=p=0 '" +
                              (out / "video_ts" / "vts_01_1.vob").string() + "'");
  EXPECT_NEAR(atof(samples.c_str()), 1.6, 0.15) << samples;
}

TEST_F(OwnStreams, CancelledBuildLeavesNoTemporaryFiles) {
  fs::path work = dir / "work_cancel";
  fs::remove_all(work);
  fs::create_directories(work);
  Engine e(work);
  std::string m1 = in("menu2.mpg"), t1 = in("title1.mpg"), iso = (dir / "cancelled.iso").string();
  ASSERT_EQ(e.menu(m1, false), 0) << FirstError();
  ASSERT_EQ(e.button(1, 100, t1.c_str()), 0) << FirstError();
  // Early in the title's multiplexing, and at a later stage.
  for (int at : {20, 60}) {
    SCOPED_TRACE(at);
    g_yields = 0;
    g_cancel_at = at;
    Errors().clear();
    EXPECT_EQ(e.send(BCDVD_BUILD, iso.c_str(), 2), 1);
    g_cancel_at = 0;
    EXPECT_TRUE(Errors().empty()) << FirstError();
    EXPECT_GE(g_yields, at);
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_FALSE(fs::exists(iso));
  }
  // The project stays as it was: the same build now runs to its end.
  ASSERT_EQ(e.send(BCDVD_BUILD, iso.c_str(), 2), 0) << FirstError();
  EXPECT_TRUE(fs::exists(iso));
}

TEST_F(OwnStreams, RefusedBuildsWriteNothing) {
  fs::path work = dir / "work_refused", out = dir / "out_refused";
  fs::remove_all(work);
  fs::remove_all(out);
  fs::create_directories(work);
  fs::create_directories(out);
  std::string m1 = in("menu1.mpg"), t1 = in("title1.mpg");
  std::string out_name = out.string();
  struct Case {
    const char* label;
    void (*setup)(Engine&, const std::string& menu, const std::string& title);
    const char* message;
    uint32_t flags = 1;
    bool found_after_writing = false;  // the refusal comes once the title is multiplexed
  } cases[] = {
      {"menu buttons only",
       [](Engine& e, const std::string& m, const std::string&) {
         e.menu(m, false);
         e.button(3, 100, nullptr, 0, 1);
       },
       "No titles have been added: the disc needs a video button"},
      {"chapters out of order",
       [](Engine& e, const std::string& m, const std::string& t) {
         e.menu(m, false);
         e.button(1, 100, t.c_str());
         e.button(2, 250, nullptr, 30);
         e.button(2, 400, nullptr, 20);
       },
       "Chapter frame number (20) must lie after the previous chapter start (30)"},
      {"chapter at frame 0",
       [](Engine& e, const std::string& m, const std::string& t) {
         e.menu(m, false);
         e.button(1, 100, t.c_str());
         e.button(2, 250, nullptr, 0);
       },
       "Chapter frame number (0) must lie after the previous chapter start (0)"},
      {"chapter beyond the title",
       [](Engine& e, const std::string& m, const std::string& t) {
         e.menu(m, false);
         e.button(1, 100, t.c_str());
         e.button(2, 250, nullptr, 500);
       },
       "Chapter frame number (500) is out of range, 0 .. 40", 1, true},
      {"no menu", [](Engine&, const std::string&, const std::string&) {}, "No menus have been added"},
      {"a button mask too detailed for one subpicture unit",
       [](Engine& e, const std::string& m, const std::string& t) {
         static Bytes noise(720 * 576);
         for (size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<uint8_t>((k * 2654435761u) >> 13);
         dvd_menu_record r{};
         r.input_name = m.c_str();
         r.mask_flag = 1;
         r.mask = noise.data();
         e.send(BCDVD_ADD_MENU, &r);
         e.button(1, 100, t.c_str());
       },
       "Unable to encode the subpicture of menu 1: its button mask is too detailed"},
      {"a menu button to a menu the disc does not have",
       [](Engine& e, const std::string& m, const std::string& t) {
         e.menu(m, false);
         e.button(1, 100, t.c_str());
         e.button(3, 250, nullptr, 0, 5);
       },
       "Button 2 of menu 1 leads to menu 5, but the disc has menus 1 .. 1 only"},
      {"a menu button to menu 0",
       [](Engine& e, const std::string& m, const std::string& t) {
         e.menu(m, false);
         e.button(1, 100, t.c_str());
         e.menu(m, false);
         e.button(3, 250, nullptr, 0, 0);
       },
       "Button 1 of menu 2 leads to menu 0, but the disc has menus 1 .. 2 only"},
      {"folder tree and image at once",
       [](Engine& e, const std::string& m, const std::string& t) {
         e.menu(m, false);
         e.button(1, 100, t.c_str());
       },
       "Invalid build flags (3), a folder tree and a disc image need separate builds", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(out);
    fs::create_directories(out);
    Engine e(work);
    c.setup(e, m1, t1);
    Errors().clear();
    EXPECT_EQ(e.send(BCDVD_BUILD, out_name.c_str(), c.flags), 1);
    ASSERT_EQ(Errors().size(), 1u) << FirstError();
    EXPECT_EQ(Errors()[0], c.message);
    EXPECT_TRUE(fs::is_empty(work));
    if (!c.found_after_writing) {
      EXPECT_TRUE(fs::is_empty(out)) << "nothing written";
    }
  }
}

// A title whose stream goes bad after its start (analysed as sound) fails the
// build with the feeder's message instead of ending the title early.
TEST_F(OwnStreams, ADamagedPictureFailsTheBuild) {
  fs::path work = dir / "work_damaged";
  fs::remove_all(work);
  fs::create_directories(work);
  Bytes title = read_all(dir / "title1.mpg");
  // The picture coding extension of the 20th picture becomes user data.
  const uint8_t ext[5] = {0, 0, 1, 0xB5, 0x80};
  int seen = 0;
  for (size_t k = 0; k + 5 <= title.size(); ++k)
    if (memcmp(&title[k], ext, 4) == 0 && (title[k + 4] & 0xF0) == 0x80 && ++seen == 20) {
      title[k + 3] = 0xB2;
      break;
    }
  ASSERT_EQ(seen, 20);
  write_all(dir / "damaged.mpg", title);
  Engine e(work);
  std::string m1 = in("menu2.mpg"), t1 = in("damaged.mpg"), iso = (dir / "damaged.iso").string();
  ASSERT_EQ(e.menu(m1, false), 0) << FirstError();
  ASSERT_EQ(e.button(1, 100, t1.c_str()), 0) << FirstError();
  Errors().clear();
  EXPECT_EQ(e.send(BCDVD_BUILD, iso.c_str(), 2), 1);
  ASSERT_EQ(Errors().size(), 1u) << FirstError();
  EXPECT_EQ(Errors()[0], "Invalid MPEG2 Video stream, no picture coding extension present");
  EXPECT_TRUE(fs::is_empty(work));
}

// A title cut off inside its last picture (a recording that stopped short):
// the picture is left out with a warning, the title decodes to its end and
// its audio stops with the last whole picture.
TEST_F(OwnStreams, AnIncompleteLastPictureIsLeftOutWithAWarning) {
  fs::path work = dir / "work_truncated", out = dir / "out_truncated";
  fs::remove_all(work);
  fs::remove_all(out);
  fs::create_directories(work);
  fs::create_directories(out);
  // Video alone, cut; its audio a longer separate file.
  ASSERT_TRUE(MakeProgramStream(dir / "video_only.mpg", 40, false, 5));
  const std::string music = (dir / "three_seconds.mp2").string();
  ASSERT_EQ(system(("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=500:sample_rate=48000 -t 3 -ac 2 "
                    "-c:a mp2 -b:a 224k '" + music + "'").c_str()), 0);
  Bytes title = read_all(dir / "video_only.mpg");
  // The cut: halfway into the last picture that spans several packs, so
  // that whole packs of it remain.
  // (A start code prefix that ends a pack is followed by the next pack's
  // 00 00 01 BA: no picture, its coding type reads 0.)
  const uint8_t picture[4] = {0, 0, 1, 0};
  std::vector<size_t> starts;
  for (size_t k = 0; k + 6 <= title.size(); ++k)
    if (memcmp(&title[k], picture, 4) == 0 && ((title[k + 5] >> 3) & 7) >= 1 && ((title[k + 5] >> 3) & 7) <= 3)
      starts.push_back(k);
  starts.push_back(title.size());
  size_t cut_picture = 0;
  for (size_t k = 0; k + 1 < starts.size(); ++k)
    if (starts[k + 1] - starts[k] > 8192) cut_picture = k;
  ASSERT_GT(cut_picture, 10u);
  title.resize(starts[cut_picture] + (starts[cut_picture + 1] - starts[cut_picture]) / 2);
  write_all(dir / "truncated.mpg", title);
  Engine e(work);
  std::string m1 = in("menu2.mpg"), t1 = in("truncated.mpg");
  ASSERT_EQ(e.menu(m1, false), 0) << FirstError();
  dvd_button_record b{};
  b.type = 1;  // video button
  b.x_start = 100, b.x_end = 199, b.y_start = 400, b.y_end = 449;
  b.input_name = t1.c_str();
  b.audio_name = music.c_str();
  ASSERT_EQ(e.send(BCDVD_ADD_BUTTON, &b), 0) << FirstError();
  Warnings().clear();
  std::string out_name = out.string();
  ASSERT_EQ(e.send(BCDVD_BUILD, out_name.c_str(), 1), 0) << FirstError();
  EXPECT_EQ(Warnings(), std::vector<std::string>{"The last picture of " + t1 + " is incomplete and was left out"});
  const std::string vob = "'" + (out / "video_ts" / "vts_01_1.vob").string() + "'";
  EXPECT_EQ(Shell("ffmpeg -nostdin -v error -i " + vob + " -f null - 2>&1"), "") << "the title decodes cleanly";
  const int frames = atoi(Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                                "stream=nb_read_frames -of csv=p=0 " + vob).c_str());
  EXPECT_EQ(frames, static_cast<int>(cut_picture)) << "every whole picture";
  const double sound = atof(Shell("ffprobe -v error -select_streams a -show_entries stream=duration -of csv=p=0 " +
                                  vob).c_str());
  EXPECT_LE(sound, frames / 25.0 + 0.024) << "no audio past the last whole picture";
  EXPECT_GE(sound, frames / 25.0 - 0.024);
}

// ffmpeg's DVD program streams as inputs, PAL and NTSC, written as a folder
// tree and an image in one build.
class FfmpegInputs : public ::testing::TestWithParam<const char*> {};

TEST_P(FfmpegInputs, FolderTreeAndImage) {
  const std::string tv = GetParam();
  const bool pal = tv == "pal";
  fs::path dir = scratch("dvd_build_ffmpeg_" + tv);
  fs::create_directories(dir / "work");
  auto make = [&](const char* name, double seconds) {
    std::string size = pal ? "720x576" : "720x480", rate = pal ? "25" : "30000/1001";
    std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + size + ":rate=" + rate +
                      " -f lavfi -i sine=frequency=440:sample_rate=48000 -t " + std::to_string(seconds) +
                      " -target " + tv + "-dvd -aspect 4:3 -ac 2 -c:a mp2 -b:a 224k '" + (dir / name).string() + "'";
    return system(cmd.c_str()) == 0;
  };
  ASSERT_TRUE(make("menu.mpg", 1) && make("title.mpg", 3)) << "ffmpeg could not make the inputs";
  Engine e(dir / "work");
  std::string menu = (dir / "menu.mpg").string(), title = (dir / "title.mpg").string();
  ASSERT_EQ(e.menu(menu, false), 0) << FirstError();
  ASSERT_EQ(e.button(1, 100, title.c_str(), 0, 0, 1), 0) << FirstError();
  ASSERT_EQ(e.button(2, 250, nullptr, pal ? 40 : 45), 0) << FirstError();
  fs::create_directories(dir / "out");
  std::string out = (dir / "out").string();
  ASSERT_EQ(e.send(BCDVD_BUILD, out.c_str(), 1), 0) << FirstError();
  CheckTree(dir / "out" / "video_ts", 1, 1);
  Ifo vtsi{read_all(dir / "out" / "video_ts" / "vts_01_0.ifo")};
  EXPECT_EQ(vtsi.u16(0x200) & 0x3000, pal ? 0x1000 : 0);
  std::string iso = (dir / "out.iso").string();
  ASSERT_EQ(e.send(BCDVD_BUILD, iso.c_str(), 2), 0) << FirstError();
  CheckImage(iso, dir / "out" / "video_ts");
  std::string frames = Shell("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                           "-of csv=p=0 '" + (dir / "out" / "video_ts" / "vts_01_1.vob").string() + "'");
  EXPECT_EQ(atoi(frames.c_str()), pal ? 75 : 90) << frames;
}

INSTANTIATE_TEST_SUITE_P(Systems, FfmpegInputs, ::testing::Values("pal", "ntsc"));

// Payload bytes per elementary stream of a VOB set (key: stream id, and the
// sub-stream id for private stream 1).
std::map<std::pair<int, int>, size_t> VobPayloads(const Bytes& set) {
  std::map<std::pair<int, int>, size_t> out;
  for (size_t s = 0; s + 2048 <= set.size(); s += 2048) {
    const uint8_t* p = &set[s];
    if (be32(p) != 0x1BA) continue;
    size_t at = 14 + (p[13] & 7);
    while (at + 6 <= 2048 && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) {
      const int id = p[at + 3];
      const size_t length = be16(p + at + 4), end = at + 6 + length;
      if (end > 2048) break;
      if (id >= 0xBD && id != 0xBE && id != 0xBF) {
        const size_t payload = at + 9 + p[at + 8];
        const int sub = id == 0xBD && payload < end ? p[payload] : 0;
        const size_t sub_header = id != 0xBD ? 0 : (sub >= 0xA0 && sub <= 0xA7 ? 7 : 4);
        if (payload + sub_header <= end) out[{id, sub}] += end - payload - sub_header;
      }
      at = end;
    }
  }
  return out;
}

// Every audio source the title of a DVD takes: the audio of the program
// stream itself (AC-3, linear PCM, MPEG audio), a separate AC-3 file, MPEG
// audio turned into linear PCM. The VOBs must carry the stream the
// information file announces, for as long as the video plays.
struct AudioSourceCase {
  const char* label;
  const char* ffmpeg_audio;  // the program stream's own audio
  const char* separate;      // the menu's and title's audio: a separate "ac3" or "wav" file, or none
  uint8_t project_audio;     // project audio type
  int stream_id, substream;  // in the VOBs
  int coding;                // VTS audio attributes: coding mode
  const char* probe;         // what an independent decoder calls the stream
  double frame_seconds;      // one audio frame
  bool ntsc = false;
};

class AudioSources : public ::testing::TestWithParam<AudioSourceCase> {};

TEST_P(AudioSources, TitleAndMenuVobsCarryTheAnnouncedAudio) {
  const AudioSourceCase& c = GetParam();
  fs::path dir = scratch(std::string("dvd_audio_") + c.label);
  fs::create_directories(dir / "work");
  fs::create_directories(dir / "out");
  auto make = [&](const std::string& name, double seconds) {
    std::string cmd = std::string("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=") +
                      (c.ntsc ? "720x480:rate=30000/1001" : "720x576:rate=25") +
                      " -f lavfi -i sine=frequency=440:sample_rate=48000 -t " + std::to_string(seconds) +
                      " -target " + (c.ntsc ? "ntsc" : "pal") + "-dvd -aspect 4:3 -ac 2 " + c.ffmpeg_audio + " '" +
                      (dir / name).string() + "'";
    return system(cmd.c_str()) == 0;
  };
  ASSERT_TRUE(make("menu.mpg", 1) && make("title.mpg", 3)) << "ffmpeg could not make the inputs";
  std::string audio;
  // A separate file: AC-3, or ffmpeg's WAV (a LIST chunk before the
  // samples) with a tone on the left channel only.
  const bool wav = c.separate && !strcmp(c.separate, "wav");
  if (c.separate) {
    audio = (dir / (std::string("title.") + c.separate)).string();
    std::string cmd = std::string("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=660:sample_rate=48000 "
                                  "-t 3 ") + (wav ? "-af 'pan=stereo|c0=c0' -c:a pcm_s16le" : "-ac 2 -c:a ac3 -b:a 192k") +
                      " '" + audio + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  Engine e(dir / "work", 3, c.project_audio);
  std::string menu = (dir / "menu.mpg").string(), title = (dir / "title.mpg").string();
  dvd_menu_record m{};
  m.input_name = menu.c_str();
  m.audio_name = c.separate ? audio.c_str() : nullptr;
  ASSERT_EQ(e.send(BCDVD_ADD_MENU, &m), 0) << FirstError();
  dvd_button_record b{};
  b.type = 1;  // video button
  b.x_start = 100, b.x_end = 199, b.y_start = 400, b.y_end = 449;
  b.input_name = title.c_str();
  b.audio_name = c.separate ? audio.c_str() : nullptr;
  ASSERT_EQ(e.send(BCDVD_ADD_BUTTON, &b), 0) << FirstError();
  std::string out = (dir / "out").string();
  ASSERT_EQ(e.send(BCDVD_BUILD, out.c_str(), 1), 0) << FirstError();
  const fs::path vts = dir / "out" / "video_ts";
  CheckTree(vts, 1, 1);
  Ifo vtsi{read_all(vts / "vts_01_0.ifo")};
  ASSERT_EQ(vtsi.u16(0x202), 1) << "the title set announces one audio stream";
  const uint16_t attributes = vtsi.u16(0x204);
  EXPECT_EQ(attributes >> 13, c.coding) << std::hex << attributes;
  EXPECT_EQ(attributes & 7, 1) << "two channels";
  EXPECT_EQ((attributes >> 4) & 3, 0) << "48 kHz";
  for (const char* f : {"vts_01_1.vob", "vts_01_0.vob"}) {
    SCOPED_TRACE(f);
    auto payloads = VobPayloads(read_all(vts / f));
    EXPECT_GT((payloads[{c.stream_id, c.substream}]), 0u) << "packets of the announced stream";
    const bool menu = f[7] == '0';
    EXPECT_EQ(payloads.size(), menu ? 3u : 2u) << "video, the one audio stream and a menu's subpicture";
  }
  // The title's audio plays as long as its video.
  const std::string title_vob = "'" + (vts / "vts_01_1.vob").string() + "'";
  const std::string probe = Shell("ffprobe -v error -select_streams a -show_entries "
                                  "stream=codec_name,sample_rate,channels -of csv=p=0 " + title_vob);
  EXPECT_EQ(probe, std::string(c.probe) + ",48000,2\n");
  // From the picture count: the decoder's stream duration leaves out the last picture.
  const double rate = c.ntsc ? 30000.0 / 1001 : 25;
  const double video = atof(Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                                  "stream=nb_read_frames -of csv=p=0 " + title_vob).c_str()) / rate;
  const double sound = atof(Shell("ffprobe -v error -select_streams a -show_entries stream=duration -of csv=p=0 " +
                                  title_vob).c_str());
  EXPECT_NEAR(video, 3.0, 1 / rate);
  // As long as the video, or as the audio of the source where that ends first.
  const std::string source = "'" + (c.separate ? audio : title) + "'";
  const double given = atof(Shell("ffprobe -v error -select_streams a -show_entries stream=duration -of csv=p=0 " +
                                  source).c_str());
  EXPECT_NEAR(sound, std::min(video, given), c.frame_seconds + 0.001) << "source audio " << given;
  if (wav) {
    // The samples start at the data chunk: the tone stays on the left.
    auto peak = [&](const char* channel) {
      std::string log = Shell("ffmpeg -nostdin -v info -i " + title_vob + " -map 0:a -af 'pan=mono|c0=" + channel +
                              ",volumedetect' -f null - 2>&1");
      size_t at = log.find("max_volume:");
      return at == std::string::npos ? 0.0 : atof(log.c_str() + at + 11);
    };
    EXPECT_GT(peak("c0"), -30.0) << "the tone";
    EXPECT_LT(peak("c1"), -80.0) << "the silent channel";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dvd, AudioSources,
    ::testing::Values(
        AudioSourceCase{"ac3_in_stream", "", nullptr, 5, 0xBD, 0x80, 0, "ac3", 0.032},
        AudioSourceCase{"ac3_in_ntsc_stream", "", nullptr, 5, 0xBD, 0x80, 0, "ac3", 0.032, true},
        AudioSourceCase{"lpcm_in_ntsc_stream", "-c:a pcm_dvd", nullptr, 4, 0xBD, 0xA0, 4, "pcm_dvd", 1.0 / 600, true},
        AudioSourceCase{"separate_ac3", "-c:a mp2 -b:a 224k", "ac3", 5, 0xBD, 0x80, 0, "ac3", 0.032},
        AudioSourceCase{"lpcm_in_stream", "-c:a pcm_dvd", nullptr, 4, 0xBD, 0xA0, 4, "pcm_dvd", 1.0 / 600},
        AudioSourceCase{"mpeg_audio_copied", "-c:a mp2 -b:a 224k", nullptr, 2, 0xC0, 0, 2, "mp2", 0.024},
        AudioSourceCase{"mpeg_audio_to_lpcm", "-c:a mp2 -b:a 224k", nullptr, 4, 0xBD, 0xA0, 4, "pcm_dvd", 0.024},
        AudioSourceCase{"wav_as_lpcm", "-c:a mp2 -b:a 224k", "wav", 4, 0xBD, 0xA0, 4, "pcm_dvd", 1.0 / 600},
        AudioSourceCase{"wav_to_mpeg_audio", "-c:a mp2 -b:a 224k", "wav", 2, 0xC0, 0, 2, "mp2", 0.024}),
    [](const ::testing::TestParamInfo<AudioSourceCase>& i) { return std::string(i.param.label); });

}  // namespace
