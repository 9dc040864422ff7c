// The DVD-Video virtual-machine instructions (8 bytes each) that the build
// writes into program chains and buttons.
#ifndef KIV_AUTHORING_NAV_COMMANDS_H
#define KIV_AUTHORING_NAV_COMMANDS_H

#include <stdint.h>

#include "pgc.h"

namespace navcmd {

// First play: general register 0 := 1.
inline DvdCommand set_register0_to_1() { return {0x71, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}; }
// First play with an intro: jump to the video manager's title menu.
inline DvdCommand jump_vmgm_title_menu() { return {0x30, 0x06, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00}; }
// First play without an intro, and the intro's end action 1: root menu of title set 1.
inline DvdCommand jump_vts1_root_menu() { return {0x30, 0x06, 0x00, 0x01, 0x01, 0x83, 0x00, 0x00}; }
// Title end action 1: call the title set's root menu, resume at cell 1.
inline DvdCommand call_root_menu() { return {0x30, 0x08, 0x00, 0x00, 0x01, 0x83, 0x00, 0x00}; }
// End action 2, and the post-command of a moving menu: link to cell 1.
inline DvdCommand link_cell1() { return {0x20, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}; }
// Pre-command of menu n of m (n < m): unless register 0 holds n, link to PGC n + 1.
inline DvdCommand menu_chain(uint8_t n) {
  return {0x20, 0xB4, 0x00, 0x00, 0x00, n, 0x00, static_cast<uint8_t>(n + 1)};
}
// Video and chapter buttons: jump to chapter p of title 1.
inline DvdCommand jump_chapter(uint8_t p) { return {0x30, 0x05, 0x00, p, 0x00, 0x01, 0x00, 0x00}; }
// Menu button to menu k: register 0 := k.
inline DvdCommand set_register0(uint8_t k) { return {0x71, 0x04, 0x00, 0x00, 0x00, k, 0x00, k}; }

}  // namespace navcmd

#endif
