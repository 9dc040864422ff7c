// Time-shift through the recorder engine with the test card: 1 MiB segments
// of the VCD preset (about 6 s each), shown 4 s after pausing. Every 5 ms
// it reads the player's graphs and prints, per segment swap, the gap between
// the last advance of the finished segment's position and the first advance
// of the next one's, and at the end the lag of the shown picture behind the
// recording (recorded time less the time played). Run by hand under Wine
// (bench/timeshift/run.sh); it prints and never fails.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "avi_capture_graph.h"
#include "devices/card/card_guids.h"
#include "dshow_utils.h"
#include "engine/core/config_file.h"
#include "engine/media/devices/device_list.h"
#include "engine_state.h"
#include "module_loader.h"
#include "recorder_engine.h"
#include "timeshift_player.h"

namespace {

void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 40;
  const std::string folder = argc > 2 ? argv[2] : "timeshift";
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
  {
    kiv::RecorderEngine recorder;
    kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
    kiv::engine::AudioDeviceList sounds;
    const kiv::engine::CaptureDevice* sound = nullptr;
    for (int i = 0; i < sounds.Count(); ++i)
      if (sounds.GetItem(i)->GetFriendlyName() == kiv::WideToAnsi(card::kAudioDeviceName)) sound = sounds.GetItem(i);
    if (!recorder.player() || !cards.GetItem(0) || !sound || FAILED(recorder.AssignDevices(cards.GetItem(0), sound))) {
      printf("the test card is not registered\n");
      return 0;
    }
    // 1 MiB segments through the "SegmentSize" setting (free space unread).
    recorder.ReadConfig();
    {
      std::unique_ptr<kiv::ConfigFile> config(kiv::OpenConfigFile(recorder.GetConfigPath()));
      if (config) {
        config->Load();
        const LONGLONG segment = 1 << 20;
        config->PutBinary("Settings", "SegmentSize", &segment, sizeof segment, true);
        config->PutString("CommonSettings", "PresetIndex", "0", true);
        config->Save();
      }
    }
    recorder.ReadConfig();
    recorder.SetDiskSpaceReader([](const std::string&, ULONGLONG*, ULONGLONG*) { return false; });
    recorder.SetTimeShiftFolder(folder);
    if (FAILED(recorder.StartTimeshift())) {
      printf("time-shifting did not start\n");
      return 0;
    }
    PumpFor(4000);
    if (FAILED(recorder.ShowTimeshift())) {
      printf("the time-shift recording could not be shown\n");
      return 0;
    }
    kiv::TimeshiftPlayer* player = recorder.player();
    int shown = player->current();
    LONG last_pos = -1, played_before = 0;
    DWORD last_advance = GetTickCount(), swap_end = 0;
    LONG next_first = -1;
    int swaps = 0;
    double gap_sum = 0;
    const DWORD until = GetTickCount() + DWORD(seconds) * 1000;
    while (GetTickCount() < until) {
      PumpFor(5);
      const DWORD now = GetTickCount();
      if (player->current() != shown) {
        // The finished segment played to last_pos; the next starts at 0.
        played_before += last_pos > 0 ? last_pos : 0;
        shown = player->current();
        swap_end = last_advance;
        next_first = -1;
        last_pos = -1;
      }
      const LONG pos = player->graph(shown)->GetPosition();
      if (swap_end && next_first < 0) next_first = pos;
      if (swap_end && pos > next_first) {
        const double gap = double(now - swap_end);
        printf("swap %d: gap %.0f ms\n", ++swaps, gap);
        gap_sum += gap;
        swap_end = 0;
      }
      if (pos != last_pos) {
        last_pos = pos;
        last_advance = now;
      }
    }
    const LONG live = recorder.capture_graph()->GetPosition();
    const LONG played = played_before + (last_pos > 0 ? last_pos : 0);
    if (swaps) printf("mean gap at a segment swap: %.0f ms over %d swaps\n", gap_sum / swaps, swaps);
    printf("lag behind live: %ld ms (recorded %ld ms, played %ld ms, shown 4000 ms after pausing)\n",
           long(live - played), long(live), long(played));
    recorder.CancelTimeshift(0);
  }
  CoUninitialize();
  return 0;
}
