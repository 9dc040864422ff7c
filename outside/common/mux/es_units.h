// Cutting the elementary streams that reach the multiplexer into access
// units: video pictures (with the headers in front of them), MPEG audio and
// AC-3 frames, linear PCM blocks, subpicture units. Each cutter works on the
// bytes of one stream queue as they arrive; a unit is reported only when it
// is complete (its end is known), or at the end of the stream.
#ifndef KIV_MUX_ES_UNITS_H
#define KIV_MUX_ES_UNITS_H

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <vector>

namespace kiv::mux {

struct Unit {
  uint64_t offset = 0;  // stream offset of the first byte
  uint32_t size = 0;
  // Video.
  uint8_t picture_type = 0;      // 1 I, 2 P, 3 B
  uint16_t temporal_reference = 0;
  uint8_t fields = 2;            // displayed fields (3 with repeat_first_field)
  bool sequence_header = false;  // a sequence header is in the unit
  bool gop_header = false;
  bool sequence_end = false;
  // Times in 27 MHz ticks (set by the multiplexer).
  int64_t pts = 0, dts = 0;
};

// Video elementary stream: units are pictures (a frame picture or a pair of
// field pictures), each with the sequence and GOP headers that precede it.
class VideoCutter {
 public:
  // Scans bytes [scanned, end) of the stream held in q (q[0] is stream
  // offset base). Completed units are appended to out.
  void Scan(const uint8_t* q, uint64_t base, uint64_t end, std::deque<Unit>* out);
  // The last unit runs to the end of the stream.
  void Finish(const uint8_t* q, uint64_t base, uint64_t end, std::deque<Unit>* out);
  // n bytes were inserted into the stream at offset pos: what was seen at or
  // after it moves on by n.
  void Inserted(uint64_t pos, uint32_t n);

  uint32_t frame_rate_code = 0;
  uint32_t width = 0, height = 0;
  bool mpeg2 = false;
  bool progressive_sequence = false;
  uint32_t bit_rate = 0;  // bit/s from the sequence header
  uint32_t vbv_bytes = 0;

 private:
  void Code(const uint8_t* q, uint64_t base, uint64_t end, uint64_t pos, uint8_t code, std::deque<Unit>* out);
  void Close(uint64_t at, std::deque<Unit>* out);

  uint64_t scanned_ = 0;
  uint32_t shift_ = 0xffffffff;
  struct Pending {
    uint64_t pos;
    uint8_t code;
  };
  std::vector<Pending> codes_;  // start codes seen, not yet interpreted
  bool open_ = false;   // a unit is being built
  Unit cur_;
  int pictures_in_unit_ = 0;
  uint32_t structure_ = 3;
  bool have_picture_ = false;
};

// MPEG audio or AC-3 frames (kind from the first sync word), or fixed-size
// blocks of linear PCM.
class AudioCutter {
 public:
  enum class Kind { kUnknown, kMpeg, kAc3, kLpcm };
  void SetLpcm(uint32_t block_bytes) { kind = Kind::kLpcm; lpcm_block_ = block_bytes; }
  void Scan(const uint8_t* q, uint64_t base, uint64_t end, bool finish, std::deque<Unit>* out);

  Kind kind = Kind::kUnknown;
  uint32_t sample_rate = 0, samples_per_frame = 0, channels = 0, bit_rate = 0;
  uint64_t skipped = 0;

 private:
  uint64_t pos_ = 0;
  uint32_t lpcm_block_ = 0;
};

// Subpicture units: a 16-bit size at the start of each unit.
class SubpictureCutter {
 public:
  void Scan(const uint8_t* q, uint64_t base, uint64_t end, std::deque<Unit>* out);

 private:
  uint64_t pos_ = 0;
};

}  // namespace kiv::mux

#endif
