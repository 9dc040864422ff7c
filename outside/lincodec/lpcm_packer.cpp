/*
 * Joins input bytes into 16-bit samples, swaps them if needed and gathers them in pending_ until a
 * frame is full. Init must come first, since Put compares against the frame size it sets.
 */
#include "lpcm_packer.h"

namespace kiv::lincodec {

bool LpcmPacker::Init(uint32_t rate, uint32_t channels, bool big_endian_input) {
  if ((rate != 48000 && rate != 96000) || channels < 1 || channels > 8) return false;
  // DVD-Video allows at most 6.144 Mbit/s of linear PCM.
  if (uint64_t(rate) * 16 * channels > 6144000) return false;
  // Stereo at 48000 Hz gives 80 * 2 * 2 = 320 bytes.
  frame_bytes_ = rate / 600 * channels * 2;
  swap_ = !big_endian_input;
  pending_.clear();
  pending_.reserve(frame_bytes_);
  odd_ = false;
  return true;
}

void LpcmPacker::Put(const uint8_t* pcm, size_t bytes, std::vector<uint8_t>* frames) {
  for (size_t i = 0; i < bytes; ++i) {
    // Samples are handled in byte pairs; a call may end inside one.
    if (!odd_) {
      // The first byte waits here, possibly until the next call, since its place depends on swap_.
      odd_byte_ = pcm[i];
      odd_ = true;
      continue;
    }
    odd_ = false;
    if (swap_) {
      pending_.push_back(pcm[i]);
      pending_.push_back(odd_byte_);
    } else {
      pending_.push_back(odd_byte_);
      pending_.push_back(pcm[i]);
    }
    if (pending_.size() == frame_bytes_) {
      frames->insert(frames->end(), pending_.begin(), pending_.end());
      pending_.clear();
    }
  }
}

void LpcmPacker::Flush(std::vector<uint8_t>* frames) {
  if (pending_.empty()) return;
  // Zero bytes are silence in signed PCM.
  pending_.resize(frame_bytes_, 0);
  frames->insert(frames->end(), pending_.begin(), pending_.end());
  pending_.clear();
}

}  // namespace kiv::lincodec
