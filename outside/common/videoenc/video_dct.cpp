/*
 * Hands blocks to the dsp transforms; the inverse works in place, so its input is copied first.
 */
#include "video_dct.h"

#include <cstring>

#include "dct.h"

namespace kiv::video {

void ForwardDct(const int16_t in[64], int16_t out[64]) { dsp::ForwardDct(in, out); }

void InverseDct(const int16_t in[64], int16_t out[64]) {
  std::memcpy(out, in, 64 * sizeof(int16_t));
  dsp::InverseDct(out);
}

}  // namespace kiv::video
