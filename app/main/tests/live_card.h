// What the main window's live tests and the demo-task tool share: the test
// card's sound among the recorder's sources, tuning a station, the marker of
// the live picture, and a task file that records the card.
#ifndef KIV_APP_MAIN_TESTS_LIVE_CARD_H
#define KIV_APP_MAIN_TESTS_LIVE_CARD_H

#include <windows.h>

#include <dshow.h>

#include <tlhelp32.h>

#include <fstream>
#include <string>
#include <vector>

#include "devices/broadcast/marker.h"
#include "devices/broadcast/stations.h"
#include "devices/card/card_guids.h"
#include "app/main/tests/test_paths.h"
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

inline std::string Narrow(BSTR b) {
  if (!b) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, b, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, b, -1, s.data(), n, nullptr, nullptr);
  return s;
}

// The engine as Kiv.exe in the program folder bin (ending with a backslash)
// sets it up: bin's configuration root and bin's Kiv.exe as the host. A new
// reference, or null.
inline IKivComEngine* MainEngine(const std::string& bin) {
  IKivComEngine* engine = nullptr;
  if (FAILED(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                              reinterpret_cast<void**>(&engine))))
    return nullptr;
  BSTR b = Wide(bin + "config\\");
  engine->SetConfigRoot(b);
  SysFreeString(b);
  b = Wide(bin + "Kiv.exe");
  engine->put_HostAppPath(b);
  SysFreeString(b);
  return engine;
}

// The recorder unit with the test card as its video device, its settings
// read: *unit and *recorder get a reference each (released by the caller
// also on failure). S_OK or the first failure.
inline HRESULT MainRecorder(IKivComEngine* engine, IUnit** unit, IRecorder** recorder) {
  *unit = nullptr;
  *recorder = nullptr;
  HRESULT hr = engine->CreateUnit(ukRecorder, unit);
  if (SUCCEEDED(hr)) hr = (*unit)->QueryInterface(IID_IRecorder, reinterpret_cast<void**>(recorder));
  if (FAILED(hr)) return hr;
  (*unit)->LoadSettings();
  IDevices* cards = nullptr;
  IDevice* card = nullptr;
  hr = engine->get_VideoDevices(&cards);
  if (SUCCEEDED(hr)) hr = cards->get_Item(0, &card);
  if (cards) cards->Release();
  if (SUCCEEDED(hr)) hr = (*recorder)->AssignVideoDevice(card);
  if (card) card->Release();
  return hr;
}

// The film archive Kiv.exe in bin uses, read (a new reference), or null.
inline IFilmArchive* MainArchive(IKivComEngine* engine, const std::string& bin) {
  IFilmArchive* archive = nullptr;
  if (FAILED(engine->get_FilmArchive(&archive)) || !archive) return nullptr;
  BSTR b = Wide(MainArchiveFolder(bin));
  archive->put_RootFolder(b);
  SysFreeString(b);
  archive->Refresh();
  return archive;
}

// A free path in the archive's capture shelf for a film named after base;
// "" when the archive has no capture shelf.
inline std::string CapturePath(IFilmArchive* archive, const std::string& base) {
  BSTR p = Wide(base), m = Wide(""), e = Wide(""), out = nullptr;
  const std::string path = SUCCEEDED(archive->ConstructPathToCapture(p, m, e, &out)) ? Narrow(out) : std::string();
  for (BSTR s : {p, m, e, out}) SysFreeString(s);
  return path;
}

// The ids of the running processes whose image is name (letter case aside).
inline std::vector<DWORD> ProcessesNamed(const char* name) {
  std::vector<DWORD> ids;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 pe = {};
  pe.dwSize = sizeof pe;
  for (BOOL more = Process32First(snap, &pe); more; more = Process32Next(snap, &pe))
    if (lstrcmpiA(pe.szExeFile, name) == 0) ids.push_back(pe.th32ProcessID);
  CloseHandle(snap);
  return ids;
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
