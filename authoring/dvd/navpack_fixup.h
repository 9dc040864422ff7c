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

// The writer's pack index, seen by the fix-up (nothing is owned).
struct NavPackIndex {
  const uint32_t* sectors = nullptr;    // entry k: sector of VOBU k's NV_PCK in its segment's file
  const uint32_t* durations = nullptr;  // entry k: VOBU duration, 90 kHz ticks
  uint32_t count = 0;                   // entries of all segments
  const uint32_t* cell_starts = nullptr;  // entry indexes at which cells start
  uint32_t cell_start_count = 0;          // fewer than 2: each segment is one cell
  uint32_t vobu_kind = 0;     // 0 none, 1, 2
  uint32_t vobu_second = 0;   // sectors added to the last VOBU's end address
  uint32_t vobu_third = 0;    // sector bound of the audio synchronisation
  bool end_seen = false;      // highlight end times are written
  // Per entry signed sector positions: first and second audio stream,
  // subpicture. Null: the list does not exist.
  const int32_t* offsets[3] = {nullptr, nullptr, nullptr};
  uint32_t offset_counts[3] = {0, 0, 0};
};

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
