// MPEG-1 audio Layer I and Layer II decoder to interleaved 16-bit PCM.
//
// DecodeFrame takes one whole frame (as cut by kiv::mpeg::AudioFramer) and
// writes samples() x channels() samples. Return meanings:
//   kOk          the frame was decoded
//   kUnsupported a valid frame this decoder does not handle (Layer III, the
//                lower sampling rates of MPEG-2, free format); nothing written
//   kDamaged     the frame is malformed (bad header, truncated, reserved
//                allocation or scale factor); silence of the frame's length
//                is written so that timing is kept
// The decoder never reads outside the frame it is given.
#ifndef KIV_AUDIODEC_MPA_DECODER_H
#define KIV_AUDIODEC_MPA_DECODER_H

#include <stddef.h>
#include <stdint.h>

#include "mpegparse/audio_headers.h"
#include "synthesis.h"

namespace kiv::audio {

class MpaDecoder {
 public:
  enum Result { kOk, kUnsupported, kDamaged };
  // pcm must hold 1152 * 2 samples.
  Result DecodeFrame(const uint8_t* frame, size_t size, int16_t* pcm);
  uint32_t samples() const { return samples_; }
  uint32_t channels() const { return channels_; }
  uint32_t sample_rate() const { return sample_rate_; }
  void Reset();

 private:
  bool DecodeLayer1(const mpeg::MpegAudioHeader& h, const uint8_t* p, size_t n);
  bool DecodeLayer2(const mpeg::MpegAudioHeader& h, const uint8_t* p, size_t n);
  void Output(int16_t* pcm);

  Synthesis synth_[2];
  float sb_[2][36][32];  // subband samples of one frame: [channel][time][band]
  uint32_t samples_ = 0, channels_ = 0, sample_rate_ = 0;
};

}  // namespace kiv::audio

#endif
