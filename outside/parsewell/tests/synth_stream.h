// Small synthetic MPEG streams for tests that cannot run an outside encoder
// (under Wine): headers only for video (no slices), silent Layer II frames
// for audio, wrapped in MPEG-2 packs and PES packets.
#ifndef KIV_PARSEWELL_TESTS_SYNTH_STREAM_H
#define KIV_PARSEWELL_TESTS_SYNTH_STREAM_H

#include <stdint.h>

#include <string>
#include <vector>

namespace kiv::test {

using Bytes = std::vector<uint8_t>;

class BitWriter {
 public:
  void Put(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      cur_ = uint8_t(cur_ << 1 | ((v >> i) & 1));
      if (++bits_ == 8) { out.push_back(cur_); cur_ = 0; bits_ = 0; }
    }
  }
  void Align() { while (bits_) Put(0, 1); }
  Bytes out;

 private:
  uint8_t cur_ = 0;
  int bits_ = 0;
};

struct VideoParams {
  uint32_t width = 720, height = 576, aspect = 2, frame_rate_code = 3;
  uint32_t bit_rate_value = 15000;  // x 400 bit/s
  uint32_t vbv = 112;
  bool mpeg2 = true;
  uint32_t profile_level = 0x48;  // Main profile, Main level
  bool progressive_sequence = false;
  bool top_field_first = true;
  bool repeat_first_field = false;  // on every other picture
  bool display_extension = false;
  int gop_length = 6;   // pictures per GOP (IBBPBB...)
  int gops = 2;
};

// A video elementary stream: sequence header (+ extensions), GOPs of
// pictures in coded order, sequence end code.
Bytes MakeVideoEs(const VideoParams& v);
// One silent MPEG-1 Layer II frame (all allocations zero).
Bytes MakeSilentLayer2Frame(uint32_t bitrate_index = 10, uint32_t sampling_frequency = 1, uint32_t mode = 0);
// An MPEG-2 program stream: video and audio payloads cut into packets of at
// most 2000 bytes, one pack header per packet.
Bytes MakeProgramStream(const Bytes& video, const Bytes& audio, uint8_t audio_id = 0xc0);

bool WriteFile(const std::string& path, const Bytes& data);
std::string TempPath(const std::string& name);

}  // namespace kiv::test

#endif
