// What the analysis learns about an input, kept in each menu, button and
// intro; the multiplexing code works only from these records.
#ifndef KIV_AUTHORING_MEDIA_INFO_H
#define KIV_AUTHORING_MEDIA_INFO_H

#include <stdint.h>

namespace dw {

// Shared MPEG type codes, also the compliance classes of the disc kinds.
constexpr uint32_t kClassVcd = 1, kClassSvcd = 3, kClassDvd = 4;

struct VideoInfo {
  uint8_t container;          // parser's container kind; 0 for generated video
  uint32_t stream_id;         // 0x1E0 + n; 0 for generated video
  uint8_t substream_id;       // 0
  // The six words from class_code to vbv_buffer_size are the 24-byte block
  // the multiplexer receives.
  uint32_t class_code;        // analysed: 0 MPEG-1, 2 MPEG-2; generated: kClass*
  uint32_t frame_rate_code;   // MPEG frame_rate_code 1-8
  uint32_t bit_rate;          // analysed: bit_rate_value (0x3FFFF -> 4410); generated: bit/s
  uint32_t max_bit_rate;
  uint32_t pulldown;          // 0 none, 1 pulldown, 2 with repeated fields
  uint32_t vbv_buffer_size;   // units of 16 kbit
  int64_t frame_duration;     // T, 27 MHz ticks
  int64_t half_frame;         // T / 2
  int64_t frame_and_half;     // T + T / 2
  uint32_t mpeg2;
  uint32_t pictures_fed, since_gop;  // kept by the feeders
  int64_t running_time;
  uint32_t width, height;
  uint32_t aspect;            // analysed: aspect_ratio_information; generated: 0 4:3, 1 16:9
  uint32_t picture_structure;
};

enum : uint32_t { kAudioNone = 0, kAudioLayer1 = 1, kAudioLayer2 = 2, kAudioLayer3 = 3, kAudioLpcm = 4, kAudioAc3 = 5 };

struct AudioInfo {
  uint8_t container;          // 0 for WAV/AC-3 files and silence
  uint32_t stream_id;         // 0x1C0 + n, 0xBD, or 0
  uint8_t substream_id;       // 0x80 + n AC-3, 0xA0 + n linear PCM, else 0
  uint32_t format;            // kAudio*
  uint32_t frame_bytes;       // one frame (linear PCM: one 1/600 s block)
  uint32_t max_frame_bytes;
  double frame_duration;      // 27 MHz ticks
  uint32_t frames_fed;
  uint32_t sample_rate;       // Hz
  uint8_t channels;
  uint8_t bits;               // 16
  uint8_t silent;             // 1 for generated silence
};

}  // namespace dw

#endif
