// The CUE sheet beside a raw VCD or SVCD image.
#ifndef KIV_AUTHORING_CUE_SHEET_H
#define KIV_AUTHORING_CUE_SHEET_H

#include <stdint.h>

#include <string>
#include <vector>

#include "disc_services.h"

// The sheet's path: the output name without its last extension, plus ".cue".
std::string cue_sheet_path(const std::string& output_name);

// Writes the sheet for the image output_name: track 1 (the data track) at
// 00:00:00, then one MPEG track per entry of track_starts (the track's first
// sector as an MSF address, 150 at image sector 0) with INDEX 00 at its
// 150-sector pregap and INDEX 01 at its first sector. Returns 0, or 1 after
// "Unable to open CUE file %s" or "Unable to write to CUE file %s".
int write_cue_sheet(const DiscServices& services, const std::string& output_name,
                    const std::vector<uint32_t>& track_starts);

#endif
