// What a media file holds: container, video and audio streams with the header
// values that authoring and cutting need. One pass over the source.
#ifndef KIV_MPEGPARSE_ANALYSE_H
#define KIV_MPEGPARSE_ANALYSE_H

#include <stdint.h>

#include "audio_headers.h"
#include "byte_source.h"
#include "video_scanner.h"

namespace kiv::mpeg {

enum class FileKind {
  kUnknown,
  kSystemStream,    // MPEG-1 system stream
  kProgramStream,   // MPEG-2 program stream
  kVideoElementary,
  kMpegAudioElementary,
  kAc3Elementary,
  kWave,
};

struct WaveFormat {
  uint32_t format_tag = 0, channels = 0, sample_rate = 0, bits = 0, block_align = 0;
  uint64_t data_offset = 0, data_bytes = 0;
};

struct MediaReport {
  FileKind kind = FileKind::kUnknown;
  // 0 elementary stream or WAV, 1 MPEG-1 system stream, 2 MPEG-2 program stream.
  int container = 0;

  uint32_t video_streams = 0;  // bit n: stream 0xe0 + n
  uint32_t video_count = 0;
  uint8_t video_stream_id = 0; // the described stream's id (0 in elementary streams)
  VideoDescription video;

  uint32_t mpeg_audio_streams = 0;  // bit n: stream 0xc0 + n
  uint8_t mpeg_audio_stream_id = 0;
  MpegAudioHeader mpeg_audio;
  uint64_t mpeg_audio_frames = 0;

  uint32_t ac3_streams = 0;  // bit n: sub-stream 0x80 + n
  Ac3Header ac3;
  uint64_t ac3_frames = 0;

  uint32_t lpcm_streams = 0;  // bit n: sub-stream 0xa0 + n
  LpcmHeader lpcm;
  uint64_t lpcm_bytes = 0;

  uint32_t subpicture_streams = 0;  // bit n: sub-stream 0x20 + n

  WaveFormat wave;

  uint64_t damage = 0;  // resynchronisations

  bool has_video() const { return video.have_sequence; }
  bool has_mpeg_audio() const { return mpeg_audio_frames > 0; }
  bool has_ac3() const { return ac3_frames > 0; }
  bool has_lpcm() const { return lpcm_streams != 0; }
  bool has_audio() const { return has_mpeg_audio() || has_ac3() || has_lpcm() || kind == FileKind::kWave; }
};

// Reads the whole source. False when the format is not recognised (nothing
// that looks like one of the kinds above, or a WAV without a PCM format
// chunk); a damaged stream is still described as far as it could be read.
bool AnalyseMedia(ByteSource* src, MediaReport* out);

// Recognises a canonical RIFF WAVE header in p; false otherwise.
bool ParseWaveHeader(const uint8_t* p, size_t n, WaveFormat* out);

}  // namespace kiv::mpeg

#endif
