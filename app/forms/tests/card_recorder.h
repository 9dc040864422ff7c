// The recorder with the test card, as the main program drives it: the
// registered engine by ProgID, CreateUnit(ukRecorder), the card and its
// sound, a recording running and its grabbed pictures. Shared by the forms'
// tests and the screenshot tool.
#ifndef KIV_APP_FORMS_TESTS_CARD_RECORDER_H
#define KIV_APP_FORMS_TESTS_CARD_RECORDER_H

#include <windows.h>
#include <oleauto.h>

#include <string>

#include <dshow.h>

#include "com_testing.h"
#include "devices/card/card_guids.h"
#include "kivcore.h"
#include "module_loader.h"
#include "platform/forms/component.h"

namespace kiv::app::test {

using kiv::test::Bstr;

inline constexpr ULONG kKivOneHz = 175250000;

class CardRecorder {
 public:
  CardRecorder() = default;
  CardRecorder(const CardRecorder&) = delete;
  CardRecorder& operator=(const CardRecorder&) = delete;
  ~CardRecorder() { Close(); }

  // config: a Windows folder for the engine's settings; window: the preview's
  // parent; program: the folder of Kiv.exe and the maker's filters (with a
  // trailing backslash; empty: the tests' program folder).
  HRESULT Open(const std::string& config, HWND window, const std::string& program = {}) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(L"Kivcore.KivComEngine.1", &clsid);
    if (SUCCEEDED(hr))
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine, reinterpret_cast<void**>(&engine));
    if (SUCCEEDED(hr)) hr = engine->SetConfigRoot(Bstr(config.c_str()));
    if (SUCCEEDED(hr)) hr = engine->put_HostAppPath(Bstr(((program.empty() ? ::ProgramFolder() : program) + "Kiv.exe").c_str()));
    if (SUCCEEDED(hr)) hr = engine->CreateUnit(ukRecorder, &unit);
    if (SUCCEEDED(hr)) hr = unit->QueryInterface(IID_IRecorder, reinterpret_cast<void**>(&recorder));
    if (SUCCEEDED(hr)) hr = unit->LoadSettings();
    if (SUCCEEDED(hr)) hr = recorder->put_ParentHwnd(static_cast<LONG>(reinterpret_cast<LONG_PTR>(window)));
    IDevices* cards = nullptr;
    IDevice* card = nullptr;
    if (SUCCEEDED(hr)) hr = engine->get_VideoDevices(&cards);
    if (SUCCEEDED(hr)) hr = cards->get_Item(0, &card);
    if (SUCCEEDED(hr)) hr = recorder->AssignVideoDevice(card);
    if (card) card->Release();
    if (cards) cards->Release();
    IDevices* sources = nullptr;
    if (SUCCEEDED(hr)) hr = recorder->get_AudioSources(&sources);
    LONG count = 0;
    if (SUCCEEDED(hr)) sources->get_Count(&count);
    bool sound = false;
    for (LONG i = 0; SUCCEEDED(hr) && i < count && !sound; ++i) {
      IDevice* d = nullptr;
      if (FAILED(sources->get_Item(i, &d))) continue;
      BSTR caption = nullptr;
      d->get_Caption(&caption);
      if (caption && wcscmp(caption, card::kAudioDeviceName) == 0) {
        sound = true;
        hr = recorder->AssignAudioDevice(d);
      }
      SysFreeString(caption);
      d->Release();
    }
    if (sources) sources->Release();
    if (SUCCEEDED(hr) && !sound) hr = E_FAIL;
    return hr;
  }

  // Puts a frequency channel first in the list and makes it current.
  HRESULT TuneTo(ULONG hz) {
    IChannels* channels = nullptr;
    HRESULT hr = recorder->get_Channels(&channels);
    if (FAILED(hr)) return hr;
    IChannel* channel = nullptr;
    hr = channels->InsertNew(0, LONG(hz), 2 /* frequency */, &channel);
    if (SUCCEEDED(hr)) hr = channels->put_Current(0);
    if (channel) channel->Release();
    channels->Release();
    return hr;
  }

  // Records into file and waits until the recorder says it records.
  HRESULT Record(const std::string& file) {
    HRESULT hr = recorder->put_FileName(Bstr(file.c_str()));
    if (SUCCEEDED(hr)) hr = recorder->Run(1, 1);
    if (FAILED(hr)) return hr;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 8000;) {
      DsStateType state = dsStateInactive;
      if (SUCCEEDED(recorder->get_StateDs(&state)) && (state & dsStateRecord)) {
        Pump(1500);
        return S_OK;
      }
      Pump(50);
    }
    return E_FAIL;
  }

  // The mean of the luma samples of a freshly grabbed picture (YUY2 or UYVY).
  HRESULT MeanLuma(double* mean) {
    LONG size = 0;
    HRESULT hr = recorder->GrabFrame(&size, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    if (size <= 0) return E_FAIL;
    std::string pixels(size_t(size), '\0');
    AM_MEDIA_TYPE mt = {};
    hr = recorder->GrabFrame(&size, reinterpret_cast<LONG*>(&pixels[0]), reinterpret_cast<_AMMediaType*>(&mt));
    if (FAILED(hr)) return hr;
    size_t first = 0;
    if (IsEqualGUID(mt.formattype, FORMAT_VideoInfo) && mt.pbFormat &&
        reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader.biCompression == MAKEFOURCC('U', 'Y', 'V', 'Y'))
      first = 1;
    CoTaskMemFree(mt.pbFormat);
    if (mt.pUnk) mt.pUnk->Release();
    double sum = 0;
    size_t n = 0;
    for (size_t i = first; i < pixels.size(); i += 2, ++n) sum += uint8_t(pixels[i]);
    *mean = n ? sum / double(n) : 0;
    return S_OK;
  }

  IVideoControls* VideoControls() {
    IVideoControls* c = nullptr;
    return recorder && SUCCEEDED(recorder->get_VideoControls(&c)) ? c : nullptr;
  }

  void Close() {
    if (recorder) recorder->Stop();
    if (recorder) recorder->Release();
    if (unit) unit->Release();
    if (engine) engine->Release();
    recorder = nullptr, unit = nullptr, engine = nullptr;
  }

  // Lets the window messages run (the preview, the forms) for ms milliseconds.
  static void Pump(DWORD ms) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(10))
      forms::Application::Instance().ProcessMessages();
  }

  IKivComEngine* engine = nullptr;
  IUnit* unit = nullptr;
  IRecorder* recorder = nullptr;
};

}  // namespace kiv::app::test

#endif
