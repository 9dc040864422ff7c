// Disc writers. No optical drive is attached here: every writer is an image
// file writer that "burns" a disc's image into its folder, named after the
// volume, and reads it back to verify it. The writers come from
// "Authwright.ini" beside the library (or the file named by the environment
// variable KIV_AUTHWRIGHT_WRITERS):
//
//   [Writers]
//   Count=1
//   [Writer1]
//   Name=KIV image writer
//   Media=DVD,CD                ; what it takes
//   Folder=D:\Discs             ; empty: "KIV discs" in the user's documents
//   WriteSpeeds=0x00F03FFF      ; speed sets, one bit per speed
//   ReWriteSpeeds=0x00300FF0
//
// Without the file there is one writer, "KIV image writer", into
// "KIV discs" in the user's documents, taking both media.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace kiv::authwright {

// Speed bits of the two media.
constexpr uint32_t kCdSpeedBits = 0x00003FFF;
constexpr uint32_t kDvdSpeedBits = 0x00F00000;

struct Writer {
  std::string name;
  uint32_t flags = 0;  // AW_WRITER_*
  std::string folder;
  uint32_t write_speeds = 0, rewrite_speeds = 0;
};

std::vector<Writer> LoadWriters();

// The speed a writer uses for a requested one: the request when the set has
// it, else the fastest speed of the set within `media_bits` (0 when none).
uint32_t MatchSpeed(uint32_t requested, uint32_t set, uint32_t media_bits);

// The fastest speed of a set (its highest bit); 0 for none.
uint32_t HighestBit(uint32_t v);

// One file of a disc image: where it is and the name it gets on the writer
// (without folder; the extension of the written file is kept).
struct ImagePart {
  std::string source;
  std::string extension;  // ".iso", ".bin", ".cue"
};

struct BurnJob {
  std::vector<ImagePart> parts;
  std::string volume_name;
  bool test_write = false;
  std::string temp_folder;  // for a test write; ends with a backslash
  // For a CUE sheet: rewrites its text for the final name of the data file.
  std::function<std::string(const std::string& cue, const std::string& bin_name)> fix_cue;
};

// Writes the parts into the writer's folder as "<volume>.<ext>", numbered
// "<volume> (2).<ext>" and up when any of the names is taken (never
// overwriting), reads each back and compares. A test write does all of it
// into temporary files and keeps nothing. progress(0-100) is called as bytes
// go; cancelled() true stops it. Whatever was written is deleted on failure.
// False with the reason in *why (empty when cancelled).
bool BurnImage(const Writer& w, const BurnJob& job, const std::function<void(int)>& progress,
               const std::function<bool()>& cancelled, std::string* written, std::string* why);

}  // namespace kiv::authwright
