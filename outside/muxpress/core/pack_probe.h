// Reads what the index needs from one pack of a program stream written by
// our multiplexer: the first PES packet's stream id, its presentation time and
// whether its payload holds a sequence or GOP header. Both pack forms
// (MPEG-1 system, MPEG-2 program) are understood; anything else gives
// found = false rather than a guess.
#ifndef KIV_MUXPRESS_PACK_PROBE_H
#define KIV_MUXPRESS_PACK_PROBE_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::muxpress {

struct PackProbe {
  bool found = false;      // a PES packet of an audio or video stream was read
  uint8_t stream_id = 0;
  bool has_pts = false;
  int64_t pts90 = 0;
  bool random_access = false;  // video payload with a sequence (B3) or GOP (B8) header
  size_t payload = 0, payload_size = 0;  // the packet's data, from the start of the pack
};

PackProbe ProbePack(const uint8_t* data, size_t size);

}  // namespace kiv::muxpress

#endif
