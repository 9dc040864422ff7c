// The tail record a DVD multiplexer sends its output stream once the last
// VOBU of a file is written (side-information id 0xe0000, 16 bytes). The
// multiplexer stand-in sends it, and the engine's and the authoring
// library's file streams read it, with this one layout.
#ifndef KIV_VOBU_TAIL_H
#define KIV_VOBU_TAIL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { AUX_VOBU_TAIL = 0xe0000 };

typedef struct VobuTailRecord {
  uint32_t sequence_end;          // w0: non-zero when the VOB set ends with this file
  uint32_t end_address_addition;  // w1: sectors added to the last VOBU's VOBU_EA
  uint32_t sector_limit;          // w2: the file's last sector; audio sync offsets stop there
  uint32_t added_duration;        // w3: 90 kHz ticks added to the last VOBU's duration
} VobuTailRecord;

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(VobuTailRecord) == 16, "the tail record is four words");
#endif

#endif
