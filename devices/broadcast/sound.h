// The sound the card's audio output carries: 16-bit PCM, one to two
// channels, generated for any sample rate and continuous across buffers (a
// sample depends only on its index since the start of the stream).
//   a station: its tone at half scale; a station with breaks is silent in
//   the separators and sends the advertisement tone, beeping four times a
//   second, in the block;
//   the line input (composite, S-Video): kLineToneHz;
//   between stations: noise; a detuned station: its tone with noise;
//   no audio routed (muted): silence.
#ifndef KIV_DEVICES_SOUND_H
#define KIV_DEVICES_SOUND_H

#include <stddef.h>
#include <stdint.h>

#include "stations.h"

namespace card {

enum class AudioInput { kNone, kTuner, kLine };

class SoundGenerator {
 public:
  // Writes frames sample frames (channels samples each) starting at sample
  // index first, for the input routed and the tuned frequency. False for a
  // rate of 0 or a channel count other than 1 or 2.
  bool Render(AudioInput input, uint32_t tuned_hz, uint32_t rate, int channels, uint64_t first, size_t frames,
              int16_t* out);

 private:
  uint32_t noise_ = 0x1234567u;
};

}  // namespace card

#endif
