// Weavefix from its module file: class and control codes, combed YUY2
// pictures through a running graph with the mode switched on the way, and
// intelligent connect taking the deinterlacer that is already in the graph
// when a preview pin is rendered.
#include <string.h>

#include "com_test_util.h"
#include "deinterlacer_filter.h"
#include "module_loader.h"
#include "test_filters.h"

namespace {

constexpr int kW = 64, kH = 32;
constexpr long kBytes = kW * kH * 2;
constexpr REFERENCE_TIME kFrame = 400000;

// Top field luma 200, bottom field 40, chroma 128.
long FillCombed(int, BYTE* d, long n) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW * 2; ++x) d[y * kW * 2 + x] = x % 2 ? 128 : (y % 2 ? 40 : 200);
  return n < kBytes ? n : kBytes;
}

class WeavefixTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_TRUE(module.loaded());
    ASSERT_EQ(module.Create(CLSID_BcDeinterlacer, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    ASSERT_EQ(filter->QueryInterface(IID_IBcDeinterlacerControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(graph.Create(), S_OK);
    ASSERT_EQ(graph.Add(filter, KIV_GRAPH_NAME_DEINTERLACER), S_OK);
    source = new TestPushSource(MakeVideoType(MEDIASUBTYPE_YUY2, kW, kH, 16, kFrame), 6, kBytes, kFrame, FillCombed);
    source->AddRef();
    ASSERT_EQ(graph.Add(source, L"source"), S_OK);
  }
  void TearDown() override {
    if (graph.control) graph.control->Stop();
    graph.~Graph();
    new (&graph) Graph();
    if (control) control->Release();
    if (filter) filter->Release();
    if (source) source->Release();
    if (sink) sink->Release();
    ComTest::TearDown();
  }
  FilterModule module{"Weavefix.ax"};
  Graph graph;
  IBaseFilter* filter = nullptr;
  IBcDeinterlacerControl* control = nullptr;
  TestPushSource* source = nullptr;
  TestSink* sink = nullptr;
};

TEST_F(WeavefixTest, ControlCodes) {
  struct Row {
    LONG code, value;
    HRESULT hr;
  } rows[] = {{BC_DEINT_MODE, 1, S_OK}, {BC_DEINT_MODE, 2, S_OK},  {BC_DEINT_MODE, 0, S_OK},
              {BC_DEINT_MODE, 3, E_INVALIDARG}, {BC_DEINT_MODE, -1, E_INVALIDARG}, {BC_DEINT_FIELD, 1, S_OK},
              {BC_DEINT_FIELD, 2, E_INVALIDARG}, {7, 0, E_INVALIDARG}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << "=" << r.value);
    LONG before = -5;
    control->GetParam(r.code, &before);
    EXPECT_EQ(control->SetParam(r.code, r.value), r.hr);
    LONG after = -5;
    control->GetParam(r.code, &after);
    EXPECT_EQ(after, r.hr == S_OK ? r.value : before);
  }
  EXPECT_EQ(control->GetParam(BC_DEINT_MODE, nullptr), E_POINTER);
  LONG state = 9;
  EXPECT_EQ(control->GetState(&state), S_OK);
  EXPECT_EQ(state, 0) << "stopped";
}

TEST_F(WeavefixTest, DeinterlacesTheStreamInTheChosenMode) {
  sink = new TestSink();
  sink->AddRef();
  ASSERT_EQ(graph.Add(sink, L"sink"), S_OK);
  IPin* pins[4] = {PinOf(source, 0), PinOf(filter, 0), PinOf(filter, 1), PinOf(sink, 0)};
  ASSERT_EQ(graph.Connect(pins[0], pins[1]), S_OK);
  ASSERT_EQ(graph.Connect(pins[2], pins[3]), S_OK);
  for (IPin* p : pins) p->Release();
  const struct {
    LONG mode;
    BYTE top, bottom;  // luma of lines 2 and 3
  } rows[] = {{0, 200, 40}, {1, 120, 120}, {2, 200, 200}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    ASSERT_EQ(control->SetParam(BC_DEINT_MODE, r.mode), S_OK);
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_TRUE(sink->WaitEndOfStream(5000));
    LONG state = 9;
    control->GetState(&state);
    EXPECT_EQ(state, r.mode ? 1 : 0);
    graph.control->Stop();
    auto s = sink->samples();
    ASSERT_GE(s.size(), 6u);
    const auto& last = s.back().data;
    ASSERT_EQ(last.size(), size_t(kBytes));
    EXPECT_EQ(last[2 * kW * 2 + 10], r.top);
    EXPECT_EQ(last[3 * kW * 2 + 10], r.bottom);
    EXPECT_EQ(last[3 * kW * 2 + 11], 128) << "chroma untouched by a flat field";
    EXPECT_EQ(s.back().start, 5 * kFrame);
  }
}

// As the capture graph does: the deinterlacer is added last, just before
// the preview pin is rendered; the graph's own filters are tried first, so
// the stream goes through it to the renderer (here a sink that takes any
// video, standing in for the system's renderer).
TEST_F(WeavefixTest, IntelligentConnectPutsItIntoThePreviewPath) {
  Graph g;
  ASSERT_EQ(g.Create(), S_OK);
  TestPushSource* preview = new TestPushSource(MakeVideoType(MEDIASUBTYPE_YUY2, kW, kH, 16, kFrame), 2, kBytes,
                                               kFrame, FillCombed);
  preview->AddRef();
  sink = new TestSink([](const CMediaType& mt) { return IsEqualGUID(*mt.Type(), MEDIATYPE_Video) != 0; });
  sink->AddRef();
  IBaseFilter* deint = nullptr;
  ASSERT_EQ(module.Create(CLSID_BcDeinterlacer, IID_IBaseFilter, reinterpret_cast<void**>(&deint)), S_OK);
  ASSERT_EQ(g.Add(preview, L"preview"), S_OK);
  ASSERT_EQ(g.Add(sink, L"renderer"), S_OK);
  ASSERT_EQ(g.Add(deint, KIV_GRAPH_NAME_DEINTERLACER), S_OK);
  IPin* out = PinOf(preview, 0);
  EXPECT_EQ(g.builder->Render(out), S_OK);
  out->Release();
  for (int pin : {0, 1}) {
    IPin* p = PinOf(deint, pin);
    IPin* peer = nullptr;
    EXPECT_EQ(p->ConnectedTo(&peer), S_OK) << "pin " << pin << " of the deinterlacer is in the path";
    if (peer) peer->Release();
    p->Release();
  }
  g.~Graph();
  new (&g) Graph();
  deint->Release();
  preview->Release();
}

}  // namespace
