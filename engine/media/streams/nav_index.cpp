/*
 * Collects what is reported about each VOBU while a stream is written, and hands it to the fix-up
 * at the end. Reports arrive through nav_index_aux: the start code makes the tables and the first
 * segment, and later codes add to them. Segments form a list in file order, and each covers one
 * unbroken run of entries in tables shared by the whole stream. Fix-up has to run before
 * nav_index_free, which clears everything it reads.
 */
#include "nav_index.h"

#include <stdlib.h>
#include <string.h>

#include "navpack_fixup.h"

namespace kiv {

namespace {

int32_t* new_table(int32_t entries) { return static_cast<int32_t*>(calloc(size_t(entries), sizeof(int32_t))); }

NavSegment* new_segment(int32_t first_vobu, const char* name) {
  NavSegment* s = static_cast<NavSegment*>(calloc(1, sizeof(NavSegment)));
  if (!s) return nullptr;
  s->first_vobu = first_vobu;
  if (name) {
    strncpy(s->name, name, kNameChars - 1);
    s->name[kNameChars - 1] = 0;
  }
  return s;
}

void start(NavIndex* x, const char* name) {
  if (x->on) return;
  x->vobu_start = new_table(kMaxVobus);
  x->vobu_duration = new_table(kMaxVobus);
  x->cell_marks = new_table(kMaxCellMarks);
  x->first_segment = new_segment(0, name);
  // Either all four allocations succeed or the index stays off; nav_index_free copes with the ones
  // that failed, as free accepts null.
  if (!x->vobu_start || !x->vobu_duration || !x->cell_marks || !x->first_segment) {
    nav_index_free(x);
    return;
  }
  x->current_segment = x->first_segment;
  x->on = 1;
}

void make_sync_table(SyncTable* t) {
  if (t->entries) return;  // a second start code keeps what was collected
  t->entries = new_table(kMaxSyncEntries);
  t->count = 0;
}

void append_sync(SyncTable* t, uint32_t position) {
  // A negative offset arrives as its unsigned bit pattern: 0xfffffffd is stored as -3.
  if (t->entries && t->count < kMaxSyncEntries) t->entries[t->count++] = int32_t(position);
}

}  // namespace

bool is_nav_index_code(uint32_t id) {
  switch (id) {
    case AUX_INDEX_START: case AUX_INDEX_ENTRY: case AUX_INDEX_MARK: case AUX_INDEX_TAIL:
    case AUX_INDEX_HIGHLIGHT_END: case AUX_INDEX_CELL: case AUX_SYNC_TABLE_AUDIO0:
    case AUX_SYNC_TABLE_AUDIO1: case AUX_SYNC_TABLE_SUBPICTURE: case AUX_SYNC_AUDIO0:
    case AUX_SYNC_AUDIO1: case AUX_SYNC_SUBPICTURE:
      return true;
    default:
      return false;
  }
}

void nav_index_aux(NavIndex* x, const char* current_name, uint32_t position, uint32_t id, const void* info) {
  if (id == AUX_INDEX_START) {
    start(x, current_name);
    return;
  }
  if (!x->on) return;
  const int32_t* w = static_cast<const int32_t*>(info);
  switch (id) {
    case AUX_INDEX_ENTRY:
      // The stream's count and the segment's count rise together; fix_up_segment relies on this
      // when it checks that a segment's run lies within the tables.
      if (w && x->vobu_count < kMaxVobus) {
        x->vobu_start[x->vobu_count] = w[0];
        x->vobu_duration[x->vobu_count] = w[1];
        ++x->vobu_count;
        ++x->current_segment->vobu_count;
      }
      break;
    case AUX_INDEX_MARK:
      if (w) x->current_segment->end_time = uint32_t(w[0]);
      break;
    case AUX_INDEX_TAIL:
      if (info) {
        // Copied out, so info needs no particular alignment.
        VobuTailRecord t;
        memcpy(&t, info, sizeof t);
        x->tail_state = t.sequence_end != 0 ? 2 : 1;
        x->end_address_addition = int32_t(t.end_address_addition);
        x->sector_limit = int32_t(t.sector_limit);
        // The tail lengthens the last VOBU reported so far, if there is one: 45045 ticks with 3003
        // added become 48048. The sum is unsigned because signed overflow would be undefined.
        if (x->vobu_count > 0)
          x->vobu_duration[x->vobu_count - 1] = int32_t(uint32_t(x->vobu_duration[x->vobu_count - 1]) + t.added_duration);
      }
      break;
    case AUX_INDEX_HIGHLIGHT_END:
      x->highlight_end = 1;
      break;
    case AUX_INDEX_CELL:
      // VOBUs are numbered from 0, so after 12 entries the mark is 12, the number of the VOBU
      // still to come.
      if (x->cell_mark_count < kMaxCellMarks) x->cell_marks[x->cell_mark_count++] = x->vobu_count;
      break;
    case AUX_SYNC_TABLE_AUDIO0: make_sync_table(&x->audio0); break;
    case AUX_SYNC_TABLE_AUDIO1: make_sync_table(&x->audio1); break;
    case AUX_SYNC_TABLE_SUBPICTURE: make_sync_table(&x->subpicture); break;
    case AUX_SYNC_AUDIO0: append_sync(&x->audio0, position); break;
    case AUX_SYNC_AUDIO1: append_sync(&x->audio1, position); break;
    case AUX_SYNC_SUBPICTURE: append_sync(&x->subpicture, position); break;
    default: break;
  }
}

void nav_index_next_file(NavIndex* x, const char* name) {
  if (!x->on) return;
  // If the files before hold 300 VOBUs, the new segment starts at number 300.
  NavSegment* s = new_segment(x->vobu_count, name);
  if (!s) {
    x->no_fixup = 1;
    return;
  }
  s->previous = x->current_segment;
  x->current_segment->next = s;
  x->current_segment = s;
}

void nav_index_fix_up(const NavIndex* x) {
  if (!x->on || x->no_fixup) return;
  for (const NavSegment* s = x->first_segment; s; s = s->next) fix_up_segment(*x, *s);
}

void nav_index_free(NavIndex* x) {
  for (NavSegment* s = x->first_segment; s;) {
    // Read before the record is freed, as it is gone afterwards.
    NavSegment* next = s->next;
    free(s);
    s = next;
  }
  free(x->vobu_start);
  free(x->vobu_duration);
  free(x->cell_marks);
  free(x->audio0.entries);
  free(x->audio1.entries);
  free(x->subpicture.entries);
  // The flag survives the clearing because it can be set before the index starts, and a failed
  // start also comes through here.
  const uint32_t no_fixup = x->no_fixup;
  memset(x, 0, sizeof *x);
  x->no_fixup = no_fixup;
}

}  // namespace kiv
