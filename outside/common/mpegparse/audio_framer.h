// Cuts an MPEG audio or AC-3 byte stream, fed in pieces of any size, into
// whole frames. The first valid header locks the stream's layer (or AC-3
// rate); a later header that does not match, or bytes that are no header,
// are skipped byte by byte until the next matching sync word. Frames are
// assembled in a fixed buffer (the largest legal frame fits).
#ifndef KIV_MPEGPARSE_AUDIO_FRAMER_H
#define KIV_MPEGPARSE_AUDIO_FRAMER_H

#include <stddef.h>
#include <stdint.h>

#include "audio_headers.h"

namespace kiv::mpeg {

class AudioFramer {
 public:
  enum class Kind { kMpeg, kAc3 };
  explicit AudioFramer(Kind kind) : kind_(kind) {}

  // Takes bytes until one frame is complete or the bytes run out; returns the
  // number of bytes taken. After a return, frame() is non-null when a frame
  // is complete (valid until the next call).
  size_t Feed(const uint8_t* p, size_t n);
  const uint8_t* frame() const { return ready_ ? buf_ : nullptr; }
  size_t frame_size() const { return need_; }
  const MpegAudioHeader& mpeg() const { return mpeg_; }
  const Ac3Header& ac3() const { return ac3_; }
  bool locked() const { return locked_; }
  uint64_t skipped() const { return skipped_; }
  void Reset();

 private:
  bool TryHeader();

  Kind kind_;
  uint8_t buf_[4096];
  size_t have_ = 0, need_ = 0;
  bool ready_ = false, locked_ = false;
  MpegAudioHeader mpeg_, lock_mpeg_;
  Ac3Header ac3_, lock_ac3_;
  uint64_t skipped_ = 0;
};

}  // namespace kiv::mpeg

#endif
