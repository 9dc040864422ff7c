// The plain description of one SVCD or VCD disc that the control-file
// builders read: what the project and the multiplexing runs produced, and
// where the layout put each file. Builders never look at the authoring
// context; the build fills this record once and hands it on.
#ifndef KIV_AUTHORING_VCD_DISC_MODEL_H
#define KIV_AUTHORING_VCD_DISC_MODEL_H

#include <stdint.h>

#include <vector>

namespace vcd {

enum DiscKind { DISC_SVCD = 0, DISC_VCD = 1 };

// Limits of the control files' fields.
enum : uint32_t {
  kMaxTracks = 98,          // CD tracks 2..99 in one BCD byte
  kMaxEntries = 509,        // 4-byte entries after the 12-byte ENTRIES header
  kMaxSegmentUnits = 1980,  // content bytes of INFO (play items 1000..2979)
  kMaxSelections = 99,      // selections of one selection list
  kNoList = 0xFFFF,         // list offset "none"
  kSectorsPerUnit = 150,    // one segment play item
};

// One access-point record of an index side file (16 bytes, four
// little-endian words): sector within the item in 2324-byte packs, picture
// number, carried word, picture time in pictures.
struct IndexRecord {
  uint32_t sector = 0;
  uint32_t picture = 0;
  uint32_t carried = 0;
  uint32_t time = 0;
};

// Picture timing of a stream: frame duration in 27 MHz ticks, the frame-rate
// code of its sequence header and the pulldown mode (0 none, 1 and 2 the
// 3:2 forms; their half-frame duration is frame_duration / 2 of code 1).
struct Timing {
  uint32_t frame_duration = 1080000;  // 25 pictures per second
  int frame_rate_code = 3;
  int pulldown = 0;
};

// A rectangle in pixels, inclusive start, end as the caller gave it.
struct Area {
  int32_t x_start = 0, y_start = 0, x_end = 0, y_end = 0;
};

struct Button {
  bool chapter = false;        // false: plays a video file (a track)
  Area area;
  uint32_t chapter_picture = 0;
};

// One menu, in project order. Only menus that became segment items get a
// selection list; with a null menu that is the intro alone.
struct Menu {
  bool intro = false;
  bool still = true;
  bool has_audio = false;
  bool area_flag = false;
  Area areas[4];               // previous, next, return, default
  uint32_t targets[5] = {};    // custom navigation: previous, next, return, default, time-out
  uint8_t wait = 0, loop = 0;  // custom wait time and loop count
  int width = 352, height = 288;
  std::vector<Button> buttons;
};

// A cell of a track: one per video button plus one per chapter.
struct Cell {
  uint32_t pictures = 0;
  uint32_t first_sector = 0;  // relative to the track
};

struct SegmentItem {
  uint32_t sectors = 0;        // Form 2 packs actually multiplexed
  uint32_t first_sector = 0;   // disc sector (from 00:00:00)
  uint32_t number = 0;         // play item number from 1, in 150-sector units
  uint32_t pictures = 0;
  Timing timing;
  std::vector<IndexRecord> index;
  uint32_t units() const { return (sectors + kSectorsPerUnit - 1) / kSectorsPerUnit + (sectors == 0); }
};

struct Track {
  uint32_t sectors = 0;
  uint32_t first_sector = 0;  // disc sector of the first stream sector, after the pregap
  uint32_t pictures = 0;
  Timing timing;
  std::vector<Cell> cells;
  std::vector<IndexRecord> index;
};

struct Disc {
  DiscKind kind = DISC_SVCD;
  int tv_type = 1;            // settings byte 0: 1 PAL
  uint8_t info_flags = 0;     // settings byte 13
  bool extended_psd = false;  // settings byte 22
  bool custom_nav = false;    // settings byte 21
  bool has_audio = true;      // the project's audio type is not 0
  bool null_menu = false;
  std::vector<Menu> menus;             // project order
  std::vector<SegmentItem> segments;   // one per menu that became an item
  std::vector<Track> tracks;
  uint32_t psd_bytes = 0;              // plain descriptor size, whole sectors (INFO)
  uint32_t highest_list_id = 0;
};

}  // namespace vcd

#endif
