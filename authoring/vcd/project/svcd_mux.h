// Multiplexing of SVCD and VCD items: every menu that becomes a segment item
// and every video button's track is one run of the outside multiplexer fed
// through FIFOs (video picture units, MPEG audio frames or encoded silence),
// written as 2324-byte packs with the access points in an index side file.
// Chapter buttons then become cells of their track.
#ifndef KIV_AUTHORING_VCD_SVCD_MUX_H
#define KIV_AUTHORING_VCD_SVCD_MUX_H

#include <stdint.h>

#include <string>
#include <vector>

#include "context.h"
#include "disc_model.h"

namespace dw {

// What one run multiplexes.
struct MuxInput {
  const char* video_file;
  const char* audio_file;     // null: no audio file (silence when audio->silent)
  bool still;
  VideoInfo* video;
  AudioInfo* audio;
  const char* hires_file;     // VCD still menus: the high-resolution still, or null
  VideoInfo* hires_video;
};

// What a run produced.
struct MuxResult {
  uint32_t sectors = 0;       // 2324-byte packs written
  uint32_t pictures = 0;      // picture units fed (all stills together)
  std::vector<vcd::IndexRecord> index;  // the access points, as in the side file
};

// One multiplexing run into output_path, access points into index_path
// (both registered by the caller as it sees fit). 0, or 1 after the
// failing step's message (a cancel through yield prints nothing).
int svcd_multiplex_item(dvd_engine_context* ctx, const std::string& output_path, const std::string& index_path,
                        const MuxInput& in, MuxResult* out);

// Turns the chapter pictures of one track into its cells: cells[0] spans the
// whole track on entry; each chapter splits off a cell at the access point
// reached for its picture. 0, or 1 after "Chapter frame number (%d) is out of
// range, 0 .. %d" or "Unable to read from file %s" (index_name).
int place_chapters(dvd_engine_context* ctx, const std::vector<vcd::IndexRecord>& index, uint32_t pictures,
                   const std::vector<uint32_t>& chapter_pictures, const char* index_name,
                   std::vector<vcd::Cell>* cells);

}  // namespace dw

#endif
