/*
 * Converts sector counts, picture numbers and stream indexes into the values that disc control
 * files store. Times are counted in 27 MHz ticks. With pulldown 1 or 2, two coded pictures span
 * five half frames, and the timing functions here share that rule.
 */
#include "vcd_numbers.h"

#include <stddef.h>

#include "mpeg_tables.h"

namespace vcd {

namespace {
const uint64_t kTicksPerSecond = 27000000;
}  // namespace

uint8_t bcd(uint32_t v) { return static_cast<uint8_t>((v / 10 % 10) * 16 + v % 10); }

// A minute is 60 * 75 = 4500 sectors; sector 10000 gives 02 13 25.
void put_msf(uint8_t* p, uint32_t sector) {
  p[0] = bcd(sector / 4500);
  p[1] = bcd(sector / 75 % 60);
  p[2] = bcd(sector % 75);
}

// With a frame of 900900 ticks, picture 3 starts after 8 half frames (3603600) for pulldown 1,
// which shows 3, 2, 3, and after 7 (3153150) for pulldown 2, which shows 2, 3, 2.
uint64_t picture_ticks(const Timing& t, uint32_t a) {
  if (t.pulldown != 1 && t.pulldown != 2) return static_cast<uint64_t>(a) * t.frame_duration;
  uint64_t half = t.frame_duration / 2;
  uint64_t ticks = static_cast<uint64_t>(a / 2) * 5 * half;
  if (a & 1) ticks += t.pulldown == 1 ? 3 * half : t.frame_duration;
  return ticks;
}

void put_playing_time(uint8_t* p, const Timing& t, uint32_t a) {
  uint64_t ticks = picture_ticks(t, a);
  uint64_t seconds = ticks / kTicksPerSecond;
  uint64_t rest = ticks % kTicksPerSecond;
  uint64_t frames = (rest * 75 + kTicksPerSecond - 1) / kTicksPerSecond;
  // A rest of 26700000 ticks rounds up to 75. Carrying before the minutes are split off lets 59
  // seconds roll over too.
  if (frames == 75) {
    frames = 0;
    seconds++;
  }
  p[0] = bcd(static_cast<uint32_t>(seconds / 60));
  p[1] = bcd(static_cast<uint32_t>(seconds % 60));
  p[2] = bcd(static_cast<uint32_t>(frames));
}

double scan_step(const Timing& t) {
  // Film with pulldown steps at its own 23.976 pictures; a code outside the
  // table counts as 25.
  int code = (t.pulldown == 1 || t.pulldown == 2) ? kiv::mpeg::kFrameRate23_976 : int(t.frame_rate_code);
  const double rate = kiv::mpeg::FrameRateOfCode(code);
  return 0.5 * (rate > 0 ? rate : kiv::mpeg::FrameRateOfCode(kiv::mpeg::kFrameRate25));
}

uint32_t counted_scan_points(const Timing& t, uint32_t pictures, uint32_t access_points) {
  uint64_t count = pictures, duration = t.frame_duration;
  if (t.pulldown == 1 || t.pulldown == 2) {
    // An odd last picture is not counted.
    count = static_cast<uint64_t>(pictures / 2) * 5;
    duration = t.frame_duration / 2;
  }
  uint64_t half_seconds = count * duration * 2 / kTicksPerSecond;
  if (half_seconds < 1) half_seconds = 1;
  return half_seconds < access_points ? static_cast<uint32_t>(half_seconds) : access_points;
}

void scan_points(const Timing& t, const std::vector<IndexRecord>& records, uint32_t first_sector,
                 uint32_t limit, std::vector<uint32_t>* out) {
  double step = scan_step(t);
  double time = 0;
  uint32_t emitted = 0;
  for (size_t i = 0; i < records.size() && emitted < limit; i++) {
    const IndexRecord& r = records[i];
    while (time <= r.time && emitted < limit) {
      const IndexRecord* pick = &r;
      if (i > 0 && time - records[i - 1].time < r.time - time) pick = &records[i - 1];
      out->push_back(first_sector + pick->sector);
      emitted++;
      time += step;
    }
  }
}

// Writes the low 16 bits only, which put_be32 relies on.
void put_be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

void put_be32(uint8_t* p, uint32_t v) {
  put_be16(p, v >> 16);
  put_be16(p + 2, v);
}

}  // namespace vcd
