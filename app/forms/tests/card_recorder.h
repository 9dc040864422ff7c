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

#include "app/components/tests/test_app.h"
#include "com_testing.h"
#include "devices/broadcast/marker.h"
#include "devices/broadcast/stations.h"
#include "devices/card/card_guids.h"
#include "kiv_temp_folder.h"
#include "kivcore.h"
#include "module_loader.h"
#include "platform/forms/component.h"

namespace kiv::app::test {

using kiv::test::Bstr;

inline constexpr ULONG kKivOneHz = 175250000;
inline constexpr ULONG kKivTwoHz = 203250000;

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
    // Again with the card assigned: its channel list and picture settings.
    if (SUCCEEDED(hr)) hr = unit->LoadSettings();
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

  // A freshly grabbed picture: its bytes, size and byte order.
  struct Picture {
    std::string pixels;
    int width = 0, height = 0;
    bool uyvy = false;
  };
  HRESULT Grab(Picture* picture) {
    LONG size = 0;
    HRESULT hr = recorder->GrabFrame(&size, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    if (size <= 0) return E_FAIL;
    picture->pixels.assign(size_t(size), '\0');
    AM_MEDIA_TYPE mt = {};
    hr = recorder->GrabFrame(&size, reinterpret_cast<LONG*>(&picture->pixels[0]), reinterpret_cast<_AMMediaType*>(&mt));
    if (FAILED(hr)) return hr;
    if (IsEqualGUID(mt.formattype, FORMAT_VideoInfo) && mt.pbFormat) {
      const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
      picture->width = bih.biWidth;
      picture->height = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
      picture->uyvy = bih.biCompression == MAKEFOURCC('U', 'Y', 'V', 'Y');
    } else {
      hr = E_FAIL;
    }
    CoTaskMemFree(mt.pbFormat);
    if (mt.pUnk) mt.pUnk->Release();
    return hr;
  }

  // The mean of the luma samples of a freshly grabbed picture.
  HRESULT MeanLuma(double* mean) {
    Picture p;
    const HRESULT hr = Grab(&p);
    if (FAILED(hr)) return hr;
    double sum = 0;
    size_t n = 0;
    for (size_t i = p.uyvy ? 1 : 0; i < p.pixels.size(); i += 2, ++n) sum += uint8_t(p.pixels[i]);
    *mean = n ? sum / double(n) : 0;
    return S_OK;
  }

  // The station marker the live picture carries once it has settled on
  // expected (tried for about 3 s), else the last one read (-1: none).
  int MarkerAfterSwitch(int expected) {
    int marker = -1;
    for (int i = 0; i < 30 && marker != expected; ++i) {
      Pump(100);
      Picture p;
      if (FAILED(Grab(&p)) || p.uyvy) continue;
      uint8_t m = 0;
      uint16_t counter = 0;
      const card::FrameFormat format{card::PixelFormat::kYUY2, p.width, p.height};
      marker = card::ReadMarker(reinterpret_cast<const uint8_t*>(p.pixels.data()), format, &m, &counter) ? m : -1;
    }
    return marker;
  }

  // The marker of the station of that name (-1: none).
  static int MarkerOf(const char* name) {
    for (int i = 0; i < card::StationCount(); ++i)
      if (strcmp(card::Stations()[i].name, name) == 0) return card::Stations()[i].marker;
    return -1;
  }

  IChannels* Channels() {
    IChannels* c = nullptr;
    return recorder && SUCCEEDED(recorder->get_Channels(&c)) ? c : nullptr;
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

// A test over the card: COM, the application object and a window for the
// live picture.
class CardTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    InitApp();
    preview_ = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(preview_);
    ComTest::TearDown();
  }
  HWND preview_ = nullptr;
};

// ... with the recorder opened on the card and its channel list at hand.
class CardChannelsTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    ASSERT_EQ(card_.Open(folder_.Folder(), preview_), S_OK);
    channels_ = card_.Channels();
    ASSERT_NE(channels_, nullptr);
  }
  void TearDown() override {
    if (channels_) channels_->Release();
    card_.Close();
    CardTest::TearDown();
  }
  kiv::test::TempFolder folder_{"kivcard-"};
  CardRecorder card_;
  IChannels* channels_ = nullptr;
};

}  // namespace kiv::app::test

#endif
