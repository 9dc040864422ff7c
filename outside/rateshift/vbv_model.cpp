/*
 * Keeps a running bit count of the decoder buffer: Remove takes a frame out and then adds the bits
 * of the interval that follows, and DelayOfNext turns the resulting content into a vbv_delay.
 */
#include "vbv_model.h"

#include <algorithm>
#include <cmath>

#include "mpeg_tables.h"

namespace kiv::rateshift {

double DecodeInterval(const IndexedFrame& f, const SequenceInfo& seq) {
  const double rate = mpeg::FrameRateOfCode(seq.frame_rate_code);
  const double t = rate > 0 ? 1.0 / rate : 0.04;
  if (!seq.mpeg2 || f.structure != 3 || !f.repeat_first_field) return t;
  if (!seq.progressive_sequence) return 1.5 * t;
  return f.top_field_first ? 3 * t : 2 * t;
}

void VbvModel::Init(double rate, double size, bool constant) {
  rate_ = rate;
  size_ = size;
  constant_ = constant;
  fullness_ = size;
  last_fill_ = 0;
  started_ = false;
  underflows_ = 0;
}

bool VbvModel::Remove(double bits, double seconds) {
  bool ok = bits <= fullness_ + 0.5;
  if (!ok) ++underflows_;
  fullness_ = std::max(0.0, fullness_ - bits);
  const double before = fullness_;
  fullness_ += rate_ * seconds;
  if (!constant_) fullness_ = std::min(fullness_, size_);
  // Measured after the cap, so after_last() stays right when a full variable-rate buffer took in
  // less than rate times seconds.
  last_fill_ = fullness_ - before;
  return ok;
}

uint16_t VbvModel::DelayOfNext(double before_picture) const {
  const double d = (fullness_ - before_picture) * 90000.0 / rate_;
  // Stops at 0xfffe because 0xffff marks a variable-rate stream.
  return static_cast<uint16_t>(std::clamp(std::lround(d), 0l, 0xfffel));
}

}  // namespace kiv::rateshift
