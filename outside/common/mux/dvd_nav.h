// The DVD-Video navigation pack (NV_PCK) that opens every VOBU: pack header,
// system header, PCI and DSI packets. Search pointers and end times that are
// not known while multiplexing are written as "none" and completed later by
// the authoring library's fix-up pass.
#ifndef KIV_MUX_DVD_NAV_H
#define KIV_MUX_DVD_NAV_H

#include <stdint.h>

#include "dvd_nav_pack.h"
#include "pack_writer.h"

namespace kiv::mux {

struct NavInfo {
  int64_t scr27 = 0;
  uint32_t mux_rate = 0;
  uint32_t lbn = 0;           // sector of this pack in the VOB set
  uint32_t vobu_end = 0;      // last sector of the VOBU, relative to this pack
  uint32_t ref_end[3] = {0, 0, 0};  // end of the first three reference pictures, relative
  uint32_t vobu_start_ptm = 0, vobu_end_ptm = 0;  // 90 kHz
  uint32_t vob_start_ptm = 0;
  uint16_t vob_id = 1;
  uint8_t cell_id = 1;
  uint32_t cell_elapsed_bcd = 0;  // hh mm ss ff, frame-rate flag in the top bits of ff
  const uint8_t* highlight = nullptr;  // 694 bytes, or null
  uint32_t highlight_start_ptm = 0;
};

// Offsets of the fields in the 2048-byte pack (dvd_nav_pack.h).
enum : uint32_t {
  kNavPciLbn = nav::kPciLbn,
  kNavVobuSPtm = nav::kVobuSPtm,
  kNavVobuEPtm = nav::kVobuEPtm,
  kNavHli = nav::kHli,
  kNavDsiScr = nav::kDsiScr,
  kNavDsiLbn = nav::kDsiLbn,
  kNavVobuEa = nav::kVobuEa,
  kNavVobVSPtm = nav::kVobVSPtm,
  kNavVobVEPtm = nav::kVobVEPtm,
  kNavSri = nav::kNextVideo,
  kNavSynci = nav::kAudioSync0,
};

void WriteNavPack(uint8_t* out, const SystemHeaderInfo& sys, const NavInfo& n);

// BCD time code of an elapsed time in 90 kHz ticks at the given frame rate.
uint32_t BcdTime(int64_t ticks90, double frame_rate);

}  // namespace kiv::mux

#endif
