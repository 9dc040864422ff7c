#include "audio_formats.h"

namespace {

// MPEG-1 audio bit rates in kbit/s by bit-rate index (ISO/IEC 11172-3
// table 3-B.1); index 0 (free format) and 15 (forbidden) are not used.
constexpr uint16_t kLayer1[15] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr uint16_t kLayer2[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};

}  // namespace

uint32_t AudioBitRate(int32_t layer, int32_t index) {
  if (index < 1 || index > 14) return 224000;
  return (layer == 1 ? kLayer1[index] : kLayer2[index]) * 1000u;
}

uint32_t FrequencyBit(uint32_t rate) {
  switch (rate) {
    case 32000: return 1;
    case 44100: return 2;
    case 48000: return 4;
    default: return 0;
  }
}

int64_t AudioFrameDuration(int32_t layer, uint32_t sample_rate) {
  const int64_t samples = layer == 1 ? 384 : 1152;
  return samples * 10000000 / static_cast<int64_t>(sample_rate);
}
