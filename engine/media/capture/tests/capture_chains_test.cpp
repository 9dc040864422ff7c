// The chains the build makes for pins the test card does not have (a video
// port pin, an interleaved capture pin) and for the modes of a card with a
// preview pin, checked against a scripted capture graph builder that hands
// out the pins and logs every RenderStream. The filters of the chain are
// real ones standing in for their kinds (Smart Tee, or a Null Renderer for
// every other kind, named after the kind), so nothing here depends on filters
// this system lacks (Overlay Mixer, DV filters); the log is the result.
#include <gtest/gtest.h>

#include <dshow.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "avi_capture_graph.h"
#include "capture_fixture.h"
#include "dshow_utils.h"
#include "outside_filters.h"

namespace captest {
namespace {

// An output pin the builder hands out; only its identity is used.
class ScriptedPin : public IPin {
 public:
  explicit ScriptedPin(const char* label) : label(label) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPin)) {
      *ppv = static_cast<IPin*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP Disconnect() override { return S_FALSE; }
  STDMETHODIMP ConnectedTo(IPin** pin) override {
    *pin = nullptr;
    return VFW_E_NOT_CONNECTED;
  }
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE*) override { return VFW_E_NOT_CONNECTED; }
  STDMETHODIMP QueryPinInfo(PIN_INFO*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryDirection(PIN_DIRECTION* d) override {
    *d = PINDIR_OUTPUT;
    return S_OK;
  }
  STDMETHODIMP QueryId(LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE*) override { return S_FALSE; }
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
  STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
  STDMETHODIMP BeginFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP EndFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }
  const char* label;
};

struct PinScript {
  ScriptedPin* pin;
  GUID category, major;
};

class ScriptedBuilder : public ICaptureGraphBuilder2 {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICaptureGraphBuilder2) ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SetFiltergraph(IGraphBuilder*) override { return S_OK; }
  STDMETHODIMP GetFiltergraph(IGraphBuilder**) override { return E_NOTIMPL; }
  STDMETHODIMP SetOutputFileName(const GUID*, LPCOLESTR, IBaseFilter**, IFileSinkFilter**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP FindInterface(const GUID*, const GUID*, IBaseFilter*, REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* mid,
                            IBaseFilter* sink) override {
    log.push_back(std::string(category ? "cat" : "-") + " " + (type ? "audio" : "-") + " " + (*name)(source) + " " +
                  (*name)(mid) + " " + (*name)(sink));
    return log.back() == fail_on ? E_FAIL : S_OK;
  }
  STDMETHODIMP ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*, WORD,
                             WORD) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP AllocCapFile(LPCOLESTR, DWORDLONG) override { return E_NOTIMPL; }
  STDMETHODIMP CopyCaptureFile(LPOLESTR, LPOLESTR, int, IAMCopyCaptureFileProgress*) override { return E_NOTIMPL; }
  STDMETHODIMP FindPin(IUnknown*, PIN_DIRECTION, const GUID* category, const GUID* type, BOOL, int,
                       IPin** pin) override {
    *pin = nullptr;
    for (const PinScript& p : pins)
      if ((!category || IsEqualGUID(*category, p.category)) && (!type || IsEqualGUID(*type, p.major))) {
        *pin = p.pin;
        return S_OK;
      }
    return E_FAIL;
  }

  std::vector<PinScript> pins;
  std::vector<std::string> log;
  std::string fail_on;  // the logged call that fails
  std::function<std::string(IUnknown*)>* name = nullptr;
};

const std::map<std::string, CLSID>& Kinds() {
  static const std::map<std::string, CLSID> kinds = {
      {"grabber", {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}}},
      {"null", {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}}},
      {"service", CLSID_BcVideoService},
      {"tee", CLSID_SmartTee},
      {"overlay", {0xCD8743A1, 0x3736, 0x11D0, {0x9E, 0x69, 0x00, 0xC0, 0x4F, 0xD7, 0xC1, 0x5B}}},
      {"renderer", CLSID_VideoRenderer},
      {"dvsplit", {0x4EB31670, 0x9FC6, 0x11CF, {0xAF, 0x6E, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42}}},
      {"dvdec", {0xB1B77C00, 0xC3E4, 0x11CF, {0xAF, 0x79, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42}}},
      {"deinterlacer", CLSID_BcDeinterlacer},
      {"detector", CLSID_BcAdDetector},
  };
  return kinds;
}

class ScriptedGraph : public kiv::AviCaptureGraph {
 public:
  ScriptedGraph() {
    name_ = [this](IUnknown* u) -> std::string {
      if (!u) return "-";
      for (const PinScript& p : builder.pins)
        if (static_cast<IUnknown*>(p.pin) == u) return p.pin->label;
      for (auto& f : made_)
        if (static_cast<IUnknown*>(f.first) == u) return f.second;
      // A pin of a made filter: "<kind>.<pin name>".
      IPin* pin = nullptr;
      PIN_INFO info = {};
      std::string label = "?";
      if (SUCCEEDED(u->QueryInterface(IID_IPin, reinterpret_cast<void**>(&pin))) &&
          SUCCEEDED(pin->QueryPinInfo(&info))) {
        for (auto& f : made_)
          if (f.first == info.pFilter) label = f.second + "." + kiv::WideToAnsi(info.achName);
        if (info.pFilter) info.pFilter->Release();
      }
      if (pin) pin->Release();
      return label;
    };
    builder.name = &name_;
  }
  ~ScriptedGraph() override { ShutDown(); }
  ICaptureGraphBuilder2* Builder() override { return &builder; }
  HRESULT CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char*, HMODULE*) override {
    std::string kind = "?";
    for (auto& k : Kinds())
      if (IsEqualGUID(k.second, clsid)) kind = k.first;
    const CLSID& real = kind == "tee" ? CLSID_SmartTee : Kinds().at("null");
    HRESULT hr = CoCreateInstance(real, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(filter));
    if (SUCCEEDED(hr)) made_.emplace_back(*filter, kind);
    return hr;
  }
  ScriptedBuilder builder;

 private:
  std::function<std::string(IUnknown*)> name_;
  std::vector<std::pair<IBaseFilter*, std::string>> made_;
};

struct Chain {
  const char* label;
  int pins;  // 0: capture + video port, 1: capture + preview, 2: interleaved capture
  LONG preview, record;
  std::vector<std::string> log;
};

TEST(CaptureChains, FollowThePinsAndTheMode) {
  ScriptedPin capture("capture"), port("port"), preview("preview"), interleaved("interleaved");
  const std::vector<PinScript> scripts[] = {
      {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}, {&port, PIN_CATEGORY_VIDEOPORT, MEDIATYPE_Video}},
      {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}, {&preview, PIN_CATEGORY_PREVIEW, MEDIATYPE_Video}},
      {{&interleaved, PIN_CATEGORY_CAPTURE, MEDIATYPE_Interleaved}},
  };
  const Chain chains[] = {
      {"video port, recording with preview: the port through the overlay mixer", 0, 1, 1,
       {"- - capture - grabber", "- - grabber - service", "- - port overlay renderer", "- - service - -"}},
      {"video port, recording only: the port is still connected", 0, 0, 1,
       {"- - capture - grabber", "- - grabber - service", "- - port overlay renderer", "- - service - -"}},
      {"video port, preview only: the grabber ends in a null renderer", 0, 1, 0,
       {"- - capture - grabber", "- - grabber - null", "- - port overlay renderer"}},
      {"preview pin, recording only: no tee, no preview", 1, 0, 1,
       {"- - capture - grabber", "- - grabber - service", "- - service - -"}},
      {"preview pin, preview only at small sizes: the preview pin on its own", 1, 1, 0,
       {"- - capture - grabber", "- - grabber - null", "- - preview - -"}},
      {"interleaved, recording only: video service and tee, DV split and decode, sound from the splitter", 2, 0, 1,
       {"- - interleaved service tee", "- - tee dvsplit dvdec", "- - dvdec - grabber", "- - grabber - -",
        "- audio dvsplit - -"}},
  };
  for (const Chain& c : chains) {
    ScriptedGraph graph;
    graph.builder.pins = scripts[c.pins];
    kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
    if (cards.Count() == 0) cards.Refresh();
    ASSERT_NE(cards.GetItem(0), nullptr);
    ASSERT_EQ(graph.AssignDevices(cards.GetItem(0), nullptr), S_OK) << c.label;
    graph.SetPreviewEnabled(c.preview);
    graph.SetRecordEnabled(c.record);
    EXPECT_EQ(graph.BuildGraph(), S_OK) << c.label;
    EXPECT_EQ(graph.builder.log, c.log) << c.label;
  }
}

// The card's own sound, from the video capture filter without an audio
// preview pin, through the audio Smart Tee while recording with preview: a
// refused detector-to-mux connection fails the build instead of leaving a
// recording without sound.
TEST(CaptureChains, TheAudioTeesDetectorToMuxResultCounts) {
  ScriptedPin capture("capture"), sound("sound");
  ScriptedGraph graph;
  graph.builder.pins = {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}, {&sound, PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio}};
  kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
  if (cards.Count() == 0) cards.Refresh();
  ASSERT_NE(cards.GetItem(0), nullptr);
  // The card's own sound: an audio record with the video device's name.
  const kiv::engine::AudioCaptureDevice own(cards.GetItem(0)->GetFriendlyName(), "own sound");
  ASSERT_EQ(graph.AssignDevices(cards.GetItem(0), &own), S_OK);
  graph.SetAdDetectorActive(1);
  graph.SetPreviewEnabled(1);
  graph.SetRecordEnabled(1);
  graph.builder.fail_on = "- audio detector - -";
  EXPECT_EQ(graph.BuildGraph(), E_FAIL);
  const std::vector<std::string> tail(graph.builder.log.end() - 3, graph.builder.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"- audio sound - tee", "- audio tee.Capture service detector",
                                            "- audio detector - -"}))
      << "the preview branch is not built after the failure";
}

}  // namespace
}  // namespace captest
