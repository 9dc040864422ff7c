// The fixed-place control files of a VCD 2.0 or SVCD disc: INFO, ENTRIES,
// LOT and (SVCD) TRACKS, built in memory from a laid-out Disc. Every builder
// returns the whole file, padded to 2048-byte sectors, or an empty vector
// after printing its refusal into *error.
#ifndef KIV_AUTHORING_VCD_CONTROL_FILES_H
#define KIV_AUTHORING_VCD_CONTROL_FILES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "disc_model.h"

namespace vcd {

typedef std::vector<uint8_t> Bytes;

// INFO.SVD / INFO.VCD, one sector. Refuses more than kMaxTracks tracks and
// more than kMaxSegmentUnits segment units.
Bytes build_info_file(const Disc& disc, std::string* error);

// ENTRIES, one sector: one entry per cell of every track. Refuses more than
// kMaxEntries entries (the sector would overflow) and more than kMaxTracks.
Bytes build_entries_file(const Disc& disc, std::string* error);

// LOT, 32 sectors of 0xFF: bytes 0-1 zero, then the 8-byte-unit offset of
// every list in list-ID order.
Bytes build_lot_file(const std::vector<uint16_t>& list_offsets);

// TRACKS.SVD: header, the playing time of each track's last picture, one
// content byte per track, zero-padded.
Bytes build_tracks_file(const Disc& disc, std::string* error);

// Number of entries (cells) of all tracks.
uint32_t entry_count(const Disc& disc);

}  // namespace vcd

#endif
