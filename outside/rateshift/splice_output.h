// The spliced output: units of bytes (one coded frame each, or a sequence
// end) queued in order and written into the caller's bufstream in place
// (get_write_ptr / commit), with AUX_END_OF_FRAME after every frame, as the
// video codec writes. When the bufstream has no room the queue keeps what was
// not written and the next Drain continues from that byte.
//
// Also the header rewrites of a splice: GOP time codes, temporal references
// and the field flags of re-encoded pictures.
#ifndef KIV_RATESHIFT_SPLICE_OUTPUT_H
#define KIV_RATESHIFT_SPLICE_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "bufstream.h"

namespace kiv::rateshift {

class SpliceOutput {
 public:
  void Attach(bufstream_t* bs) { bs_ = bs; }
  bufstream_t* stream() const { return bs_; }
  // Queues one unit; frame_end: an AUX_END_OF_FRAME follows it.
  void Push(std::vector<uint8_t> bytes, bool frame_end);
  // Writes what is queued. False when the bufstream refused bytes (they stay queued).
  bool Drain();
  bool empty() const { return units_.empty(); }
  void Clear() { units_.clear(); offset_ = 0; }
  uint64_t bytes_written() const { return written_; }
  uint64_t frames_written() const { return frames_; }

 private:
  struct Unit {
    std::vector<uint8_t> bytes;
    bool frame_end;
  };
  bufstream_t* bs_ = nullptr;
  std::deque<Unit> units_;
  size_t offset_ = 0;  // bytes of the front unit already written
  uint64_t written_ = 0, frames_ = 0;
};

// GOP header bytes (start code included) for a GOP whose first displayed
// frame is output frame `frame_number`; time code without drop-frame counting.
std::vector<uint8_t> MakeGopHeader(uint32_t frame_number, int frame_rate_code, bool closed, bool broken_link);
// The frame number of a time code (25 bits), and the other way round.
uint32_t FramesOfTimeCode(uint32_t time_code, int fps);
uint32_t TimeCodeOfFrames(uint32_t frames, int fps);
// Nominal frames per second of a frame-rate code for time codes (24, 25, 30, 50, 60).
int NominalFps(int frame_rate_code);

// Calls f(offset) for each start code 00 00 01 `code` in the bytes (offset of its first 00).
template <typename F>
void ForEachStartCode(const std::vector<uint8_t>& b, uint8_t code, F f) {
  for (size_t i = 0; i + 3 < b.size(); ++i)
    if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && b[i + 3] == code) f(i);
}

// Rewrites the time code of every GOP header in the unit: each becomes its
// own frame number plus `offset`. Returns the number of GOP headers.
int ShiftGopTimeCodes(std::vector<uint8_t>& unit, uint32_t offset, int frame_rate_code);
// Sets top_field_first, repeat_first_field and progressive_frame (and
// chroma_420_type with it) in every picture coding extension of the unit.
void SetFieldFlags(std::vector<uint8_t>& unit, bool top_field_first, bool repeat_first_field, bool progressive_frame);
// The temporal reference of the first picture in the unit (-1 without one).
int FirstTemporalReference(const std::vector<uint8_t>& unit);
// Bytes of the unit before its first picture start code (all of it without one).
size_t BytesBeforePicture(const std::vector<uint8_t>& unit);
// Sets the vbv_delay of every picture header in the unit.
void SetVbvDelays(std::vector<uint8_t>& unit, uint16_t vbv_delay);
// A field pair's second picture is decoded a field after the first, its
// start code arriving later by the bytes of the first field: its vbv_delay
// is the first's (first_delay, 90 kHz) plus the field time less that
// arrival time at `rate` bit/s. Nothing for a unit with one picture.
void SetSecondFieldDelay(std::vector<uint8_t>& unit, uint16_t first_delay, double rate, double field_seconds);
// Subtracts `by` from the temporal reference of every picture in the unit
// (modulo 1024, as the field wraps).
void LowerTemporalReferences(std::vector<uint8_t>& unit, uint32_t by);

}  // namespace kiv::rateshift

#endif
