/*
 * Replays a decoder buffer over a finished MPEG video elementary stream and counts where it runs
 * short, runs over or disagrees with the written vbv_delay values. One scan over the start codes
 * collects pictures, a second pass joins field pairs into frames, and a third drains and refills a
 * single fullness figure in bits. The first frame's delay decides whether the stream counts as
 * constant rate, which sets the starting fullness and selects the checks. Without a picture or a
 * rate the report keeps its defaults.
 */
#include "vbv_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kiv::test {
namespace {

struct Picture {
  size_t head = 0;      // first byte of its headers (sequence, GOP) or of the picture
  size_t at = 0;        // picture start code
  uint32_t delay = 0xffff;
  int structure = 3;
  bool tff = false, rff = false;
};

struct Frame {
  size_t head = 0, at = 0, end = 0;
  uint32_t delay = 0xffff;
  size_t second_at = 0;  // a field pair's second picture, 0 without one
  uint32_t second_delay = 0xffff;
  bool rff = false, tff = false, frame_picture = true;
};

// Indexed by frame_rate_code. Entry 0 only keeps the codes aligned; a code outside 1 to 8 is
// replaced by 3 before the lookup.
const double kRates[9] = {0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60};

}  // namespace

std::string VbvReport::Text() const {
  return std::string(constant ? "constant" : "variable") + " rate " + std::to_string(rate) + " size " +
         std::to_string(size) + ": " + std::to_string(frames) + " frames, " + std::to_string(underflows) +
         " underflows, " + std::to_string(overflows) + " overflows, " + std::to_string(mixed_delays) +
         " mixed delays, delays off by up to " + std::to_string(worst_delay_error) + " ticks";
}

VbvReport AnalyseVbv(const std::vector<uint8_t>& es) {
  VbvReport r;
  std::vector<Picture> pics;
  size_t head = SIZE_MAX;
  int rate_code = 3;
  bool mpeg2 = false, progressive_sequence = true;
  uint32_t rate_value = 0, size_value = 0;
  for (size_t i = 0; i + 4 <= es.size(); ++i) {
    if (es[i] || es[i + 1] || es[i + 2] != 1) continue;
    const uint8_t code = es[i + 3];
    const uint8_t* p = es.data() + i + 4;
    const size_t left = es.size() - i - 4;
    if (code == 0xb3 && left >= 8) {
      // Rate and size come from the first sequence header only. Later ones merely mark where a
      // frame's bytes begin.
      if (rate_value == 0) {
        rate_code = p[3] & 15;
        // 18 bits in units of 400 bit/s. Bytes 09 C4 23 give 9216 + 784 + 0 = 10000, which is
        // 4,000,000 bit/s.
        rate_value = (uint32_t(p[4]) << 10) | (uint32_t(p[5]) << 2) | (p[6] >> 6);
        size_value = ((uint32_t(p[6]) & 0x1f) << 5) | (p[7] >> 3);
      }
      if (head == SIZE_MAX) head = i;
    } else if (code == 0xb8) {
      if (head == SIZE_MAX) head = i;
    } else if (code == 0xb5 && left >= 6) {
      const int id = p[0] >> 4;
      if (id == 1 && !mpeg2) {
        mpeg2 = true;
        progressive_sequence = (p[1] >> 3) & 1;
        // The extension carries the high bits: 12 above the header's 18 for the rate, 8 above its
        // 10 for the size.
        rate_value |= (((uint32_t(p[2]) & 0x1f) << 7) | (p[3] >> 1)) << 18;
        size_value |= uint32_t(p[4]) << 10;
      } else if (id == 8 && !pics.empty()) {
        pics.back().structure = p[2] & 3;
        pics.back().tff = p[3] >> 7;
        pics.back().rff = (p[3] >> 1) & 1;
      }
    } else if (code == 0x00 && left >= 4) {
      Picture pic;
      // Headers ahead of a picture are charged to that picture, so the frame before it ends where
      // they start.
      pic.head = head == SIZE_MAX ? i : head;
      pic.at = i;
      pic.delay = ((uint32_t(p[1]) & 7) << 13) | (uint32_t(p[2]) << 5) | (p[3] >> 3);
      pics.push_back(pic);
      head = SIZE_MAX;
    }
  }
  if (pics.empty() || rate_value == 0) return r;
  // Field pairs are one frame.
  std::vector<Frame> frames;
  int open_field = 0;
  for (const Picture& pic : pics) {
    // Only fields of opposite parity pair up. A second field of the same parity, or a frame
    // picture, starts a new frame.
    if (pic.structure != 3 && open_field && pic.structure != open_field) {
      open_field = 0;
      frames.back().second_at = pic.at;
      frames.back().second_delay = pic.delay;
      continue;
    }
    Frame f;
    f.head = pic.head;
    f.at = pic.at;
    f.delay = pic.delay;
    f.rff = pic.structure == 3 && pic.rff;
    f.tff = pic.tff;
    f.frame_picture = pic.structure == 3;
    frames.push_back(f);
    open_field = pic.structure != 3 ? pic.structure : 0;
  }
  for (size_t k = 0; k < frames.size(); ++k) frames[k].end = k + 1 < frames.size() ? frames[k + 1].head : es.size();
  r.rate = 400.0 * rate_value;
  r.size = 16384.0 * size_value;
  r.frames = static_cast<uint32_t>(frames.size());
  r.constant = frames[0].delay != 0xffff;
  const double t = 1.0 / kRates[rate_code >= 1 && rate_code <= 8 ? rate_code : 3];
  // A delay counts from the arrival of the picture start code, so the header bits ahead of it are
  // added. At 4,000,000 bit/s, a delay of 18000 and 100 header bytes give 800000 + 800 bits.
  double full = r.constant ? frames[0].delay * r.rate / 90000.0 + 8.0 * (frames[0].at - frames[0].head) : r.size;
  for (const Frame& f : frames) {
    if ((f.delay == 0xffff) == r.constant) ++r.mixed_delays;
    if (r.constant) {
      if (full > r.size + 64) ++r.overflows;
      const double want = (full - 8.0 * (f.at - f.head)) * 90000.0 / r.rate;
      if (f.delay != 0xffff)
        r.worst_delay_error = std::max(r.worst_delay_error, static_cast<int>(std::lround(std::fabs(want - f.delay))));
      // The second field leaves a field later; its start code came later
      // by the first field's bytes.
      if (f.second_at && f.second_delay != 0xffff) {
        // At 25 frames/s half a frame is 1800 ticks. A first field of 25000 bytes takes 4500 ticks
        // at 4,000,000 bit/s, so the second delay is 2700 below the first.
        const double second = want + 90000.0 * (t / 2 - 8.0 * (f.second_at - f.at) / r.rate);
        r.worst_delay_error =
            std::max(r.worst_delay_error, static_cast<int>(std::lround(std::fabs(second - f.second_delay))));
      }
    }
    const double bits = 8.0 * (f.end - f.head);
    if (bits > full + 1) ++r.underflows;
    // After an underflow the buffer restarts from empty, so one late frame leaves no debt for the
    // next.
    full = std::max(0.0, full - bits);
    double interval = t;
    // At 25 frames/s a repeated field gives 60 ms in an interlaced sequence; a progressive one
    // gives 120 ms with tff set and 80 ms without.
    if (mpeg2 && f.frame_picture && f.rff) interval = progressive_sequence ? (f.tff ? 3 * t : 2 * t) : 1.5 * t;
    full += r.rate * interval;
    if (!r.constant) full = std::min(full, r.size);
  }
  return r;
}

}  // namespace kiv::test
