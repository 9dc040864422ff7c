// Side-information ids the multiplexer exchanges with its inputs and its
// output (beyond those of bufstream.h), and their records.
#ifndef KIV_MUX_MUX_RECORDS_H
#define KIV_MUX_MUX_RECORDS_H

#include <stdint.h>

namespace kiv::mux {

enum : uint32_t {
  // From the feeders and encoders (inputs).
  kAuxSequenceHeader = 0x1b3,
  kAuxGopHeader = 0x1b8,
  kAuxPictureHeader = 0x100,
  kAuxPictureUnit = 0xf0001,   // 32 bytes after each picture unit (see PictureUnitRecord)
  kAuxEndOfStream = 0x1b7,
  kAuxEndOfVideo = 0xe0004,
  kAuxStillSize = 0xd0000,
  kAuxSubpictureUnit = 0xf0004,
  kAuxItem = 0xe0001,          // 8 bytes: item number, first sector of the item in its VOB set
  kAuxHighlight = 0xe0010,     // 12 bytes: still flag, size (694), pointer to the highlight record
  kAuxChapterStart = 0xe0040,  // the frame number of the next chapter start in the offset argument
  // Linear PCM format announced by the PCM packer before its first block:
  // 12 bytes: sample rate, channels, bits per sample.
  kAuxLpcmFormat = 0xd0100,

  // To the output.
  kAuxIndexStart = 0xf1000,
  kAuxIndexEntry = 0xf2000,    // 8 bytes: sector of the navigation pack in the file, VOBU duration (90 kHz)
  kAuxIndexMark = 0xf4000,     // 4 bytes: end presentation time (90 kHz)
  kAuxVobuInfo = 0xe0000,      // 16 bytes: kind flag, sector count, sector bound, added duration
  kAuxIndexRecord = 0xe0002,   // 16 bytes: sector, picture number, item number, picture time (in pictures)
  kAuxEndSeen = 0xe0020,
  kAuxCellStart = 0xe0080,
  kAuxAudioListStart = 0xe0100,
  kAuxSubpictureListStart = 0xe0400,
  kAuxAudioListEntry = 0xe0800,
  kAuxSubpictureListEntry = 0xe2000,
};

struct IndexRecord {
  uint32_t sector, picture, item, time;
};
static_assert(sizeof(IndexRecord) == 16, "access-point record is 16 bytes");

// The record after each picture unit (its bytes came just before it).
#pragma pack(push, 1)
struct PictureUnitRecord {
  uint32_t bytes;           // of the unit, + 18 when scan information is to be inserted
  uint16_t coding_type;     // 1 I, 2 P, 3 B
  uint8_t flags;
  uint8_t zero;
  int16_t scan_position;    // > 0 where the unit's scan information is; < 0 where to insert it; 0 none
  uint16_t picture_offset;
  uint32_t gop_offset;
  int64_t decoding_time, presentation_time;
};
#pragma pack(pop)
static_assert(sizeof(PictureUnitRecord) == 32, "picture unit record is 32 bytes");

struct HighlightRecord {
  uint32_t still;
  uint32_t size;
  const uint8_t* data;
};

enum { kHighlightSize = 694 };

}  // namespace kiv::mux

#endif
