// The programme of a station with advertisement breaks. Programme time is
// the graph's stream time (100-ns units since the graph started running), so
// a recording that starts with its graph sees the breaks at the times of the
// table. The schedule repeats every kProgrammePeriod.
//
// One period:  programme | separator | advertisements | separator | programme
// Separators are black frames with silence; the advertisement block has its
// own picture (kMarkerAdvert, changing colour fields) and its own tone.
#ifndef KIV_DEVICES_PROGRAMME_H
#define KIV_DEVICES_PROGRAMME_H

#include <stdint.h>

namespace card {

enum class Segment { kProgramme, kSeparator, kAdvert };

struct ProgrammeSlot {
  int64_t start;  // 100-ns units from the start of the period
  int64_t end;    // exclusive
  Segment segment;
};

constexpr int64_t kSecond = 10000000;
constexpr int64_t kProgrammePeriod = 60 * kSecond;

// The slots of one period, in time order, covering it without gaps.
const ProgrammeSlot* ProgrammeSlots();
int ProgrammeSlotCount();

// What a station with breaks sends at stream time t (t < 0 counts as 0).
Segment SegmentAt(int64_t t);
// The advertisement spot (0, 1, 2 ...) running at t inside a break, or -1.
int AdvertSpotAt(int64_t t);

}  // namespace card

#endif
