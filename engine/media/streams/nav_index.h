// The index of DVD video object units (VOBUs) that an engine file stream
// collects from the multiplexer's side information, and that it uses when it
// is closed to rewrite the navigation pack of every VOBU of every file it
// wrote (navpack_fixup.h).
//
// Times are 90 kHz ticks, addresses 2048-byte sectors within the file that
// holds the VOBU. VOBU numbers count over all files of the stream; each file
// is one segment. Reports beyond the table sizes are dropped.
#ifndef KIV_ENGINE_MEDIA_STREAMS_NAV_INDEX_H
#define KIV_ENGINE_MEDIA_STREAMS_NAV_INDEX_H

#include <stdint.h>

#include "vobu_tail.h"

namespace kiv {

// Side-information codes that feed the index. info points to 32-bit words
// w0, w1, ...; only the three sync entries use the position argument.
enum : uint32_t {
  AUX_INDEX_START = 0xf1000,            // make the tables, index on
  AUX_INDEX_ENTRY = 0xf2000,            // w0 VOBU start sector, w1 VOBU duration
  AUX_INDEX_MARK = 0xf4000,             // w0 the current file's video end time
  AUX_INDEX_TAIL = AUX_VOBU_TAIL,       // a VobuTailRecord (vobu_tail.h)
  AUX_INDEX_HIGHLIGHT_END = 0xe0020,    // highlight end times are written
  AUX_INDEX_CELL = 0xe0080,             // a cell starts at the next VOBU
  AUX_SYNC_TABLE_AUDIO0 = 0xe0100,      // make the first audio stream's table
  AUX_SYNC_TABLE_AUDIO1 = 0xe0200,      // the second audio stream's
  AUX_SYNC_TABLE_SUBPICTURE = 0xe0400,  // the sub-picture table
  AUX_SYNC_AUDIO0 = 0xe0800,            // position: audio offset of the next VOBU (signed sectors)
  AUX_SYNC_AUDIO1 = 0xe1000,
  AUX_SYNC_SUBPICTURE = 0xe2000,        // position: sector of the sub-picture data
};

constexpr int32_t kMaxVobus = 50400;
constexpr int32_t kMaxSyncEntries = 50400;
constexpr int32_t kMaxCellMarks = 999;
constexpr uint32_t kNameChars = 256;  // a path of up to 255 characters and its zero

// One file of the stream.
struct NavSegment {
  int32_t first_vobu;  // VOBU count when the file was started
  int32_t vobu_count;  // VOBUs recorded while this file was current
  uint32_t end_time;   // the VOB's video end time (AUX_INDEX_MARK)
  char name[kNameChars];
  NavSegment* next;
  NavSegment* previous;
};

struct SyncTable {
  int32_t count;
  int32_t* entries;  // kMaxSyncEntries, zero-filled; null: the table was not made
};

struct NavIndex {
  uint32_t on;
  uint32_t no_fixup;        // AUX_INDEX_FLAG: collect, but do not rewrite at close
  int32_t* vobu_start;      // kMaxVobus each
  int32_t* vobu_duration;
  int32_t vobu_count;
  NavSegment* first_segment;
  NavSegment* current_segment;
  int32_t end_address_addition;
  uint32_t tail_state;      // 0 no AUX_INDEX_TAIL, 1 received, 2 received with the sequence-end flag
  int32_t sector_limit;
  SyncTable audio0, audio1, subpicture;
  uint32_t highlight_end;
  int32_t* cell_marks;      // kMaxCellMarks: VOBU numbers at which cells start
  int32_t cell_mark_count;
};

// True when id is one of the codes above (the caller then returns 0).
bool is_nav_index_code(uint32_t id);

// Handles one index code. current_name is the stream's current file (the
// first segment's name at AUX_INDEX_START). Codes other than AUX_INDEX_START
// do nothing while the index is off; a null info is ignored.
void nav_index_aux(NavIndex* index, const char* current_name, uint32_t position, uint32_t id, const void* info);

// The stream continued in a new file: while the index is on a new segment
// starts there (an empty name: a file that could not be made, skipped by the
// fix-up). When no record can be made the fix-up is switched off, since
// the new file's VOBUs would otherwise be patched into the previous file.
void nav_index_next_file(NavIndex* index, const char* name);

// Runs the fix-up over every segment in file order unless the index is off
// or the no-fix-up flag is set. Reports nothing.
void nav_index_fix_up(const NavIndex* index);

// Frees the tables and segment records; the index is off afterwards.
void nav_index_free(NavIndex* index);

}  // namespace kiv

#endif
