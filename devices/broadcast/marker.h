// The marker in the top-left corner of every picture that is not noise or a
// separator: two rows of square blocks, white for 1 and black for 0.
//   row 1: guard 1 0 1 0, the 8-bit marker (most significant bit first),
//          guard 0 1;
//   row 2: the low 16 bits of the frame counter, most significant first.
// The block size follows the frame: width/45 by height/36 pixels (at least
// 2 by 2), the rows start one block in from the left and top edges.
#ifndef KIV_DEVICES_MARKER_H
#define KIV_DEVICES_MARKER_H

#include <stdint.h>

#include "pixel_format.h"

namespace card {

struct MarkerGeometry {
  int block_w, block_h;
  int left, top;
};
MarkerGeometry MarkerLayout(int width, int height);

// The bits of the two rows: row 0 has 14 blocks, row 1 16.
constexpr int kMarkerRow0Blocks = 14;
constexpr int kMarkerRow1Blocks = 16;
void MarkerBits(uint8_t marker, uint16_t counter, bool row0[kMarkerRow0Blocks], bool row1[kMarkerRow1Blocks]);

// Reads the marker of a delivered frame. False when the guards are not there
// or a block is neither clearly white (luma above 176) nor clearly black
// (below 80): noise, a separator, or a picture whose controls hide it.
bool ReadMarker(const uint8_t* frame, const FrameFormat& f, uint8_t* marker, uint16_t* counter);

}  // namespace card

#endif
