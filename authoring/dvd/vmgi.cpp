// The video manager's information: VMGI_MAT with the first-play PGC,
// TT_SRPT, VMGM_PGCI_UT, VTS_ATRT, VMGM_C_ADT, VMGM_VOBU_ADMAP.
#include <string.h>

#include "ifo_tables.h"

using ifo::be16;
using ifo::be32;

namespace {

// All titles are announced as a single disc title, so each cell counts as one chapter of it:
// titles with 2, 3 and 1 cells give 6.
uint32_t chapters_of(const std::vector<DvdPgcEntry>& titles) {
  uint32_t n = 0;
  for (const DvdPgcEntry& t : titles) n += static_cast<uint32_t>(t.cells.size());
  return n;
}

// There is one entry for one title set: 8 header bytes, a 4-byte offset and 776 attribute bytes
// make 788, hence last byte 787. The 768 bytes copied to offset 20 end exactly at 788; they reach
// source byte 1023, so the caller must check that length first.
std::vector<uint8_t> vts_atrt(const IfoFile& vtsi) {
  std::vector<uint8_t> out(8 + 4 + 776, 0);
  be16(out.data(), 1);
  be32(out.data() + 4, 787);
  be32(out.data() + 8, 12);
  be32(out.data() + 12, 775);
  const std::vector<uint8_t>& mat = vtsi.tables[0].bytes;
  memcpy(out.data() + 16, mat.data() + 0x22, 4);  // VTS category
  memcpy(out.data() + 20, mat.data() + 256, 768);
  return out;
}

}  // namespace

// Takes the finished result of build_vtsi, so that must run before. Both failure returns come
// before the first push_back and leave out without tables.
int build_vmgi(const DiscServices& services, const DvdIfoInput& in, const IfoFile& vtsi, IfoFile& out) {
  out = IfoFile{};
  out.prefix = "VMGI";
  const bool pal = in.disc.pal;
  if (vtsi.tables.empty() || vtsi.tables[0].bytes.size() < 1024) return 1;
  std::vector<uint8_t> admap;
  if (ifo::vobu_admap(services, in.vmgm_index, "VMGI", false, admap)) return 1;

  std::vector<uint8_t> mat(1024, 0);
  std::vector<uint8_t> fp = build_pgc(in.first_play, pal);
  mat.insert(mat.end(), fp.begin(), fp.end());
  // The management table's end address covers the first-play PGC behind it.
  const uint32_t mat_last_byte = static_cast<uint32_t>(mat.size() - 1);
  std::vector<uint8_t> tt(8 + 12, 0);
  be16(tt.data(), 1);
  be32(tt.data() + 4, 8 + 12 - 1);
  // The positions in this list are used as fixed indices below; reordering the tables would make
  // the management table point at the wrong ones.
  out.tables.push_back({"VMGI_MAT", std::move(mat)});
  out.tables.push_back({"TT_SPRTI", std::move(tt)});
  out.tables.push_back({"VMGM_PGCI_UTI", ifo::pgci_ut(in.vmgm, 0x82, pal)});
  out.tables.push_back({"VTS_ATRTI", vts_atrt(vtsi)});
  out.tables.push_back({"VMGM_C_ADTI", ifo::c_adt(in.vmgm)});
  out.tables.push_back({"VMGM_VOBU_ADMAPI", std::move(admap)});
  ifo::place(out);

  // The sectors run information file, menu VOB, backup of the information file. With I = 10 and V
  // = 100 the manager ends at sector 119 and the title set starts at 120.
  const uint32_t I = out.sectors, V = in.vmgm_sectors;
  uint8_t* t = out.tables[1].bytes.data() + 8;
  t[0] = 0x7D;
  t[1] = 1;
  be16(t + 2, chapters_of(in.titles));
  t[6] = 1;
  t[7] = 1;
  be32(t + 8, 2 * I + V);

  uint8_t* m = out.tables[0].bytes.data();
  memcpy(m, "DVDVIDEO-VMG", 12);
  be32(m + 12, 2 * I + V - 1);
  be32(m + 28, I - 1);
  be16(m + 32, 0x0011);
  m[35] = static_cast<uint8_t>(~in.disc.region_mask);
  be16(m + 38, 1);
  be16(m + 40, 1);
  m[42] = 1;
  be16(m + 62, 1);
  const char provider[] = "BRINDLECAST DVD AUTHORING";
  memcpy(m + 64, provider, sizeof provider - 1);
  be32(m + 128, mat_last_byte);
  be32(m + 132, 1024);
  be32(m + 192, I);
  be32(m + 196, out.tables[1].sector);
  be32(m + 200, out.tables[2].sector);
  // Offsets 204 and 212 stay zero because those optional tables are not written.
  be32(m + 208, out.tables[3].sector);
  be32(m + 216, out.tables[4].sector);
  be32(m + 220, out.tables[5].sector);
  be16(m + 256, dvd_video_attributes(in.default_video, in.disc));
  if (in.disc.audio_type != 0 && in.has_intro) {
    be16(m + 258, 1);
    be16(m + 260, dvd_audio_attributes(in.intro_audio, in.disc));
  }
  be16(m + 340, 1);
  return 0;
}
