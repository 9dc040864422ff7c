/*
 * Folds a stream time into the repeating period and looks it up in a fixed table; both the segment
 * and the advertisement spot come from that one lookup, so they cannot disagree.
 */
#include "programme.h"

namespace card {
namespace {

constexpr int64_t kMs = kSecond / 1000;

// start, end, what. The separators last 12 frames at 25 fps (480 ms), the
// block three spots of five seconds.
const ProgrammeSlot kSlots[] = {
    {0, 20000 * kMs, Segment::kProgramme},
    {20000 * kMs, 20480 * kMs, Segment::kSeparator},
    {20480 * kMs, 35480 * kMs, Segment::kAdvert},
    {35480 * kMs, 35960 * kMs, Segment::kSeparator},
    {35960 * kMs, kProgrammePeriod, Segment::kProgramme},
};
constexpr int64_t kSpotLength = 5 * kSecond;

const ProgrammeSlot* SlotAt(int64_t t) {
  if (t < 0) t = 0;
  // 85 s becomes 25 s, which lies in the advertisement slot.
  t %= kProgrammePeriod;
  for (const ProgrammeSlot& s : kSlots)
    if (t >= s.start && t < s.end) return &s;
  return &kSlots[0];
}

}  // namespace

const ProgrammeSlot* ProgrammeSlots() { return kSlots; }
int ProgrammeSlotCount() { return static_cast<int>(sizeof kSlots / sizeof kSlots[0]); }

Segment SegmentAt(int64_t t) { return SlotAt(t)->segment; }

int AdvertSpotAt(int64_t t) {
  const ProgrammeSlot* s = SlotAt(t);
  if (s->segment != Segment::kAdvert) return -1;
  if (t < 0) t = 0;
  // At 26 s the block has run for 5.52 s, so the division gives spot 1.
  return static_cast<int>(((t % kProgrammePeriod) - s->start) / kSpotLength);
}

}  // namespace card
