// Spotsieve from its module file: its parameters, the first-pass list, and
// the advertisement scan's graph shape (video and sound through the
// detector into Null Renderers, no clock) over 40 s of the test card's KIV
// ONE, whose block runs from 20.48 s to 35.48 s: one mark within a second,
// posted before EC_COMPLETE; nothing on KIV TWO. The streams pass unchanged.
#include <string.h>

#include <vector>

#include "ad_detector_filter.h"
#include "com_test_util.h"
#include "kivcore.h"
#include "module_loader.h"
#include "picture.h"
#include "sound.h"
#include "test_filters.h"

// {C1F400A4-3F08-11D3-9F0B-006008039E37}: the system's Null Renderer.
static const CLSID kNullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

namespace {

// Tuner frequencies in Hz, 175.25 and 203.25 MHz, by which the test card's generators pick the
// station.
constexpr uint32_t kKivOne = 175250000, kKivTwo = 203250000;
constexpr int kW = 176, kH = 144;
// 40 ms in 100 ns units, so 25 pictures a second; 48000 * 0.04 gives the 1920 sample frames of a
// sound block.
constexpr REFERENCE_TIME kFrame = 400000;
constexpr int kRate = 48000, kBlock = 1920;  // 40 ms of sound per sample

// A cut list as the engine hands it over: only Count and GetItem matter.
class FakeCutList : public ICutList {
 public:
  std::vector<std::pair<LONGLONG, LONGLONG>> items;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_ICutList)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the lists are local variables of the tests, so a Release must not delete them.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Count(LONG* n) override {
    *n = LONG(items.size());
    return S_OK;
  }
  STDMETHODIMP LoadFromFile(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP SaveToFile(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP AppendItem(LONGLONG, LONGLONG) override { return E_NOTIMPL; }
  STDMETHODIMP Clear() override { return E_NOTIMPL; }
  STDMETHODIMP get_Handle(LONG*) override { return E_NOTIMPL; }
  // Indexes count from 0, and one past the end is refused.
  STDMETHODIMP GetItem(LONG i, LONGLONG* a, LONGLONG* b) override {
    if (i < 0 || size_t(i) >= items.size()) return E_INVALIDARG;
    *a = items[size_t(i)].first;
    *b = items[size_t(i)].second;
    return S_OK;
  }
};

class SpotsieveTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_TRUE(module.loaded());
    ASSERT_EQ(module.Create(CLSID_BcAdDetector, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    ASSERT_EQ(filter->QueryInterface(IID_IBcAdDetectorParams, reinterpret_cast<void**>(&params)), S_OK);
  }
  // The graph goes first, so that its references to the filters are gone before the fixture gives
  // up its own. It is rebuilt in place because the member's destructor still runs later and
  // because a test may call SetUp again.
  void TearDown() override {
    if (graph.control) graph.control->Stop();
    graph.~Graph();
    new (&graph) Graph();
    for (IUnknown* u : std::vector<IUnknown*>{params, filter, video, audio}) if (u) u->Release();
    ComTest::TearDown();
  }

  // The station's pictures and sound as two sources; with sinks set they
  // end in the given filters, else in Null Renderers.
  void Build(uint32_t hz, double seconds, IBaseFilter* video_sink = nullptr, IBaseFilter* audio_sink = nullptr) {
    ASSERT_EQ(graph.Create(), S_OK);
    ASSERT_EQ(graph.Add(filter, nullptr), S_OK);
    // 40 s make 1000 pictures and as many sound blocks, so both streams last equally long.
    const int frames = int(seconds * 25);
    // Picture i shows the scene at i * kFrame, so what is sent depends on the index alone and
    // frame 512 is second 20.48. The generator is held by a shared pointer, so copies of the
    // callback use the same one.
    video = new TestPushSource(MakeVideoType(MEDIASUBTYPE_YUY2, kW, kH, 16, kFrame), frames, kW * kH * 2, kFrame,
                               [hz, gen = std::make_shared<card::PictureGenerator>()](int i, BYTE* d, long n) {
                                 card::Scene s = card::DescribeScene(card::Source::kTuner, hz, i * kFrame);
                                 gen->Render(s, {card::PixelFormat::kYUY2, kW, kH}, d);
                                 return long(kW * kH * 2);
                               });
    // The fixture's own reference, given back in TearDown.
    video->AddRef();
    audio = new TestPushSource(MakePcmType(kRate, 2), frames, kBlock * 4, kFrame,
                               [hz, snd = std::make_shared<card::SoundGenerator>()](int i, BYTE* d, long) {
                                 // Blocks follow on without a gap: block i starts at sample i *
                                 // 1920. Two channels of 16 bits make four bytes per sample frame,
                                 // hence kBlock * 4.
                                 snd->Render(card::AudioInput::kTuner, hz, kRate, 2, uint64_t(i) * kBlock, kBlock,
                                             reinterpret_cast<int16_t*>(d));
                                 return long(kBlock * 4);
                               });
    audio->AddRef();
    ASSERT_EQ(graph.Add(video, L"video"), S_OK);
    ASSERT_EQ(graph.Add(audio, L"audio"), S_OK);
    IBaseFilter* sinks[2] = {video_sink, audio_sink};
    for (int k = 0; k < 2; ++k) {
      if (!sinks[k]) {
        ASSERT_EQ(CoCreateInstance(kNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&sinks[k])),
                  S_OK);
      } else {
        // Evens out the Release below, which also gives back the reference CoCreateInstance hands
        // out for a Null Renderer.
        sinks[k]->AddRef();
      }
      ASSERT_EQ(graph.Add(sinks[k], k ? L"audio sink" : L"video sink"), S_OK);
      // The detector's pins 0 and 1 are the inputs and 2 and 3 the outputs, video first: the sound
      // round (k = 1) joins the source to pin 1 and pin 3 to the sink.
      IPin* pins[4] = {PinOf(k ? audio : video, 0), PinOf(filter, k), PinOf(filter, 2 + k), PinOf(sinks[k], 0)};
      EXPECT_EQ(graph.Connect(pins[0], pins[1]), S_OK);
      EXPECT_EQ(graph.Connect(pins[2], pins[3]), S_OK);
      for (IPin* p : pins) p->Release();
      sinks[k]->Release();
    }
    IMediaFilter* mf = nullptr;
    ASSERT_EQ(graph.builder->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&mf)), S_OK);
    mf->SetSyncSource(nullptr);  // as fast as the filters go, as the scan runs
    mf->Release();
  }

  // Runs to EC_COMPLETE; the marks in the order they came, and whether each
  // came before EC_COMPLETE.
  std::vector<std::pair<LONG, LONG>> RunToCompletion(bool* all_before_complete) {
    std::vector<std::pair<LONG, LONG>> marks;
    *all_before_complete = true;
    EXPECT_TRUE(SUCCEEDED(graph.control->Run()));
    bool complete = false;
    const DWORD start = GetTickCount();
    // Gives up after a minute, so a stalled graph fails the test and does not hang it. The
    // unsigned difference stays right when the tick count wraps.
    while (!complete && GetTickCount() - start < 60000) {
      long code;
      LONG_PTR p1, p2;
      // Waits at most 100 ms for an event, then goes round to look at the deadline again.
      if (graph.events->GetEvent(&code, &p1, &p2, 100) != S_OK) continue;
      if (code == BC_EC_ADVERTISEMENT) {
        marks.push_back({LONG(p1), LONG(p2)});
        if (complete) *all_before_complete = false;
      }
      if (code == EC_COMPLETE) complete = true;
      // Every event that was fetched must be freed, whatever its code.
      graph.events->FreeEventParams(code, p1, p2);
    }
    EXPECT_TRUE(complete) << "no EC_COMPLETE";
    graph.control->Stop();
    long code;
    LONG_PTR p1, p2;
    // The loop above ends at EC_COMPLETE, so a mark still queued here came too late. It clears the
    // flag and is not added to the list.
    while (graph.events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      if (code == BC_EC_ADVERTISEMENT) *all_before_complete = false;
      graph.events->FreeEventParams(code, p1, p2);
    }
    return marks;
  }

  // Declared before graph and so destroyed after it: the module object outlives the graph that
  // uses its filter.
  FilterModule module{"Spotsieve.ax"};
  Graph graph;
  IBaseFilter* filter = nullptr;
  IBcAdDetectorParams* params = nullptr;
  TestPushSource* video = nullptr;
  TestPushSource* audio = nullptr;
};

// Pairs accepted values with ones that must be refused. A refused call has to leave the old value:
// after 40 is set, 0 fails and 40 must still be read back. The count of posted blocks can be read
// but not set, and 99 is no known code.
TEST_F(SpotsieveTest, Parameters) {
  const struct {
    LONG code, value;
    HRESULT hr;
  } rows[] = {{BC_AD_BLACK_LEVEL, 40, S_OK},    {BC_AD_BLACK_LEVEL, 0, E_INVALIDARG},
              {BC_AD_SILENCE_DB, 50, S_OK},     {BC_AD_SILENCE_DB, 91, E_INVALIDARG},
              {BC_AD_MIN_SEPARATOR, 3, S_OK},   {BC_AD_MIN_SEPARATOR, 51, E_INVALIDARG},
              {BC_AD_MAX_SPOT, 120, S_OK},      {BC_AD_MAX_SPOT, 4, E_INVALIDARG},
              {BC_AD_BLOCKS_POSTED, 1, E_INVALIDARG}, {99, 0, E_INVALIDARG}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << "=" << r.value);
    // Start values no row sets. If GetParam writes nothing for a code, both stay -7 and still
    // compare equal.
    LONG before = -7, after = -7;
    params->GetParam(r.code, &before);
    EXPECT_EQ(params->SetParam(r.code, r.value), r.hr);
    params->GetParam(r.code, &after);
    EXPECT_EQ(after, r.hr == S_OK ? r.value : before);
  }
  EXPECT_EQ(params->GetParam(BC_AD_BLACK_LEVEL, nullptr), E_POINTER);
  EXPECT_EQ(params->SetBorderCheck(1, 30), S_OK);
  EXPECT_EQ(params->SetBorderCheck(1, 0), S_OK);
  EXPECT_EQ(params->SetBorderCheck(1, 300), E_INVALIDARG);
  EXPECT_EQ(params->SetBorderCheck(1, -1), E_INVALIDARG);
  FakeCutList list;
  // The second range runs backwards; the call must succeed all the same.
  list.items = {{10, 20}, {40, 30}};
  EXPECT_EQ(params->SetFirstPassList(&list), S_OK);
  EXPECT_EQ(params->SetFirstPassList(nullptr), S_OK);
}

// Runs the scan twice, without and with a first-pass list, and expects the same single mark from
// both.
TEST_F(SpotsieveTest, MarksTheBlockOfKivOneBeforeTheEnd) {
  for (int pass : {1, 2}) {
    SCOPED_TRACE(pass);
    // The fixture has already set up once. Starting afresh in each round gives a new filter, so
    // the list, the settings and the posted count of round one do not reach round two.
    TearDown();
    SetUp();
    FakeCutList first;
    // Frames 512 to 898 at 25 a second run from 20.48 s to 35.96 s.
    first.items = {{512, 898}};  // a first pass that found the block
    if (pass == 2) { ASSERT_EQ(params->SetFirstPassList(&first), S_OK); }
    Build(kKivOne, 40);
    bool in_order = false;
    const auto marks = RunToCompletion(&in_order);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].first / 25.0, 20.48, 1.0) << marks[0].first;
    // The last frame belongs to the block, so its end is one frame later: 898 would give 899 / 25
    // = 35.96, within the second allowed.
    EXPECT_NEAR((marks[0].second + 1) / 25.0, 35.48, 1.0) << marks[0].second;
    EXPECT_TRUE(in_order) << "marks come before EC_COMPLETE";
    LONG posted = 0;
    EXPECT_EQ(params->GetParam(BC_AD_BLOCKS_POSTED, &posted), S_OK);
    EXPECT_EQ(posted, 1);
  }
}

// An empty list alone could also come from a graph that never ran, but RunToCompletion fails the
// test when EC_COMPLETE does not arrive.
TEST_F(SpotsieveTest, NoMarksOnAStationWithoutBreaks) {
  Build(kKivTwo, 40);
  bool in_order = false;
  EXPECT_TRUE(RunToCompletion(&in_order).empty());
}

TEST_F(SpotsieveTest, StreamsPassUnchanged) {
  TestSink* vs = new TestSink();
  TestSink* as = new TestSink();
  // The test's own references keep the sinks, and the samples in them, until the Release calls at
  // the end.
  vs->AddRef();
  as->AddRef();
  Build(kKivOne, 2, vs, as);
  ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
  ASSERT_TRUE(vs->WaitEndOfStream(10000));
  ASSERT_TRUE(as->WaitEndOfStream(10000));
  graph.control->Stop();
  const auto v = vs->samples(), a = as->samples();
  // 2 s at 25 a second: no sample may be lost or added on either stream.
  ASSERT_EQ(v.size(), 50u);
  ASSERT_EQ(a.size(), 50u);
  card::PictureGenerator gen;
  std::vector<uint8_t> want(kW * kH * 2);
  // Draws picture 7 again with a separate generator, at 280 ms, to compare every byte with what
  // came through the detector.
  gen.Render(card::DescribeScene(card::Source::kTuner, kKivOne, 7 * kFrame), {card::PixelFormat::kYUY2, kW, kH},
             want.data());
  EXPECT_TRUE(v[7].data == want) << "picture 7 as the source sent it";
  EXPECT_EQ(v[7].start, 7 * kFrame);
  EXPECT_EQ(a[3].data.size(), size_t(kBlock * 4));
  // Block 3 starts at 1200000, or 120 ms: the time stamps have to pass through as well as the
  // data.
  EXPECT_EQ(a[3].start, 3 * kFrame);
  vs->Release();
  as->Release();
}

}  // namespace
