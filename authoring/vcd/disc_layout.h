// Where every file of an SVCD or VCD goes, in disc sectors counted from
// 00:00:00 (75 per second): control files from sector 300, segment items on
// 75-sector boundaries in 150-sector units, each track after a 150-sector
// gap. Builds the descriptor and the scan tables on the way, since their
// sizes move everything after them.
#ifndef KIV_AUTHORING_VCD_DISC_LAYOUT_H
#define KIV_AUTHORING_VCD_DISC_LAYOUT_H

#include <stdint.h>

#include <string>

#include "control_files.h"
#include "disc_model.h"
#include "psd.h"
#include "scan_files.h"

namespace vcd {

struct Place {
  uint32_t bytes = 0;    // 0: the file is absent
  uint32_t sectors = 0;
  uint32_t first = 0;
};

// The control files of the disc with their places and contents.
struct ControlFile {
  const char* name = "";  // name in the work folder, e.g. "info.svd", "ext\\psd_x.vcd"
  Place place;
  Bytes data;
};

struct DiscFiles {
  ControlFile info, entries, lot, psd, lot_x, psd_x, search, tracks, scandata;
  uint32_t track_area_end = 0;  // first sector after the data track (volume end + 150)
};

// Lays out the disc: fills disc->segments[i].first_sector and .number,
// disc->tracks[i].first_sector, disc->psd_bytes and highest_list_id, and
// builds every control file of the disc kind. Returns 0, or 1 with *error.
int lay_out_disc(Disc* disc, DiscFiles* files, std::string* error);

}  // namespace vcd

#endif
