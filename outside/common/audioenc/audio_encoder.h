// The MPEG-1 audio encoder: interleaved 16-bit PCM in, Layer I or II frames
// out into a bufstream, each preceded by an AUX_TIMESTAMP record with the
// 27 MHz presentation time of its first sample.
//
// What this encoder does not do (yet): a joint stereo bound chosen per
// frame (joint stereo always shares the subbands from 16 up), free format,
// and the lower sampling rates of MPEG-2 audio.
#ifndef KIV_AUDIOENC_ENCODER_H
#define KIV_AUDIOENC_ENCODER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio_settings.h"
#include "bufstream.h"
#include "audio_filterbank.h"
#include "audio_frame_writer.h"
#include "audio_psymodel.h"

namespace kiv::audio {

// Checks the settings for a sample rate (and, for mpeg_type 0-4, the rules
// of that disc type: VCD and SVCD 44100 Hz, DVD 48000 Hz, Layer II). Each
// problem is appended to *problems; true when there is none.
bool CheckSettings(const AudioEncoderSettings& s, int sample_rate, int mpeg_type, std::vector<std::string>* problems);
void FillDefaults(AudioEncoderSettings& s, int mpeg_type);
// The bit-rate index the frames carry: Layer II single channel above
// 192 kbit/s (a two-channel rate left in the block when the host switched to
// one channel) is halved to the same rate per channel (224 -> 112 ... 384 -> 192).
int EffectiveBitrateIndex(const AudioEncoderSettings& s);

class Encoder {
 public:
  Encoder(const AudioEncoderSettings& s, int sample_rate);
  // Results are AUD_* codes (audcodec_api.h).
  int Start(bufstream_t* bs);
  int Put(const int16_t* pcm, int sample_frames);
  int Finish(bool abort);
  bool Started() const { return bs_ != nullptr; }
  int Channels() const { return channels_; }
  const std::string& LastError() const { return last_error_; }

 private:
  int EncodeFrame();

  FrameFormat format_{};
  int channels_ = 2;
  int frame_samples_ = 1152;
  bufstream_t* bs_ = nullptr;
  bool finished_ = false;
  std::unique_ptr<PsychoModel> model_[2];
  // The last kFilterHistory samples already framed, then the samples not
  // yet in a frame.
  std::vector<float> pending_[2];
  uint64_t samples_done_ = 0;       // samples per channel already framed
  int padding_rest_ = 0;
  std::vector<uint8_t> out_;
  std::string last_error_;
};

}  // namespace kiv::audio

#endif
