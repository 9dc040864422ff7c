// Navigation-pack fix-up of a finished VOB file: fills into the NV_PCK at the
// start of every VOBU what the multiplexer could not know while it wrote the
// file (search pointers to later VOBUs, end times, synchronisation offsets).
// Run once per file segment when the file writer closes. The fix-up is the
// one the engine runs too (outside/common/bytestreams/nav_pack_patch.h), with
// the authoring library's rules for the audio synchronisation: each audio
// field is written whenever its own list holds an offset for the VOBU.
#ifndef KIV_AUTHORING_NAVPACK_FIXUP_H
#define KIV_AUTHORING_NAVPACK_FIXUP_H

#include <stdint.h>

#include <string>

#include "nav_pack_patch.h"

// The writer's pack index as the fix-up reads it (nav_pack_patch.h: sectors
// and durations per entry, cell starts, the VOBU information as the tail
// record, the end-seen flag as highlight_end, offset lists 1-3 as the
// synchronisation lists).
using NavPackIndex = kiv::nav::VobuTables;

// One output file of the writer.
struct NavPackSegment {
  uint32_t first = 0;  // first entry
  uint32_t count = 0;  // entries of this file
  uint32_t mark = 0;   // end presentation time, 90 kHz
  std::string path;
};

// Rewrites the NV_PCK of every VOBU of the segment in place. Reports nothing:
// a file that cannot be opened is left alone, a failed seek, read or write
// ends the segment. Returns the number of packs rewritten.
uint32_t fix_navigation_packs(const NavPackIndex& index, const NavPackSegment& segment);

#endif
