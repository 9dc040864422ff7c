#include "audio_encoder.h"

#include <algorithm>
#include <cstring>

#include "audcodec_api.h"
#include "bitwriter.h"
#include "audio_tables.h"
#include "mpeg_tables.h"

namespace kiv::audio {

void FillDefaults(AudioEncoderSettings& s, int mpeg_type) {
  std::memset(&s, 0, sizeof s);
  s.mode = AUDIO_MODE_STEREO;
  s.layer = 2;
  s.psy_model = 1;
  const bool high = mpeg_type == 2 || mpeg_type == 4;
  s.bitrate_index = high ? 14 : 11;  // 384 or 224 kbit/s
  s.emphasis = 0;
  s.copyright = 0;
  s.error_protection = mpeg_type >= 2 && mpeg_type <= 4 ? 1 : 0;
  s.original = 1;
  s.mpeg_type = mpeg_type;
}

bool CheckSettings(const AudioEncoderSettings& s, int sample_rate, int mpeg_type, std::vector<std::string>* problems) {
  std::vector<std::string> local;
  std::vector<std::string>& out = problems ? *problems : local;
  // Only problems added by this call count, so entries already in the caller's list do not turn
  // the result false.
  const size_t before = out.size();
  if (s.mode < 0 || s.mode > 3) out.push_back("Mode " + std::to_string(s.mode) + " is not 0-3.");
  if (s.layer != 1 && s.layer != 2) out.push_back("Layer " + std::to_string(s.layer) + " is not 1 or 2.");
  if (s.bitrate_index < 1 || s.bitrate_index > 14)
    out.push_back("Bit-rate index " + std::to_string(s.bitrate_index) + " is not 1-14.");
  if (mpeg::Mpeg1SampleRateCode(static_cast<uint32_t>(sample_rate)) < 0)
    out.push_back("Sample rate " + std::to_string(sample_rate) + " is not 32000, 44100 or 48000.");
  if (s.emphasis < 0 || s.emphasis > 3 || s.emphasis == 2)
    out.push_back("Emphasis " + std::to_string(s.emphasis) + " is not 0, 1 or 3.");
  // The range test keeps an index already reported above from reading outside kAudioKbps.
  if (s.layer == 2 && s.bitrate_index >= 1 && s.bitrate_index <= 14) {
    const int kbps = mpeg::kAudioKbps[0][mpeg::kLayerII - 1][s.bitrate_index];
    if (s.mode >= 0 && s.mode < 3 && (kbps < 64 || kbps == 80))
      out.push_back("Layer II with two channels does not allow " + std::to_string(kbps) + " kbit/s.");
  }
  if ((mpeg_type == 1 || mpeg_type == 3) && sample_rate != 44100)
    out.push_back("VCD and SVCD audio is sampled at 44100 Hz.");
  if (mpeg_type == 4 && sample_rate != 48000) out.push_back("DVD audio is sampled at 48000 Hz.");
  if (mpeg_type >= 1 && mpeg_type <= 4 && mpeg_type != 2 && s.layer != 2)
    out.push_back("Disc audio is MPEG Layer II.");
  return out.size() == before;
}

// From index 11 up, four steps down halve the Layer II rate: 12 (256 kbit/s) becomes 8 (128
// kbit/s).
int EffectiveBitrateIndex(const AudioEncoderSettings& s) {
  // Layer II carries one channel at 192 kbit/s at most: a single channel
  // made from a two-channel preset keeps the rate per channel instead.
  if (s.layer == 2 && s.mode == AUDIO_MODE_SINGLE_CHANNEL && s.bitrate_index > 10) return s.bitrate_index - 4;
  return s.bitrate_index;
}

Encoder::Encoder(const AudioEncoderSettings& s, int sample_rate) {
  format_.layer = s.layer;
  format_.mode = s.mode;
  format_.bitrate_index = EffectiveBitrateIndex(s);
  format_.sample_rate = sample_rate;
  format_.crc = s.error_protection == 1;
  format_.emphasis = s.emphasis;
  format_.copyright = s.copyright != 0;
  format_.original = s.original != 0;
  format_.psy_model = s.psy_model != 0;
  channels_ = s.mode == AUDIO_MODE_SINGLE_CHANNEL ? 1 : 2;
  frame_samples_ = s.layer == 1 ? 384 : 1152;
  // Zeros serve as the samples before the first one, so the first frame's filter window has a full
  // history to read.
  for (int ch = 0; ch < 2; ++ch) pending_[ch].assign(kFilterHistory, 0.0f);
  const int per_channel = static_cast<int>(mpeg::AudioBitRate(format_.layer, format_.bitrate_index)) / channels_;
  if (format_.psy_model && mpeg::Mpeg1SampleRateCode(static_cast<uint32_t>(sample_rate)) >= 0 && per_channel > 0)
    for (int ch = 0; ch < channels_; ++ch)
      model_[ch] = std::make_unique<PsychoModel>(sample_rate, s.layer == 1 ? 512 : 1024, per_channel);
  // Keeps the flag in step with model_: an unknown sample rate or a zero bit rate leaves no model
  // to use.
  if (!model_[0]) format_.psy_model = false;
}

int Encoder::Start(bufstream_t* bs) {
  if (!bs) {
    last_error_ = "No output stream given to the audio encoder.";
    return AUD_ERR_ARGUMENT;
  }
  // bs_ stays set after Finish, so an encoder serves one stream only. The stream is not owned and
  // must outlive the last Put or Finish.
  if (bs_ || finished_) {
    last_error_ = "The audio encoder was already started.";
    return AUD_ERR_STATE;
  }
  bs_ = bs;
  return AUD_OK;
}

// Needs kFilterHistory + frame_samples_ samples queued for each channel, which Put and Finish
// ensure before they call.
int Encoder::EncodeFrame() {
  // The encoders on one thread share this buffer, so nothing in it may be relied on between calls.
  static thread_local SubbandFrame sub;
  const int slots = frame_samples_ / 32;
  // The model's block is centred on the frame's subband samples, which lag
  // the input by the filter bank's 256-sample window centre.
  const int model_start = kFilterHistory + frame_samples_ / 2 - 256 - (format_.layer == 1 ? 256 : 512);
  for (int ch = 0; ch < channels_; ++ch) {
    AnalyzeSubbands(pending_[ch].data() + kFilterHistory, slots, sub.s[ch]);
    sub.model_input[ch] = pending_[ch].data() + model_start;
  }
  // Padding keeps the average frame length exact at 44100 Hz.
  const int br = static_cast<int>(mpeg::AudioBitRate(format_.layer, format_.bitrate_index));
  const int unit = format_.layer == 1 ? 12 : 144;
  // Sums the fraction of a slot each frame falls short. For Layer II at 224 kbit/s and 44100 Hz
  // the rest grows by 18900: 18900, 37800, then 56700, so the third frame is padded and 12600
  // stays.
  padding_rest_ += unit * br % format_.sample_rate;
  bool padding = false;
  if (padding_rest_ >= format_.sample_rate) {
    padding = true;
    padding_rest_ -= format_.sample_rate;
  }
  out_.clear();
  PsychoModel* const models[2] = {model_[0].get(), model_[1].get()};
  WriteFrame(format_, padding, sub, models, out_);
  // sub.model_input points into pending_, so this must come after WriteFrame. The last
  // kFilterHistory samples of what was framed stay in front for the next frame.
  for (int ch = 0; ch < channels_; ++ch) pending_[ch].erase(pending_[ch].begin(), pending_[ch].begin() + frame_samples_);
  uint8_t info[16] = {};
  // Computed from the running total, so rounding does not add up. At 48000 Hz the second Layer II
  // frame starts at 1152 samples, or 648000 ticks.
  int64_t ticks = static_cast<int64_t>(samples_done_ * 27000000ull / static_cast<uint64_t>(format_.sample_rate));
  std::memcpy(info + 8, &ticks, sizeof ticks);
  samples_done_ += static_cast<uint64_t>(frame_samples_);
  // aux_info is optional: a stream without it gets the frames and no time stamps.
  if (bs_->aux_info && bs_->aux_info(bs_, 0, AUX_TIMESTAMP, info, sizeof info) != 0) {
    last_error_ = "The output stream refused the time stamp.";
    return AUD_ERR_OUTPUT;
  }
  if (!kiv::WriteToBufstream(bs_, out_.data(), out_.size())) {
    last_error_ = "The output stream refused the encoded bytes.";
    return AUD_ERR_OUTPUT;
  }
  return AUD_OK;
}

int Encoder::Put(const int16_t* pcm, int sample_frames) {
  if (!bs_ || finished_) {
    last_error_ = "The audio encoder is not started.";
    return AUD_ERR_STATE;
  }
  for (int ch = 0; ch < channels_; ++ch) {
    std::vector<float>& p = pending_[ch];
    const size_t at = p.size();
    p.resize(at + static_cast<size_t>(sample_frames));
    const int16_t* in = pcm + ch;
    for (int i = 0; i < sample_frames; ++i) p[at + static_cast<size_t>(i)] = in[i * channels_] * (1.0f / 32768.0f);
  }
  // The channel queues grow and shrink together, so testing the first is enough. Of 2000 samples
  // put into an empty Layer II encoder, 1152 are framed and 848 wait.
  while (static_cast<int>(pending_[0].size()) - kFilterHistory >= frame_samples_) {
    int r = EncodeFrame();
    if (r != AUD_OK) return r;
  }
  return AUD_OK;
}

int Encoder::Finish(bool abort) {
  if (!bs_ || finished_) {
    last_error_ = "The audio encoder is not started.";
    return AUD_ERR_STATE;
  }
  // Set before the flush, so Put and Finish are refused afterwards even if the flush fails.
  finished_ = true;
  if (abort || (samples_done_ == 0 && pending_[0].size() == kFilterHistory)) return AUD_OK;
  // Silence behind the last samples carries them through the filter bank's
  // delay, then the last frame is filled up.
  for (int ch = 0; ch < channels_; ++ch) pending_[ch].resize(pending_[ch].size() + 576, 0.0f);
  // With 600 Layer II samples waiting, the silence makes 1176: one full frame, then 24 samples
  // filled up to a second. Filling up leaves exactly kFilterHistory samples after the last frame,
  // which ends the loop.
  while (pending_[0].size() > kFilterHistory) {
    size_t need = static_cast<size_t>(kFilterHistory + frame_samples_);
    for (int ch = 0; ch < channels_; ++ch)
      if (pending_[ch].size() < need) pending_[ch].resize(need, 0.0);
    int r = EncodeFrame();
    if (r != AUD_OK) return r;
  }
  return AUD_OK;
}

}  // namespace kiv::audio
