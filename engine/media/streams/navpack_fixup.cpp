/*
 * Presents the engine's index and one of its segments in the form the shared navigation fix-up
 * takes, then runs that fix-up on a single pack or on a segment's whole file. The tables are
 * passed by pointer, so the index must stay alive and unchanged during the call.
 */
#include "navpack_fixup.h"

#include <stdio.h>

#include "nav_pack_patch.h"

namespace kiv {

namespace {

// The index as the shared fix-up reads it. The engine keeps its words signed;
// sectors, durations and cell marks are the same bits read unsigned, the
// sector limit stays signed.
nav::VobuTables TablesOf(const NavIndex& x) {
  nav::VobuTables t;
  t.sectors = reinterpret_cast<const uint32_t*>(x.vobu_start);
  t.durations = reinterpret_cast<const uint32_t*>(x.vobu_duration);
  // A negative count would become a huge unsigned one, so it is turned into 0.
  t.count = x.vobu_count > 0 ? uint32_t(x.vobu_count) : 0;
  t.cell_starts = reinterpret_cast<const uint32_t*>(x.cell_marks);
  t.cell_start_count = x.cell_mark_count > 0 ? uint32_t(x.cell_mark_count) : 0;
  t.tail_kind = x.tail_state;
  t.end_address_addition = uint32_t(x.end_address_addition);
  t.sector_limit = x.sector_limit;
  t.highlight_end = x.highlight_end != 0;
  const SyncTable* tables[nav::kSyncLists] = {&x.audio0, &x.audio1, &x.subpicture};
  for (int k = 0; k < nav::kSyncLists; ++k) {
    t.sync[k] = tables[k]->entries;
    t.sync_count[k] = tables[k]->count > 0 ? uint32_t(tables[k]->count) : 0;
  }
  return t;
}

nav::VobuRange RangeOf(const NavSegment& s) {
  nav::VobuRange r;
  r.first = s.first_vobu > 0 ? uint32_t(s.first_vobu) : 0;
  r.count = s.vobu_count > 0 ? uint32_t(s.vobu_count) : 0;
  r.end_time = s.end_time;
  return r;
}

}  // namespace

void patch_navigation_pack(const NavIndex& x, const NavSegment& s, int32_t i, uint8_t* p) {
  if (i < 0) return;
  nav::PatchNavigationPack(TablesOf(x), RangeOf(s), uint32_t(i), nav::kEngineRules, p);
}

void fix_up_segment(const NavIndex& x, const NavSegment& s) {
  if (!x.vobu_start || !x.vobu_duration || s.vobu_count <= 0) return;
  // The whole run must lie within the recorded VOBUs: a segment starting at 300 with 50 VOBUs
  // needs a total of at least 350.
  if (s.first_vobu < 0 || s.first_vobu + s.vobu_count > x.vobu_count || !s.name[0]) return;
  // This mode updates the file in place; opening it with "wb" would empty it.
  FILE* f = fopen(s.name, "r+b");
  if (!f) return;
  nav::FixUpNavigationPacks(f, TablesOf(x), RangeOf(s), nav::kEngineRules);
  fclose(f);
}

}  // namespace kiv
