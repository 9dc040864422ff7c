/*
 * Turns the access points of tracks and segment items into files of disc addresses.
 * make_scan_tables picks the points once, and both SVCD builders write from that result, while the
 * VCD form reads the track indexes directly. The tables are matched to the disc by position, so
 * build_svcd_scandata needs a ScanTables made from the same disc.
 */
#include "scan_files.h"

#include <string.h>

#include "vcd_numbers.h"

namespace vcd {

namespace {
uint32_t total(const std::vector<std::vector<uint32_t>>& v) {
  uint32_t n = 0;
  for (const auto& x : v) n += static_cast<uint32_t>(x.size());
  return n;
}

// The element address is taken after resize, since growing the vector may move its storage.
void put_addresses(Bytes* b, const std::vector<std::vector<uint32_t>>& lists) {
  for (const auto& list : lists)
    for (uint32_t s : list) {
      size_t at = b->size();
      b->resize(at + 3);
      put_msf(&(*b)[at], s);
    }
}

void put16(Bytes* b, uint32_t v) {
  size_t at = b->size();
  b->resize(at + 2);
  put_be16(&(*b)[at], v);
}
}  // namespace

uint32_t ScanTables::track_points() const { return total(tracks); }
uint32_t ScanTables::item_points() const { return total(segments); }

ScanTables make_scan_tables(const Disc& disc) {
  ScanTables scan;
  for (const Track& t : disc.tracks) {
    scan.tracks.emplace_back();
    uint32_t limit = counted_scan_points(t.timing, t.pictures, static_cast<uint32_t>(t.index.size()));
    scan_points(t.timing, t.index, t.first_sector, limit, &scan.tracks.back());
  }
  for (size_t i = 0; i < disc.segments.size(); i++) {
    const SegmentItem& s = disc.segments[i];
    scan.segments.emplace_back();
    // The empty list added above stays in place for a still, so scan.segments[i] keeps matching
    // disc.segments[i].
    if (i < disc.menus.size() && disc.menus[i].still) continue;
    uint32_t limit = counted_scan_points(s.timing, s.pictures, static_cast<uint32_t>(s.index.size()));
    scan_points(s.timing, s.index, s.first_sector, limit, &scan.segments.back());
  }
  return scan;
}

Bytes build_svcd_scandata(const Disc& disc, const ScanTables& scan) {
  uint32_t tracks = static_cast<uint32_t>(disc.tracks.size());
  uint32_t units = 0;
  for (const SegmentItem& s : disc.segments) units += s.units();
  uint32_t items = scan.item_points(), track_points = scan.track_points();
  Bytes b(16, 0);
  memcpy(&b[0], "SCAN_VCD", 8);
  b[8] = 1;
  put_be16(&b[10], items + track_points);
  put_be16(&b[12], tracks);
  put_be16(&b[14], units);
  // Runs on across the tracks, so each entry holds the time of the last picture up to the end of
  // that track. Two tracks of 250 pictures use pictures 249 and 499. The zero test keeps the
  // subtraction from wrapping.
  uint64_t pictures = 0;
  for (const Track& t : disc.tracks) {
    pictures += t.pictures;
    size_t at = b.size();
    b.resize(at + 3);
    put_playing_time(&b[at], t.timing, pictures ? static_cast<uint32_t>(pictures - 1) : 0);
  }
  // Byte offsets from the start of the track table: play-item addresses
  // follow the 3-byte track entries, track addresses follow them.
  uint32_t items_at = 3 * tracks;
  std::vector<uint32_t> unit_offset;
  uint32_t point = 0;  // play-item scan points before the current item
  for (size_t i = 0; i < disc.segments.size(); i++) {
    const SegmentItem& s = disc.segments[i];
    uint32_t n = s.units();
    size_t first_unit = unit_offset.size();
    unit_offset.resize(first_unit + n, 0);
    const std::vector<uint32_t>& pts = scan.segments[i];
    // Number of this item's units that have an offset. With units of 150 sectors and points at 0,
    // 140, 155 and 310, unit 0 takes the first point, unit 1 the third and unit 2 the fourth. One
    // point can serve several units when the gap before it is long.
    uint32_t assigned = 0;
    if (!pts.empty()) {
      unit_offset[first_unit] = items_at + 3 * point;
      assigned = 1;
      // Each further unit starts at the first scan point at or past its sector.
      for (size_t k = 0; k < pts.size() && assigned < n; k++)
        while (assigned < n && pts[k] - s.first_sector >= assigned * kSectorsPerUnit)
          unit_offset[first_unit + assigned++] = items_at + 3 * (point + static_cast<uint32_t>(k));
    }
    point += static_cast<uint32_t>(pts.size());
    // Units left over point at the next item's first scan point, if any.
    uint32_t next = point < items ? items_at + 3 * point : 0;
    for (uint32_t u = assigned; u < n; u++) unit_offset[first_unit + u] = next;
  }
  for (uint32_t o : unit_offset) put16(&b, o);
  put16(&b, 3 * tracks + 3 * items);
  uint32_t track_at = 3 * tracks + 3 * items;
  // Track numbers start at 2. A track without scan points does not advance track_at, so it shares
  // its offset with the track after it.
  for (uint32_t t = 0; t < tracks; t++) {
    b.push_back(bcd(t + 2));
    put16(&b, track_at);
    track_at += 3 * static_cast<uint32_t>(scan.tracks[t].size());
  }
  // Item addresses must come before track addresses, because the offsets written above assume that
  // order.
  put_addresses(&b, scan.segments);
  put_addresses(&b, scan.tracks);
  return b;
}

Bytes build_vcd_scandata(const Disc& disc) {
  Bytes b(12, 0);
  memcpy(&b[0], "SCAN_VCD", 8);
  b[8] = 2;
  uint32_t n = 0;
  for (const Track& t : disc.tracks)
    for (const IndexRecord& r : t.index) {
      size_t at = b.size();
      b.resize(at + 3);
      put_msf(&b[at], t.first_sector + r.sector);
      n++;
    }
  // The count is known only after the loop, so it is filled into the header last.
  put_be16(&b[10], n);
  return b;
}

Bytes build_search_file(const ScanTables& scan) {
  Bytes b(13, 0);
  memcpy(&b[0], "SEARCHSV", 8);
  b[8] = 1;
  put_be16(&b[10], scan.track_points());
  b[12] = 1;
  put_addresses(&b, scan.tracks);
  // Pads to whole sectors: 700 addresses take 13 + 2100 = 2113 bytes and become 4096.
  b.resize((b.size() + 2047) / 2048 * 2048, 0);
  return b;
}

}  // namespace vcd
