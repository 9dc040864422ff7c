/*
 * Assigns disc sectors with one running cursor and then builds the control files from the finished
 * positions. Sizes have to be known first, because each file placed moves what follows: the
 * descriptors are built and the scan points counted before anything is placed. Contents that hold
 * sector numbers are built only after the last track has its place. On failure the function
 * returns at once, and the disc and files may already be partly filled in.
 */
#include "disc_layout.h"

namespace vcd {

namespace {
uint32_t sectors_of(uint32_t bytes) { return (bytes + 2047) / 2048; }

void place(ControlFile* f, const char* name, uint32_t bytes, uint32_t* next) {
  f->name = name;
  f->place.bytes = bytes;
  f->place.sectors = sectors_of(bytes);
  // An absent file gets first 0 and takes no sectors, so the cursor stays put.
  f->place.first = bytes ? *next : 0;
  *next += f->place.sectors;
}

// Segment items from the next multiple of 75, each in whole 150-sector units.
void place_segments(Disc* disc, uint32_t* next) {
  // Without segments the cursor must not be rounded up to a multiple of 75.
  if (disc->segments.empty()) return;
  *next = (*next + 74) / 75 * 75;
  uint32_t number = 1;
  for (SegmentItem& s : disc->segments) {
    s.first_sector = *next;
    s.number = number;
    // Numbers advance by units, not items: if item 1 has 200 sectors it takes two units, and the
    // next item is number 3.
    number += s.units();
    *next += s.units() * kSectorsPerUnit;
  }
}
}  // namespace

int lay_out_disc(Disc* disc, DiscFiles* files, std::string* error) {
  bool svcd = disc->kind == DISC_SVCD;
  if (disc->tracks.size() > kMaxTracks) {
    // The same refusal INFO makes, before anything is sized.
    return build_info_file(*disc, error).empty() ? 1 : 0;
  }
  Psd plain, extended;
  bool items = !disc->segments.empty();
  if (items) {
    if (build_psd(*disc, svcd, &plain, error)) return 1;
    // The second descriptor is for VCD only; an SVCD already passes true for its single one.
    if (!svcd && disc->extended_psd && build_psd(*disc, true, &extended, error)) return 1;
  }
  // Without segment items plain is still empty and the size is 0. INFO copies both values, so they
  // are set before it is built.
  disc->psd_bytes = static_cast<uint32_t>(plain.bytes.size());
  disc->highest_list_id = plain.list_count();

  // The scan point counts do not depend on the sectors.
  ScanTables sizing = make_scan_tables(*disc);
  // With segment items, info takes sector 300, entries 301, lot 302 to 333, and psd starts at 334.
  uint32_t next = 300;
  place(&files->info, svcd ? "info.svd" : "info.vcd", 2048, &next);
  place(&files->entries, svcd ? "entries.svd" : "entries.vcd", 2048, &next);
  if (items) {
    place(&files->lot, svcd ? "lot.svd" : "lot.vcd", 65536, &next);
    place(&files->psd, svcd ? "psd.svd" : "psd.vcd", disc->psd_bytes, &next);
  }
  uint32_t scandata_bytes;
  if (svcd) {
    place(&files->search, "search.dat", (13 + 3 * sizing.track_points() + 2047) / 2048 * 2048, &next);
    // Rounded up to whole sectors to agree with the padding in build_tracks_file.
    place(&files->tracks, "tracks.svd", (11 + 4 * static_cast<uint32_t>(disc->tracks.size()) + 2047) / 2048 * 2048,
          &next);
    place_segments(disc, &next);
    uint32_t units = 0;
    for (const SegmentItem& s : disc->segments) units += s.units();
    scandata_bytes = 3 * (sizing.track_points() + 2 * static_cast<uint32_t>(disc->tracks.size()) +
                          sizing.item_points() + 6) +
                     2 * units;
  } else {
    // On a VCD the segments come before the extended files; on an SVCD they follow search and
    // tracks.
    place_segments(disc, &next);
    if (items && disc->extended_psd) {
      place(&files->lot_x, "ext\\lot_x.vcd", 65536, &next);
      place(&files->psd_x, "ext\\psd_x.vcd", static_cast<uint32_t>(extended.bytes.size()), &next);
    }
    uint32_t access_points = 0;
    for (const Track& t : disc->tracks) access_points += static_cast<uint32_t>(t.index.size());
    // Two tracks with 10 and 20 index records give 12 + 3 * 30 = 102 bytes, one sector.
    scandata_bytes = 12 + 3 * access_points;
  }
  place(&files->scandata, svcd ? "scandata.dat" : "ext\\scandata.dat", scandata_bytes, &next);
  for (Track& t : disc->tracks) {
    // The gap precedes each track, the first included: from 500, a track of 1000 sectors starts at
    // 650 and leaves the cursor at 1650.
    next += kSectorsPerUnit;
    t.first_sector = next;
    next += t.sectors;
  }
  files->track_area_end = next;

  // Made again because the tracks and segments now have their final sectors; the first tables
  // served for counting only.
  ScanTables scan = make_scan_tables(*disc);
  files->info.data = build_info_file(*disc, error);
  if (files->info.data.empty()) return 1;
  files->entries.data = build_entries_file(*disc, error);
  if (files->entries.data.empty()) return 1;
  if (items) {
    files->lot.data = build_lot_file(plain.list_offsets);
    files->psd.data = plain.bytes;
    // Must match the condition under which extended was built and its two files were placed.
    if (!svcd && disc->extended_psd) {
      files->lot_x.data = build_lot_file(extended.list_offsets);
      files->psd_x.data = extended.bytes;
    }
  }
  if (svcd) {
    files->search.data = build_search_file(scan);
    files->tracks.data = build_tracks_file(*disc, error);
    if (files->tracks.data.empty()) return 1;
    files->scandata.data = build_svcd_scandata(*disc, scan);
  } else {
    files->scandata.data = build_vcd_scandata(*disc);
  }
  return 0;
}

}  // namespace vcd
