// The raw 2352-byte CD image of an SVCD or VCD with its CUE sheet: track 1
// holds an ISO 9660 file system with CD-ROM XA extensions and the control
// files and segment items; every MPEG stream is a further Mode 2 track
// after a 150-sector pregap.
#ifndef KIV_AUTHORING_VCD_IMAGE_H
#define KIV_AUTHORING_VCD_IMAGE_H

#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

#include "disc_model.h"
#include "disc_services.h"

namespace vcd {

struct SegmentFile {
  uint32_t bytes = 0;    // multiplexed Form 2 bytes
  uint32_t numbers = 1;  // play item numbers (150-sector units) it takes
};

struct ImageJob {
  DiscKind kind = DISC_SVCD;
  std::string work_folder;  // ends with a backslash; holds the source files
  std::string output_name;  // the image; the CUE sheet goes beside it
  // Byte sizes of the control files; 0: absent (SVCD SCANDATA is always
  // listed). SEARCH and TRACKS are SVCD only, LOT_X and PSD_X VCD only.
  uint32_t info = 0, entries = 0, lot = 0, psd = 0, search = 0, tracks = 0, lot_x = 0, psd_x = 0, scandata = 0;
  std::vector<SegmentFile> segments;
  std::vector<uint32_t> track_bytes;
  // Identifiers of the primary volume descriptor, as the settings message
  // filled them (empty after a reset); without them the disc kind's own.
  bool custom_ids = false;
  std::string system_id, volume_id, volume_set_id, preparer_id;
  int steps = 1, step = 0;  // overall progress
  time_t build_time = 0;    // 0: now
};

// Writes the image and then the CUE sheet. Returns 0, or 1 after "Unable to
// open ISO image file %s", "Cannot open source file %s", "Cannot read from
// source file %s", a sector coding message, or a cancel through yield (no
// message); before anything is written, more than kMaxTracks tracks ("Too
// many tracks (%u), a disc holds at most %u") and an image name the CUE sheet
// cannot quote ("Invalid image file name for a CUE sheet %s"). A failing CUE sheet is reported and leaves the result 0. The
// image sector of each track's first stream sector goes to *track_sectors.
int write_vcd_image(const DiscServices& services, const ImageJob& job, std::vector<uint32_t>* track_sectors);

}  // namespace vcd

#endif
