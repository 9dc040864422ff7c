// Scan and search files: EXT/SCANDATA.DAT (SVCD and VCD forms) and the SVCD
// SEARCH.DAT, the sector addresses players use for fast forward, reverse and
// time search.
#ifndef KIV_AUTHORING_VCD_SCAN_FILES_H
#define KIV_AUTHORING_VCD_SCAN_FILES_H

#include <stdint.h>

#include <vector>

#include "control_files.h"
#include "disc_model.h"

namespace vcd {

// The scan points of a laid-out disc (disc sectors).
struct ScanTables {
  std::vector<std::vector<uint32_t>> tracks;    // per track, on the half-second grid
  std::vector<std::vector<uint32_t>> segments;  // per segment item; empty for stills
  uint32_t track_points() const;
  uint32_t item_points() const;
};

// Scan points of every track and motion segment item, each limited to its
// counted number (min(access points, max(1, half seconds))). Only the counts
// depend on the index records alone, so this may run before the layout with
// first sectors of 0 to size the files.
ScanTables make_scan_tables(const Disc& disc);

// SVCD SCANDATA.DAT, unpadded (3 * (S + 2T + P + 6) + 2U bytes).
Bytes build_svcd_scandata(const Disc& disc, const ScanTables& scan);

// VCD SCANDATA.DAT: one address per access point of every track, unpadded.
Bytes build_vcd_scandata(const Disc& disc);

// SVCD SEARCH.DAT, padded to whole sectors.
Bytes build_search_file(const ScanTables& scan);

}  // namespace vcd

#endif
