/*
 * Turns a Disc whose positions and descriptor size are already settled into the bytes of its
 * control files. The INFO, ENTRIES and TRACKS builders check the disc's limits before they write,
 * which keeps their fixed offsets inside the buffer. The LOT builder works from list offsets alone
 * and has no refusal. None of them changes the Disc, so first sectors, psd_bytes and
 * highest_list_id must be filled in beforehand.
 */
#include "control_files.h"

#include <stdio.h>
#include <string.h>

#include "vcd_numbers.h"

namespace vcd {

namespace {
const uint32_t kSector = 2048;

Bytes padded(Bytes b) {
  // Whole sectors stay as they are: 2048 bytes remain 2048, 2049 become 4096, and an empty vector
  // stays empty.
  b.resize((b.size() + kSector - 1) / kSector * kSector, 0);
  return b;
}

bool tracks_fit(const Disc& disc, std::string* error) {
  if (disc.tracks.size() <= kMaxTracks) return true;
  char text[96];
  snprintf(text, sizeof text, "Too many tracks (%u), a disc holds at most %u", unsigned(disc.tracks.size()),
           unsigned(kMaxTracks));
  *error = text;
  return false;
}

uint8_t segment_content(const Disc& disc, size_t item) {
  // The caller passes a segment index, so menus[i] must describe segments[i].
  const Menu& m = disc.menus[item];
  bool pal = disc.tv_type == 1;
  if (m.still) return pal ? 0x14 : 0x04;
  return static_cast<uint8_t>((pal ? 0x1C : 0x0C) | (m.has_audio ? 1 : 0));
}
}  // namespace

uint32_t entry_count(const Disc& disc) {
  uint32_t n = 0;
  for (const Track& t : disc.tracks) n += static_cast<uint32_t>(t.cells.size());
  return n;
}

Bytes build_info_file(const Disc& disc, std::string* error) {
  if (!tracks_fit(disc, error)) return Bytes();
  uint32_t units = 0;
  for (const SegmentItem& s : disc.segments) units += s.units();
  // At the limit the content bytes end at 56 + 1980 = 2036, still inside the sector.
  if (units > kMaxSegmentUnits) {
    char text[96];
    snprintf(text, sizeof text, "Too many segment play items (%u), a disc holds at most %u", unsigned(units),
             unsigned(kMaxSegmentUnits));
    *error = text;
    return Bytes();
  }
  Bytes b(kSector, 0);
  bool svcd = disc.kind == DISC_SVCD;
  memcpy(&b[0], svcd ? "SUPERVCD" : "VIDEO_CD", 8);
  b[8] = svcd ? 1 : 2;
  // The name has 16 bytes, 10 to 25; the shorter VCD name leaves the last one zero.
  memcpy(&b[10], svcd ? "BRINDLECAST SVCD" : "BRINDLECAST VCD", svcd ? 16 : 15);
  put_be16(&b[26], 1);
  put_be16(&b[28], 0);
  // One bit per track, lowest bit first: index 9 sets bit 1 of byte 31. Index 97 lands in byte 42,
  // just short of the flags at 43.
  if (disc.tv_type == 1)
    for (size_t n = 0; n < disc.tracks.size(); n++) b[30 + n / 8] |= static_cast<uint8_t>(1u << (n % 8));
  b[43] = static_cast<uint8_t>((disc.info_flags << 1) | (disc.extended_psd ? 0x80 : 0));
  put_be32(&b[44], disc.psd_bytes);
  if (!disc.segments.empty()) put_msf(&b[48], disc.segments[0].first_sector);
  b[51] = disc.psd_bytes ? 8 : 0;
  put_be16(&b[52], disc.highest_list_id);
  put_be16(&b[54], units);
  size_t at = 56;
  for (size_t i = 0; i < disc.segments.size(); i++) {
    uint8_t content = segment_content(disc, i);
    // Units after an item's first carry 0x20, so a three-unit item with content 0x0C writes 0x0C,
    // 0x2C, 0x2C.
    for (uint32_t u = 0; u < disc.segments[i].units(); u++) b[at++] = u ? (content | 0x20) : content;
  }
  return b;
}

Bytes build_entries_file(const Disc& disc, std::string* error) {
  if (!tracks_fit(disc, error)) return Bytes();
  uint32_t n = entry_count(disc);
  // 12 + 4 * 509 = 2048, so the largest permitted count fills the sector exactly.
  if (n > kMaxEntries) {
    char text[96];
    snprintf(text, sizeof text, "Too many entry points (%u), a disc holds at most %u", unsigned(n),
             unsigned(kMaxEntries));
    *error = text;
    return Bytes();
  }
  Bytes b(kSector, 0);
  memcpy(&b[0], "ENTRYVCD", 8);
  b[8] = disc.kind == DISC_SVCD ? 1 : 2;
  put_be16(&b[10], n);
  size_t at = 12;
  for (size_t t = 0; t < disc.tracks.size(); t++)
    for (const Cell& c : disc.tracks[t].cells) {
      // Disc track numbers start at 2, so index 0 is written as track 2.
      b[at] = bcd(static_cast<uint32_t>(t + 2));
      put_msf(&b[at + 1], disc.tracks[t].first_sector + c.first_sector);
      at += 4;
    }
  return b;
}

Bytes build_lot_file(const std::vector<uint16_t>& list_offsets) {
  Bytes b(32 * kSector, 0xFF);
  b[0] = b[1] = 0;
  // Slots without a list keep 0xFFFF, the value of kNoList. The bound leaves room for 32767
  // offsets; later ones are dropped.
  for (size_t i = 0; i < list_offsets.size() && 2 + 2 * i + 1 < b.size(); i++) put_be16(&b[2 + 2 * i], list_offsets[i]);
  return b;
}

Bytes build_tracks_file(const Disc& disc, std::string* error) {
  if (!tracks_fit(disc, error)) return Bytes();
  size_t n = disc.tracks.size();
  // Three time bytes and one content byte per track, in two runs: with two tracks, times start at
  // 11 and 14, contents at 17 and 18.
  Bytes b(11 + 4 * n, 0);
  memcpy(&b[0], "TRACKSVD", 8);
  b[8] = 1;
  b[10] = static_cast<uint8_t>(n);
  uint8_t content = static_cast<uint8_t>((disc.tv_type == 0 ? 0x0C : 0x1C) | (disc.has_audio ? 1 : 0));
  for (size_t t = 0; t < n; t++) {
    const Track& tr = disc.tracks[t];
    // Pictures count from 0, so the last is pictures - 1; the test keeps an empty track from
    // wrapping below zero.
    put_playing_time(&b[11 + 3 * t], tr.timing, tr.pictures ? tr.pictures - 1 : 0);
    b[11 + 3 * n + t] = content;
  }
  return padded(b);
}

}  // namespace vcd
