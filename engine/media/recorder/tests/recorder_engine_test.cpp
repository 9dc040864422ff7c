// The recorder's engine object over the test card, without the COM face:
// the task preset's lifetime and the settings file's binary values.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "avi_capture_graph.h"
#include "devices/card/card_guids.h"
#include "engine/library/presets/preset_list.h"
#include "engine/library/tasks/task_settings.h"
#include "engine/media/devices/device_list.h"
#include "dshow_utils.h"
#include "engine_state.h"
#include "module_loader.h"
#include "recorder_engine.h"

namespace {

class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
    const char* out = getenv("KIV_TEST_OUT");
    std::string root = std::string("Z:") + (out ? out : "/tmp") + "/engine";
    for (char& c : root)
      if (c == '/') c = '\\';
    CreateDirectoryA(root.substr(0, root.rfind('\\')).c_str(), nullptr);
    CreateDirectoryA(root.c_str(), nullptr);
    kiv::SetConfigRoot(root);
  }
  void TearDown() override { CoUninitialize(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

struct Card {
  const kiv::engine::CaptureDevice* video = nullptr;
  const kiv::engine::CaptureDevice* audio = nullptr;
  kiv::engine::AudioDeviceList sounds;
  Card() {
    kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
    if (cards.Count() == 0) cards.Refresh();
    video = cards.GetItem(0);
    for (int i = 0; i < sounds.Count(); ++i)
      if (sounds.GetItem(i)->GetFriendlyName() == kiv::WideToAnsi(card::kAudioDeviceName)) audio = sounds.GetItem(i);
  }
};

TEST(RecorderEngine, ATaskPresetGoesOnceTheGraphHasStopped) {
  Card card;
  ASSERT_NE(card.video, nullptr);
  ASSERT_NE(card.audio, nullptr);
  kiv::RecorderEngine recorder;
  ASSERT_NE(recorder.capture_graph(), nullptr);
  kiv::PresetList* presets = recorder.GetPresetList();
  ASSERT_EQ(recorder.AssignDevices(card.video, card.audio), S_OK);
  // No stored settings, so that loading the task keeps the client's preset.
  ASSERT_EQ(recorder.ReadConfig(), S_OK);
  DeleteFileA(recorder.GetConfigPath().c_str());
  ASSERT_EQ(recorder.SetPreset(presets->GetItem(1)), S_OK);
  EXPECT_EQ(recorder.GetCurrentPresetIndex(), 1);

  kiv::TaskSettings task;
  ASSERT_EQ(task.SetVideoDevice(card.video), S_OK);
  ASSERT_EQ(task.SetAudioDevice(card.audio), S_OK);
  ASSERT_EQ(task.SetPreset(presets->GetItem(2)), S_OK);
  task.SetDuration(90);
  task.SetFileNameToRecord("Z:\\tmp\\task.mpg");
  ASSERT_EQ(recorder.LoadFromTask(&task), S_OK);
  EXPECT_EQ(recorder.GetCurrentPresetIndex(), -1) << "the graph has the task's own copy";
  EXPECT_EQ(recorder.GetCaptureDuration(), 90u);
  EXPECT_EQ(recorder.GetFileName(), "Z:\\tmp\\task.mpg");

  // The graph is not running (as after a task that ended on its duration):
  // Stop still drops the copy and gives the graph the client's preset back.
  ASSERT_EQ(recorder.Stop(), S_OK);
  EXPECT_EQ(recorder.capture_graph()->preset(), presets->GetItem(1));
  EXPECT_EQ(recorder.GetCurrentPresetIndex(), 1);
  EXPECT_EQ(recorder.LoadFromTask(nullptr), E_FAIL);
}

TEST(RecorderEngine, SettingsFileValues) {
  Card card;
  ASSERT_NE(card.video, nullptr);
  kiv::RecorderEngine recorder;
  ASSERT_EQ(recorder.AssignDevices(card.video, card.audio), S_OK);
  struct Case {
    const char* segment;      // stored "SegmentSize"
    const char* index;        // stored "PresetIndex"
    LONGLONG segment_after;   // what the next save writes back, as read
    long preset_after;
  };
  // The values arrive in a file written by hand, the way another version
  // or a user may have left it.
  const Case cases[] = {
      {"0000C01200000000", "2", 0x12C00000, 2},  // little-endian bytes: 300 MiB
      {"123", "-3", 0x12C00000, 0},              // odd length: unchanged; negative index: 0
      {"0100000000000000", "99", 1, 0},          // past the end: preset unchanged
  };
  ASSERT_EQ(recorder.ReadConfig(), S_OK);  // names the device's file
  for (const Case& c : cases) {
    const std::string path = recorder.GetConfigPath();
    std::unique_ptr<kiv::ConfigFile> config(kiv::OpenConfigFile(path));
    ASSERT_TRUE(config);
    config->PutString("Settings", "SegmentSize", c.segment, true);
    config->PutString("CommonSettings", "PresetIndex", c.index, true);
    ASSERT_EQ(config->Save(), S_OK) << path;
    config.reset();
    ASSERT_EQ(recorder.ReadConfig(), S_OK);
    EXPECT_EQ(recorder.GetCurrentPresetIndex(), c.preset_after) << c.index;
    ASSERT_EQ(recorder.WriteConfig(), S_OK);
    std::unique_ptr<kiv::ConfigFile> saved(kiv::OpenConfigFile(path));
    ASSERT_EQ(saved->Load(), S_OK);
    LONGLONG segment = -1;
    EXPECT_EQ(saved->GetBinary("Settings", "SegmentSize", &segment, sizeof segment), 8u);
    EXPECT_EQ(segment, c.segment_after) << c.segment;
  }
  // The capture duration in effect is not stored.
  ASSERT_EQ(recorder.SetCaptureDuration(7200), S_OK);
  EXPECT_EQ(recorder.GetCaptureDuration(), 7200u);
  ASSERT_EQ(recorder.WriteConfig(), S_OK);
  std::unique_ptr<kiv::ConfigFile> saved(kiv::OpenConfigFile(recorder.GetConfigPath()));
  ASSERT_EQ(saved->Load(), S_OK);
  LONGLONG stored = -1;
  saved->GetBinary("Settings", "CaptureDuration", &stored, sizeof stored);
  EXPECT_EQ(stored, 0);
}

}  // namespace
