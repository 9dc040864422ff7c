// The transform filter in the system's graph: a byte-inverting transform
// between the test source and the test sink.
#include <string.h>

#include "com_test_util.h"
#include "dshow/transform.h"
#include "test_filters.h"

namespace {

const CLSID kInvert = {0xC3E1A7B3, 0x5D2F, 0x4E8A, {0x9B, 0x61, 0x0A, 0x7D, 0x3C, 0x5E, 0x9F, 0x11}};

// Inverts every byte of RGB24 pictures; drops every third sample when asked.
class Invert : public CTransformFilter {
 public:
  Invert() : CTransformFilter(L"invert", nullptr, kInvert) {}
  DECLARE_IUNKNOWN
  HRESULT CheckInputType(const CMediaType* in) override {
    // S_FALSE is a refusal here. Only the subtype is looked at, which is enough to turn sound
    // away.
    return IsEqualGUID(*in->Subtype(), MEDIASUBTYPE_RGB24) ? S_OK : S_FALSE;
  }
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override {
    // Inverting changes neither size nor layout, so the output type has to equal the input type.
    return *in == *out ? S_OK : S_FALSE;
  }
  HRESULT GetMediaType(int n, CMediaType* out) override {
    if (n < 0) return E_INVALIDARG;
    // Position 0 is the only offer, the type the input was connected with; 1 and above end the
    // list.
    if (n > 0) return VFW_S_NO_MORE_ITEMS;
    *out = input_pin()->CurrentMediaType();
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES*) override {
    // Asks for one buffer that holds a whole picture, with byte alignment and no prefix.
    ALLOCATOR_PROPERTIES want = {1, static_cast<long>(input_pin()->CurrentMediaType().lSampleSize), 1, 0}, got;
    return alloc->SetProperties(&want, &got);
  }
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
    // The counter moves only while dropping is on, because the flag is tested first. Samples 3, 6
    // and 9 return S_FALSE, which the filter takes as "drop this one and go on".
    if (drop_every_third && ++seen % 3 == 0) return S_FALSE;
    BYTE *src, *dst;
    in->GetPointer(&src);
    out->GetPointer(&dst);
    long n = in->GetActualDataLength();
    for (long i = 0; i < n; ++i) dst[i] = static_cast<BYTE>(255 - src[i]);
    // The buffer may be larger than the picture, so the length in use is set to the number of
    // bytes written.
    out->SetActualDataLength(n);
    return S_OK;
  }
  HRESULT StartStreaming() override {
    ++starts;
    return S_OK;
  }
  HRESULT StopStreaming() override {
    ++stops;
    return S_OK;
  }
  bool drop_every_third = false;
  int seen = 0, starts = 0, stops = 0;
};

class TransformFilter : public ComTest {
 protected:
  // The extra references keep the filters alive for the checks, whatever the graph does with its
  // own.
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(graph.Create(), S_OK);
    invert = new Invert();
    invert->AddRef();
    sink = new TestSink();
    sink->AddRef();
  }
  void TearDown() override {
    // The graph goes first, while the filters it refers to are still alive. A fresh Graph is then
    // built in the same place, because the fixture will run the member's destructor once more.
    graph.~Graph();
    new (&graph) Graph();
    // A test that did not call Build has no source.
    if (source) source->Release();
    sink->Release();
    invert->Release();
    ComTest::TearDown();
  }
  void Build(const CMediaType& mt, int frames) {
    // One frame is 48 * 16 * 3 = 2304 bytes and lasts 400000 units of 100 ns, or 40 ms. Byte k of
    // frame i is i * 10 + k cut to eight bits, so byte 5 of frame 2 is 25.
    source = new TestPushSource(mt, frames, 48 * 16 * 3, 400000,
                                [](int i, BYTE* d, long n) {
                                  for (long k = 0; k < n; ++k) d[k] = static_cast<BYTE>(i * 10 + k);
                                  return n;
                                });
    source->AddRef();
    graph.Add(source, L"source");
    graph.Add(invert, L"invert");
    graph.Add(sink, L"sink");
  }
  // PinOf hands over a reference for each pin, and both are released whether or not the connection
  // succeeds.
  HRESULT Link(IBaseFilter* a, int pa, IBaseFilter* b, int pb) {
    IPin* out = PinOf(a, pa);
    IPin* in = PinOf(b, pb);
    HRESULT hr = graph.Connect(out, in);
    out->Release();
    in->Release();
    return hr;
  }
  Graph graph;
  Invert* invert = nullptr;
  TestSink* sink = nullptr;
  TestPushSource* source = nullptr;
};

TEST_F(TransformFilter, TransformsEverySampleAndPassesTheEndOn) {
  Build(MakeVideoType(MEDIASUBTYPE_RGB24, 48, 16, 24, 400000), 6);
  // The output has nothing to offer before the input is connected.
  EXPECT_EQ(Link(invert, 1, sink, 0), VFW_E_NO_ACCEPTABLE_TYPES);
  // The input is linked first, because the output takes its types from the input's connection.
  ASSERT_EQ(Link(source, 0, invert, 0), S_OK);
  ASSERT_EQ(Link(invert, 1, sink, 0), S_OK);
  ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
  // Stopping before the end of the stream has arrived could cut off samples still on their way.
  ASSERT_TRUE(sink->WaitEndOfStream(5000));
  graph.control->Stop();
  // Running passes through the paused state, yet the whole run counts as one start and one stop.
  EXPECT_EQ(invert->starts, 1);
  EXPECT_EQ(invert->stops, 1);
  EXPECT_EQ(sink->end_of_streams(), 1);
  auto samples = sink->samples();
  ASSERT_EQ(samples.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // The filter copies the times from input to output, so sample 2 still runs from 800000 to
    // 1200000.
    EXPECT_EQ(samples[i].start, i * 400000LL);
    EXPECT_EQ(samples[i].stop, (i + 1) * 400000LL);
    EXPECT_TRUE(samples[i].sync_point);
    ASSERT_EQ(samples[i].data.size(), 48u * 16u * 3u);
    // For frame 2 the source byte is 25 and the inverted one 230.
    EXPECT_EQ(samples[i].data[5], static_cast<uint8_t>(255 - static_cast<uint8_t>(i * 10 + 5)));
  }
}

TEST_F(TransformFilter, DroppedSamplesFlushesAndUpstreamQuality) {
  Build(MakeVideoType(MEDIASUBTYPE_RGB24, 48, 16, 24, 400000), 9);
  ASSERT_EQ(Link(source, 0, invert, 0), S_OK);
  ASSERT_EQ(Link(invert, 1, sink, 0), S_OK);
  // Set before Run, since the streaming thread reads the flag once samples flow.
  invert->drop_every_third = true;
  ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
  ASSERT_TRUE(sink->WaitEndOfStream(5000));
  graph.control->Stop();
  EXPECT_EQ(sink->samples().size(), 6u);

  IPin* in = PinOf(invert, 0);
  // The calls go straight to the input pin of the stopped graph, and each has to arrive at the
  // sink exactly once.
  ASSERT_EQ(in->BeginFlush(), S_OK);
  ASSERT_EQ(in->EndFlush(), S_OK);
  EXPECT_EQ(sink->flushes(), 1);
  ASSERT_EQ(in->NewSegment(0, 1000, 1.0), S_OK);
  EXPECT_EQ(sink->segments(), 1);
  in->Release();

  IPin* out = PinOf(invert, 1);
  IQualityControl* qc = nullptr;
  ASSERT_EQ(out->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&qc)), S_OK);
  Quality q = {Flood, 900, 0, 0};
  // No quality sink is set on the input pin, so the message travels through its connection to the
  // source.
  EXPECT_EQ(qc->Notify(sink, q), S_OK);
  EXPECT_EQ(source->quality_messages(), 1);
  qc->Release();
  out->Release();
}

TEST_F(TransformFilter, RefusesInputsAndEndsAtOnceWithoutInput) {
  Build(MakePcmType(44100, 2), 1);
  // The source offers only sound, which CheckInputType refuses, so the filter stays unconnected
  // for the rest of the test.
  EXPECT_EQ(Link(source, 0, invert, 0), VFW_E_NO_ACCEPTABLE_TYPES);
  IMediaSeeking* seeking = nullptr;
  // Seeking is passed on through the input pin, so it is offered only while that pin is connected.
  EXPECT_EQ(invert->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), E_NOINTERFACE);
  // Paused without an input connection, the filter has nothing to wait for.
  EXPECT_EQ(invert->Pause(), S_OK);
  // Pause returns early without an input, so StartStreaming is not called and Stop has no
  // streaming to end.
  EXPECT_EQ(invert->starts, 0);
  EXPECT_EQ(invert->Stop(), S_OK);
}

}  // namespace
