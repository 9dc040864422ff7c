// Portable motion-search routines: the SADs of a block's eight neighbours.
#include <cstdlib>

#include "search_ops_paths.h"

namespace kiv::dsp {

const RingOffset kRing[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

void Sad16RingPortable(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]) {
  for (int k = 0; k < 8; ++k) {
    const uint8_t* r = b + kRing[k].dy * bs + kRing[k].dx;
    int sad = 0;
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) sad += std::abs(a[j * as + i] - r[j * bs + i]);
    out[k] = sad;
  }
}

// A half-pel offset of -1 reads from the full pel before, +1 from this one,
// with the following pel in that direction (MPEG's rounding).
void Sad16HalfRingPortable(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]) {
  for (int k = 0; k < 8; ++k) {
    const int dx = kRing[k].dx, dy = kRing[k].dy;
    const uint8_t* s = b + (dy < 0 ? -bs : 0) + (dx < 0 ? -1 : 0);
    const int nx = dx != 0, ny = dy != 0 ? bs : 0;
    int sad = 0;
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        const uint8_t* p = s + j * bs + i;
        int v;
        if (nx && ny) v = (p[0] + p[1] + p[ny] + p[ny + 1] + 2) >> 2;
        else v = (p[0] + p[nx + ny] + 1) >> 1;
        sad += std::abs(a[j * as + i] - v);
      }
    out[k] = sad;
  }
}

}  // namespace kiv::dsp
