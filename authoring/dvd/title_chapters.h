// Chapters of the titles: the one cell a title's program chain starts with is
// cut at each chapter frame, at the access point the multiplexer recorded for
// it in the index side file; and the item VOB files are joined into the title
// set's VOB files.
#ifndef KIV_AUTHORING_TITLE_CHAPTERS_H
#define KIV_AUTHORING_TITLE_CHAPTERS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "disc_services.h"
#include "pgc.h"

// One 16-byte record of an index side file.
struct AccessPoint {
  uint32_t sector = 0;   // within the multiplexed output, counted from 0
  uint32_t picture = 0;  // picture number within its item
  uint32_t item = 0;
  uint32_t extra = 0;
};

// Reads an index side file: 0, or 1 after "Unable to open file %s for
// reading" or "Unable to read from file %s" (size not a multiple of 16).
int read_access_points(const DiscServices& services, const std::string& path, std::vector<AccessPoint>& out);

// Cuts the title's cells at the chapter frames (pictures from the start of
// the title, in rising order, each above 0). The title holds one cell over
// its whole material; afterwards it holds one cell per chapter. Refused, with
// the title left as it was:
//   "Chapter frame number (%d) is out of range, 0 .. %d" (beyond the title)
//   "Chapter frame number (%d) must lie after the previous chapter start (%d)"
//   "Chapter frame number (%d) has no access point of its own" (it would
//   give a cell without a VOBU).
int split_title_cells(const DiscServices& services, DvdPgcEntry& title, uint32_t item,
                      const std::vector<uint32_t>& chapter_frames, const std::vector<AccessPoint>& points);

// Files of the joined title set: VTS_01_1.VOB ... VTS_01_9.VOB, each closed
// when it reaches max_sectors (524,287 on a disc).
struct VobJoin {
  std::string folder;       // ends with a backslash
  uint32_t max_sectors = 0x7FFFF;
  // One output of this name instead of the numbered title files (the menus
  // and the intro); the sector limit then ends the join with the too-large
  // message.
  std::string single_name;
  // Per input, optional: a highlight record written into the PCI of every
  // navigation pack of that input (menus multiplexed without one).
  std::vector<const uint8_t*> highlights;
  const char* progress_label = "Post processing VTS file #%d: %d%% done ...";
  // The inputs are temporary files of the build, not needed after the join:
  // a single input that the join would copy unchanged into one output is
  // renamed into it instead (with the stdio streams only; where the rename
  // fails, it is copied as usual).
  bool move_inputs = false;
  std::vector<uint64_t> sizes;  // bytes of each output file
  std::vector<std::string> outputs;
};

// Copies the inputs' 2048-byte sectors in order into the numbered files
// (first_number, first_number + 1, ..., at most 9). Progress "Post processing
// VTS file #%d: %d%% done ..." per input and yield between chunks (non-zero:
// result 1 without a message). 1 after "Unable to open file %s for reading",
// "Unable to open file %s for writing", "Unable to write %d bytes to file %s"
// or "Title set too large for a disc: more than nine title VOB files".
// With move_inputs a single input that fits one output, has whole sectors
// and takes no highlight is renamed into it (one progress report, 100%).
// A 2048-byte pack is a navigation pack: pack header, system header, then the
// PCI packet (private stream 2, substream 0) at 38.
bool is_navigation_pack(const uint8_t* pack);
constexpr uint32_t kHighlightOffset = 0x8D;  // HLI inside the navigation pack

int join_title_vobs(const DiscServices& services, const std::vector<std::string>& inputs, VobJoin& join);

#endif
