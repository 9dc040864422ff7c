// The play sequence descriptor (PSD.SVD, PSD.VCD, EXT/PSD_X.VCD): one
// selection list per segment item, one play list per button (one per entry
// of ENTRIES, in entry order), then the end list.
#ifndef KIV_AUTHORING_VCD_PSD_H
#define KIV_AUTHORING_VCD_PSD_H

#include <stdint.h>

#include <string>
#include <vector>

#include "control_files.h"
#include "disc_model.h"

namespace vcd {

struct Psd {
  Bytes bytes;                        // the file, zero-padded to whole sectors
  std::vector<uint16_t> list_offsets; // per list ID from 1, in 8-byte units
  uint32_t list_count() const { return static_cast<uint32_t>(list_offsets.size()); }
};

// Builds the descriptor; extended adds the selection areas (always for SVCD,
// for VCD only the EXT form). Selection lists are made for disc.segments
// (menus[i] for segment i); play lists for the buttons of all menus. Refuses
// (returns 1, *error set) a menu of more than kMaxSelections buttons, a
// custom navigation target that names no selection list, buttons that do
// not match the tracks' entries and a disc without segment items.
int build_psd(const Disc& disc, bool extended, Psd* out, std::string* error);

}  // namespace vcd

#endif
