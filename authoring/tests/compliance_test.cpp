// The disc compliance tests as a table over parser reports.
#include <gtest/gtest.h>

#include <functional>

#include "compliance.h"
#include "media_info.h"

using namespace dw;

namespace {

// The table test starts from a report that passes one disc kind, lets a row change a few fields,
// and compares the class number the matching checker returns. Base fills the video fields that all
// three starting reports share, MpegAudio adds the sound, and Dvd, Svcd and Vcd combine the two.
// In the expected values 4 is DVD, 3 is SVCD and 1 is VCD, while 2 and 0 are the results of a
// report that misses its kind. Each row builds its report anew, so rows share no state and their
// order is free.
ParseReport Base(uint32_t w, uint32_t h, uint32_t fr, bool mpeg2) {
  ParseReport r{};
  r.video_streams = 1;
  r.mpeg2 = mpeg2;
  r.width = w;
  r.height = h;
  r.frame_rate_code = fr;
  // MPEG-1 and MPEG-2 read the aspect code on different scales, so the starting value depends on
  // the standard. In the MPEG-2 rows 2 is the accepted start and 3 selects 16:9.
  r.aspect = mpeg2 ? 2 : 8;
  // Profile 4 with level 8 is main profile at main level. The rows move away from it with profile
  // 1 (high), profile 5 (simple) and level 4 (high).
  r.profile = 4;
  r.level = 8;
  // Twelve pictures pass at both frame rates used. The rows then probe the limits: 16 fails at 25
  // frames per second, while 18 passes at 29.97.
  r.gop_length = 12;
  r.bits_per_second = 5000000;
  // This is the largest value the SVCD rows accept, since the row with 113 drops to 2.
  r.vbv_buffer_size = 112;
  r.picture_structure = 3;
  return r;
}

// Marks the report as carrying one MPEG layer II stream. The bit rate is given as the header's
// table index and not in kbit/s: in layer II, index 10 is 192, 11 is 224 and 12 is 256.
void MpegAudio(ParseReport& r, uint32_t rate, uint32_t bri, uint32_t mode) {
  // Both flags are needed. Rows without sound clear both, while the AC-3 rows clear only
  // mpa_present and set ac3_present, so has_audio stays on. They leave fscod at zero for 48 kHz,
  // because zero is the AC-3 code for that rate.
  r.has_audio = r.mpa_present = 1;
  r.layer = 2;
  r.sample_rate = rate;
  r.bitrate_index = bri;
  r.mode = mode;
}

// PAL at 720x576 and frame rate code 3, which is 25 frames per second, with 48 kHz stereo sound.
// NTSC rows must change height and rate code together, because 576 lines at code 4 is expected to
// fail.
ParseReport Dvd() {
  ParseReport r = Base(720, 576, 3, true);
  MpegAudio(r, 48000, 12, kModeStereo);
  return r;
}
// Differs from the DVD start in width and in the 44.1 kHz sound, both of which the SVCD rows check
// for moving video. With the still flag set, 704 wide and 48 kHz pass as well.
ParseReport Svcd() {
  ParseReport r = Base(480, 576, 3, true);
  MpegAudio(r, 44100, 10, kModeStereo);
  return r;
}
ParseReport Vcd() {
  ParseReport r = Base(352, 288, 3, false);
  // Profile and level exist only in MPEG-2 streams, so the values Base filled in are cleared for
  // this MPEG-1 report.
  r.profile = r.level = 0;
  MpegAudio(r, 44100, 11, kModeStereo);
  return r;
}

// Selects the checker, not the starting report: the row "dvd mpeg1 vcd-like" sends the Vcd report
// to the DVD checker.
enum Kind { kDvd, kSvcd, kVcd };

struct Case {
  const char* label;
  Kind kind;
  // A function instead of a finished report, so that every row gets a fresh copy to edit.
  ParseReport (*base)();
  std::function<void(ParseReport&)> edit;
  // Reaches the SVCD and VCD checkers only. DvdCompliance takes no such argument, and the DVD rows
  // leave it false.
  bool still;
  // On failure the DVD rows expect 2, even for the MPEG-1 report. SVCD and VCD rows expect 2 when
  // the report is MPEG-2 and 0 when it is MPEG-1, so "svcd mpeg1" gives 0 and "vcd mpeg2" gives 2.
  uint32_t expect;
};

uint32_t Classify(Kind kind, const ParseReport& r, bool still) {
  switch (kind) {
    case kDvd: return DvdCompliance(r);
    case kSvcd: return SvcdCompliance(r, still);
    // Stands for kVcd and also gives every path a return value.
    default: return VcdCompliance(r, still);
  }
}

const auto kNoEdit = [](ParseReport&) {};

// Most rows change one property, so a failure points at one rule. Limits are tested from both
// sides where it matters: 9800000 bit/s passes and 9800001 fails, and at 720 wide an offset of
// -1440 passes while 1441 fails.
TEST(Compliance, Table) {
  const Case cases[] = {
      // DVD
      {"dvd pal", kDvd, Dvd, kNoEdit, false, 4},
      {"dvd pal gop 16", kDvd, Dvd, [](ParseReport& r) { r.gop_length = 16; }, false, 2},
      {"dvd ntsc gop 18", kDvd, Dvd, [](ParseReport& r) { r.height = 480; r.frame_rate_code = 4; r.gop_length = 18; }, false, 4},
      {"dvd ntsc 576 lines", kDvd, Dvd, [](ParseReport& r) { r.frame_rate_code = 4; }, false, 2},
      {"dvd 23.976", kDvd, Dvd, [](ParseReport& r) { r.frame_rate_code = 1; r.height = 480; }, false, 2},
      {"dvd high profile", kDvd, Dvd, [](ParseReport& r) { r.profile = 1; }, false, 2},
      {"dvd simple profile", kDvd, Dvd, [](ParseReport& r) { r.profile = 5; }, false, 4},
      {"dvd high level", kDvd, Dvd, [](ParseReport& r) { r.level = 4; }, false, 2},
      {"dvd 352x240 interlaced", kDvd, Dvd, [](ParseReport& r) { r.width = 352; r.height = 240; r.frame_rate_code = 4; }, false, 2},
      {"dvd 352x240 progressive", kDvd, Dvd, [](ParseReport& r) { r.width = 352; r.height = 240; r.frame_rate_code = 4; r.progressive = 1; }, false, 4},
      {"dvd 16:9 at 352", kDvd, Dvd, [](ParseReport& r) { r.width = 352; r.height = 288; r.aspect = 3; }, false, 2},
      {"dvd 16:9 at 720", kDvd, Dvd, [](ParseReport& r) { r.aspect = 3; }, false, 4},
      {"dvd aspect 1", kDvd, Dvd, [](ParseReport& r) { r.aspect = 1; }, false, 2},
      {"dvd 9.8 Mbit/s", kDvd, Dvd, [](ParseReport& r) { r.bits_per_second = 9800000; }, false, 4},
      {"dvd over 9.8 Mbit/s", kDvd, Dvd, [](ParseReport& r) { r.bits_per_second = 9800001; }, false, 2},
      {"dvd 480 wide", kDvd, Dvd, [](ParseReport& r) { r.width = 480; }, false, 2},
      {"dvd 704x576", kDvd, Dvd, [](ParseReport& r) { r.width = 704; }, false, 4},
      {"dvd 720x288", kDvd, Dvd, [](ParseReport& r) { r.height = 288; }, false, 2},
      {"dvd pal colour 5", kDvd, Dvd, [](ParseReport& r) { r.has_seq_display = 1; r.colour_primaries = r.transfer_characteristics = r.matrix_coefficients = 5; r.display_width = 720; r.display_height = 576; }, false, 4},
      {"dvd pal colour 6", kDvd, Dvd, [](ParseReport& r) { r.has_seq_display = 1; r.colour_primaries = r.transfer_characteristics = 6; r.matrix_coefficients = 5; r.display_width = 720; r.display_height = 576; }, false, 2},
      {"dvd display 540", kDvd, Dvd, [](ParseReport& r) { r.has_seq_display = 1; r.colour_primaries = r.transfer_characteristics = r.matrix_coefficients = 5; r.display_width = 540; r.display_height = 576; }, false, 4},
      {"dvd display height differs", kDvd, Dvd, [](ParseReport& r) { r.has_seq_display = 1; r.colour_primaries = r.transfer_characteristics = r.matrix_coefficients = 5; r.display_width = 720; r.display_height = 480; }, false, 2},
      {"dvd offsets in range", kDvd, Dvd, [](ParseReport& r) { r.has_pic_display = 1; r.h_offset[2] = -1440; }, false, 4},
      {"dvd offset too far", kDvd, Dvd, [](ParseReport& r) { r.has_pic_display = 1; r.h_offset[1] = 1441; }, false, 2},
      {"dvd 704 offset", kDvd, Dvd, [](ParseReport& r) { r.width = 704; r.has_pic_display = 1; r.h_offset[0] = 1313; }, false, 2},
      {"dvd vertical offset", kDvd, Dvd, [](ParseReport& r) { r.has_pic_display = 1; r.v_offset[0] = 1; }, false, 2},
      {"dvd no audio", kDvd, Dvd, [](ParseReport& r) { r.has_audio = r.mpa_present = 0; }, false, 4},
      {"dvd ac3 48 kHz", kDvd, Dvd, [](ParseReport& r) { r.mpa_present = 0; r.ac3_present = 1; }, false, 4},
      {"dvd ac3 44.1 kHz", kDvd, Dvd, [](ParseReport& r) { r.mpa_present = 0; r.ac3_present = 1; r.fscod = 1; }, false, 2},
      {"dvd ac3 32 kHz", kDvd, Dvd, [](ParseReport& r) { r.mpa_present = 0; r.ac3_present = 1; r.fscod = 2; }, false, 2},
      {"dvd layer 1", kDvd, Dvd, [](ParseReport& r) { r.layer = 1; }, false, 2},
      {"dvd 44.1 kHz", kDvd, Dvd, [](ParseReport& r) { r.sample_rate = 44100; }, false, 2},
      {"dvd dual channel", kDvd, Dvd, [](ParseReport& r) { r.mode = kModeDual; }, false, 2},
      {"dvd header flag", kDvd, Dvd, [](ParseReport& r) { r.mpa_flags[1] = 1; }, false, 2},
      {"dvd mono 11", kDvd, Dvd, [](ParseReport& r) { r.mode = kModeSingle; r.bitrate_index = 11; }, false, 2},
      {"dvd mono 10", kDvd, Dvd, [](ParseReport& r) { r.mode = kModeSingle; r.bitrate_index = 10; }, false, 4},
      {"dvd stereo 3", kDvd, Dvd, [](ParseReport& r) { r.bitrate_index = 3; }, false, 2},
      {"dvd mpeg1 vcd-like", kDvd, Vcd, kNoEdit, false, 2},
      // SVCD
      {"svcd pal", kSvcd, Svcd, kNoEdit, false, 3},
      {"svcd ntsc", kSvcd, Svcd, [](ParseReport& r) { r.height = 480; r.frame_rate_code = 4; r.gop_length = 18; }, false, 3},
      {"svcd pal gop 16", kSvcd, Svcd, [](ParseReport& r) { r.gop_length = 16; }, false, 2},
      {"svcd mpeg1", kSvcd, Svcd, [](ParseReport& r) { r.mpeg2 = 0; }, false, 0},
      {"svcd 704 moving", kSvcd, Svcd, [](ParseReport& r) { r.width = 704; }, false, 2},
      {"svcd 704 still", kSvcd, Svcd, [](ParseReport& r) { r.width = 704; }, true, 3},
      {"svcd 480 at 29.97", kSvcd, Svcd, [](ParseReport& r) { r.frame_rate_code = 4; }, false, 2},
      {"svcd progressive", kSvcd, Svcd, [](ParseReport& r) { r.progressive = 1; }, false, 2},
      {"svcd structure 4", kSvcd, Svcd, [](ParseReport& r) { r.picture_structure = 4; }, false, 2},
      {"svcd simple profile", kSvcd, Svcd, [](ParseReport& r) { r.profile = 5; }, false, 2},
      {"svcd vbv 113", kSvcd, Svcd, [](ParseReport& r) { r.vbv_buffer_size = 113; }, false, 2},
      {"svcd aspect 4", kSvcd, Svcd, [](ParseReport& r) { r.aspect = 4; }, false, 2},
      {"svcd 48 kHz", kSvcd, Svcd, [](ParseReport& r) { r.sample_rate = 48000; }, false, 2},
      {"svcd 48 kHz still", kSvcd, Svcd, [](ParseReport& r) { r.sample_rate = 48000; }, true, 3},
      {"svcd no audio", kSvcd, Svcd, [](ParseReport& r) { r.has_audio = r.mpa_present = 0; }, false, 3},
      {"svcd second flag ignored", kSvcd, Svcd, [](ParseReport& r) { r.mpa_flags[1] = 1; }, false, 3},
      {"svcd first flag", kSvcd, Svcd, [](ParseReport& r) { r.mpa_flags[0] = 1; }, false, 2},
      {"svcd mono 1", kSvcd, Svcd, [](ParseReport& r) { r.mode = kModeSingle; r.bitrate_index = 1; }, false, 3},
      {"svcd stereo 3", kSvcd, Svcd, [](ParseReport& r) { r.bitrate_index = 3; }, false, 2},
      // VCD
      {"vcd pal", kVcd, Vcd, kNoEdit, false, 1},
      {"vcd ntsc 29.97", kVcd, Vcd, [](ParseReport& r) { r.height = 240; r.frame_rate_code = 4; }, false, 1},
      {"vcd ntsc 23.976", kVcd, Vcd, [](ParseReport& r) { r.height = 240; r.frame_rate_code = 1; }, false, 1},
      {"vcd 240 at 25", kVcd, Vcd, [](ParseReport& r) { r.height = 240; }, false, 0},
      {"vcd mpeg2", kVcd, Vcd, [](ParseReport& r) { r.mpeg2 = 1; }, false, 2},
      {"vcd mpeg2 still", kVcd, Vcd, [](ParseReport& r) { r.mpeg2 = 1; r.width = 704; }, true, 2},
      {"vcd 704 still any height", kVcd, Vcd, [](ParseReport& r) { r.width = 704; r.height = 123; }, true, 1},
      {"vcd 480 still", kVcd, Vcd, [](ParseReport& r) { r.width = 480; }, true, 0},
      {"vcd 704 moving", kVcd, Vcd, [](ParseReport& r) { r.width = 704; }, false, 0},
      {"vcd no audio", kVcd, Vcd, [](ParseReport& r) { r.has_audio = r.mpa_present = 0; }, false, 1},
      {"vcd joint stereo", kVcd, Vcd, [](ParseReport& r) { r.mode = kModeJoint; }, false, 0},
      {"vcd mono", kVcd, Vcd, [](ParseReport& r) { r.mode = kModeSingle; }, false, 1},
      {"vcd 192 kbit/s", kVcd, Vcd, [](ParseReport& r) { r.bitrate_index = 10; }, false, 0},
      {"vcd 48 kHz", kVcd, Vcd, [](ParseReport& r) { r.sample_rate = 48000; }, false, 0},
      {"vcd layer 1", kVcd, Vcd, [](ParseReport& r) { r.layer = 1; }, false, 0},
  };
  for (const Case& c : cases) {
    // The edit works on this local report, so nothing leaks into the next row.
    ParseReport r = c.base();
    c.edit(r);
    // EXPECT instead of ASSERT lets the remaining rows run after a mismatch, and the label tells
    // which row failed.
    EXPECT_EQ(Classify(c.kind, r, c.still), c.expect) << c.label;
  }
}

}  // namespace
