// The filter classes inside the system's filter graph manager: connection
// and media-type negotiation, the state machine, streaming, end of stream,
// flushing and the receive checks.
#include <string.h>

#include "com_test_util.h"
#include "test_filters.h"

namespace {

constexpr int kWidth = 32, kHeight = 16;
// 1536 bytes. A row of 32 x 3 = 96 bytes is already a multiple of four, so the frame needs no row
// padding.
constexpr long kFrameBytes = kWidth * kHeight * 3;

// Fills the whole frame with the low byte of its index, so one byte is enough to recognise a
// frame, and reports the full size as used.
long FillIndex(int index, BYTE* data, long size) {
  memset(data, index & 0xff, static_cast<size_t>(size));
  return size;
}

class GraphStreaming : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(graph.Create(), S_OK);
  }
  void TearDown() override {
    // The graph is destroyed by hand so that it stops and lets go of the filters before the test
    // drops its own references. The new empty Graph gives the member's automatic destructor null
    // pointers to skip.
    graph.~Graph();
    new (&graph) Graph();
    if (source) source->Release();
    if (sink) sink->Release();
    ComTest::TearDown();
  }
  // Call once per test, before connecting. Both filters must be in the graph before it can connect
  // their pins, and the pins found here stay referenced until Release.
  void Make(int frames, TestSink::Accept accept = nullptr, bool live = false) {
    source = new TestPushSource(MakeVideoType(MEDIASUBTYPE_RGB24, kWidth, kHeight, 24, 400000), frames, kFrameBytes,
                                400000, FillIndex, live);
    source->AddRef();
    sink = new TestSink(std::move(accept));
    sink->AddRef();
    ASSERT_EQ(graph.Add(source, L"source"), S_OK);
    ASSERT_EQ(graph.Add(sink, L"sink"), S_OK);
    out = PinOf(source, 0);
    in = PinOf(sink, 0);
  }
  // Pin references count on their filters, so a filter lives on until these are dropped as well.
  void Release() {
    if (out) out->Release();
    if (in) in->Release();
    out = in = nullptr;
  }
  Graph graph;
  TestPushSource* source = nullptr;
  TestSink* sink = nullptr;
  IPin* out = nullptr;
  IPin* in = nullptr;
};

TEST_F(GraphStreaming, ConnectionAgreesOnTheSourceType) {
  Make(1);
  ASSERT_EQ(graph.Connect(out, in), S_OK);
  IPin* peer = nullptr;
  ASSERT_EQ(in->ConnectedTo(&peer), S_OK);
  EXPECT_EQ(peer, out);
  // ConnectedTo returns the peer with a reference.
  peer->Release();
  ASSERT_EQ(out->ConnectedTo(&peer), S_OK);
  EXPECT_EQ(peer, in);
  peer->Release();
  AM_MEDIA_TYPE mt;
  ASSERT_EQ(in->ConnectionMediaType(&mt), S_OK);
  EXPECT_TRUE(IsEqualGUID(mt.subtype, MEDIASUBTYPE_RGB24));
  EXPECT_EQ(mt.cbFormat, sizeof(VIDEOINFOHEADER));
  // The media type is a copy with its own format block, which has to be freed.
  FreeMediaType(mt);
  EXPECT_EQ(out->Connect(in, nullptr), VFW_E_ALREADY_CONNECTED);
  EXPECT_EQ(in->ReceiveConnection(out, &source->mt), VFW_E_ALREADY_CONNECTED);
  Release();
}

TEST_F(GraphStreaming, RefusedTypesDoNotConnect) {
  // The sink takes audio only and the source offers only RGB24 video, so the negotiation runs out
  // of types.
  Make(1, [](const CMediaType& mt) { return IsEqualGUID(*mt.Type(), MEDIATYPE_Audio) != 0; });
  EXPECT_EQ(graph.Connect(out, in), VFW_E_NO_ACCEPTABLE_TYPES);
  IPin* peer = nullptr;
  EXPECT_EQ(out->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(in->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
  // A fully given type that the output pin does not offer.
  CMediaType pcm = MakePcmType(44100, 2);
  EXPECT_EQ(out->Connect(in, &pcm), VFW_E_TYPE_NOT_ACCEPTED);
  // The receiving side refuses a type directly offered to it.
  EXPECT_EQ(in->ReceiveConnection(out, &source->mt), VFW_E_TYPE_NOT_ACCEPTED);
  // Two outputs cannot connect.
  IPin* other_out = PinOf(source, 0);
  EXPECT_EQ(out->Connect(other_out, nullptr), VFW_E_NO_ACCEPTABLE_TYPES);
  other_out->Release();
  Release();
}

TEST_F(GraphStreaming, RunDeliversEverySampleAndOneEndOfStream) {
  Make(5);
  ASSERT_EQ(graph.Connect(out, in), S_OK);
  // The second run shows that stopping rewinds the source. Its delivered count starts again and is
  // 5 each time, while the sink keeps adding up to two ends of stream and ten samples.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(SUCCEEDED(graph.control->Run())) << run;
    // Waiting comes before Stop, which could otherwise cut the run short.
    ASSERT_TRUE(sink->WaitEndOfStream(5000)) << run;
    ASSERT_TRUE(SUCCEEDED(graph.control->Stop())) << run;
    EXPECT_EQ(source->delivered(), 5) << run;
    EXPECT_EQ(sink->end_of_streams(), run + 1);
  }
  auto samples = sink->samples();
  ASSERT_EQ(samples.size(), 10u);
  for (int i = 0; i < 5; ++i) {
    // Times follow from the index: frame 3 runs from 1200000 to 1600000.
    EXPECT_EQ(samples[i].start, i * 400000LL);
    EXPECT_EQ(samples[i].stop, (i + 1) * 400000LL);
    ASSERT_EQ(samples[i].data.size(), static_cast<size_t>(kFrameBytes));
    EXPECT_EQ(samples[i].data[0], i);
    EXPECT_TRUE(samples[i].sync_point);
  }
  Release();
}

TEST_F(GraphStreaming, ConnectedPinsCannotBeDisconnectedWhileActive) {
  // A live source delivers only while running, so it is still active and far from its end when the
  // graph is paused.
  Make(1000, nullptr, true);
  ASSERT_EQ(graph.Connect(out, in), S_OK);
  // SUCCEEDED instead of S_OK, because a state change that is still under way returns S_FALSE.
  ASSERT_TRUE(SUCCEEDED(graph.control->Pause()));
  EXPECT_EQ(in->Disconnect(), VFW_E_NOT_STOPPED);
  EXPECT_EQ(out->Disconnect(), VFW_E_NOT_STOPPED);
  ASSERT_TRUE(SUCCEEDED(graph.control->Stop()));
  EXPECT_EQ(in->Disconnect(), S_OK);
  // S_OK and not S_FALSE: disconnecting the input pin left this side connected, so each pin needs
  // its own call.
  EXPECT_EQ(out->Disconnect(), S_OK);
  Release();
}

// The receive checks of an input pin, fed from an allocator of our own.
TEST_F(GraphStreaming, ReceiveChecksStateFlushingAndTypes) {
  Make(1);
  ASSERT_EQ(graph.Connect(out, in), S_OK);
  IMemInputPin* mem = nullptr;
  ASSERT_EQ(in->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&mem)), S_OK);
  IMemAllocator* alloc = nullptr;
  ASSERT_EQ(mem->GetAllocator(&alloc), S_OK);
  ALLOCATOR_PROPERTIES want = {1, 64, 1, 0}, got = {};
  // A committed allocator refuses new properties.
  alloc->Decommit();
  ASSERT_EQ(alloc->SetProperties(&want, &got), S_OK);
  ASSERT_EQ(alloc->Commit(), S_OK);
  IMediaSample* sample = nullptr;
  ASSERT_EQ(alloc->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  sample->SetActualDataLength(8);

  EXPECT_EQ(mem->Receive(sample), VFW_E_WRONG_STATE);  // stopped
  // Only the sink is paused, not the graph, so the source pushes nothing and the samples counted
  // at the end are those handed over here.
  ASSERT_EQ(sink->Pause(), S_OK);
  EXPECT_EQ(mem->Receive(sample), S_OK);
  ASSERT_EQ(in->BeginFlush(), S_OK);
  EXPECT_EQ(mem->Receive(sample), S_FALSE);
  ASSERT_EQ(in->EndFlush(), S_OK);
  EXPECT_EQ(mem->Receive(sample), S_OK);
  EXPECT_EQ(sink->flushes(), 1);

  // A sample that announces a type the pin refuses stops the stream.
  sink->accept = [](const CMediaType& mt) { return IsEqualGUID(*mt.Subtype(), MEDIASUBTYPE_RGB24) != 0; };
  CMediaType pcm = MakePcmType(44100, 2);
  ASSERT_EQ(sample->SetMediaType(&pcm), S_OK);
  EXPECT_EQ(mem->Receive(sample), VFW_E_INVALIDMEDIATYPE);
  sample->SetMediaType(nullptr);
  // Taking the bad type off the sample does not help: the pin remembers the failure and refuses
  // everything until a flush.
  EXPECT_EQ(mem->Receive(sample), VFW_E_RUNTIME_ERROR);
  ASSERT_EQ(in->BeginFlush(), S_OK);
  ASSERT_EQ(in->EndFlush(), S_OK);  // clears the run-time error
  EXPECT_EQ(mem->Receive(sample), S_OK);
  // The three calls answered with S_OK: after the pause, after the first flush and after the
  // second. Refused samples are not recorded.
  EXPECT_EQ(sink->samples().size(), 3u);

  sample->Release();
  ASSERT_EQ(sink->Stop(), S_OK);
  alloc->Release();
  mem->Release();
  Release();
}

}  // namespace
