// The CUE sheet beside a raw VCD or SVCD image.
#ifndef KIV_AUTHORING_CUE_SHEET_H
#define KIV_AUTHORING_CUE_SHEET_H

#include <stdint.h>

#include <string>
#include <vector>

#include "disc_services.h"

// The sheet's path: the output name without the extension of its file name
// (a dot in a folder name is kept), plus ".cue".
std::string cue_sheet_path(const std::string& output_name);

// False when the image's file name cannot stand between the double quotes
// of a FILE line: it holds a double quote or a line break.
bool cue_file_name_ok(const std::string& output_name);

// Writes the sheet for the image output_name: track 1 (the data track) at
// 00:00:00, then one MPEG track per entry of track_starts (the track's first
// sector as an MSF address, 150 at image sector 0) with INDEX 00 at its
// 150-sector pregap and INDEX 01 at its first sector. Returns 0, or 1 after
// "Invalid image file name for a CUE sheet %s", "Unable to open CUE file %s"
// or "Unable to write to CUE file %s".
int write_cue_sheet(const DiscServices& services, const std::string& output_name,
                    const std::vector<uint32_t>& track_starts);

#endif
