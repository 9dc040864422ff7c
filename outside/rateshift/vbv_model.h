// The decoder's video buffer (VBV) of a stream as the cutter writes it: the
// spliced output is modelled picture by picture, so that what is copied and
// what is re-encoded around a join together keep the buffer of the source's
// own size and rate.
//
// The model: bits arrive at the stream's rate R; a coded frame (its headers,
// its picture or pair of fields and the stuffing before the next start code)
// leaves the buffer at once at its decode time; decode times are a frame's
// display time apart (1.5 frames with repeat_first_field, a field pair one
// frame). A constant-rate stream (vbv_delay given) must never hold more than
// the buffer; a variable-rate one (vbv_delay 0xFFFF) stops filling when it
// is full. Neither may need a frame before all its bits have arrived.
//
// A field pair leaves the buffer as one frame; the second field's vbv_delay
// is written from the first's (SetSecondFieldDelay).
#ifndef KIV_RATESHIFT_VBV_MODEL_H
#define KIV_RATESHIFT_VBV_MODEL_H

#include <cstdint>

#include "frame_index.h"

namespace kiv::rateshift {

// Seconds from the decode time of the frame to that of the next frame.
double DecodeInterval(const IndexedFrame& f, const SequenceInfo& seq);

class VbvModel {
 public:
  // rate in bits per second, size in bits; constant: a vbv_delay stream.
  void Init(double rate, double size, bool constant);
  // The buffer content before the first removal.
  void Start(double bits) { fullness_ = bits; started_ = true; }
  bool started() const { return started_; }
  bool constant() const { return constant_; }
  double size() const { return size_; }
  double rate() const { return rate_; }
  // The content before the next frame leaves.
  double fullness() const { return fullness_; }
  // The content right after the frame that left last (what the last fill added taken off).
  double after_last() const { return fullness_ - last_fill_; }
  // The next frame leaves with `bits`, then `seconds` of arrival follow.
  // False when it had not fully arrived (an underflow).
  bool Remove(double bits, double seconds);
  // Stuffing counted with the frame that left last.
  void Drop(double bits) { fullness_ -= bits; }
  // vbv_delay (90 kHz) of the next frame's picture when `before_picture` of
  // its bits precede the picture start code.
  uint16_t DelayOfNext(double before_picture) const;
  uint32_t underflows() const { return underflows_; }

 private:
  double rate_ = 0, size_ = 0, fullness_ = 0, last_fill_ = 0;
  bool constant_ = false, started_ = false;
  uint32_t underflows_ = 0;
};

}  // namespace kiv::rateshift

#endif
