/*
 * Builds a complete 2048-byte navigation pack in the caller's buffer. The pack and system headers
 * are written in sequence, while nearly all later fields go to fixed offsets from the pack start,
 * so the headers must keep the length those offsets assume.
 */
#include "dvd_nav.h"

#include <string.h>

namespace kiv::mux {

namespace {
void Be32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v); }
void Be16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
// Holds for 0 to 99 only: 59 becomes 0x59.
uint8_t Bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }
}  // namespace

// The rate only selects 25 or 30 frames per second, so 29.97 counts as 30. For example, 335115000
// ticks are 1:02:03 and half a second: frame 15 at 30 gives 0x010203d5, with 0xc0 as the rate
// flag. Negative times become zero and hours wrap at 100.
uint32_t BcdTime(int64_t t, double fps) {
  if (t < 0) t = 0;
  const int64_t secs = t / 90000;
  const int rate = fps > 27 ? 30 : 25;
  int frames = int((t % 90000) * rate / 90000);
  const uint8_t flag = rate == 30 ? 0xc0 : 0x40;
  return uint32_t(Bcd(int(secs / 3600 % 100))) << 24 | uint32_t(Bcd(int(secs / 60 % 60))) << 16 |
         uint32_t(Bcd(int(secs % 60))) << 8 | (flag | Bcd(frames));
}

void WriteNavPack(uint8_t* o, const SystemHeaderInfo& sys, const NavInfo& n) {
  memset(o, 0, 2048);
  PackWriter pw(true, 2048);
  size_t i = pw.WritePackHeader(o, n.scr27, n.mux_rate);
  i += PackWriter::WriteSystemHeader(o + i, sys);
  // PCI: private stream 2, 980 bytes, sub-stream 0.
  uint8_t* pci = o + i;
  pci[0] = 0; pci[1] = 0; pci[2] = 1; pci[3] = 0xbf;
  // With its 6-byte start the packet takes 986 bytes, so it ends exactly at 0x400 when the headers
  // before it take 38.
  Be16(pci + 4, 980);
  pci[6] = 0x00;
  // DSI: private stream 2, 1018 bytes, sub-stream 1.
  uint8_t* dsi = o + 0x400;
  dsi[0] = 0; dsi[1] = 0; dsi[2] = 1; dsi[3] = 0xbf;
  // 0x400 + 6 + 1018 is 2048, so this packet fills the pack to its last byte.
  Be16(dsi + 4, 1018);
  dsi[6] = 0x01;

  Be32(o + kNavPciLbn, n.lbn);
  Be32(o + kNavVobuSPtm, n.vobu_start_ptm);
  Be32(o + kNavVobuEPtm, n.vobu_end_ptm);
  Be32(o + 0x45, n.cell_elapsed_bcd);  // E_ELTM
  if (n.highlight) {
    memcpy(o + kNavHli, n.highlight, 694);
    // Must follow the copy, which would otherwise overwrite the start time with the bytes of the
    // highlight block.
    Be32(o + kNavHli + 2, n.highlight_start_ptm);  // HLI_S_PTM
  }

  // The 27 MHz clock divided by 300 gives 90 kHz; the low 32 bits are stored.
  Be32(o + kNavDsiScr, uint32_t(n.scr27 / 300));
  Be32(o + kNavDsiLbn, n.lbn);
  Be32(o + kNavVobuEa, n.vobu_end);
  Be32(o + 0x413, n.ref_end[0]);
  Be32(o + 0x417, n.ref_end[1]);
  Be32(o + 0x41b, n.ref_end[2]);
  Be16(o + 0x41f, n.vob_id);
  o[0x422] = n.cell_id;
  Be32(o + 0x423, n.cell_elapsed_bcd);  // C_ELTM
  Be32(o + kNavVobVSPtm, n.vob_start_ptm);
  // VOBU_SRI: nothing known yet (0x3fffffff = no VOBU).
  for (uint32_t k = kNavSri; k < kNavSynci; k += 4) Be32(o + k, 0x3fffffff);
  // SYNCI: no audio or subpicture offsets yet.
  for (int k = 0; k < 8; ++k) Be16(o + kNavSynci + 2 * k, 0);
  // The eight 2-byte entries above occupy 16 bytes, so the 32 subpicture entries start right after
  // them.
  for (int k = 0; k < 32; ++k) Be32(o + kNavSynci + 16 + 4 * k, 0x7fffffff);
}

}  // namespace kiv::mux
