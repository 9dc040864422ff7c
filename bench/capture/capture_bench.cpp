// CPU cost of a DVD recording through the engine's capture graph: the test
// card's live pictures and sound through Muxpress for a number of seconds;
// prints the process's CPU seconds per recorded second and the pictures the
// encoder had to repeat for frames it did not get in time (dropped frames).
// Run by hand under Wine (bench/capture/run.sh); it prints and never fails.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "avi_capture_graph.h"
#include "devices/card/card_guids.h"
#include "dshow_utils.h"
#include "encoder_config.h"
#include "engine/library/presets/preset_list.h"
#include "engine/media/devices/device_list.h"
#include "engine_state.h"
#include "module_loader.h"

namespace {

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& f) { return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7; };
  return seconds(kernel) + seconds(user);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 20;
  const char* out = argc > 2 ? argv[2] : "bench.mpg";
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
  {
    kiv::PresetList presets;
    kiv::AviCaptureGraph graph;
    kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
    kiv::engine::AudioDeviceList sounds;
    const kiv::engine::CaptureDevice* sound = nullptr;
    for (int i = 0; i < sounds.Count(); ++i)
      if (sounds.GetItem(i)->GetFriendlyName() == kiv::WideToAnsi(card::kAudioDeviceName)) sound = sounds.GetItem(i);
    if (!cards.GetItem(0) || !sound || FAILED(graph.AssignDevices(cards.GetItem(0), sound))) {
      printf("the test card is not registered\n");
      return 0;
    }
    graph.SetPreset(presets.GetItem(2));  // DVD
    graph.SetFileName(out);
    const double cpu0 = CpuSeconds();
    if (FAILED(graph.FlipTimeshift(0, 1))) {
      printf("the recording did not start\n");
      return 0;
    }
    Sleep(DWORD(seconds) * 1000);
    BcSystemEncoderStatus status = {};
    status.size = sizeof status;
    IBcSystemEncoderParams* params = nullptr;
    if (graph.GetEncoderFilter() &&
        SUCCEEDED(graph.GetEncoderFilter()->QueryInterface(IID_IBcSystemEncoderParams, reinterpret_cast<void**>(&params)))) {
      params->GetParam(BC_SYS_STATUS, reinterpret_cast<LONG*>(&status));
      params->Release();
    }
    graph.Stop();
    const double cpu = CpuSeconds() - cpu0;
    printf("engine DVD 704x576: %.2f CPU s per recorded s, %lld pictures, %lu repeated (dropped)\n", cpu / seconds,
           static_cast<long long>(status.pictures), static_cast<unsigned long>(status.repeated));
  }
  CoUninitialize();
  return 0;
}
