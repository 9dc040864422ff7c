// Byte offsets of the fields of a DVD-Video navigation pack (NV_PCK, 2048
// bytes: pack header, system header, PCI packet, DSI packet) that the
// multiplexer writes and the navigation fix-ups of the engine and the
// authoring library rewrite. Offsets count from the start of the pack; every
// field is big-endian. Portable, header only.
#ifndef KIV_DVD_NAV_PACK_H
#define KIV_DVD_NAV_PACK_H

#include <stdint.h>

namespace kiv::nav {

enum : uint32_t {
  kPackBytes = 2048,
  // PCI general information.
  kPciLbn = 0x2D,      // nv_pck_lbn
  kVobuSPtm = 0x39,    // vobu_s_ptm
  kVobuEPtm = 0x3D,    // vobu_e_ptm
  kVobuSeEPtm = 0x41,  // vobu_se_e_ptm
  // Highlight information (694 bytes from kHli).
  kHli = 0x8D,
  kHliEPtm = 0x93,     // hli_e_ptm
  kBtnSlEPtm = 0x97,   // btn_sl_e_ptm
  // DSI general information.
  kDsiScr = 0x407,     // nv_pck_scr
  kDsiLbn = 0x40B,     // nv_pck_lbn
  kVobuEa = 0x40F,     // vobu_ea
  kVobVSPtm = 0x433,   // vob_v_s_ptm
  kVobVEPtm = 0x437,   // vob_v_e_ptm
  // VOBU search information (SRI).
  kNextVideo = 0x4F1,       // next VOBU with video; the start of SRI
  kForwardLong240 = 0x4F5,  // forward 240, 120, 60, 20 half-seconds, then
  kForwardShort15 = 0x505,  // forward 15 ... 1
  kNextVobu = 0x541,
  kPreviousVobu = 0x545,
  kBackwardShort1 = 0x549,  // backward 1 ... 15, then
  kBackwardLong20 = 0x585,  // backward 20, 60, 120, 240
  kPreviousVideo = 0x595,
  // Synchronisation information (SYNCI).
  kAudioSync0 = 0x599,
  kAudioSync1 = 0x59B,
  kSubpictureSync0 = 0x5A9,
};

}  // namespace kiv::nav

#endif
