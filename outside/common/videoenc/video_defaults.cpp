/*
 * Fills a video settings block with defaults and turns such a block into the configuration the
 * encoder runs on. FillDefaults takes sizes, rates and buffer size from a table row and ends in
 * ApplyPerformance, which writes the motion search fields. ConfigFromSettings reads the block
 * back, derives the macroblock dimensions and gathers messages instead of stopping at the first
 * bad value. It fills the configuration even when it reports problems, so its return value has to
 * be checked before the result is used.
 */
#include "video_defaults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "video_encoder.h"
#include "video_tables.h"

namespace kiv::video {
namespace {

struct TypeDefaults {
  int width, height_pal, height_ntsc;
  double bit_rate, max_bit_rate;
  int vbv;                 // units of 16384 bits
  bool interlaced;
  int intra_dc_precision;
};

// Per MPEG type: 0 MPEG-1, 1 VCD, 2 MPEG-2, 3 SVCD, 4 DVD.
const TypeDefaults kTypeDefaults[5] = {
    {352, 288, 240, 1875456, 1875456, 40, false, 0},
    {352, 288, 240, 1150000, 1150000, 20, false, 0},
    {720, 576, 480, 6668288, 15000000, 112, true, 1},
    {480, 576, 480, 2300000, 2600000, 112, true, 1},
    {720, 576, 480, 6000000, 9800000, 112, true, 1},
};

}  // namespace

// An mpeg_type outside 0-4 falls back to MPEG-2, and a video_mode other than NTSC counts as PAL.
void FillDefaults(VideoEncoderSettings& s, int mpeg_type, int video_mode) {
  std::memset(&s, 0, sizeof s);
  const int t = mpeg_type >= 0 && mpeg_type <= 4 ? mpeg_type : VIDEO_TYPE_MPEG2;
  const bool pal = video_mode != VIDEO_MODE_NTSC;
  const TypeDefaults& d = kTypeDefaults[t];
  const bool mpeg2 = t >= VIDEO_TYPE_MPEG2;
  s.mpeg_type = mpeg_type >= 0 && mpeg_type <= 4 ? mpeg_type : VIDEO_TYPE_MPEG2;
  // About half a second either way: 12 / 25 = 0.48 s, 15 / 29.97 = 0.5 s. Both are multiples of
  // the anchor distance 3.
  s.gop_size = pal ? 12 : 15;
  s.anchor_distance = 3;
  s.closed_gop_interval = 1;
  s.deinterlace = 0;
  // The code is read differently by the two standards: in MPEG-2, 2 is a 4:3 display; in MPEG-1, 8
  // and 12 are pel shapes for 625 and 525 lines.
  s.aspect_ratio_code = mpeg2 ? 2 : (pal ? 8 : 12);
  s.frame_rate_code = pal ? 3 : 4;
  s.frame_rate = pal ? 25.0 : 30000.0 / 1001.0;
  s.bit_rate = d.bit_rate;
  s.max_bit_rate = d.max_bit_rate;
  s.avg_bit_rate = d.bit_rate;
  s.rate_mode = 1;
  s.profile = 4;
  s.level = 8;
  s.field_coding_112 = 0;
  s.vbv_buffer_size = d.vbv;
  s.intra_dc_precision = d.intra_dc_precision;
  s.fixed_quant = 0;
  s.repeat_sequence_header = 1;
  s.video_format = pal ? VIDEO_FORMAT_PAL : VIDEO_FORMAT_NTSC;
  // Not positive, so ConfigFromSettings takes the source size.
  s.encoded_width = -1;
  s.encoded_height = -1;
  s.field_flags[0] = 1;  // top field first
  s.field_flags[1] = d.interlaced ? 1 : 0;
  s.progressive_frame = d.interlaced ? 0 : 1;
  s.noise_sensitivity = 0;
  s.source_width = d.width;
  s.source_height = pal ? d.height_pal : d.height_ntsc;
  ApplyPerformance(s, 0, 17, 0);
}

namespace {

// The speed/quality levels in tiers of one behaviour each. Measured on
// noisy, panning, zooming and blended pictures, the half-pel search pays
// (0.15 dB) and its corners with the coarse search a little more; longer
// descents and the full-pel square (effort 4 and up, still reachable through
// the motion_search field) bought nothing and cost 5-15 % of the speed, so
// every level from 2 up is the one tier.
struct PerformanceTier {
  // Rows must ascend from 0, because ApplyPerformance keeps the last row whose first_level is not
  // above the level.
  int first_level;
  int effort;    // SearchParams::effort
  int range;     // pels per picture of distance
  bool half_pel;
};
constexpr PerformanceTier kPerformanceTiers[] = {
    {0, 0, 8, false},   // the predictors and the full-pel cross
    {1, 0, 8, true},    // and the half-pel cross
    {2, 1, 16, true},   // and the half-pel corners, the coarse search for long motion
};

}  // namespace

// Selectors 0 and 1 take level as a speed/quality level, 2 takes it as a search range; with
// another selector the block stays as it was.
void ApplyPerformance(VideoEncoderSettings& s, int selector, int level, int extra) {
  int base, effort;
  bool half_pel = true;
  if (selector == 0 || selector == 1) {
    // A speed/quality level: 0 is the fastest, 31 and above the most thorough.
    const int l = std::clamp(level, 0, 31);
    const PerformanceTier* t = kPerformanceTiers;
    for (const PerformanceTier& tier : kPerformanceTiers)
      if (l >= tier.first_level) t = &tier;
    base = t->range;
    effort = t->effort;
    half_pel = t->half_pel;
  } else if (selector == 2) {
    base = std::clamp(level, 1, 31);  // a search range in pels
    // Keeps the effort already in the block, while half_pel stays true, so this selector turns the
    // half-pel search on.
    effort = s.motion_search >> 1;
  } else {
    return;
  }
  // Record k serves pictures k + 1 apart. With base 16, record 0 gets 16x8, record 2 gets 48x24,
  // and record 7 is capped from 128x64 to 63x63.
  for (int k = 0; k < 8; ++k) {
    MotionSearchRecord& r = s.motion_search_records[k];
    r.range_h = std::min(63, base * (k + 1));
    // Base 1 at distance 1 would halve to 0, hence the lower bound.
    r.range_v = std::max(1, std::min(63, base * (k + 1) / 2));
    r.refine_h = 2;
    r.refine_v = 2;
  }
  // Bit 0 is the half-pel flag and the effort sits above it: effort 1 with half-pel gives 3.
  // ConfigFromSettings unpacks it the same way.
  s.motion_search = static_cast<uint8_t>((std::clamp(effort, 0, 15) << 1) | (half_pel ? 1 : 0));
  (void)extra;
}

// Messages are appended to problems, which may be null when only the result matters. Entries
// already in the list do not count: the result is true when this call added none.
bool ConfigFromSettings(const VideoEncoderSettings& s, EncoderConfig& c, std::vector<std::string>* problems) {
  std::vector<std::string> local;
  std::vector<std::string>& out = problems ? *problems : local;
  const size_t before = out.size();
  auto problem = [&](std::string text) { out.push_back(std::move(text)); };
  if (s.mpeg_type < 0 || s.mpeg_type > 4) problem("MPEG type " + std::to_string(s.mpeg_type) + " is not 0-4.");
  c.mpeg2 = s.mpeg_type >= VIDEO_TYPE_MPEG2;
  c.source_width = s.source_width;
  c.source_height = s.source_height;
  if (s.source_width <= 0 || s.source_height <= 0 || s.source_width > 4095 || s.source_height > 4095)
    problem("Source size " + std::to_string(s.source_width) + "x" + std::to_string(s.source_height) +
            " is not usable.");
  c.width = s.encoded_width > 0 ? s.encoded_width : s.source_width;
  c.height = s.encoded_height > 0 ? s.encoded_height : s.source_height;
  if (c.width <= 0 || c.height <= 0 || c.width > 4095 || c.height > 4095 || (c.width & 1) || (c.height & 1))
    problem("Encoded size " + std::to_string(c.width) + "x" + std::to_string(c.height) + " is not usable.");
  const bool main_level = s.mpeg_type == VIDEO_TYPE_DVD || s.mpeg_type == VIDEO_TYPE_SVCD;
  if (main_level && (c.width > 720 || c.height > 576))
    problem("Encoded size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
            " exceeds 720x576 of this MPEG type.");
  if (s.mpeg_type == VIDEO_TYPE_VCD && (c.width > 352 || c.height > 288))
    problem("Encoded size exceeds 352x288 of a VCD.");
  if (s.frame_rate_code < 1 || s.frame_rate_code > 8)
    problem("Frame-rate code " + std::to_string(s.frame_rate_code) + " is not 1-8.");
  // A bad code was reported above, but the clamp is still needed because the code indexes
  // kFrameRates next. The rate comes from that table; s.frame_rate is not read.
  c.frame_rate_code = std::clamp(s.frame_rate_code, 1, 8);
  c.frame_rate = static_cast<double>(kFrameRates[c.frame_rate_code].num) / kFrameRates[c.frame_rate_code].den;
  const int max_aspect = c.mpeg2 ? 4 : 14;
  if (s.aspect_ratio_code < 1 || s.aspect_ratio_code > max_aspect)
    problem("Aspect ratio code " + std::to_string(s.aspect_ratio_code) + " is not 1-" + std::to_string(max_aspect) + ".");
  c.aspect_ratio_code = s.aspect_ratio_code;
  c.constant_rate = s.rate_mode == 1;
  // At a variable rate the average is the target, or bit_rate if no average is set, and the header
  // carries the maximum, raised to the target if lower. The DVD defaults give 6000000 and 9800000
  // that way, but 6000000 for both at a constant rate.
  c.bit_rate = c.constant_rate ? s.bit_rate : (s.avg_bit_rate > 0 ? s.avg_bit_rate : s.bit_rate);
  c.header_bit_rate = c.constant_rate ? s.bit_rate : std::max(s.max_bit_rate, c.bit_rate);
  const double max_rate = mpeg::MaxHeaderBitRate(c.mpeg2);
  // Written as negated comparisons so that a NaN, for which every comparison is false, is reported
  // too.
  if (!(c.bit_rate >= 16000 && c.bit_rate <= max_rate) || !(c.header_bit_rate <= max_rate)) {
    // The rate may be any double from the block (huge, negative, NaN): print it as such.
    char text[64];
    // A huge double prints as hundreds of digits; snprintf cuts the text to fit the buffer.
    std::snprintf(text, sizeof text, "Bit rate %.0f is not usable.", c.bit_rate);
    problem(text);
  }
  if (s.gop_size < 1 || s.gop_size > 1000) problem("I-frame distance " + std::to_string(s.gop_size) + " is not 1-1000.");
  // The inner max keeps a GOP size of 0 from also faulting an anchor distance of 1.
  if (s.anchor_distance < 1 || s.anchor_distance > 8 || s.anchor_distance > std::max(1, s.gop_size))
    problem("P-frame distance " + std::to_string(s.anchor_distance) + " is not 1-8 within the I-frame distance.");
  c.gop_size = std::max(1, s.gop_size);
  // PutFrame takes the GOP position modulo this distance, so it must not be 0.
  c.anchor_distance = std::clamp(s.anchor_distance, 1, 8);
  // With 0, CodeAnchor closes just the first GOP; with 1, each one.
  c.closed_gop_interval = std::max(0, s.closed_gop_interval);
  if (s.deinterlace < 0 || s.deinterlace > 2) problem("Deinterlacing " + std::to_string(s.deinterlace) + " is not 0-2.");
  c.deinterlace = s.deinterlace;
  // The header field has 18 bits in MPEG-2 and 10 in MPEG-1.
  const int max_vbv = c.mpeg2 ? (1 << 18) - 1 : 1023;
  if (s.vbv_buffer_size < 1 || s.vbv_buffer_size > max_vbv)
    problem("VBV buffer size " + std::to_string(s.vbv_buffer_size) + " is not usable.");
  c.vbv_buffer_size = s.vbv_buffer_size;
  if (s.intra_dc_precision < 0 || s.intra_dc_precision > (c.mpeg2 ? 2 : 0))
    problem("Intra DC precision " + std::to_string(s.intra_dc_precision) + " is not usable.");
  c.intra_dc_precision = c.mpeg2 ? std::clamp(s.intra_dc_precision, 0, 2) : 0;
  if (s.fixed_quant < 0 || s.fixed_quant > 31) problem("Fixed quantiser " + std::to_string(s.fixed_quant) + " is not 0-31.");
  c.fixed_quant = std::clamp(s.fixed_quant, 0, 31);
  // Deinterlaced input is coded as progressive whatever progressive_frame says. The flag also
  // decides how mb_height is rounded below.
  c.interlaced = c.mpeg2 && s.progressive_frame != 1 && s.deinterlace == 0;
  c.top_field_first = s.field_flags[0] != 0;
  c.field_dct = s.field_flags[1] != 0;
  c.repeat_sequence_header = s.repeat_sequence_header != 0;
  // Profile in bits 4-6, level in bits 0-3: the defaults 4 and 8 give 0x48, Main Profile at Main
  // Level.
  c.profile_and_level = ((s.profile & 7) << 4) | (s.level & 15);
  if (c.mpeg2 && (s.profile < 1 || s.profile > 5 || s.level < 4 || s.level > 10 || (s.level & 1)))
    problem("Profile " + std::to_string(s.profile) + " and level " + std::to_string(s.level) + " are not usable.");
  for (int k = 0; k < 8; ++k) {
    c.search_h[k] = std::clamp(s.motion_search_records[k].range_h, 1, 63);
    c.search_v[k] = std::clamp(s.motion_search_records[k].range_v, 1, 63);
  }
  c.half_pel = (s.motion_search & 1) != 0;
  c.effort = s.motion_search >> 1;
  // Sizes are only trusted within the 12-bit header fields (checked above).
  const int w = std::clamp(c.width, 0, 4096), h = std::clamp(c.height, 0, 4096);
  c.mb_width = (w + 15) / 16;
  // Interlaced heights round up to 32 lines so that each field fills whole macroblock rows: 240
  // lines give 16 rows interlaced but 15 progressive, and 480 give 30 either way.
  c.mb_height = c.interlaced ? 2 * ((h + 31) / 32) : (h + 15) / 16;
  // Slice start codes number the rows 1 to 175, and 175 * 16 = 2800 lines.
  if (c.mb_height > 175) problem("Encoded height exceeds 2800 lines.");
  return out.size() == before;
}

}  // namespace kiv::video
