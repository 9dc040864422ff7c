// An analysis of a video elementary stream's decoder buffer (the VBV of
// ISO/IEC 13818-2 Annex C), independent of the cutter's own model: every
// frame's bits leave the buffer at its decode time, a frame's display time
// after the one before (1.5 frames with repeat_first_field; a field pair is
// one frame); bits arrive at the sequence header's rate. A stream whose
// pictures carry vbv_delay is a constant-rate one: its buffer starts from
// the first delay, must never hold more than its size, and every delay must
// agree with the buffer; a variable-rate stream (all 0xFFFF) fills until full.
#ifndef KIV_RATESHIFT_TESTS_VBV_CHECK_H
#define KIV_RATESHIFT_TESTS_VBV_CHECK_H

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::test {

struct VbvReport {
  bool constant = false;
  uint32_t frames = 0;
  uint32_t underflows = 0;     // frames needed before all their bits arrived
  uint32_t overflows = 0;      // constant rate: more than the buffer held
  uint32_t mixed_delays = 0;   // 0xFFFF among given delays or the other way round
  int worst_delay_error = 0;   // constant rate: 90 kHz ticks between a delay and the buffer
  double rate = 0, size = 0;   // bit/s, bits
  std::string Text() const;
};

VbvReport AnalyseVbv(const std::vector<uint8_t>& es);

}  // namespace kiv::test

#endif
