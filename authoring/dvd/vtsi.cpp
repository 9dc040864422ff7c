// The title set's information: VTSI_MAT, VTS_PTT_SRPT, VTS_PGCIT,
// VTSM_PGCI_UT, VTS_TMAPT, VTSM_C_ADT, VTSM_VOBU_ADMAP, VTS_C_ADT,
// VTS_VOBU_ADMAP.
#include <string.h>

#include "ifo_tables.h"

using ifo::be16;
using ifo::be32;

namespace {

// The table describes one title whose chapters are (program chain, program) pairs running through
// all the chains. Chains 1 and 2 with 2 and 1 cells give (1,1), (1,2), (2,1): 12 + 3 * 4 = 24
// bytes. The last-byte field can only be filled in once the pairs are appended.
std::vector<uint8_t> ptt_srpt(const std::vector<DvdPgcEntry>& titles) {
  std::vector<uint8_t> out(12, 0);
  be16(out.data(), 1);
  be32(out.data() + 8, 12);
  for (const DvdPgcEntry& t : titles)
    for (size_t c = 0; c < t.cells.size(); ++c) {
      uint8_t e[4];
      be16(e, t.number);
      be16(e + 2, static_cast<uint32_t>(c + 1));
      out.insert(out.end(), e, e + 4);
    }
  be32(out.data() + 4, static_cast<uint32_t>(out.size() - 1));
  return out;
}

std::vector<uint8_t> pgcit(const std::vector<DvdPgcEntry>& titles, bool pal) {
  std::vector<uint8_t> out(8 + 8 * titles.size(), 0);
  be16(out.data(), static_cast<uint32_t>(titles.size()));
  for (size_t k = 0; k < titles.size(); ++k) {
    // The pointer is taken anew on each pass, since the insert below may reallocate the vector. It
    // must not be used after that insert.
    uint8_t* srp = out.data() + 8 + 8 * k;
    srp[0] = titles[k].number == 1 ? 0x81 : 0x01;
    // The size before appending is the offset at which this chain will start, counted from the
    // table's beginning.
    be32(srp + 4, static_cast<uint32_t>(out.size()));
    std::vector<uint8_t> pgc = build_pgc(titles[k], pal);
    out.insert(out.end(), pgc.begin(), pgc.end());
  }
  be32(out.data() + 4, static_cast<uint32_t>(out.size() - 1));
  return out;
}

// Each chain gets a 4-byte offset and an empty 4-byte time map. For two chains the offsets are 16
// and 20 and the last byte is 23.
std::vector<uint8_t> tmapt(size_t pgcs) {
  std::vector<uint8_t> out(8 + 8 * pgcs, 0);
  be16(out.data(), static_cast<uint32_t>(pgcs));
  be32(out.data() + 4, static_cast<uint32_t>(out.size() - 1));
  for (size_t k = 0; k < pgcs; ++k) be32(out.data() + 8 + 4 * k, static_cast<uint32_t>(8 + 4 * pgcs + 4 * k));
  return out;
}

}  // namespace

// If either address map fails, out is returned without tables, which build_vmgi in turn refuses.
int build_vtsi(const DiscServices& services, const DvdIfoInput& in, IfoFile& out) {
  out = IfoFile{};
  out.prefix = "VTSI";
  const bool pal = in.disc.pal;
  IfoTable mat{"VTSI_MATI", std::vector<uint8_t>(2048, 0)};
  std::vector<uint8_t> vtsm_admap, vts_admap;
  if (ifo::vobu_admap(services, in.vtsm_index, "VTSI", false, vtsm_admap)) return 1;
  if (ifo::vobu_admap(services, in.vts_index, "VTSI", true, vts_admap)) return 1;
  out.tables.push_back(std::move(mat));
  out.tables.push_back({"PTT_SRPTI", ptt_srpt(in.titles)});
  out.tables.push_back({"VTS_PGCITI", pgcit(in.titles, pal)});
  out.tables.push_back({"VTSM_PGCI_UTI", ifo::pgci_ut(in.menus, 0x83, pal)});
  out.tables.push_back({"VTS_TMAPTI", tmapt(in.titles.size())});
  out.tables.push_back({"VTSM_C_ADTI", ifo::c_adt(in.menus)});
  out.tables.push_back({"VTSM_VOBU_ADMAPI", std::move(vtsm_admap)});
  out.tables.push_back({"VTS_C_ADTI", ifo::c_adt(in.titles)});
  out.tables.push_back({"VTS_VOBU_ADMAPI", std::move(vts_admap)});
  ifo::place(out);

  // Order on disc is information file, menu VOB, title VOBs, backup. With I = 10, M = 50 and T =
  // 1000 the menus start at 10, the titles at 60, and the last sector is 1069.
  const uint32_t I = out.sectors, M = in.vtsm_sectors, T = in.title_sectors;
  uint8_t* m = out.tables[0].bytes.data();
  memcpy(m, "DVDVIDEO-VTS", 12);
  be32(m + 12, 2 * I + M + T - 1);
  be32(m + 28, I - 1);
  be16(m + 32, 0x0011);
  be32(m + 128, 2047);
  be32(m + 192, I);
  be32(m + 196, I + M);
  // Tables 1 to 8 go to offsets 200 to 228, so the push_back order above must match the field
  // order.
  for (int k = 1; k <= 8; ++k) be32(m + 196 + 4 * k, out.tables[k].sector);
  if (!in.menus.empty()) {
    // The set has a single attribute field for its menus, so the last menu speaks for all of them.
    // A menu without an audio format leaves the audio stream count at zero.
    const DvdPgcEntry& last = in.menus.back();
    be16(m + 256, dvd_video_attributes(last.video, in.disc));
    if (in.disc.audio_type != 0 && last.audio_info.format != 0) {
      be16(m + 258, 1);
      be16(m + 260, dvd_audio_attributes(last.audio_info, in.disc));
    }
  }
  be16(m + 340, 1);
  if (!in.titles.empty()) {
    const DvdPgcEntry& last = in.titles.back();
    be16(m + 512, dvd_video_attributes(last.video, in.disc));
    if (in.disc.audio_type != 0) {
      be16(m + 514, 1);
      be16(m + 516, dvd_audio_attributes(last.audio_info, in.disc));
    }
  }
  return 0;
}
