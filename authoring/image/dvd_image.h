// The DVD image: 2048-byte sectors carrying an ISO 9660 file system and a
// UDF 1.02 file system over the same file data (the bridge form DVD-Video
// players read), with the two directories AUDIO_TS (empty) and VIDEO_TS.
#ifndef KIV_AUTHORING_DVD_IMAGE_H
#define KIV_AUTHORING_DVD_IMAGE_H

#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

#include "disc_services.h"

// Identification strings of the primary volume descriptors (up to 128
// characters each; empty strings give spaces or empty d-strings).
struct DiscImageIds {
  std::string system, volume, volume_set, publisher, preparer, application, copyright, abstract_file, biblio_file;
};

// The identifiers of a DVD disc.
DiscImageIds dvd_image_ids();

// What the DVD build hands to the image writer.
struct DvdImageJob {
  std::string work_folder;  // where the files lie, ending with a backslash
  std::string output_name;  // the image file
  uint64_t video_ts_ifo = 0, video_ts_vob = 0, video_ts_bup = 0;
  uint64_t vts_ifo = 0, vts_menu_vob = 0, vts_bup = 0;
  std::vector<uint64_t> title_vobs;  // vts_01_1.vob, vts_01_2.vob, ...
  DiscImageIds ids;
  time_t build_time = 0;  // 0: taken when the image starts
  int steps_total = 1;    // overall progress: steps of the whole build
  int steps_done = 0;
  // vts_01_1.vob is a temporary file the image may take over (with the
  // stdio streams, a file of whole sectors on the image's volume): it is
  // renamed to the image and its data moved into place inside it, and is
  // gone from the work folder afterwards. The image's bytes are the same.
  bool take_first_title = false;
};

// Sector numbers of the image, from its first pass.
struct DvdImageLayout {
  static constexpr uint32_t kPartition = 262;  // P: logical block 0 of the partition
  uint32_t file_count = 0;                     // F = 6 + title VOBs
  // Per file in the order of the file entries (VIDEO_TS.BUP, VIDEO_TS.IFO,
  // VIDEO_TS.VOB, VTS_01_0.BUP, VTS_01_0.IFO, VTS_01_0.VOB, VTS_01_n.VOB):
  std::vector<std::string> names;     // as on the disc
  std::vector<uint64_t> sizes;        // bytes
  std::vector<uint32_t> first_sector; // absolute sector of the data
  std::vector<uint32_t> data_order;   // entry indexes in the order the data is written
  uint32_t last_anchor = 0;           // L; the image has L + 1 sectors
};

// The layout for a job (no file is touched).
DvdImageLayout dvd_image_layout(const DvdImageJob& job);

// Writes the image output_name from the files in the work folder (lower-case
// names). Returns 0, or 1 after one message ("Unable to open ISO image file
// %s", "Cannot write %d bytes to image file %s", "Cannot open source file %s",
// "Cannot read from source file %s") or a cancellation through yield (no
// message). Either way the image file is closed and what was written stays,
// and the job's sizes and identifiers are cleared afterwards. A taken-over
// title VOB that cannot be moved into place gives "Cannot read from source
// file %s" or "Cannot write %d bytes to image file %s".
int write_dvd_image(const DiscServices& services, DvdImageJob& job);

#endif
