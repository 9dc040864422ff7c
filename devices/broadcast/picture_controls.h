// The card's picture controls in device units, as its video proc amp offers
// them: brightness, contrast, hue and saturation each 0 ... 255 in steps of
// 1, default 128. 128 leaves the picture as sent; contrast and saturation
// scale by value/128, brightness shifts luma by value-128, hue turns the
// colour by (value-128) * 180/128 degrees.
#ifndef KIV_DEVICES_PICTURE_CONTROLS_H
#define KIV_DEVICES_PICTURE_CONTROLS_H

#include <stdint.h>

namespace card {

constexpr long kControlMin = 0;
constexpr long kControlMax = 255;
constexpr long kControlStep = 1;
constexpr long kControlDefault = 128;

struct PictureControls {
  long brightness = kControlDefault;
  long contrast = kControlDefault;
  long hue = kControlDefault;
  long saturation = kControlDefault;

  bool IsNeutral() const {
    return brightness == kControlDefault && contrast == kControlDefault && hue == kControlDefault &&
           saturation == kControlDefault;
  }
};

// The controls turned into tables: a luma table and a 2x2 chroma matrix
// (fixed point, 1.0 = 256) around the neutral chroma 128.
class PictureAdjust {
 public:
  explicit PictureAdjust(const PictureControls& c);
  uint8_t Luma(uint8_t y) const { return luma_[y]; }
  void Chroma(uint8_t* u, uint8_t* v) const;
  bool IsNeutral() const { return neutral_; }

 private:
  uint8_t luma_[256];
  int uu_, uv_, vu_, vv_;
  bool neutral_;
};

}  // namespace card

#endif
