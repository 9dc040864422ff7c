/*
 * Queues finished units, writes them to the host's bufstream, and patches header fields of units
 * in place. Push only queues; Drain does the writing and can stop at any refusal, with offset_
 * remembering how far the front unit got. The patching functions walk the start codes of a unit,
 * skip headers too short for their fields, and keep the neighbouring bits that share a byte.
 */
#include "splice_output.h"

#include "host_heap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kiv::rateshift {

void SpliceOutput::Push(std::vector<uint8_t> bytes, bool frame_end) {
  units_.push_back(Unit{std::move(bytes), frame_end});
}

bool SpliceOutput::Drain() {
  if (!bs_) return units_.empty();
  HostHeapScope host_code(nullptr);  // the bufstream is the host's: its memory is its own
  // At least 1: a block of 0 would make n 0 and the copy loop endless.
  const uint32_t block = std::max<uint32_t>(bs_->block_size ? bs_->block_size(bs_) : 4096, 1);
  while (!units_.empty()) {
    Unit& u = units_.front();
    while (offset_ < u.bytes.size()) {
      uint32_t n = static_cast<uint32_t>(std::min<size_t>(block, u.bytes.size() - offset_));
      uint8_t* dst = bs_->get_write_ptr(bs_, n);
      // The unit stays in front and offset_ stands after the last committed byte, so the next
      // Drain goes on from there.
      if (!dst) return false;
      std::memcpy(dst, u.bytes.data() + offset_, n);
      bs_->commit(bs_, n);
      offset_ += n;
      written_ += n;
    }
    if (u.frame_end) {
      // On refusal the unit stays queued with its bytes all written; the next Drain skips the copy
      // and repeats just this notice.
      if (bs_->aux_info && bs_->aux_info(bs_, 0, AUX_END_OF_FRAME, nullptr, 0) != 0) return false;
      ++frames_;
    }
    units_.pop_front();
    offset_ = 0;
  }
  return true;
}

int NominalFps(int frame_rate_code) {
  // Whole pictures per second as time codes count them: 23.976 counts as 24, 29.97 as 30. Codes
  // outside 1 to 8 give 25.
  static const int kFps[9] = {25, 24, 24, 25, 30, 30, 50, 60, 60};
  return frame_rate_code >= 1 && frame_rate_code <= 8 ? kFps[frame_rate_code] : 25;
}

uint32_t FramesOfTimeCode(uint32_t tc, int fps) {
  // The drop-frame flag in bit 24 is ignored. 01:00:10:05 at 25 fps is 3610 * 25 + 5 = 90255
  // frames.
  uint32_t hours = (tc >> 19) & 31, minutes = (tc >> 13) & 63, seconds = (tc >> 6) & 63, pictures = tc & 63;
  return ((hours * 60 + minutes) * 60 + seconds) * static_cast<uint32_t>(fps) + pictures;
}

uint32_t TimeCodeOfFrames(uint32_t frames, int fps) {
  uint32_t f = static_cast<uint32_t>(fps);
  uint32_t pictures = frames % f, total_seconds = frames / f;
  // Hours wrap after a day: at 25 fps, frame 2160000 is 00:00:00:00 again. The drop-frame flag
  // stays 0.
  uint32_t seconds = total_seconds % 60, minutes = (total_seconds / 60) % 60, hours = (total_seconds / 3600) % 24;
  return (hours << 19) | (minutes << 13) | (1u << 12) | (seconds << 6) | pictures;  // bit 12: marker
}

namespace {

void PutGopFields(uint8_t* p, uint32_t time_code, bool closed, bool broken) {
  // 25 bits of time code, closed_gop, broken_link, 5 zero bits.
  uint32_t v = (time_code << 7) | (closed ? 1u << 6 : 0) | (broken ? 1u << 5 : 0);
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace

std::vector<uint8_t> MakeGopHeader(uint32_t frame_number, int frame_rate_code, bool closed, bool broken_link) {
  std::vector<uint8_t> b = {0, 0, 1, 0xb8, 0, 0, 0, 0};
  PutGopFields(b.data() + 4, TimeCodeOfFrames(frame_number, NominalFps(frame_rate_code)), closed, broken_link);
  return b;
}

int ShiftGopTimeCodes(std::vector<uint8_t>& unit, uint32_t offset, int frame_rate_code) {
  const int fps = NominalFps(frame_rate_code);
  int count = 0;
  ForEachStartCode(unit, 0xb8, [&](size_t i) {
    // Four bytes of start code and four of fields; a header cut short is neither changed nor
    // counted.
    if (i + 8 > unit.size()) return;
    uint8_t* p = unit.data() + i + 4;
    uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    uint32_t frames = FramesOfTimeCode(v >> 7, fps) + offset;
    // closed_gop and broken_link are carried over from the old header.
    PutGopFields(p, TimeCodeOfFrames(frames, fps), (v >> 6) & 1, (v >> 5) & 1);
    ++count;
  });
  return count;
}

void SetFieldFlags(std::vector<uint8_t>& unit, bool tff, bool rff, bool progressive) {
  ForEachStartCode(unit, 0xb5, [&](size_t i) {
    // Picture coding extension (id 8): after the identifier, four f_codes,
    // intra_dc_precision and picture_structure, byte 3 holds top_field_first
    // (bit 7) ... repeat_first_field (bit 1), chroma_420_type (bit 0); bit 7
    // of byte 4 is progressive_frame.
    if (i + 9 > unit.size() || (unit[i + 4] >> 4) != 8) return;
    // 0x7c keeps bits 2 to 6 and clears the three set here. chroma_420_type follows progressive:
    // 0xc3 with only progressive set becomes 0x41.
    uint8_t& b3 = unit[i + 7];
    b3 = static_cast<uint8_t>((b3 & 0x7c) | (tff ? 0x80 : 0) | (rff ? 0x02 : 0) | (progressive ? 0x01 : 0));
    unit[i + 8] = static_cast<uint8_t>((unit[i + 8] & 0x7f) | (progressive ? 0x80 : 0));
  });
}

int FirstTemporalReference(const std::vector<uint8_t>& unit) {
  int tr = -1;
  ForEachStartCode(unit, 0x00, [&](size_t i) {
    // The first picture wins, as a unit may hold two fields. Bytes 0x02 0x80 give 10; -1 remains
    // when there is no picture.
    if (tr < 0 && i + 6 <= unit.size()) tr = (unit[i + 4] << 2) | (unit[i + 5] >> 6);
  });
  return tr;
}

size_t BytesBeforePicture(const std::vector<uint8_t>& unit) {
  // Without a picture the whole unit counts as lying before it.
  size_t at = unit.size();
  ForEachStartCode(unit, 0x00, [&](size_t i) { at = std::min(at, i); });
  return at;
}

void SetVbvDelays(std::vector<uint8_t>& unit, uint16_t d) {
  ForEachStartCode(unit, 0x00, [&](size_t i) {
    // After the start code: temporal_reference (10), picture_coding_type
    // (3), vbv_delay (16): its bits are the low 3 of byte 5, byte 6 and the
    // high 5 of byte 7.
    if (i + 8 > unit.size()) return;
    // 0x1234 puts 0 in the low bits of byte 5, 0x91 in byte 6 and 0xa0 in the high bits of byte 7.
    // Each picture of the unit gets the same delay, so SetSecondFieldDelay has to run after this.
    unit[i + 5] = static_cast<uint8_t>((unit[i + 5] & 0xf8) | (d >> 13));
    unit[i + 6] = static_cast<uint8_t>(d >> 5);
    unit[i + 7] = static_cast<uint8_t>((unit[i + 7] & 0x07) | ((d & 0x1f) << 3));
  });
}

void SetSecondFieldDelay(std::vector<uint8_t>& unit, uint16_t first_delay, double rate, double field_seconds) {
  std::vector<size_t> pictures;
  ForEachStartCode(unit, 0x00, [&](size_t i) { pictures.push_back(i); });
  if (pictures.size() < 2 || rate <= 0) return;
  // The second field is decoded one field time later, but its data starts after the first field's
  // bytes. A delay of 9000, 50000 bytes at 8,000,000 bit/s (0.05 s) and a field of 0.02 s give
  // 9000 - 2700 = 6300.
  const double arrival = 8.0 * static_cast<double>(pictures[1] - pictures[0]) / rate;
  const long d = std::lround(first_delay + 90000.0 * (field_seconds - arrival));
  // A copy of just the second picture's header, so that SetVbvDelays cannot reach the first.
  std::vector<uint8_t> second(unit.begin() + static_cast<ptrdiff_t>(pictures[1]),
                              unit.begin() + static_cast<ptrdiff_t>(std::min(pictures[1] + 8, unit.size())));
  // Stops at 0xfffe because 0xffff marks a stream of variable rate.
  SetVbvDelays(second, static_cast<uint16_t>(std::clamp(d, 0l, 0xfffel)));
  std::copy(second.begin(), second.end(), unit.begin() + static_cast<ptrdiff_t>(pictures[1]));
}

void LowerTemporalReferences(std::vector<uint8_t>& unit, uint32_t by) {
  ForEachStartCode(unit, 0x00, [&](size_t i) {
    if (i + 6 > unit.size()) return;
    uint32_t tr = (uint32_t(unit[i + 4]) << 2) | (unit[i + 5] >> 6);
    // The field is 10 bits wide. Adding 1024 first keeps the unsigned difference from wrapping
    // below zero: 2 lowered by 5 gives 1021.
    tr = (tr + 1024 - by % 1024) % 1024;
    unit[i + 4] = static_cast<uint8_t>(tr >> 2);
    unit[i + 5] = static_cast<uint8_t>((unit[i + 5] & 0x3f) | ((tr & 3) << 6));
  });
}

}  // namespace kiv::rateshift
