// What the main window's live tests and the demo-task tool share: the test
// card's sound among the recorder's sources, tuning a station, the marker of
// the live picture, and a task file that records the card.
#ifndef KIV_APP_MAIN_TESTS_LIVE_CARD_H
#define KIV_APP_MAIN_TESTS_LIVE_CARD_H

#include <windows.h>

#include <dshow.h>

#include <fstream>
#include <string>

#include "devices/broadcast/marker.h"
#include "devices/broadcast/stations.h"
#include "devices/card/card_guids.h"
#include "kivcore.h"

namespace kiv::app::test {

// The recorder's audio source that is the card's sound (a new reference), or null.
inline IDevice* CardSound(IRecorder* recorder) {
  IDevices* sources = nullptr;
  if (!recorder || FAILED(recorder->get_AudioSources(&sources)) || !sources) return nullptr;
  long count = 0;
  sources->get_Count(&count);
  IDevice* found = nullptr;
  for (long i = 0; i < count && !found; ++i) {
    IDevice* d = nullptr;
    if (FAILED(sources->get_Item(i, &d)) || !d) continue;
    BSTR caption = nullptr;
    d->get_Caption(&caption);
    if (caption && wcscmp(caption, card::kAudioDeviceName) == 0) found = d;
    else d->Release();
    SysFreeString(caption);
  }
  sources->Release();
  return found;
}

// A frequency channel of station (0-based) put first in the recorder's list
// and made current; *channel (when given) gets a reference to it.
inline HRESULT TuneToStation(IRecorder* recorder, int station, IChannel** channel = nullptr) {
  IChannels* channels = nullptr;
  HRESULT hr = recorder->get_Channels(&channels);
  if (FAILED(hr) || !channels) return FAILED(hr) ? hr : E_POINTER;
  IChannel* c = nullptr;
  hr = channels->InsertNew(0, long(card::Stations()[station].carrier_hz), 2 /* frequency */, &c);
  if (SUCCEEDED(hr)) hr = channels->put_Current(0);
  if (channel && SUCCEEDED(hr)) *channel = c;
  else if (c) c->Release();
  channels->Release();
  return hr;
}

// The marker of the recorder's current picture, or -1 (noise, no picture).
inline int LiveMarker(IRecorder* recorder) {
  long size = 0;
  if (FAILED(recorder->GrabFrame(&size, nullptr, nullptr)) || size <= 0) return -1;
  std::string pixels(size_t(size), '\0');
  AM_MEDIA_TYPE mt = {};
  HRESULT hr = recorder->GrabFrame(&size, reinterpret_cast<long*>(&pixels[0]), reinterpret_cast<_AMMediaType*>(&mt));
  int marker = -1;
  if (SUCCEEDED(hr) && IsEqualGUID(mt.formattype, FORMAT_VideoInfo) && mt.pbFormat) {
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
    card::FrameFormat f{card::PixelFormat::kYUY2, int(vih->bmiHeader.biWidth), int(vih->bmiHeader.biHeight)};
    uint8_t m = 0;
    uint16_t counter = 0;
    if (card::ReadMarker(reinterpret_cast<const uint8_t*>(pixels.data()), f, &m, &counter)) marker = m;
  }
  if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  return marker;
}

inline BSTR Wide(const std::string& s) {
  std::wstring w(s.size() + 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w.data(), int(w.size()));
  return SysAllocString(w.c_str());
}

// Fills task (not saved): record station 0 of the test card with its sound
// for seconds into recording (shown in the preview when need_preview), then
// after-recording action shutdown_mode. recorder must have the card assigned.
inline HRESULT FillCardTask(IKivComEngine* engine, IRecorder* recorder, IPersistTask* task,
                            const std::string& recording, long seconds, long shutdown_mode, bool need_preview) {
  IDevices* cards = nullptr;
  IDevice* card_device = nullptr;
  HRESULT hr = engine->get_VideoDevices(&cards);
  if (SUCCEEDED(hr)) hr = cards->get_Item(0, &card_device);
  if (cards) cards->Release();
  if (SUCCEEDED(hr)) hr = task->put_VideoDevice(card_device);
  if (card_device) card_device->Release();
  if (IDevice* sound = SUCCEEDED(hr) ? CardSound(recorder) : nullptr) {
    hr = task->put_AudioDevice(sound);
    sound->Release();
  }
  IChannel* channel = nullptr;
  if (SUCCEEDED(hr)) hr = TuneToStation(recorder, 0, &channel);
  if (SUCCEEDED(hr)) hr = task->put_Channel(channel);
  if (channel) channel->Release();
  IPresets* presets = nullptr;
  IPreset* preset = nullptr;
  if (SUCCEEDED(hr)) hr = recorder->get_Presets(&presets);
  if (SUCCEEDED(hr)) hr = presets->get_Item(0, &preset);
  if (presets) presets->Release();
  if (SUCCEEDED(hr)) hr = task->put_Preset(preset);
  if (preset) preset->Release();
  if (SUCCEEDED(hr)) hr = task->put_Duration(seconds);
  if (SUCCEEDED(hr)) hr = task->put_ShutdownMode(shutdown_mode);
  if (SUCCEEDED(hr)) hr = task->put_NeedPreview(need_preview ? -1 : 0);
  BSTR b = Wide(recording);
  if (SUCCEEDED(hr)) hr = task->put_FileNameToRecord(b);
  SysFreeString(b);
  return hr;
}

// Writes task_path with FillCardTask's settings.
inline HRESULT WriteDemoTask(IKivComEngine* engine, IRecorder* recorder, const std::string& task_path,
                             const std::string& recording, long seconds, long shutdown_mode,
                             bool need_preview = false) {
  // A task object saves to the file it was loaded from.
  std::ofstream(task_path, std::ios::binary) << "[Settings]\r\nDuration=" << seconds << "\r\n";
  IPersistTask* task = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_PersistTask, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistTask,
                                reinterpret_cast<void**>(&task));
  if (FAILED(hr)) return hr;
  BSTR b = Wide(task_path);
  hr = task->LoadFromFile(b);
  SysFreeString(b);
  if (SUCCEEDED(hr)) hr = FillCardTask(engine, recorder, task, recording, seconds, shutdown_mode, need_preview);
  if (SUCCEEDED(hr)) hr = task->Save();
  task->Release();
  return hr;
}

}  // namespace kiv::app::test

#endif
