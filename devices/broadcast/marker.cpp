/*
 * Lays out, encodes and decodes the block marker that identifies a picture and its frame number.
 * The drawing code and ReadMarker share MarkerLayout and the guard patterns, so a change to either
 * reaches both sides. Reading samples one luma value per block and gives up at the first doubtful
 * one.
 */
#include "marker.h"

namespace card {
namespace {

const bool kGuardHead[4] = {true, false, true, false};
const bool kGuardTail[2] = {false, true};

}  // namespace

// A 720x576 frame gives 16x16 blocks starting at (16, 16).
MarkerGeometry MarkerLayout(int width, int height) {
  MarkerGeometry g;
  g.block_w = width / 45 < 2 ? 2 : width / 45;
  g.block_h = height / 36 < 2 ? 2 : height / 36;
  g.left = g.block_w;
  g.top = g.block_h;
  return g;
}

void MarkerBits(uint8_t marker, uint16_t counter, bool row0[kMarkerRow0Blocks], bool row1[kMarkerRow1Blocks]) {
  for (int i = 0; i < 4; ++i) row0[i] = kGuardHead[i];
  for (int i = 0; i < 8; ++i) row0[4 + i] = (marker >> (7 - i)) & 1;
  for (int i = 0; i < 2; ++i) row0[12 + i] = kGuardTail[i];
  for (int i = 0; i < 16; ++i) row1[i] = (counter >> (15 - i)) & 1;
}

bool ReadMarker(const uint8_t* frame, const FrameFormat& f, uint8_t* marker, uint16_t* counter) {
  if (!frame || FrameBytes(f) == 0) return false;
  MarkerGeometry g = MarkerLayout(f.width, f.height);
  // Row 1 is the longer row, so its width covers both. A 32 pixel wide frame fails: 2 + 16 * 2 =
  // 34.
  if (g.left + kMarkerRow1Blocks * g.block_w > f.width || g.top + 2 * g.block_h > f.height) return false;
  auto bit = [&](int row, int i, bool* out) {
    // Samples the middle of the block, farthest from edges that scaling may have blurred.
    uint8_t y = LumaAt(frame, f, g.left + i * g.block_w + g.block_w / 2, g.top + row * g.block_h + g.block_h / 2);
    if (y > 176) *out = true;
    else if (y < 80) *out = false;
    else return false;
    return true;
  };
  bool row0[kMarkerRow0Blocks], row1[kMarkerRow1Blocks];
  for (int i = 0; i < kMarkerRow0Blocks; ++i)
    if (!bit(0, i, &row0[i])) return false;
  for (int i = 0; i < kMarkerRow1Blocks; ++i)
    if (!bit(1, i, &row1[i])) return false;
  for (int i = 0; i < 4; ++i)
    if (row0[i] != kGuardHead[i]) return false;
  for (int i = 0; i < 2; ++i)
    if (row0[12 + i] != kGuardTail[i]) return false;
  uint8_t m = 0;
  for (int i = 0; i < 8; ++i) m = static_cast<uint8_t>(m << 1 | row0[4 + i]);
  uint16_t c = 0;
  for (int i = 0; i < 16; ++i) c = static_cast<uint16_t>(c << 1 | row1[i]);
  // The outputs are written only after every check has passed; either may be null.
  if (marker) *marker = m;
  if (counter) *counter = c;
  return true;
}

}  // namespace card
