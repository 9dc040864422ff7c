#include "navpack_fixup.h"

#include <stdio.h>

#include "disc_streams.h"
#include "nav_pack_patch.h"

uint32_t fix_navigation_packs(const NavPackIndex& index, const NavPackSegment& segment) {
  if (!index.sectors || !index.durations || segment.first >= index.count) return 0;
  kiv::nav::VobuTables t;
  t.sectors = index.sectors;
  t.durations = index.durations;
  t.count = index.count;
  t.cell_starts = index.cell_starts;
  t.cell_start_count = index.cell_start_count;
  t.tail_kind = index.vobu_kind;
  t.end_address_addition = index.vobu_second;
  t.sector_limit = index.vobu_third;
  t.highlight_end = index.end_seen;
  for (int k = 0; k < kiv::nav::kSyncLists; ++k) {
    t.sync[k] = index.offsets[k];
    t.sync_count[k] = index.offset_counts[k];
  }
  kiv::nav::VobuRange range;
  range.first = segment.first;
  range.count = segment.count;
  range.end_time = segment.mark;
  FILE* f = open_native(segment.path.c_str(), "r+b");
  if (!f) return 0;
  const uint32_t done = kiv::nav::FixUpNavigationPacks(f, t, range, kiv::nav::kAuthoringRules);
  fclose(f);
  return done;
}
