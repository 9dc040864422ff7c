// The chains the build makes for pins the test card does not have (a video
// port pin, an interleaved capture pin) and for the modes of a card with a
// preview pin, checked against a scripted capture graph builder that hands
// out the pins and logs every RenderStream, and every pin rendered to the
// system's renderer ("render <pin>"). The filters of the chain are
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
#include "encoder_config.h"
#include "engine/library/presets/preset.h"
#include "outside_filters.h"

namespace captest {
namespace {

// An output pin the builder hands out; only its identity is used.
class ScriptedPin : public IPin {
 public:
  // The pointer is kept, not copied, so the text must outlive the pin; the tests pass string
  // literals.
  explicit ScriptedPin(const char* label) : label(label) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // Both interfaces answer with the object's one IPin address, which is how the naming function
    // of ScriptedGraph recognises a pin. No reference is counted here, because the pins are locals
    // of a test.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPin)) {
      *ppv = static_cast<IPin*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the test's stack owns the pin, so no number of Release calls may destroy it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // The scripted builder logs a connection without making it, so these pins refuse to take part in
  // a real one.
  STDMETHODIMP Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP Disconnect() override { return S_FALSE; }
  STDMETHODIMP ConnectedTo(IPin** pin) override {
    *pin = nullptr;
    return VFW_E_NOT_CONNECTED;
  }
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE*) override { return VFW_E_NOT_CONNECTED; }
  // A scripted pin gives no information about itself, so it has to be recognised by its address
  // before a pin is asked for its name.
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

// One answer of ScriptedBuilder::FindPin: the pin, borrowed from the test, and the category and
// major type a request is matched against.
struct PinScript {
  ScriptedPin* pin;
  GUID category, major;
};

class ScriptedBuilder : public ICaptureGraphBuilder2 {
 public:
  // Hands itself out uncounted, since the builder is a member of ScriptedGraph and lives exactly
  // as long as the graph does.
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
  // No interface is ever found behind a pin, and the out pointer is cleared so that the caller
  // can't use a stale one.
  STDMETHODIMP FindInterface(const GUID*, const GUID*, IBaseFilter*, REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Logs one line of five words: category, type, source, filter between, sink, with "-" for a
  // null. RenderStream(nullptr, nullptr, capture, nullptr, grabber) gives "- - capture - grabber".
  // A type that isn't null is written as "audio" whatever it holds, so the log tells a typed call
  // from an untyped one, not one type from another.
  STDMETHODIMP RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* mid,
                            IBaseFilter* sink) override {
    log.push_back(std::string(category ? "cat" : "-") + " " + (type ? "audio" : "-") + " " + (*name)(source) + " " +
                  (*name)(mid) + " " + (*name)(sink));
    // The line is logged before the result is chosen, so a refused call still shows in the log.
    return log.back() == fail_on ? E_FAIL : S_OK;
  }
  STDMETHODIMP ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*, WORD,
                             WORD) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP AllocCapFile(LPCOLESTR, DWORDLONG) override { return E_NOTIMPL; }
  STDMETHODIMP CopyCaptureFile(LPOLESTR, LPOLESTR, int, IAMCopyCaptureFileProgress*) override { return E_NOTIMPL; }
  // Gives the first entry that fits, so the order of pins matters when a request is loose. A null
  // category or type fits everything; direction, connection state and index are ignored, so a pin
  // is found again after it was used. A request for MEDIATYPE_Audio among video pins alone clears
  // the out pointer and fails.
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
  // Compared with the whole line, so it must be spelled just as the log spells it. Left empty it
  // fails nothing, since no logged line is empty.
  std::string fail_on;  // the logged call that fails
  // Points at the naming function held by ScriptedGraph, whose constructor sets it; RenderStream
  // calls through it, so it must be set before the first call.
  std::function<std::string(IUnknown*)>* name = nullptr;
};

// The names used in the logs, with the class each stands for. CreateFilter searches it by class to
// name a filter, and looks up "null" to get the class it really creates. The system encoder has no
// entry because CreateFilter deals with it before the search.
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

// The system encoder's stand-in for BeforeRun: a filter (a Null Renderer
// inside) whose IBcSystemEncoderParams logs every SetParam and refuses one
// code.
class FakeSystemEncoder : public IBaseFilter, public IBcSystemEncoderParams {
 public:
  // Takes over the caller's reference to the inner filter without adding one; the destructor gives
  // it back.
  explicit FakeSystemEncoder(IBaseFilter* inner) : inner_(inner) {}
  virtual ~FakeSystemEncoder() { inner_->Release(); }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // Both bases bring their own IUnknown, so each answer needs its explicit cast, and IUnknown is
    // always answered through IBaseFilter: COM compares objects by that pointer, and it has to be
    // the same at every request.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBaseFilter) || IsEqualIID(riid, IID_IMediaFilter) ||
        IsEqualIID(riid, IID_IPersist))
      *ppv = static_cast<IBaseFilter*>(this);
    else if (IsEqualIID(riid, IID_IBcSystemEncoderParams))
      *ppv = static_cast<IBcSystemEncoderParams*>(this);
    else
      *ppv = nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // A real count, unlike that of the scripted pins: this object lives on the heap and the graph
  // decides when it goes.
  STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs_ can't be read once the object has deleted itself.
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return ULONG(n);
  }
  // From here to QueryVendorInfo the inner filter does the work. It is the one that learns of the
  // graph it joins, and the pins handed out are its own.
  STDMETHODIMP GetClassID(CLSID* c) override { return inner_->GetClassID(c); }
  STDMETHODIMP Stop() override { return inner_->Stop(); }
  STDMETHODIMP Pause() override { return inner_->Pause(); }
  STDMETHODIMP Run(REFERENCE_TIME t) override { return inner_->Run(t); }
  STDMETHODIMP GetState(DWORD ms, FILTER_STATE* s) override { return inner_->GetState(ms, s); }
  STDMETHODIMP SetSyncSource(IReferenceClock* c) override { return inner_->SetSyncSource(c); }
  STDMETHODIMP GetSyncSource(IReferenceClock** c) override { return inner_->GetSyncSource(c); }
  STDMETHODIMP EnumPins(IEnumPins** e) override { return inner_->EnumPins(e); }
  STDMETHODIMP FindPin(LPCWSTR id, IPin** p) override { return inner_->FindPin(id, p); }
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* i) override { return inner_->QueryFilterInfo(i); }
  STDMETHODIMP JoinFilterGraph(IFilterGraph* g, LPCWSTR n) override { return inner_->JoinFilterGraph(g, n); }
  STDMETHODIMP QueryVendorInfo(LPWSTR* v) override { return inner_->QueryVendorInfo(v); }
  STDMETHODIMP GetParam(LONG, LONG*) override { return E_NOTIMPL; }
  // The code is recorded before it is judged, so a refused code is the last entry of calls. The
  // value is not looked at.
  STDMETHODIMP SetParam(LONG code, LONG) override {
    calls.push_back(code);
    return code == refuse ? E_INVALIDARG : S_OK;
  }
  // The one code to refuse. With 0, the codes BeforeRun sends are all taken, as the "all taken"
  // case expects.
  LONG refuse = 0;
  std::vector<LONG> calls;

 private:
  IBaseFilter* inner_;
  // Starts at one for the creator; CreateFilter passes that reference on to its caller.
  volatile LONG refs_ = 1;
};

// A preset that hands nothing to the encoder, so the fake one can take it.
class QuietPreset : public kiv::Preset {
 public:
  QuietPreset() : Preset(1) {}
  // Reports success without touching the encoder, so FakeSystemEncoder::calls holds no code that
  // came from a preset.
  HRESULT Apply(IUnknown*, long) override { return S_OK; }
};

// Replaces the points where the build reaches the system (the builder, the rendering of a pin, the
// creation of a filter) and leaves the decisions to the real AviCaptureGraph. Names for the log
// come from one function shared by RenderPin and the builder.
class ScriptedGraph : public kiv::AviCaptureGraph {
 public:
  ScriptedGraph() {
    // The order of the checks matters: null first, then scripted pins and made filters by address,
    // and only then a question to the object itself, which a scripted pin would refuse and so end
    // up as "?".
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
        // The Smart Tee's pin named Preview becomes "tee.Preview". A pin whose filter was not made
        // here keeps the "?".
        for (auto& f : made_)
          if (f.first == info.pFilter) label = f.second + "." + kiv::WideToAnsi(info.achName);
        // QueryPinInfo adds a reference to the filter it reports; kept, it would hold the filter
        // alive after the graph has let go.
        if (info.pFilter) info.pFilter->Release();
      }
      // Released outside the condition, because QueryInterface may have succeeded where
      // QueryPinInfo did not.
      if (pin) pin->Release();
      return label;
    };
    // The builder points into this object and the function captured its address, so a
    // ScriptedGraph must stay where it was constructed.
    builder.name = &name_;
  }
  // Shuts down while the builder and the names still exist. Left to the base destructor it would
  // come too late: the members would be gone and virtual calls would no longer reach these
  // overrides.
  ~ScriptedGraph() override { ShutDown(); }
  ICaptureGraphBuilder2* Builder() override { return &builder; }
  // Rendering to the system's renderer is logged like the builder's calls.
  HRESULT RenderPin(IPin* pin) override {
    // Goes into the builder's log, so the tests see renderings and RenderStream calls in their
    // true order, and fail_on works for both.
    builder.log.push_back("render " + name_(pin));
    return builder.log.back() == builder.fail_on ? E_FAIL : S_OK;
  }
  // The module name and handle are ignored: filters come from COM by class, and the handle is left
  // as the caller set it.
  HRESULT CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char*, HMODULE*) override {
    if (IsEqualGUID(clsid, CLSID_BcMpegSystemEncoder)) {
      IBaseFilter* inner = nullptr;
      HRESULT hr = CoCreateInstance(Kinds().at("null"), nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                    reinterpret_cast<void**>(&inner));
      if (FAILED(hr)) return hr;
      encoder = new FakeSystemEncoder(inner);
      // Copied at creation, so encoder_refuses must be set before MakeSink; a later change doesn't
      // reach the encoder.
      encoder->refuse = encoder_refuses;
      *filter = encoder;
      return S_OK;
    }
    // A class missing from Kinds still gets a Null Renderer, so the build can go on and the "?"
    // shows up in the log.
    std::string kind = "?";
    for (auto& k : Kinds())
      if (IsEqualGUID(k.second, clsid)) kind = k.first;
    // The tee has to be real because the chains go on from its Preview and Capture output pins,
    // and a Null Renderer has only an input.
    const CLSID& real = kind == "tee" ? CLSID_SmartTee : Kinds().at("null");
    HRESULT hr = CoCreateInstance(real, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(filter));
    // Borrowed: the reference belongs to the caller, and made_ serves only to compare addresses
    // and find names.
    if (SUCCEEDED(hr)) made_.emplace_back(*filter, kind);
    return hr;
  }
  // The output and run steps, called as Run calls them.
  HRESULT MakeSink() { return CreateSink(); }
  HRESULT CallBeforeRun() { return BeforeRun(); }
  ScriptedBuilder builder;
  LONG encoder_refuses = 0;
  FakeSystemEncoder* encoder = nullptr;  // held by the graph

 private:
  std::function<std::string(IUnknown*)> name_;
  std::vector<std::pair<IBaseFilter*, std::string>> made_;
};

// One row of the table: the card's pins, the mode, and the exact log that BuildGraph must leave.
struct Chain {
  const char* label;
  int pins;  // 0: capture + video port, 1: capture + preview, 2: interleaved capture, 3: capture alone
  LONG preview, record;
  std::vector<std::string> log;
  const char* fail_on = "";
};

TEST(CaptureChains, FollowThePinsAndTheMode) {
  // Declared ahead of the loop, so the pins outlive every graph that is handed their addresses.
  ScriptedPin capture("capture"), port("port"), preview("preview"), interleaved("interleaved");
  // Indexed by Chain::pins, so the order here must match the numbers explained there.
  const std::vector<PinScript> scripts[] = {
      {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}, {&port, PIN_CATEGORY_VIDEOPORT, MEDIATYPE_Video}},
      {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}, {&preview, PIN_CATEGORY_PREVIEW, MEDIATYPE_Video}},
      {{&interleaved, PIN_CATEGORY_CAPTURE, MEDIATYPE_Interleaved}},
      {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}},
  };
  // Read a line as source, filter between, sink: "- - tee dvsplit dvdec" joins the tee to the DV
  // decoder through the splitter. Recording chains end in "-" because this test calls BuildGraph
  // without MakeSink, so there is no sink to name. In the last row the overlay call is refused,
  // and the next line shows the port rendered without it.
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
      {"interleaved, recording with preview: the tee's preview rendered before the DV branch", 2, 1, 1,
       {"- - interleaved service tee", "render tee.Preview", "- - tee dvsplit dvdec", "- - dvdec - grabber",
        "- - grabber - -", "- audio dvsplit - -"}},
      {"capture pin alone, preview only: the Smart Tee's preview rendered", 3, 1, 0,
       {"- - capture - grabber", "- - grabber - tee", "render tee.Preview"}},
      {"capture pin alone, recording with preview: the tee's capture pin records", 3, 1, 1,
       {"- - capture - grabber", "- - grabber - service", "- - service - tee", "render tee.Preview",
        "- - tee.Capture - -"}},
      {"video port without an overlay mixer path: the port rendered directly", 0, 1, 0,
       {"- - capture - grabber", "- - grabber - null", "- - port overlay renderer", "render port"},
       "- - port overlay renderer"},
  };
  // A new graph for each row, so every log starts empty and no filter is carried over.
  for (const Chain& c : chains) {
    ScriptedGraph graph;
    graph.builder.pins = scripts[c.pins];
    kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
    // The list is shared between tests, so it is scanned only when nothing has filled it yet.
    if (cards.Count() == 0) cards.Refresh();
    ASSERT_NE(cards.GetItem(0), nullptr);
    // No audio device is given, so the video rows log no sound. The interleaved rows still do,
    // because theirs comes out of the DV splitter.
    ASSERT_EQ(graph.AssignDevices(cards.GetItem(0), nullptr), S_OK) << c.label;
    graph.SetPreviewEnabled(c.preview);
    graph.SetRecordEnabled(c.record);
    graph.builder.fail_on = c.fail_on;
    // Holds for the last row too: a refused overlay path leads to the fallback, not to a failed
    // build.
    EXPECT_EQ(graph.BuildGraph(), S_OK) << c.label;
    // The whole log is compared, so a missing, extra or reordered call fails the row.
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
  // The sound pin is listed only under the capture category, so a search for an audio preview pin
  // finds nothing and the sound must be split by the tee.
  graph.builder.pins = {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}, {&sound, PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio}};
  kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
  if (cards.Count() == 0) cards.Refresh();
  ASSERT_NE(cards.GetItem(0), nullptr);
  // The card's own sound: an audio record with the video device's name.
  const kiv::engine::AudioCaptureDevice own(cards.GetItem(0)->GetFriendlyName(), "own sound");
  ASSERT_EQ(graph.AssignDevices(cards.GetItem(0), &own), S_OK);
  // Puts the detector into the sound chain; without it the line chosen below to fail would never
  // be logged.
  graph.SetAdDetectorActive(1);
  graph.SetPreviewEnabled(1);
  graph.SetRecordEnabled(1);
  graph.builder.fail_on = "- audio detector - -";
  EXPECT_EQ(graph.BuildGraph(), E_FAIL);
  // Only the last three lines are compared, which leaves the video chain to the test above. As the
  // refused call is the very last, nothing was built after it.
  const std::vector<std::string> tail(graph.builder.log.end() - 3, graph.builder.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"- audio sound - tee", "- audio tee.Capture service detector",
                                            "- audio detector - -"}))
      << "the preview branch is not built after the failure";
}

// Before each run the encoder gets the segment size, then the segment
// switch, then the new-file event; the first refusal ends the step with its
// result, and no later call hides it.
TEST(CaptureChains, BeforeRunStopsAtTheFirstRefusedSegmentParameter) {
  const struct Case {
    const char* label;
    LONG refuse;
    HRESULT hr;
    std::vector<LONG> calls;
  } cases[] = {
      {"segment size refused", BC_SYS_SEGMENT_MIB, E_INVALIDARG, {BC_SYS_SEGMENT_MIB}},
      {"segment switch refused", BC_SYS_SEGMENTS_ON, E_INVALIDARG, {BC_SYS_SEGMENT_MIB, BC_SYS_SEGMENTS_ON}},
      {"new-file event refused", BC_SYS_NEW_FILE_EVENT, E_INVALIDARG,
       {BC_SYS_SEGMENT_MIB, BC_SYS_SEGMENTS_ON, BC_SYS_NEW_FILE_EVENT}},
      {"all taken", 0, S_OK, {BC_SYS_SEGMENT_MIB, BC_SYS_SEGMENTS_ON, BC_SYS_NEW_FILE_EVENT}},
  };
  kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
  if (cards.Count() == 0) cards.Refresh();
  ASSERT_NE(cards.GetItem(0), nullptr);
  ScriptedPin capture("capture");
  for (const Case& c : cases) {
    // Declared before the graph and so destroyed after it, since the graph is handed its address.
    QuietPreset preset;
    ScriptedGraph graph;
    graph.builder.pins = {{&capture, PIN_CATEGORY_CAPTURE, MEDIATYPE_Video}};
    graph.encoder_refuses = c.refuse;
    ASSERT_EQ(graph.AssignDevices(cards.GetItem(0), nullptr), S_OK) << c.label;
    ASSERT_EQ(graph.SetPreset(&preset), S_OK);
    // 524,288,000 bytes. The fake encoder records codes without values, so the amount itself isn't
    // checked here.
    graph.segment_size = 500LL * 1048576;
    graph.segment_flag = 1;
    // Creates the encoder without building or running the chain, which is all that BeforeRun needs
    // in this test.
    ASSERT_EQ(graph.MakeSink(), S_OK) << c.label;
    // Shows that the sink really went through the fake; the pointer is used right below.
    ASSERT_NE(graph.encoder, nullptr);
    EXPECT_EQ(graph.CallBeforeRun(), c.hr) << c.label;
    EXPECT_EQ(graph.encoder->calls, c.calls) << c.label;
    // The encoder belongs to the graph, so its calls are read before this. The destructor shuts
    // down once more, so a second ShutDown has to be harmless.
    graph.ShutDown();
  }
}

}  // namespace
}  // namespace captest
