#include "navpack_fixup.h"

#include <stdio.h>

#include "dvd_nav_pack.h"

namespace kiv {

namespace {

constexpr int64_t kHalfSecond = 45000;  // ticks
// The short search steps 1..15 and the long ones, in half-seconds.
constexpr int kShortSteps = 15;
constexpr int kLongSteps[4] = {20, 60, 120, 240};

// Pack offsets: dvd_nav_pack.h.
using namespace ::kiv::nav;

void put32(uint8_t* p, uint32_t at, uint32_t v) {
  p[at] = uint8_t(v >> 24);
  p[at + 1] = uint8_t(v >> 16);
  p[at + 2] = uint8_t(v >> 8);
  p[at + 3] = uint8_t(v);
}
uint32_t get32(const uint8_t* p, uint32_t at) {
  return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3];
}
void put16(uint8_t* p, uint32_t at, uint32_t v) {
  p[at] = uint8_t(v >> 8);
  p[at + 1] = uint8_t(v);
}

bool seek_to(FILE* f, int64_t offset) {
  if (offset < 0) return false;
#ifdef _WIN32
  return _fseeki64(f, offset, SEEK_SET) == 0;
#else
  return fseeko(f, off_t(offset), SEEK_SET) == 0;
#endif
}

struct Cell {
  int32_t start, end;  // VOBUs [start, end)
};

// With more than one mark, VOBU i lies in the cell that begins at the last
// mark at or before it and ends at the first mark after it, both kept inside
// the segment. One mark or none: the segment is one cell.
Cell cell_of(const NavIndex& x, int32_t first, int32_t end, int32_t i) {
  Cell c{first, end};
  if (x.cell_mark_count <= 1) return c;
  for (int32_t k = 0; k < x.cell_mark_count; ++k) {
    const int32_t mark = x.cell_marks[k];
    if (mark <= i && mark > c.start) c.start = mark;
    if (mark > i && mark < c.end) c.end = mark;
  }
  return c;
}

struct Search {
  bool reached;
  int32_t vobu;
};

class Patcher {
 public:
  Patcher(const NavIndex& x, int32_t first, int32_t end, int32_t i)
      : S(x.vobu_start), D(x.vobu_duration), first_(first), i_(i), cell_(cell_of(x, first, end, i)) {}

  uint32_t step(int32_t m) const { return uint32_t(S[m]) - uint32_t(S[i_]); }
  uint32_t back_step(int32_t m) const { return uint32_t(S[i_]) - uint32_t(S[m]); }

  Search forward(int k) const {
    int64_t sum = 0;
    for (int32_t m = i_; m < cell_.end; ++m) {
      sum += D[m];
      if (sum >= k * kHalfSecond) return {true, m};
    }
    return {false, 0};
  }
  Search backward(int k) const {
    int64_t sum = 0;
    for (int32_t m = i_ - 1; m >= cell_.start; --m) {
      sum += D[m];
      if (sum >= k * kHalfSecond) return {true, m};
    }
    return {false, 0};
  }

  void searches(uint8_t* p) const {
    const bool has_next = i_ + 1 < cell_.end, has_previous = i_ - 1 >= cell_.start;
    const uint32_t next = has_next ? (step(i_ + 1) & 0x3FFFFFFF) | 0x80000000u : 0;
    const uint32_t previous = has_previous ? (back_step(i_ - 1) & 0x3FFFFFFF) | 0x80000000u : 0;
    put32(p, kNextVideo, has_next ? next : 0xBFFFFFFF);
    put32(p, kNextVobu, has_next ? next : 0x3FFFFFFF);
    put32(p, kPreviousVobu, has_previous ? previous : 0x3FFFFFFF);
    put32(p, kPreviousVideo, has_previous ? previous : 0xBFFFFFFF);

    Search fwd_smaller{}, back_smaller{};
    for (int k = 1; k <= kShortSteps; ++k) {
      const Search f = forward(k), b = backward(k);
      put32(p, kForwardShort15 + 4 * uint32_t(kShortSteps - k), f.reached ? (step(f.vobu) & 0x3FFFFFFF) | 0x80000000u : 0x3FFFFFFF);
      put32(p, kBackwardShort1 + 4 * uint32_t(k - 1), b.reached ? (back_step(b.vobu) & 0x3FFFFFFF) | 0x80000000u : 0x3FFFFFFF);
      fwd_smaller = f;
      back_smaller = b;
    }
    // Long steps: not reached but the next smaller step stopped short of the
    // cell's edge means "further than the cell reaches" (0x7FFFFFFF).
    for (int n = 0; n < 4; ++n) {
      const int k = kLongSteps[n];
      const Search f = forward(k), b = backward(k);
      uint32_t fv, bv;
      if (f.reached) fv = step(f.vobu) | 0xC0000000u;
      else fv = fwd_smaller.reached && fwd_smaller.vobu + 1 < cell_.end ? 0x7FFFFFFF : 0x3FFFFFFF;
      if (b.reached) bv = back_step(b.vobu) | 0xC0000000u;
      else bv = back_smaller.reached && back_smaller.vobu - 1 >= cell_.start ? 0x7FFFFFFF : 0x3FFFFFFF;
      put32(p, kForwardLong240 + 4 * uint32_t(3 - n), fv);
      put32(p, kBackwardLong20 + 4 * uint32_t(n), bv);
      fwd_smaller = f;
      back_smaller = b;
    }
  }

  // The sub-picture data's sector v; the pointer is to the VOBU after the one
  // that holds it, searched back no further than the segment's first VOBU and
  // never past VOBU i itself (at the segment's first VOBU that gives 0).
  void subpicture(uint8_t* p, const SyncTable& t) const {
    const int64_t v = i_ < t.count ? t.entries[i_] : S[i_];
    if (v >= S[i_]) {
      put32(p, kSubpictureSync0, 0x7FFFFFFF);
      return;
    }
    int32_t k = i_;
    while (k > first_) {
      --k;
      if (v >= S[k]) break;
    }
    const int32_t after = k + 1 <= i_ ? k + 1 : i_;
    put32(p, kSubpictureSync0, back_step(after) | 0x80000000u);
  }

  const int32_t* S;
  const int32_t* D;
  int32_t first_, i_;
  Cell cell_;
};

uint32_t audio_sync(const NavIndex& x, const SyncTable& t, int32_t i) {
  int64_t v = t.entries[i];  // zero beyond what was reported
  const bool backward = v < 0;
  if (backward) v = -v;
  if (x.tail_state != 0 && !backward && int64_t{x.vobu_start[i]} + v > x.sector_limit && v > 0) v -= 1;
  if (v > 0x7FFF) v = 0x7FFF;
  return (backward ? 0x8000u : 0) | uint32_t(v);
}

}  // namespace

void patch_navigation_pack(const NavIndex& x, const NavSegment& s, int32_t i, uint8_t* p) {
  const int32_t first = s.first_vobu, end = s.first_vobu + s.vobu_count;
  if (x.tail_state != 0 && i + 1 == end) {
    put32(p, kVobuEPtm, s.end_time);
    if (x.tail_state == 2) put32(p, kVobuSeEPtm, s.end_time);
    if (x.end_address_addition != 0) put32(p, kVobuEa, get32(p, kVobuEa) + uint32_t(x.end_address_addition));
  }
  if (x.highlight_end) {
    put32(p, kHliEPtm, s.end_time);
    put32(p, kBtnSlEPtm, s.end_time);
  }
  put32(p, kVobVEPtm, s.end_time);
  Patcher patcher(x, first, end, i);
  patcher.searches(p);
  if (x.audio0.entries) put16(p, kAudioSync0, audio_sync(x, x.audio0, i));
  if (x.audio0.entries && x.audio1.entries) put16(p, kAudioSync1, audio_sync(x, x.audio1, i));
  if (x.subpicture.entries) patcher.subpicture(p, x.subpicture);
}

void fix_up_segment(const NavIndex& x, const NavSegment& s) {
  if (!x.vobu_start || !x.vobu_duration || s.vobu_count <= 0) return;
  if (s.first_vobu < 0 || s.first_vobu + s.vobu_count > x.vobu_count || !s.name[0]) return;
  FILE* f = fopen(s.name, "r+b");
  if (!f) return;
  uint8_t pack[kPackSize];
  for (int32_t i = s.first_vobu; i < s.first_vobu + s.vobu_count; ++i) {
    const int64_t at = int64_t{x.vobu_start[i]} * kPackSize;
    if (!seek_to(f, at) || fread(pack, 1, kPackSize, f) != kPackSize) break;
    patch_navigation_pack(x, s, i, pack);
    if (!seek_to(f, at) || fwrite(pack, 1, kPackSize, f) != kPackSize) break;
  }
  fclose(f);
}

}  // namespace kiv
