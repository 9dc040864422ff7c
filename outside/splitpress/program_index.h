// What the splitter learns about a program stream before it streams it, and
// how it finds the byte offset of a time. Portable: the filter reaches the
// file through RandomAccess (its IAsyncReader), the tests through memory.
#ifndef KIV_SPLITPRESS_PROGRAM_INDEX_H
#define KIV_SPLITPRESS_PROGRAM_INDEX_H

#include <stddef.h>
#include <stdint.h>

#include "mpegparse/byte_source.h"
#include "mpegparse/audio_headers.h"
#include "mpegparse/ps_demux.h"

namespace kiv::split {

// A file read at any offset. ReadAt copies up to n bytes and returns how many
// it copied (0 at the end or on a read error). Size is the length known now
// (a file that is still being written grows).
class RandomAccess {
 public:
  virtual ~RandomAccess() = default;
  virtual size_t ReadAt(uint64_t pos, uint8_t* dst, size_t n) = 0;
  virtual uint64_t Size() = 0;
};

// A sequential source over a RandomAccess from a start offset; the demuxer's
// packet offsets are then relative to that offset.
class OffsetSource : public mpeg::ByteSource {
 public:
  OffsetSource(RandomAccess* file, uint64_t start) : file_(file), start_(start), pos_(start) {}
  size_t Read(uint8_t* dst, size_t n) override;
  bool Rewind() override { pos_ = start_; return true; }
  uint64_t position() const { return pos_; }

 private:
  RandomAccess* file_;
  uint64_t start_, pos_;
};

struct VideoInfo {
  bool present = false;
  uint8_t stream_id = 0;
  bool mpeg2 = false;            // a sequence extension follows the sequence header
  uint32_t width = 0, height = 0;
  uint32_t aspect_ratio_information = 0;
  int64_t frame_time = 0;        // 100-ns units; 0 for an unknown rate
  uint32_t bit_rate = 0;         // bit/s
  // The sequence header (and extension) bytes, start codes included.
  uint8_t sequence[256] = {};
  size_t sequence_size = 0;
};

struct AudioInfo {
  bool present = false;
  uint8_t stream_id = 0;
  mpeg::MpegAudioHeader header;
};

struct ProgramInfo {
  int mpeg_version = 0;          // 1 system stream, 2 program stream, 0 none found
  VideoInfo video;
  AudioInfo audio;
  int64_t first_pts = -1;        // 90 kHz, of the first packet that has one
};

// Reads packets from the start until the first video sequence header and the
// first audio frame header have been seen or limit bytes are read. False when
// no elementary stream that the filters can carry was found.
bool ProbeProgram(RandomAccess* file, uint64_t limit, ProgramInfo* out);

// The last time stamp (90 kHz) in the last window bytes of the file, or -1.
int64_t LastPts(RandomAccess* file, uint64_t window);

// The time stamp of the first packet with one at or after offset (reading at
// most window bytes), or -1.
int64_t PtsAfter(RandomAccess* file, uint64_t offset, uint64_t window);

// The byte offset to start reading from so that everything needed to show
// time target_pts (90 kHz, same base as the stream's stamps) comes out: a
// bisection on packet time stamps, backed off by lead_pts so that the
// reference pictures before the target are read too. 0 when the target lies
// before the second probe point or the file has no stamps.
uint64_t OffsetForPts(RandomAccess* file, int64_t target_pts, int64_t lead_pts);

// 100-ns units of one frame for an MPEG frame_rate_code (with the MPEG-2
// extension factors n+1 / d+1); 0 for a reserved code.
int64_t FrameTimeOf(uint32_t frame_rate_code, uint32_t ext_n = 0, uint32_t ext_d = 0);

// 90 kHz stamp difference a - b over the 33-bit wrap.
int64_t PtsDiff(int64_t a, int64_t b);

}  // namespace kiv::split

#endif
