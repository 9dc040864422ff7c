/*
 * Turns the four controls into a 256-entry luma table and a fixed-point chroma matrix once, in the
 * constructor, so that each pixel costs only a lookup or four integer multiplications.
 */
#include "picture_controls.h"

#include <math.h>

namespace card {
namespace {

constexpr double kPi = 3.14159265358979323846;

uint8_t Clamp(long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

PictureAdjust::PictureAdjust(const PictureControls& c) : neutral_(c.IsNeutral()) {
  // Contrast scales the distance from black level 16, so black itself stays put: with contrast 64,
  // luma 180 becomes 164 * 64 / 128 + 16 = 98.
  for (int y = 0; y < 256; ++y) luma_[y] = Clamp((y - 16) * c.contrast / 128 + 16 + (c.brightness - 128));
  double angle = (c.hue - 128) * kPi / 128.0;
  double s = c.saturation / 128.0;
  uu_ = static_cast<int>(lround(cos(angle) * s * 256));
  uv_ = static_cast<int>(lround(-sin(angle) * s * 256));
  vu_ = static_cast<int>(lround(sin(angle) * s * 256));
  vv_ = static_cast<int>(lround(cos(angle) * s * 256));
}

void PictureAdjust::Chroma(uint8_t* u, uint8_t* v) const {
  int cu = *u - 128, cv = *v - 128;
  *u = Clamp(128 + ((uu_ * cu + uv_ * cv) >> 8));
  *v = Clamp(128 + ((vu_ * cu + vv_ * cv) >> 8));
}

}  // namespace card
