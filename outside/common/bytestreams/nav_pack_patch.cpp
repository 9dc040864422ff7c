#include "nav_pack_patch.h"

#include "dvd_nav_pack.h"

namespace kiv::nav {

namespace {

constexpr uint64_t kHalfSecond = 45000;  // ticks
// The short search steps 1..15 and the long ones, in half-seconds.
constexpr uint32_t kShortSteps = 15;
constexpr uint32_t kLongSteps[4] = {20, 60, 120, 240};

void Put32(uint8_t* p, uint32_t at, uint32_t v) {
  p[at] = uint8_t(v >> 24);
  p[at + 1] = uint8_t(v >> 16);
  p[at + 2] = uint8_t(v >> 8);
  p[at + 3] = uint8_t(v);
}
uint32_t Get32(const uint8_t* p, uint32_t at) {
  return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3];
}
void Put16(uint8_t* p, uint32_t at, uint32_t v) {
  p[at] = uint8_t(v >> 8);
  p[at + 1] = uint8_t(v);
}

bool SeekTo(FILE* f, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(f, int64_t(offset), SEEK_SET) == 0;
#else
  return fseeko(f, off_t(offset), SEEK_SET) == 0;
#endif
}

struct Search {
  bool reached = false;
  uint32_t vobu = 0;
};

// The fields of one VOBU i: its cell [cs, ce) within the range's VOBUs
// [first, end).
class Patcher {
 public:
  Patcher(const VobuTables& x, uint32_t first, uint32_t end, uint32_t i)
      : x_(x), S(x.sectors), D(x.durations), first_(first), i_(i), cs_(first), ce_(end) {
    // With more than one cell start, VOBU i lies in the cell that begins at
    // the last start at or before it and ends at the first start after it,
    // both kept inside the range.
    if (x.cell_start_count < 2) return;
    for (uint32_t k = 0; k < x.cell_start_count; ++k) {
      const uint32_t mark = x.cell_starts[k];
      if (mark <= i && mark > cs_) cs_ = mark;
      if (mark > i && mark < ce_) ce_ = mark;
    }
  }

  void Searches(uint8_t* p) const {
    const bool has_next = i_ + 1 < ce_, has_previous = i_ > cs_;
    const uint32_t next = has_next ? (Step(i_ + 1) & 0x3FFFFFFF) | 0x80000000u : 0;
    const uint32_t previous = has_previous ? (BackStep(i_ - 1) & 0x3FFFFFFF) | 0x80000000u : 0;
    Put32(p, kNextVideo, has_next ? next : 0xBFFFFFFF);
    Put32(p, kNextVobu, has_next ? next : 0x3FFFFFFF);
    Put32(p, kPreviousVobu, has_previous ? previous : 0x3FFFFFFF);
    Put32(p, kPreviousVideo, has_previous ? previous : 0xBFFFFFFF);

    Search fwd_smaller, back_smaller;
    for (uint32_t k = 1; k <= kShortSteps; ++k) {
      const Search f = Forward(k), b = Backward(k);
      Put32(p, kForwardShort15 + 4 * (kShortSteps - k), f.reached ? (Step(f.vobu) & 0x3FFFFFFF) | 0x80000000u : 0x3FFFFFFF);
      Put32(p, kBackwardShort1 + 4 * (k - 1), b.reached ? (BackStep(b.vobu) & 0x3FFFFFFF) | 0x80000000u : 0x3FFFFFFF);
      fwd_smaller = f;
      back_smaller = b;
    }
    // Long steps: not reached but the next smaller step stopped short of the
    // cell's edge means "further than the cell reaches" (0x7FFFFFFF).
    for (uint32_t n = 0; n < 4; ++n) {
      const uint32_t k = kLongSteps[n];
      const Search f = Forward(k), b = Backward(k);
      uint32_t fv, bv;
      if (f.reached) fv = Step(f.vobu) | 0xC0000000u;
      else fv = fwd_smaller.reached && fwd_smaller.vobu + 1 < ce_ ? 0x7FFFFFFF : 0x3FFFFFFF;
      if (b.reached) bv = BackStep(b.vobu) | 0xC0000000u;
      else bv = back_smaller.reached && back_smaller.vobu > cs_ ? 0x7FFFFFFF : 0x3FFFFFFF;
      Put32(p, kForwardLong240 + 4 * (3 - n), fv);
      Put32(p, kBackwardLong20 + 4 * n, bv);
      fwd_smaller = f;
      back_smaller = b;
    }
  }

  // A_SYNCA of one audio list; false: the field stays as it is.
  bool AudioSync(int list, const PatchRules& rules, uint32_t* field) const {
    int64_t v = 0;
    if (i_ < x_.sync_count[list]) v = x_.sync[list][i_];
    else if (!rules.audio_beyond_list_reads_zero) return false;
    const bool backward = v < 0;
    if (backward) v = -v;
    // A zero offset stays zero: reduced it would read as 0xFFFF, an offset
    // of 32767 sectors backward.
    if (x_.tail_kind != 0 && !backward && v > 0 && int64_t{S[i_]} + v > x_.sector_limit) v -= 1;
    if (v > 0x7FFF) v = 0x7FFF;
    *field = (backward ? 0x8000u : 0) | uint32_t(v);
    return true;
  }

  // The sub-picture data's sector v; the pointer is to the VOBU after the one
  // that holds it, searched back no further than the range's first VOBU and
  // never past VOBU i itself (at the range's first VOBU that gives 0).
  void Subpicture(uint8_t* p) const {
    const int64_t v = i_ < x_.sync_count[kSyncSubpicture] ? x_.sync[kSyncSubpicture][i_] : int64_t{S[i_]};
    if (v >= int64_t{S[i_]}) {
      Put32(p, kSubpictureSync0, 0x7FFFFFFF);
      return;
    }
    uint32_t k = i_;
    while (k > first_) {
      --k;
      if (v >= int64_t{S[k]}) break;
    }
    const uint32_t after = k + 1 <= i_ ? k + 1 : i_;
    Put32(p, kSubpictureSync0, BackStep(after) | 0x80000000u);
  }

 private:
  uint32_t Step(uint32_t m) const { return S[m] - S[i_]; }
  uint32_t BackStep(uint32_t m) const { return S[i_] - S[m]; }

  // The forward sum starts with VOBU i's own duration, the backward sum with
  // the duration of the VOBU before it.
  Search Forward(uint32_t k) const {
    uint64_t sum = 0;
    for (uint32_t m = i_; m < ce_; ++m) {
      sum += D[m];
      if (sum >= k * kHalfSecond) return {true, m};
    }
    return {};
  }
  Search Backward(uint32_t k) const {
    uint64_t sum = 0;
    for (uint32_t m = i_; m > cs_; --m) {
      sum += D[m - 1];
      if (sum >= k * kHalfSecond) return {true, m - 1};
    }
    return {};
  }

  const VobuTables& x_;
  const uint32_t* S;
  const uint32_t* D;
  uint32_t first_, i_, cs_, ce_;
};

uint32_t RangeEnd(const VobuTables& x, const VobuRange& r) {
  const uint64_t end = uint64_t{r.first} + r.count;
  return end < x.count ? uint32_t(end) : x.count;
}

}  // namespace

void PatchNavigationPack(const VobuTables& x, const VobuRange& r, uint32_t i, const PatchRules& rules, uint8_t* p) {
  const uint32_t end = RangeEnd(x, r);
  if (i < r.first || i >= end) return;
  if (x.tail_kind != 0 && i + 1 == end) {
    Put32(p, kVobuEPtm, r.end_time);
    if (x.tail_kind == 2) Put32(p, kVobuSeEPtm, r.end_time);
    if (x.end_address_addition != 0) Put32(p, kVobuEa, Get32(p, kVobuEa) + x.end_address_addition);
  }
  if (x.highlight_end) {
    Put32(p, kHliEPtm, r.end_time);
    Put32(p, kBtnSlEPtm, r.end_time);
  }
  Put32(p, kVobVEPtm, r.end_time);
  const Patcher patcher(x, r.first, end, i);
  patcher.Searches(p);
  uint32_t field;
  if (x.sync[kSyncAudio0] && patcher.AudioSync(kSyncAudio0, rules, &field)) Put16(p, kAudioSync0, field);
  const bool second = x.sync[kSyncAudio1] && (x.sync[kSyncAudio0] || !rules.second_audio_needs_first);
  if (second && patcher.AudioSync(kSyncAudio1, rules, &field)) Put16(p, kAudioSync1, field);
  if (x.sync[kSyncSubpicture]) patcher.Subpicture(p);
}

uint32_t FixUpNavigationPacks(FILE* f, const VobuTables& x, const VobuRange& r, const PatchRules& rules) {
  if (!f || !x.sectors || !x.durations) return 0;
  const uint32_t end = RangeEnd(x, r);
  uint8_t pack[kPackBytes];
  uint32_t done = 0;
  for (uint32_t i = r.first; i < end; ++i) {
    const uint64_t at = uint64_t{x.sectors[i]} * kPackBytes;
    if (!SeekTo(f, at) || fread(pack, 1, kPackBytes, f) != kPackBytes) break;
    PatchNavigationPack(x, r, i, rules, pack);
    if (!SeekTo(f, at) || fwrite(pack, 1, kPackBytes, f) != kPackBytes) break;
    ++done;
  }
  return done;
}

}  // namespace kiv::nav
