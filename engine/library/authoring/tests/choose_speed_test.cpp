// Speed matching against a writer's speed set, as the burn session's speed
// setters use it with the CD bounds (0x2000 .. 1) and DVD bounds
// (0x800000 .. 0x100000).
#include <gtest/gtest.h>

#include "choose_speed.h"

namespace {

struct Case {
  const char* label;
  uint32_t requested, available, upper, lower, expected;
};

const Case kCases[] = {
    {"in the set", 0x10, 0x4 | 0x10, 0x2000, 1, 0x10},
    {"halved down to the next speed", 8, 0x4 | 0x10, 0x2000, 1, 4},
    {"halved past a missing speed", 0x40, 0x4 | 0x10, 0x2000, 1, 0x10},
    {"doubled when nothing lies below", 2, 0x8 | 0x20, 0x2000, 2, 8},
    {"doubled up from below the set", 1, 0x4 | 0x10, 0x2000, 1, 4},
    {"zero stays zero", 0, 0x4 | 0x10, 0x2000, 1, 0},
    {"halving stops at the lower bound", 0x100000, 0x40000, 0x800000, 0x100000, 0x100000},
    {"doubling stops at the upper bound", 0x2000, 0x4000, 0x2000, 1, 0x2000},
    {"DVD speed halved within the bounds", 0x800000, 0x200000, 0x800000, 0x100000, 0x200000},
    {"DVD speed doubled within the bounds", 0x100000, 0x400000, 0x800000, 0x100000, 0x400000},
    {"empty set keeps the request", 0x20, 0, 0x2000, 1, 0x20},
    {"top bit doubles out of the word", 0x80000000u, 0x1, 0xFFFFFFFFu, 0x80000000u, 0x80000000u},
};

TEST(ChooseSpeed, MatchesTheWritersSet) {
  for (const Case& c : kCases)
    EXPECT_EQ(kiv::authoring::ChooseSpeed(c.requested, c.available, c.upper, c.lower), c.expected) << c.label;
}

}  // namespace
