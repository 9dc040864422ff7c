// Stand-in answers for the configuration window and the timer list while
// those windows are not linked into this program (configuration_link.h).
// Nothing is shown: ShowConfiguration hands the values back unchanged and
// ShowTimerList does nothing. The device reload stands in for the user's pick
// in the device lists: it assigns the video device at the given index (entry
// 0 when the index is out of range) and the audio source at the audio index
// (entry 0 likewise), so that VCR mode has a picture and sound. The real
// window replaces this file.
#include "app/main/configuration_link.h"

#include "app/main/main_window.h"

namespace kiv::app {
namespace {

int g_video_devices = 0;

IDevice* ItemAt(IDevices* list, long index) {
  long count = 0;
  if (!list || FAILED(list->get_Count(&count)) || count <= 0) return nullptr;
  if (index < 0 || index >= count) index = 0;
  IDevice* d = nullptr;
  return SUCCEEDED(list->get_Item(index, &d)) ? d : nullptr;
}

}  // namespace

HRESULT ConfigurationLoadVideoDevices(TfKivMain* main, IKivComEngine* engine, long video_index, long audio_index) {
  g_video_devices = 0;
  if (!engine) return E_POINTER;
  IDevices* devices = nullptr;
  HRESULT hr = engine->get_VideoDevices(&devices);
  if (FAILED(hr) || !devices) return FAILED(hr) ? hr : E_POINTER;
  long count = 0;
  hr = devices->get_Count(&count);
  g_video_devices = SUCCEEDED(hr) && count > 0 ? count : 0;
  if (SUCCEEDED(hr) && count <= 0) hr = E_FAIL;  // as the list fill reports an empty collection
  if (IDevice* video = ItemAt(devices, video_index)) {
    main->AssignVideoDevice(video);
    video->Release();
    IDevices* sources = nullptr;
    if (gRecorder && SUCCEEDED(gRecorder->get_AudioSources(&sources)) && sources) {
      if (IDevice* audio = ItemAt(sources, audio_index)) {
        main->AssignAudioDevice(audio);
        audio->Release();
      }
      sources->Release();
    }
  }
  devices->Release();
  return hr;
}

int ConfigurationVideoDeviceCount() { return g_video_devices; }

void ConfigurationLoadPresets(TfKivMain*) {}

void ConfigurationSetLoading(bool) {}

void ConfigurationShowTheme(const std::string&) {}

void ConfigurationPreselectLocale(const std::string&) {}

bool ConfigurationSchedulerVisible() { return false; }

void ShowConfiguration(TfKivMain*, TConfigurationValues&) {}

void ShowTimerList(TfKivMain*) {}

}  // namespace kiv::app
