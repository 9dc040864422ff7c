// The fix-up's audio synchronisation under the engine's and the authoring
// library's rules. The search fields and the file handling are covered by
// both callers' tests (engine/media/streams, authoring/dvd).
#include "nav_pack_patch.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dvd_nav_pack.h"

namespace kiv::nav {
namespace {

// Two bytes of the 0xEE fill read as one 16-bit field, so a field that the patch skips compares
// equal to this value.
constexpr uint32_t kUntouched = 0xEEEE;

// High byte first: the bytes 0x80 0x05 read as 0x8005.
uint32_t Get16(const uint8_t* p, uint32_t at) { return uint32_t(p[at]) << 8 | p[at + 1]; }

struct AudioCase {
  const char* label;
  PatchRules rules;
  std::vector<int32_t> audio0;  // empty with has_audio0 false: the list was never started
  bool has_audio0;
  // There is no flag for this list: an empty vector means that it is never attached to the tables.
  std::vector<int32_t> audio1;
  uint32_t vobu;                // VOBU patched; sectors are 10 * VOBU
  uint32_t want0, want1;        // kUntouched: the field keeps the multiplexer's bytes
};

TEST(NavPackPatch, AudioSynchronisationFollowsEachCallersRules) {
  // The wanted fields are sign and magnitude, with bit 15 set for a negative offset: -5 becomes
  // 0x8005. The magnitude is held at 0x7FFF, so -40000, the entry of VOBU 1 in its case, becomes
  // 0xFFFF.
  const AudioCase cases[] = {
      {.label = "engine: second list beside a first", .rules = kEngineRules, .audio0 = {-5}, .has_audio0 = true,
       .audio1 = {2}, .vobu = 0, .want0 = 0x8005, .want1 = 2},
      {.label = "engine: second list alone is not written", .rules = kEngineRules, .audio0 = {}, .has_audio0 = false,
       .audio1 = {2}, .vobu = 0, .want0 = kUntouched, .want1 = kUntouched},
      {.label = "authoring: second list alone is written", .rules = kAuthoringRules, .audio0 = {},
       .has_audio0 = false, .audio1 = {2}, .vobu = 0, .want0 = kUntouched, .want1 = 2},
      {.label = "engine: past the list reads 0", .rules = kEngineRules, .audio0 = {7}, .has_audio0 = true,
       .audio1 = {7}, .vobu = 1, .want0 = 0, .want1 = 0},
      {.label = "authoring: past the list stays", .rules = kAuthoringRules, .audio0 = {7}, .has_audio0 = true,
       .audio1 = {7}, .vobu = 1, .want0 = kUntouched, .want1 = kUntouched},
      {.label = "40000 is limited", .rules = kAuthoringRules, .audio0 = {40000, -40000}, .has_audio0 = true,
       .audio1 = {}, .vobu = 1, .want0 = 0xFFFF, .want1 = kUntouched},
      {.label = "beyond the sector limit: one less", .rules = kEngineRules, .audio0 = {0, 0, 3}, .has_audio0 = true,
       .audio1 = {}, .vobu = 2, .want0 = 2, .want1 = kUntouched},
      {.label = "a zero offset beyond the limit stays 0", .rules = kAuthoringRules, .audio0 = {0, 0, 0},
       .has_audio0 = true, .audio1 = {}, .vobu = 2, .want0 = 0, .want1 = kUntouched},
      {.label = "a zero offset beyond the limit stays 0 (engine)", .rules = kEngineRules, .audio0 = {0, 0, 0},
       .has_audio0 = true, .audio1 = {}, .vobu = 2, .want0 = 0, .want1 = kUntouched},
  };
  // The tables keep bare pointers into these two vectors, so both must outlive each t built in the
  // loop.
  const std::vector<uint32_t> sectors = {0, 10, 20, 30};
  const std::vector<uint32_t> durations(4, 45000);
  for (const AudioCase& c : cases) {
    // The EXPECT checks below do not stop the loop; the label tells which case a failure belongs
    // to.
    SCOPED_TRACE(c.label);
    // Built anew for each case, so that a list attached by an earlier case cannot carry over.
    VobuTables t;
    t.sectors = sectors.data();
    t.durations = durations.data();
    t.count = 4;
    t.tail_kind = 1;
    t.sector_limit = 21;  // S[2] + 3 > 21 and S[2] + 0 > 21
    // Left unattached, the first list also decides about the second one: the engine's rules then
    // skip both fields, while the authoring rules still write the second.
    if (c.has_audio0) {
      t.sync[kSyncAudio0] = c.audio0.data();
      // The count marks where a list ends. With one entry and VOBU 1 the lookup is past it: the
      // engine's rules write 0, the authoring rules leave the field as it was.
      t.sync_count[kSyncAudio0] = uint32_t(c.audio0.size());
    }
    if (!c.audio1.empty()) {
      t.sync[kSyncAudio1] = c.audio1.data();
      t.sync_count[kSyncAudio1] = uint32_t(c.audio1.size());
    }
    const VobuRange range{0, 4, 90000};
    std::array<uint8_t, kPackBytes> pack;
    // Refilled for each case, since kUntouched is only recognisable over fresh 0xEE bytes.
    pack.fill(0xEE);
    PatchNavigationPack(t, range, c.vobu, c.rules, pack.data());
    EXPECT_EQ(Get16(pack.data(), kAudioSync0), c.want0);
    EXPECT_EQ(Get16(pack.data(), kAudioSync1), c.want1);
  }
}

// Both calls share one pack, so a single pass over its bytes shows that neither wrote anything.
// The last check passes a null first argument to the fix-up and expects a count of 0.
TEST(NavPackPatch, VobusOutsideTheRangeOrTheTablesAreLeftAlone) {
  // Two entries make 0 and 1 the valid VOBU numbers, so VOBU 2 below lies past the tables.
  const std::vector<uint32_t> sectors = {0, 10}, durations = {45000, 45000};
  VobuTables t;
  t.sectors = sectors.data();
  t.durations = durations.data();
  t.count = 2;
  std::array<uint8_t, kPackBytes> pack;
  pack.fill(0xEE);
  PatchNavigationPack(t, VobuRange{0, 5, 1}, 2, kEngineRules, pack.data());  // past the tables
  PatchNavigationPack(t, VobuRange{1, 1, 1}, 0, kEngineRules, pack.data());  // before the range
  // ASSERT ends the test at the first changed byte instead of reporting each one.
  for (uint8_t b : pack) ASSERT_EQ(b, 0xEE);
  EXPECT_EQ(FixUpNavigationPacks(nullptr, t, VobuRange{0, 2, 1}, kEngineRules), 0u);
}

}  // namespace
}  // namespace kiv::nav
