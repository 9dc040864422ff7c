#include "navpack_fixup.h"

#include <stdio.h>

#include "disc_streams.h"
#include "dvd_nav_pack.h"

namespace {

using namespace ::kiv::nav;

constexpr uint32_t kHalfSecond = 45000;
const uint32_t kFine[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const uint32_t kCoarse[4] = {20, 60, 120, 240};

void put32(uint8_t* pack, uint32_t offset, uint32_t v) {
  pack[offset] = static_cast<uint8_t>(v >> 24);
  pack[offset + 1] = static_cast<uint8_t>(v >> 16);
  pack[offset + 2] = static_cast<uint8_t>(v >> 8);
  pack[offset + 3] = static_cast<uint8_t>(v);
}
uint32_t get32(const uint8_t* pack, uint32_t offset) {
  return static_cast<uint32_t>(pack[offset]) << 24 | pack[offset + 1] << 16 | pack[offset + 2] << 8 |
         pack[offset + 3];
}
void put16(uint8_t* pack, uint32_t offset, uint32_t v) {
  pack[offset] = static_cast<uint8_t>(v >> 8);
  pack[offset + 1] = static_cast<uint8_t>(v);
}

struct Search {
  bool found = false;
  uint32_t target = 0;
};

struct Fixer {
  const NavPackIndex& x;
  uint32_t first, end;  // segment entries [first, end)
  uint32_t cs = 0, ce = 0;  // current cell [cs, ce)

  uint32_t S(uint32_t k) const { return x.sectors[k]; }

  void cell_of(uint32_t i) {
    cs = first;
    ce = end;
    if (x.cell_start_count < 2) return;
    for (uint32_t m = 0; m < x.cell_start_count; ++m) {
      uint32_t mark = x.cell_starts[m];
      if (mark <= i && mark > cs) cs = mark;
      if (mark > i && mark < ce) ce = mark;
    }
  }

  Search forward(uint32_t i, uint32_t n) const {
    uint64_t sum = 0;
    for (uint32_t k = i; k < ce; ++k) {
      sum += x.durations[k];
      if (sum >= uint64_t{n} * kHalfSecond) return {true, k};
    }
    return {};
  }
  Search backward(uint32_t i, uint32_t n) const {
    uint64_t sum = 0;
    for (uint32_t k = i; k > cs; --k) {
      sum += x.durations[k - 1];
      if (sum >= uint64_t{n} * kHalfSecond) return {true, k - 1};
    }
    return {};
  }

  void searches(uint8_t* pack, uint32_t i, bool fwd) {
    auto run = [&](uint32_t n) { return fwd ? forward(i, n) : backward(i, n); };
    auto distance = [&](uint32_t t) { return fwd ? S(t) - S(i) : S(i) - S(t); };
    // Whether a search ended before the last VOBU it could reach.
    auto short_of_edge = [&](const Search& s) { return s.found && (fwd ? s.target + 1 < ce : s.target > cs); };
    Search smaller;
    for (uint32_t k = 0; k < 15; ++k) {
      uint32_t n = kFine[k];
      Search s = run(n);
      uint32_t v = s.found ? ((distance(s.target) & 0x3FFFFFFF) | 0x80000000u) : 0x3FFFFFFF;
      // forward 15..1, backward 1..15
      put32(pack, fwd ? kForwardShort15 + 4 * (15 - n) : kBackwardShort1 + 4 * (n - 1), v);
      if (n == 15) smaller = s;
    }
    for (uint32_t k = 0; k < 4; ++k) {
      uint32_t n = kCoarse[k];
      Search s = run(n);
      uint32_t v;
      if (s.found)
        v = distance(s.target) | 0xC0000000u;
      else
        v = short_of_edge(smaller) ? 0x7FFFFFFF : 0x3FFFFFFF;
      // forward 240, 120, 60, 20; backward 20..240
      put32(pack, fwd ? kForwardLong240 + 4 * (3 - k) : kBackwardLong20 + 4 * k, v);
      smaller = s;
    }
  }

  void audio_sync(uint8_t* pack, uint32_t i, int list, uint32_t offset) {
    const int32_t* a = x.offsets[list];
    if (!a || i >= x.offset_counts[list]) return;
    int64_t v = a[i];
    uint32_t dir = 0;
    if (v < 0) {
      dir = 0x8000;
      v = -v;
    } else if (x.vobu_kind != 0 && uint64_t{S(i)} + static_cast<uint64_t>(v) > x.vobu_third) {
      v -= 1;
    }
    if (v > 0x7FFF) v = 0x7FFF;
    put16(pack, offset, static_cast<uint32_t>(v) | dir);
  }

  void subpicture_sync(uint8_t* pack, uint32_t i) {
    const int32_t* sp = x.offsets[2];
    if (!sp) return;
    int64_t p = i < x.offset_counts[2] ? sp[i] : S(i);
    if (p >= S(i)) {
      put32(pack, kSubpictureSync0, 0x7FFFFFFF);
      return;
    }
    // Step back to the VOBU that holds the subpicture start; never beyond the
    // segment's entries.
    uint32_t k = i;
    while (k > first) {
      --k;
      if (p >= S(k)) break;
    }
    uint32_t after = k + 1 <= i ? k + 1 : i;
    put32(pack, kSubpictureSync0, (S(i) - S(after)) | 0x80000000u);
  }

  void patch(uint8_t* pack, uint32_t i, uint32_t mark) {
    bool last = i + 1 == end;
    if (last && x.vobu_kind != 0) {
      put32(pack, kVobuEPtm, mark);
      if (x.vobu_kind == 2) put32(pack, kVobuSeEPtm, mark);
      if (x.vobu_second != 0) put32(pack, kVobuEa, get32(pack, kVobuEa) + x.vobu_second);
    }
    if (x.end_seen) {
      put32(pack, kHliEPtm, mark);
      put32(pack, kBtnSlEPtm, mark);
    }
    put32(pack, kVobVEPtm, mark);
    bool has_next = i + 1 < ce, has_prev = i > cs;
    uint32_t next = has_next ? ((S(i + 1) - S(i)) & 0x3FFFFFFF) | 0x80000000u : 0;
    uint32_t prev = has_prev ? ((S(i) - S(i - 1)) & 0x3FFFFFFF) | 0x80000000u : 0;
    put32(pack, kNextVideo, has_next ? next : 0xBFFFFFFF);
    put32(pack, kNextVobu, has_next ? next : 0x3FFFFFFF);
    put32(pack, kPreviousVobu, has_prev ? prev : 0x3FFFFFFF);
    put32(pack, kPreviousVideo, has_prev ? prev : 0xBFFFFFFF);
    searches(pack, i, true);
    searches(pack, i, false);
    audio_sync(pack, i, 0, kAudioSync0);
    audio_sync(pack, i, 1, kAudioSync1);
    subpicture_sync(pack, i);
  }
};

}  // namespace

uint32_t fix_navigation_packs(const NavPackIndex& index, const NavPackSegment& segment) {
  if (!index.sectors || !index.durations || segment.first >= index.count) return 0;
  uint32_t end = segment.first + segment.count;
  if (end > index.count) end = index.count;
  FILE* f = open_native(segment.path.c_str(), "r+b");
  if (!f) return 0;
  Fixer fx{index, segment.first, end};
  uint8_t pack[2048];
  uint32_t done = 0;
  for (uint32_t i = segment.first; i < end; ++i) {
    fx.cell_of(i);
    uint64_t at = uint64_t{index.sectors[i]} * 2048;
    if (!seek_native(f, at) || fread(pack, 1, sizeof pack, f) != sizeof pack) break;
    fx.patch(pack, i, segment.mark);
    if (!seek_native(f, at) || fwrite(pack, 1, sizeof pack, f) != sizeof pack) break;
    ++done;
  }
  fclose(f);
  return done;
}
