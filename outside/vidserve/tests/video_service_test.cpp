// Vidserve from its module file: its class and control, pass-through of
// video and audio unchanged, holding samples while blocked with the held
// time taken out of the stamps that follow, and an unconnected output.
#include <string.h>

#include "com_test_util.h"
#include "module_loader.h"
#include "outside_filters.h"
#include "test_filters.h"

namespace {

// REFERENCE_TIME counts units of 100 ns, so this is 40 ms, or 25 frames a second.
constexpr REFERENCE_TIME kFrame = 400000;

// Each test gets a fresh filter created through the module, already in a graph but not connected;
// Build adds the source and, if wanted, the sink. The raw pointers own references that TearDown
// releases.
class VidserveTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_TRUE(module.loaded());
    ASSERT_EQ(module.Create(CLSID_BcVideoService, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    ASSERT_EQ(filter->QueryInterface(IID_IBcVideoServiceControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(graph.Create(), S_OK);
    ASSERT_EQ(graph.Add(filter, nullptr), S_OK);
  }
  // Stops the graph before anything is released. The graph is then destroyed by hand and built
  // again in place, so that SetUp can run once more on the same fixture and the member's own
  // destructor later finds a live object.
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
  // source -> Vidserve (-> sink when with_sink).
  // A live source is paced at a few milliseconds per sample.
  void Build(const CMediaType& mt, long size, int count, bool with_sink, bool live = false) {
    // Every byte of sample i is i & 0xff, so a test can tell from the content which sample
    // arrived. The number is unambiguous up to 256 samples; the longest run here uses 250.
    source = new TestPushSource(mt, count, size, kFrame,
                                [live](int i, BYTE* d, long n) {
                                  if (live) Sleep(4);
                                  memset(d, i & 0xff, size_t(n));
                                  return n;
                                },
                                live);
    // The test's own reference, dropped in TearDown, lets it go on asking the source for its
    // counts independently of the graph's references.
    source->AddRef();
    ASSERT_EQ(graph.Add(source, L"source"), S_OK);
    // On the filter, pin 0 is the input and pin 1 the output. PinOf hands over a reference, hence
    // the Release calls after connecting.
    IPin* out = PinOf(source, 0);
    IPin* in = PinOf(filter, 0);
    ASSERT_EQ(graph.Connect(out, in), S_OK);
    out->Release();
    in->Release();
    if (!with_sink) return;
    sink = new TestSink();
    sink->AddRef();
    ASSERT_EQ(graph.Add(sink, L"sink"), S_OK);
    out = PinOf(filter, 1);
    in = PinOf(sink, 0);
    ASSERT_EQ(graph.Connect(out, in), S_OK);
    out->Release();
    in->Release();
  }

  // Declared first and so destroyed last, after the graph that held objects created from it.
  FilterModule module{"Vidserve.ax"};
  Graph graph;
  IBaseFilter* filter = nullptr;
  IBcVideoServiceControl* control = nullptr;
  TestPushSource* source = nullptr;
  TestSink* sink = nullptr;
};

TEST_F(VidserveTest, ClassAndControl) {
  CLSID clsid;
  ASSERT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcVideoService));
  // Starts at neither TRUE nor FALSE, so a GetBlocked that returned S_OK without writing would be
  // noticed.
  BOOL b = 7;
  EXPECT_EQ(control->GetBlocked(&b), S_OK);
  EXPECT_EQ(b, FALSE);
  EXPECT_EQ(control->GetBlocked(nullptr), E_POINTER);
  EXPECT_EQ(control->SetBlocked(TRUE), S_OK);
  EXPECT_EQ(control->GetBlocked(&b), S_OK);
  EXPECT_EQ(b, TRUE);
  // COM requires every interface of an object to give the same IUnknown pointer, so comparing
  // these shows that the control and the filter are one object.
  IUnknown* a = nullptr;
  IUnknown* c = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&c)), S_OK);
  EXPECT_EQ(a, c) << "one identity";
  a->Release();
  c->Release();
}

TEST_F(VidserveTest, PassesVideoAndAudioUnchanged) {
  struct Row {
    const char* label;
    CMediaType mt;
    long size;
  } rows[] = {
      {"YUY2 video", MakeVideoType(MEDIASUBTYPE_YUY2, 64, 32, 16, kFrame), 64 * 32 * 2},
      {"PCM audio", MakePcmType(48000, 2), 4 * 1920},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.label);
    // The framework has already run SetUp once, so each row discards the present fixture and
    // starts anew; the framework's own TearDown cleans up after the last row.
    TearDown();
    SetUp();
    Build(r.mt, r.size, 10, true);
    IPin* out = PinOf(filter, 1);
    AM_MEDIA_TYPE mt;
    ASSERT_EQ(out->ConnectionMediaType(&mt), S_OK);
    EXPECT_TRUE(CMediaType(mt) == r.mt) << "the output carries the input's type";
    FreeMediaType(mt);
    out->Release();
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_TRUE(sink->WaitEndOfStream(5000));
    auto s = sink->samples();
    ASSERT_EQ(s.size(), 10u);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(s[i].data.size(), size_t(r.size));
      EXPECT_EQ(s[i].data[r.size / 2], BYTE(i));
      // Nothing was blocked, so no time is taken out and the stamps must equal the source's.
      EXPECT_EQ(s[i].start, i * kFrame);
    }
  }
}

// At about 4 ms a sample, 250 samples last roughly a second, which leaves room for the waits and
// the 200 ms pause before the source runs out.
TEST_F(VidserveTest, BlockedSamplesAreHeldAndTheGapIsTakenOut) {
  Build(MakeVideoType(MEDIASUBTYPE_YUY2, 64, 32, 16, kFrame), 64 * 32 * 2, 250, true, true);
  ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
  ASSERT_TRUE(source->WaitDelivered(5, 5000));
  control->SetBlocked(TRUE);
  const int at_block = source->delivered();
  // Shows that the source is not stalled by the block. The ten deliveries also give a sample that
  // was already past the check time to reach the sink before the count is taken.
  ASSERT_TRUE(source->WaitDelivered(at_block + 10, 5000));
  const size_t passed_while_blocked = sink->samples().size();
  Sleep(200);
  EXPECT_EQ(sink->samples().size(), passed_while_blocked) << "nothing passes while blocked";
  control->SetBlocked(FALSE);
  const int at_release = source->delivered();
  ASSERT_TRUE(source->WaitDelivered(at_release + 5, 5000));
  graph.control->Stop();
  auto s = sink->samples();
  // An assertion, because the checks below index the first sample after the hold; it also ensures
  // that the loop crosses the seam.
  ASSERT_GT(s.size(), passed_while_blocked + 3);
  // Stamps stay continuous across the held stretch.
  for (size_t i = 1; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s[i].start, s[i - 1].stop) << "no gap";
    EXPECT_EQ(s[i].stop - s[i].start, kFrame);
  }
  // The first sample after the hold is a later frame (its content says so).
  EXPECT_GT(int(s[passed_while_blocked].data[0]), int(s[passed_while_blocked - 1].data[0]) + 5);
}

TEST_F(VidserveTest, AnUnconnectedOutputTakesEverything) {
  Build(MakePcmType(44100, 2), 4 * 441, 20, false);
  ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
  // The source sends just 20 samples, so the result checked next belongs to a finished run.
  ASSERT_TRUE(source->WaitDelivered(20, 5000));
  EXPECT_EQ(source->last_result(), S_OK);
}

}  // namespace
