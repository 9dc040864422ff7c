// The open decoding session behind ordinals 2, 3, 6 and 7: reads the chosen
// audio of the file (MPEG audio Layer I/II, DVD linear PCM, 16-bit WAV) and
// delivers it as interleaved 16-bit PCM with 1 or 2 channels, positioned
// exactly in sample frames.
#ifndef KIV_PARSEWELL_AUDIO_SESSION_H
#define KIV_PARSEWELL_AUDIO_SESSION_H

#include <stdint.h>

#include <memory>

#include "audiodec/mpa_decoder.h"
#include "mpegparse/audio_framer.h"
#include "mpegparse/byte_source.h"
#include "mpegparse/ps_demux.h"

namespace kiv::parsewell {

class AudioSession {
 public:
  enum class Source { kMpegAudio, kLpcm, kWave };
  struct Params {
    Source source = Source::kMpegAudio;
    bool program_stream = false;
    int stream_id = 0;       // MPEG audio stream id in a program stream
    int lpcm_sub_id = 0xa0;  // linear PCM sub-stream
    uint32_t channels = 2;   // delivered channels (1 or 2)
    uint32_t source_channels = 2;  // LPCM/WAV channels in the file
    uint64_t wave_data_offset = 0, wave_data_bytes = 0;
  };

  // False when the file cannot be opened.
  bool Open(const char* path, const Params& p);
  // Up to `frames` sample frames into out; returns the number written, 0 at
  // the end, -1 when the audio cannot be decoded (Layer III, lower rates).
  int32_t Read(int16_t* out, int32_t frames);
  // Positions at sample frame `pos` (rewinding when it lies behind).
  bool Seek(int64_t pos);
  int64_t position() const { return position_; }

 private:
  bool Rewind();
  bool Refill();  // decodes the next block into pcm_
  bool NextPayload(const uint8_t** p, size_t* n);

  Params p_;
  mpeg::FileSource file_;
  std::unique_ptr<mpeg::PsDemux> demux_;
  mpeg::AudioFramer framer_{mpeg::AudioFramer::Kind::kMpeg};
  audio::MpaDecoder decoder_;
  uint8_t chunk_[32768];
  const uint8_t* in_ = nullptr;
  size_t in_len_ = 0;
  int16_t pcm_[1152 * 2];
  uint32_t pcm_frames_ = 0, pcm_pos_ = 0;
  int64_t position_ = 0;
  uint64_t wave_left_ = 0;
  bool end_ = false, failed_ = false;
  uint8_t carry_[16];  // part of a sample frame (at most 8 channels x 2 bytes)
  size_t carry_len_ = 0;
};

}  // namespace kiv::parsewell

#endif
