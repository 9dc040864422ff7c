// Items for the disc tests made as the build makes them, with ffmpeg in the
// multiplexer's place: a DVD program stream with a navigation pack per VOBU
// (ffmpeg's "-target pal-dvd" / "ntsc-dvd"), the access points and pack index
// the multiplexer reports (scanned here from the stream: the sector of each
// navigation pack and the pictures of its VOBU), the presentation times it
// writes into each pack, and the navigation fix-up the file writer runs.
#ifndef KIV_AUTHORING_DVD_MPEG_ITEM_FIXTURE_H
#define KIV_AUTHORING_DVD_MPEG_ITEM_FIXTURE_H

#include <string>
#include <vector>

#include "dvd_title_set.h"

namespace dvdtest {

struct ScannedVob {
  std::vector<uint32_t> nav_sectors;      // sector of each navigation pack
  std::vector<uint32_t> vobu_pictures;    // pictures coded in each VOBU
  std::vector<uint32_t> subpicture_packs; // packs of private stream 1, substream 0x20
  uint32_t sectors = 0;
};

// Scans a program stream file pack by pack.
ScannedVob scan_vob(const std::string& path);

// Makes a DVD item of `seconds` with ffmpeg ("pal" or "ntsc"), fills the
// navigation packs' times and runs the fix-up. False when ffmpeg fails.
bool make_dvd_item(const std::string& system, double seconds, const std::string& path, DvdItem& item);

// The same for an existing DVD program stream (PAL or NTSC) at path.
bool index_dvd_item(const std::string& path, bool pal, DvdItem& item);

}  // namespace dvdtest

#endif
