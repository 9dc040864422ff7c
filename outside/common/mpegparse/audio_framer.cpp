/*
 * Assembles audio frames in buf_ from input cut at arbitrary points. While need_ is 0, Feed
 * collects header bytes and lets TryHeader judge them; once need_ holds the frame length it copies
 * the rest in bulk. A completed frame stays in buf_ until the next Feed, which discards it, so
 * callers must use it before feeding on.
 */
#include "audio_framer.h"

#include <string.h>

namespace kiv::mpeg {

void AudioFramer::Reset() {
  have_ = need_ = 0;
  ready_ = false;
  locked_ = false;
  skipped_ = 0;
}

bool AudioFramer::TryHeader() {
  if (kind_ == Kind::kMpeg) {
    MpegAudioHeader h;
    if (!ParseMpegAudioHeader(buf_, have_, &h)) return false;
    // Bit rate is left out of the comparison, so streams with a varying rate stay locked.
    if (locked_ && (h.layer != lock_mpeg_.layer || h.version_id != lock_mpeg_.version_id ||
                    h.sampling_frequency != lock_mpeg_.sampling_frequency))
      return false;
    if (h.frame_bytes > sizeof(buf_)) return false;
    mpeg_ = h;
    if (!locked_) lock_mpeg_ = h;
    need_ = h.frame_bytes;
  } else {
    Ac3Header h;
    if (!ParseAc3Header(buf_, have_, &h)) return false;
    if (locked_ && h.fscod != lock_ac3_.fscod) return false;
    // The 7 header bytes are already in buf_; a shorter frame would make the unsigned need_ -
    // have_ in Feed wrap around.
    if (h.frame_bytes > sizeof(buf_) || h.frame_bytes < 7) return false;
    ac3_ = h;
    if (!locked_) lock_ac3_ = h;
    need_ = h.frame_bytes;
  }
  return true;
}

size_t AudioFramer::Feed(const uint8_t* p, size_t n) {
  if (ready_) {
    ready_ = false;
    have_ = need_ = 0;
  }
  const size_t header = kind_ == Kind::kMpeg ? 4 : 7;
  size_t taken = 0;
  while (taken < n) {
    if (need_ == 0) {
      buf_[have_++] = p[taken++];
      if (have_ < header) {
        // Keep only bytes that can start a sync word.
        if (have_ == 1 && buf_[0] != (kind_ == Kind::kMpeg ? 0xff : 0x0b)) {
          have_ = 0;
          ++skipped_;
        }
        continue;
      }
      if (!TryHeader()) {
        // Drop the first byte and look again from the next candidate.
        size_t k = 1;
        while (k < have_ && buf_[k] != (kind_ == Kind::kMpeg ? 0xff : 0x0b)) ++k;
        memmove(buf_, buf_ + k, have_ - k);
        have_ -= k;
        skipped_ += k;
        continue;
      }
      continue;
    }
    size_t k = need_ - have_;
    if (k > n - taken) k = n - taken;
    memcpy(buf_ + have_, p + taken, k);
    have_ += k;
    taken += k;
    if (have_ == need_) {
      ready_ = true;
      // Locks only on a whole frame; until then each accepted header replaces the reference.
      locked_ = true;
      return taken;
    }
  }
  return taken;
}

}  // namespace kiv::mpeg
