// One Layer I or Layer II frame from the subband samples: scalefactors,
// bit allocation by the mask-to-noise ratio, quantisation, the bitstream in
// the standard's order and the CRC.
#ifndef KIV_AUDIOENC_FRAME_WRITER_H
#define KIV_AUDIOENC_FRAME_WRITER_H

#include <cstdint>
#include <vector>

#include "audio_psymodel.h"

namespace kiv::audio {

struct FrameFormat {
  int layer;          // 1 or 2
  int mode;           // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  int bitrate_index;  // 1-14
  int sample_rate;    // 32000, 44100, 48000
  bool crc;
  int emphasis;
  bool copyright;
  bool original;
  bool psy_model;
};

// Subband samples of one frame: [channel][subband][sample] (36 Layer II,
// 12 Layer I samples per subband used), and for the psychoacoustic model
// the model's fft_size input samples of each channel.
struct SubbandFrame {
  float s[2][32][36];
  const float* model_input[2] = {nullptr, nullptr};
};

// Frame length in bytes for a padding bit.
int FrameBytes(const FrameFormat& f, bool padding);

// Appends the frame to out. model: the psychoacoustic model (one per
// channel, used when f.psy_model is set; may then not be null).
void WriteFrame(const FrameFormat& f, bool padding, const SubbandFrame& in, PsychoModel* const model[2],
                std::vector<uint8_t>& out);

// CRC-16 (polynomial 0x8005, start 0xffff) over the header bits 16-31 and
// the protected_bits that follow the CRC field.
uint16_t FrameCrc(const uint8_t* frame, int protected_bits);

}  // namespace kiv::audio

#endif
