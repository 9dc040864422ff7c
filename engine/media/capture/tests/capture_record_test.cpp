// Recordings of the test card through the capture graph as the recorder
// makes them. Each recording is listed for the host's decode check
// (check_recordings.sh), which runs ffprobe over it afterwards.
#include <gtest/gtest.h>

#include <string>

#include "capture_fixture.h"
#include "engine/library/presets/preset.h"

namespace captest {
namespace {

// The " 20" at the end of each listed line is this time in seconds; change both together.
constexpr DWORD kRecordMs = 20000;

struct Case {
  const char* label;
  long preset;  // index in the PresetList
  long standard;
  int width, height;
  const char* rate;  // ffprobe's r_frame_rate
  const char* ext;
};

class CaptureRecording : public ::testing::TestWithParam<Case> {};

// Preset and file name are set before FlipTimeshift starts the recording. The name given ends in
// .mpg, but the file is expected under the extension of the case.
TEST_P(CaptureRecording, RecordsTwentySecondsIntoTheOutputFile) {
  const Case& c = GetParam();
  CaptureRig rig;
  ASSERT_EQ(rig.Open(c.standard), S_OK) << rig.listener.Log();
  kiv::Preset* preset = rig.Preset(c.preset);
  ASSERT_NE(preset, nullptr);
  const std::string folder = OutFolder(c.label);
  const std::string film = folder + "\\film.mpg";
  ASSERT_EQ(rig.graph->SetPreset(preset), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(film), S_OK);
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK) << rig.listener.Log();
  Sleep(kRecordMs);
  LONGLONG written = 0;
  // Position and disk time are read while the recording still runs, before Stop.
  EXPECT_EQ(rig.graph->GetBytePosition(&written), S_OK);
  EXPECT_GT(written, 0);
  EXPECT_GT(rig.graph->GetAvailableDiskTime(), 0) << written << " bytes in " << rig.graph->GetPosition() << " ms";
  ASSERT_EQ(rig.graph->Stop(), S_OK);
  const std::string out = folder + "\\film" + c.ext;
  EXPECT_TRUE(FileExists(out)) << out;
  EXPECT_FALSE(FileExists(film)) << "the MPEG and AVI outputs write their own extension";
  EXPECT_FALSE(FileExists(folder + "\\film.cutl")) << "no detector, no cut list";
  const auto states = rig.listener.states();
  // Guards the index below: with fewer than two states, size() - 2 would wrap around.
  ASSERT_GE(states.size(), 2u);
  // Stopping must leave 16 and then 0 as the last two states; earlier ones are not checked.
  EXPECT_EQ(states[states.size() - 2], 16);
  EXPECT_EQ(states.back(), 0);
  // For vcd_pal in the default folder the line reads "/tmp/vcd_pal/film.mpeg 352 288 25/1 20". A
  // failed EXPECT above still lists the file, a failed ASSERT does not.
  ListRecording(UnixPath(out) + " " + std::to_string(c.width) + " " + std::to_string(c.height) + " " + c.rate +
                " 20");
}

const Case kCases[] = {
    {"dvd_pal", 2, AnalogVideo_PAL_B, 704, 576, "25/1", ".mpeg"},
    {"svcd_pal", 1, AnalogVideo_PAL_B, 480, 576, "25/1", ".mpeg"},
    {"vcd_pal", 0, AnalogVideo_PAL_B, 352, 288, "25/1", ".mpeg"},
    {"dvd_ntsc", 2, AnalogVideo_NTSC_M, 704, 480, "30000/1001", ".mpeg"},
    {"avi_pal", 4, AnalogVideo_PAL_B, 704, 576, "25/1", ".avi"},
};

// The label becomes part of the test name and also names the output folder, so it must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Presets, CaptureRecording, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace captest
