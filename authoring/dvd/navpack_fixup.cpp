/*
 * Patches the navigation packs of one finished VOB file by handing its segment, as a range of
 * index entries, to the shared fix-up.
 */
#include "navpack_fixup.h"

#include <stdio.h>

#include "disc_streams.h"
#include "nav_pack_patch.h"

uint32_t fix_navigation_packs(const NavPackIndex& index, const NavPackSegment& segment) {
  if (!index.sectors || !index.durations || segment.first >= index.count) return 0;
  kiv::nav::VobuRange range;
  range.first = segment.first;
  range.count = segment.count;
  range.end_time = segment.mark;
  // Update mode keeps the existing contents and needs the file to exist.
  FILE* f = open_native(segment.path.c_str(), "r+b");
  if (!f) return 0;
  const uint32_t done = kiv::nav::FixUpNavigationPacks(f, index, range, kiv::nav::kAuthoringRules);
  fclose(f);
  return done;
}
