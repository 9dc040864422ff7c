// The recorder's engine object over the test card, without the COM face:
// the task preset's lifetime and the settings file's binary values.
#include <windows.h>

#include <gtest/gtest.h>

#include <evcode.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "avi_capture_graph.h"
#include "devices/card/card_guids.h"
#include "engine/library/presets/preset_list.h"
#include "engine/library/tasks/task_settings.h"
#include "engine/media/devices/device_list.h"
#include "dshow_utils.h"
#include "engine_state.h"
#include "module_loader.h"
#include "recorder_engine.h"
#include "timeshift_player.h"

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

// What the recorder reports, in order.
class Listener : public kiv::EngineListener {
 public:
  struct Message {
    LONG kind;
    std::string text;
  };
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG, LONG, LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject*) override {
    std::lock_guard<std::mutex> hold(lock_);
    messages_.push_back({kind, text ? text : ""});
    return S_OK;
  }
  HRESULT OnProgress(LONG, LONG, LONG pos, kiv::EngineObject* sender) override {
    std::lock_guard<std::mutex> hold(lock_);
    progress_.push_back({pos, sender});
    return S_OK;
  }
  std::vector<Message> messages() {
    std::lock_guard<std::mutex> hold(lock_);
    return messages_;
  }
  bool Has(LONG kind, const std::string& text) {
    for (const Message& m : messages())
      if (m.kind == kind && m.text == text) return true;
    return false;
  }
  size_t ProgressFrom(kiv::EngineObject* sender) {
    std::lock_guard<std::mutex> hold(lock_);
    size_t n = 0;
    for (auto& p : progress_) n += p.second == sender;
    return n;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    messages_.clear();
    progress_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<Message> messages_;
  std::vector<std::pair<LONG, kiv::EngineObject*>> progress_;
};

// Lets the messages of the video windows made on this thread through, as a
// client's thread does.
template <typename Pred>
bool PumpUntil(Pred pred, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }
  return true;
}
void Pump(DWORD ms) { PumpUntil([] { return false; }, ms); }

std::string OutFolder(const std::string& name) {
  const char* out = getenv("KIV_TEST_OUT");
  std::string w = std::string("Z:") + (out ? out : "/tmp") + "/" + name;
  for (char& c : w)
    if (c == '/') c = '\\';
  CreateDirectoryA(w.substr(0, w.rfind('\\')).c_str(), nullptr);
  CreateDirectoryA(w.c_str(), nullptr);
  return w;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

constexpr ULONGLONG kMiB = 1 << 20;

kiv::RecorderEngine::DiskSpaceReader FreeSpace(ULONGLONG free_bytes, ULONGLONG total_bytes) {
  return [=](const std::string&, ULONGLONG* f, ULONGLONG* t) {
    *f = free_bytes;
    *t = total_bytes;
    return true;
  };
}

// What refuses to start or show, and what the state keeps meanwhile.
TEST(RecorderTimeshift, RefusalsAndWhatTheyLeave) {
  Card card;
  ASSERT_NE(card.video, nullptr);
  kiv::RecorderEngine recorder;
  ASSERT_NE(recorder.player(), nullptr);
  Listener listener;
  recorder.SetListener(&listener);
  ASSERT_EQ(recorder.AssignDevices(card.video, card.audio), S_OK);
  kiv::PresetList* presets = recorder.GetPresetList();
  ASSERT_EQ(recorder.SetPreset(presets->GetItem(0)), S_OK);
  const std::string folder = OutFolder("engine_ts_refusals");
  ASSERT_EQ(recorder.SetTimeShiftFolder(folder), S_OK);
  EXPECT_EQ(recorder.GetTimeShiftFolder(), folder + "\\");

  // A folder that would name the drive's root is refused and not stored.
  for (const char* empty : {"", "\\", "\\\\"}) {
    EXPECT_EQ(recorder.SetTimeShiftFolder(empty), E_INVALIDARG) << empty;
    EXPECT_EQ(recorder.GetTimeShiftFolder(), folder + "\\");
  }

  // 299 MiB free: warned with 300, refused, the bits stay until cancelled.
  recorder.SetDiskSpaceReader(FreeSpace(299 * kMiB, 1000 * kMiB));
  EXPECT_EQ(recorder.StartTimeshift(), E_OUTOFMEMORY);
  std::vector<Listener::Message> m = listener.messages();
  ASSERT_GE(m.size(), 4u);
  const size_t n = m.size();
  EXPECT_EQ(m[n - 4].text, "Timeshift folder " + folder + "\\");
  EXPECT_EQ(m[n - 3].text, "1000 megabytes total, 299 megabytes free");
  EXPECT_EQ(m[n - 2].kind, kiv::kMessageWarning);
  EXPECT_EQ(m[n - 2].text, "At least 300 megabytes must be available for intermediate files");
  EXPECT_EQ(m[n - 1].kind, E_OUTOFMEMORY);
  EXPECT_EQ(m[n - 1].text, "There is not enough disk space to start timeshift");
  EXPECT_EQ(recorder.state(), kiv::kStateRecord | kiv::kStateTimeshift);
  EXPECT_FALSE(recorder.capture_graph()->IsRunning()) << "nothing recorded";
  EXPECT_EQ(recorder.Run(1, 1), VFW_E_NOT_STOPPED);
  EXPECT_EQ(recorder.state(), kiv::kStateRecord | kiv::kStateTimeshift);
  EXPECT_EQ(recorder.ShowTimeshift(), E_FAIL) << "nothing runs to be shown";
  EXPECT_EQ(recorder.SetPosition(0), E_FAIL);
  EXPECT_EQ(recorder.CancelTimeshift(0), S_OK);
  EXPECT_EQ(recorder.state(), 0);

  // A folder that cannot be prepared (below a file) fails at the file name.
  const std::string blocker = folder + "\\blocker";
  HANDLE h = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(FAILED(recorder.SetTimeShiftFolder(blocker + "\\ts"))) << "stored all the same";
  listener.Clear();
  const HRESULT hr = recorder.StartTimeshift();
  EXPECT_TRUE(FAILED(hr));
  EXPECT_TRUE(listener.Has(hr, "StartTimeshift: SetFileName method call failed"));
  EXPECT_EQ(recorder.state(), kiv::kStateRecord | kiv::kStateTimeshift);
  EXPECT_EQ(recorder.CancelTimeshift(0), S_OK);
  EXPECT_EQ(recorder.state(), 0);

  // An AVI preset: time-shifting records MPEG (preset 2 for an AVI preset
  // that keeps both fields, else preset 0), the client's choice stays; a
  // recording with an AVI preset is not shown.
  ASSERT_EQ(recorder.SetTimeShiftFolder(folder), S_OK);
  kiv::Preset* avi = presets->GetItem(4);
  ASSERT_EQ(avi->GetCompressionType(), kiv::kPresetTypeAvi);
  recorder.SetPreset(avi);
  EXPECT_EQ(recorder.ShowTimeshift(), E_FAIL);
  EXPECT_FALSE(recorder.player()->graph(0)->built());
  recorder.SetDiskSpaceReader(FreeSpace(1000 * kMiB, 2000 * kMiB));
  for (uint32_t both : {1u, 0u}) {
    ASSERT_EQ(avi->SetFrameBothFields(both), S_OK);
    ASSERT_EQ(recorder.StartTimeshift(), S_OK) << both;
    EXPECT_EQ(recorder.capture_graph()->preset(), presets->GetItem(both ? 2 : 0)) << both;
    EXPECT_EQ(recorder.capture_graph()->segment_size, LONGLONG(400 * kMiB)) << "40 % of the free space";
    EXPECT_TRUE(recorder.capture_graph()->IsRunning());
    EXPECT_EQ(recorder.CancelTimeshift(0), S_OK);
    EXPECT_EQ(recorder.state(), 0);
  }
  EXPECT_FALSE(Exists(folder + "\\~kivts0000.mpeg"));
  recorder.SetListener(nullptr);
}

// Small segments (the "SegmentSize" setting, as when the free space cannot
// be read): playback crosses two boundaries, each into a graph prepared
// before the shown segment ended, and the played segments' files go.
TEST(RecorderTimeshift, PlaysAcrossSegmentBoundaries) {
  Card card;
  ASSERT_NE(card.video, nullptr);
  ASSERT_NE(card.audio, nullptr);
  kiv::RecorderEngine recorder;
  Listener listener;
  recorder.SetListener(&listener);
  ASSERT_EQ(recorder.AssignDevices(card.video, card.audio), S_OK);
  ASSERT_EQ(recorder.ReadConfig(), S_OK);
  {
    std::unique_ptr<kiv::ConfigFile> config(kiv::OpenConfigFile(recorder.GetConfigPath()));
    ASSERT_TRUE(config);
    config->Load();
    const LONGLONG one_mib = kMiB;  // about 6 s of the VCD preset
    config->PutBinary("Settings", "SegmentSize", &one_mib, sizeof one_mib, true);
    config->PutString("CommonSettings", "PresetIndex", "0", true);
    ASSERT_EQ(config->Save(), S_OK);
  }
  ASSERT_EQ(recorder.ReadConfig(), S_OK);
  const std::string folder = OutFolder("engine_ts_segments");
  ASSERT_EQ(recorder.SetTimeShiftFolder(folder), S_OK);
  recorder.SetDiskSpaceReader([](const std::string&, ULONGLONG*, ULONGLONG*) { return false; });
  ASSERT_EQ(recorder.StartTimeshift(), S_OK);
  EXPECT_EQ(recorder.capture_graph()->segment_size, LONGLONG(kMiB));
  Pump(4000);
  ASSERT_HRESULT_SUCCEEDED(recorder.ShowTimeshift());
  kiv::TimeshiftPlayer* player = recorder.player();

  // Every swap finds the next graph built: nothing is rebuilt at the boundary.
  int swaps = 0;
  int shown = player->current();
  bool prepared = false;
  PumpUntil(
      [&] {
        if (player->graph(shown ^ 1)->built()) prepared = true;
        if (player->current() != shown) {
          EXPECT_TRUE(prepared) << "swap " << swaps << " into a graph that was not prepared";
          shown = player->current();
          prepared = false;
          ++swaps;
        }
        return swaps == 2;
      },
      30000);
  ASSERT_EQ(swaps, 2);
  // (A file still held a moment after the swap goes at one of the next ticks.)
  EXPECT_TRUE(PumpUntil([&] { return !Exists(folder + "\\~kivts0001.vdx") && !Exists(folder + "\\~kivts0001.mpeg"); }, 6000));
  for (const char* gone : {"~kivts0000.mpeg", "~kivts0000.adx", "~kivts0000.vdx", "~kivts0001.mpeg",
                           "~kivts0001.adx", "~kivts0001.vdx"})
    EXPECT_FALSE(Exists(folder + "\\" + gone)) << gone << ": played, so deleted";
  EXPECT_TRUE(Exists(folder + "\\~kivts0002.mpeg")) << "being shown";
  EXPECT_EQ(player->graph(player->current())->GetFileName(), folder + "\\~kivts0002.mpeg");
  EXPECT_TRUE(player->IsRunning());

  // EC_COMPLETE of the graph that is not current changes nothing.
  const int now = player->current();
  player->OnDsEvent(EC_COMPLETE, 0, 0, player->graph(now ^ 1));
  EXPECT_EQ(player->current(), now);
  EXPECT_TRUE(player->IsRunning());
  // (A new segment's 3 s wait holds the ticks back meanwhile.)
  listener.Clear();
  Pump(5000);
  EXPECT_GE(listener.ProgressFrom(player), 2u) << "progress goes on, from the player";

  EXPECT_EQ(recorder.CancelTimeshift(0), S_OK);
  EXPECT_EQ(recorder.state(), 0);
  WIN32_FIND_DATAA f;
  HANDLE left = FindFirstFileA((folder + "\\~kivts*").c_str(), &f);
  EXPECT_EQ(left, INVALID_HANDLE_VALUE) << "left: " << f.cFileName;
  if (left != INVALID_HANDLE_VALUE) FindClose(left);
  recorder.SetListener(nullptr);
}

}  // namespace
