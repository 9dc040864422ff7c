/*
 * Makes the decisions behind the property pages from plain values, the settings block and a
 * PageState. For the GOP, IFrameChoices lists the usable distances, FitIFrameDistance keeps or
 * replaces the current one, and GopStructureText spells out the pattern. EditBitRate and
 * ApplyFieldEncoding write into the caller's settings, while the two enabling functions only turn
 * state into flags, asking for an override first.
 */
#include "video_page_rules.h"

#include <stdio.h>

#include "video_formats.h"

bool IsMpeg1Type(int type) { return type == VIDEO_TYPE_MPEG1 || type == VIDEO_TYPE_VCD; }

std::string GopStructureText(int n, int m) {
  if (n < 2) return "IIIIIIIIIIIIIII ...";
  if (m < 2) return "I" + std::string(static_cast<size_t>(n - 1), 'P');
  std::string bs(static_cast<size_t>(m - 1), 'B');
  std::string text = bs + "I";
  for (int i = 0; i < n / m - 1; ++i) text += bs + "P";
  return text + " ...";
}

int DefaultIFrameDistance(int m) {
  // Entries 2 to 8 must stay multiples of their index, because FitIFrameDistance returns them
  // unchecked.
  static const int kDefaults[] = {15, 15, 12, 15, 16, 15, 12, 14, 16};  // by m, 0-8
  return m >= 0 && m <= 8 ? kDefaults[m] : 15;
}

// For example, 15 with m 4 leaves a remainder of 3 and becomes 16, while 15 with m 5 stays.
int FitIFrameDistance(int n, int m) {
  if (m < 2 || n % m == 0) return n;
  return DefaultIFrameDistance(m);
}

std::vector<int> IFrameChoices(int m) {
  // A step of 0 would keep the loop below from ending.
  if (m < 1) m = 1;
  std::vector<int> choices;
  for (int n = m; n <= 128; n += m) choices.push_back(n);
  return choices;
}

int MaxPFrameDistance(int type, int profile) { return !IsMpeg1Type(type) && profile == 5 ? 1 : 8; }

void ApplyFieldEncoding(VideoEncoderSettings* s, int choice) {
  switch (choice) {
    case kProgressiveFrame:
      s->field_coding_44 = 0;
      s->progressive_frame = 1;
      s->field_flags[0] = 0;
      s->field_flags[1] = s->field_flags[2] = s->field_flags[3] = 1;
      s->field_coding_504 = 0;
      break;
    case kTopFieldFirst:
      s->field_coding_112 = 0;
      s->progressive_frame = 0;
      s->field_flags[0] = 1;
      s->field_flags[1] = s->field_flags[2] = s->field_flags[3] = 0;
      s->field_coding_504 = 0;
      break;
    case kBottomFieldFirst:
      s->field_coding_112 = 0;
      s->progressive_frame = 0;
      s->field_flags[0] = s->field_flags[1] = s->field_flags[2] = s->field_flags[3] = 0;
      s->field_coding_504 = 0;
      break;
    default:
      break;
  }
}

// These two fields are enough to tell apart the three combinations that ApplyFieldEncoding writes.
int ShownFieldEncoding(const VideoEncoderSettings& s) {
  if (s.progressive_frame == 1) return kProgressiveFrame;
  return s.field_flags[0] == 1 ? kTopFieldFirst : kBottomFieldFirst;
}

int AspectRatioCount(int type) { return IsMpeg1Type(type) ? 14 : 4; }

int FixAspectRatio(int type, int code) {
  if (code <= AspectRatioCount(type)) return code;
  return IsMpeg1Type(type) ? 12 : 2;
}

int FixDeinterlace(int value) { return value < 0 || value > 2 ? 0 : value; }

bool EditBitRate(VideoEncoderSettings* s, BitRateField field, long kbps) {
  BitRateRange range;
  if (!BitRateRangeForType(s->mpeg_type, &range)) return false;
  long low = static_cast<long>(range.minimum / 1000), high = static_cast<long>(range.maximum / 1000);
  if (kbps < low) kbps = low;
  if (kbps > high) kbps = high;
  double bps = static_cast<double>(kbps) * 1000.0;
  switch (field) {
    case kConstantRate: s->bit_rate = bps; break;
    case kAverageRate: s->avg_bit_rate = bps; break;
    case kMaximumRate: s->max_bit_rate = bps; break;
  }
  // Runs after an edit of any field. With an average of 6000 kbps, a maximum entered as 4000 is
  // stored and then raised to 6000, provided the type's range admits both.
  if (s->max_bit_rate < s->avg_bit_rate) s->max_bit_rate = s->avg_bit_rate;
  return true;
}

std::string SearchRangeText(const VideoEncoderSettings& s) {
  const MotionSearchRecord& p = s.motion_search_records[0];
  const MotionSearchRecord& b = s.motion_search_records[1];
  char text[128];
  snprintf(text, sizeof text, "P: %d,%d    B%d: %d,%d / %d,%d", static_cast<int>(p.range_h),
           static_cast<int>(p.range_v), 2, static_cast<int>(b.range_h), static_cast<int>(b.range_v),
           static_cast<int>(b.refine_h), static_cast<int>(b.refine_v));
  return text;
}

namespace {

// The override of parameter 80, or -1 when the state decides.
int Override(const PageState& state) {
  if (state.override_value == 1) return 1;
  if (state.override_value == 2) return 0;
  return -1;
}

}  // namespace

GeneralEnabling GeneralPageEnabling(const PageState& state, int width, int height, int mode) {
  GeneralEnabling e = {};
  int all = Override(state);
  // Returning here skips the size test too, so override 1 enables even the radios of types that do
  // not fit the input.
  if (all >= 0) {
    e.type_group = e.buffer = e.send_on_frame = e.others = all == 1;
    for (bool& r : e.type_radio) r = all == 1;
    return e;
  }
  bool stopped = !state.running;
  e.type_group = state.input_connected && !state.output_connected && stopped;
  for (int type = 0; type < 5; ++type)
    e.type_radio[type] = e.type_group && SizeValidForType(type, mode, width, height);
  e.buffer = !state.output_connected && stopped;
  e.send_on_frame = stopped;
  e.others = state.input_connected && stopped;
  return e;
}

bool AdvancedPageEnabled(const PageState& state) {
  int all = Override(state);
  if (all >= 0) return all == 1;
  // Same condition as "others" on the General page: a connected output does not disable these
  // controls.
  return state.input_connected && !state.running;
}

// Every code other than NTSC counts as PAL.
int ModeOfFormat(int video_format) { return video_format == VIDEO_FORMAT_NTSC ? VIDEO_MODE_NTSC : VIDEO_MODE_PAL; }
