// Cuts interleaved 16-bit PCM into DVD linear PCM frames of 1/600 s with
// big-endian samples. Portable; the library entries wrap it.
#ifndef KIV_LINCODEC_LPCM_PACKER_H
#define KIV_LINCODEC_LPCM_PACKER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace kiv::lincodec {

class LpcmPacker {
 public:
  // False for a rate or channel count DVD-Video does not allow.
  bool Init(uint32_t sample_rate, uint32_t channels, bool big_endian_input);
  // Adds bytes; complete frames are appended to `frames` (each frame_bytes()).
  void Put(const uint8_t* pcm, size_t bytes, std::vector<uint8_t>* frames);
  // The rest as one frame completed with silence (nothing when empty).
  void Flush(std::vector<uint8_t>* frames);
  uint32_t frame_bytes() const { return frame_bytes_; }
  // 27 MHz time of the frame with this index.
  int64_t FrameTime(uint64_t index) const { return int64_t(index) * 27000000 / 600; }

 private:
  uint32_t frame_bytes_ = 0;
  bool swap_ = true;
  std::vector<uint8_t> pending_;
  bool odd_ = false;
  uint8_t odd_byte_ = 0;
};

}  // namespace kiv::lincodec

#endif
