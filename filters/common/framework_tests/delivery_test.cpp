// How the framework passes a codec's bytes downstream: pieces of the output
// buffer size with byte positions as times (video, and audio before the File
// Writer), or the codec's time stamps with sync points (audio before other
// filters). The filters are linked in directly so that the test can hand
// bytes to the delivery as the deliver bufstream would.
#include <gtest/gtest.h>

#include <vector>

#include "audio_filter.h"
#include "test_filters.h"
#include "video_filter.h"

namespace {

class Delivery : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
  }
  void TearDown() override {
    IMediaControl* control = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    // The filters were paused directly: stop them before the graph goes.
    if (sink) sink->Stop();
    control->Stop();
    control->Release();
    graph->Release();
    if (sink) sink->Release();
    if (source) source->Release();
    CoUninitialize();
  }
  // source -> encoder -> sink, then the encoder paused (its run started).
  void Build(EncoderFilter* encoder, const CMediaType& input) {
    source = new TestPushSource(input, 0, 64 * 1024, 400000, nullptr, true);
    source->AddRef();
    sink = new TestSink();
    sink->AddRef();
    graph->AddFilter(source, L"source");
    graph->AddFilter(encoder, L"encoder");
    graph->AddFilter(sink, L"sink");
    IPin *a = nullptr, *b = nullptr;
    source->FindPin(L"Out", &a);
    encoder->FindPin(L"Input", &b);
    ASSERT_EQ(graph->ConnectDirect(a, b, nullptr), S_OK);
    a->Release();
    b->Release();
    encoder->FindPin(L"Output", &a);
    sink->FindPin(L"In", &b);
    ASSERT_EQ(graph->ConnectDirect(a, b, nullptr), S_OK);
    a->Release();
    b->Release();
    ASSERT_EQ(sink->Pause(), S_OK);
    ASSERT_EQ(encoder->Pause(), S_OK);
  }
  IGraphBuilder* graph = nullptr;
  TestPushSource* source = nullptr;
  TestSink* sink = nullptr;
};

TEST_F(Delivery, VideoSplitsIntoBufferSizedSamplesAtBytePositions) {
  HRESULT hr = S_OK;
  auto* video = static_cast<VideoEncoderFilter*>(VideoEncoderFilter::CreateInstance(nullptr, &hr));
  ASSERT_NE(video, nullptr);
  video->NonDelegatingAddRef();
  Build(video, MakeVideoType(MEDIASUBTYPE_YUY2, 352, 288, 16, 400000));
  std::vector<uint8_t> bytes(0x10001);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(video->DeliverBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), -1), S_OK);
  EXPECT_EQ(video->DeliverBytes(bytes.data(), 0, -1), S_OK);  // nothing to pass on
  auto samples = sink->samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].data.size(), 0x10000u);
  EXPECT_EQ(samples[0].start, 0);
  EXPECT_EQ(samples[0].stop, 0x10000);
  EXPECT_EQ(samples[1].data.size(), 1u);
  EXPECT_EQ(samples[1].start, 0x10000);
  EXPECT_EQ(samples[1].stop, 0x10001);
  EXPECT_EQ(samples[1].data[0], bytes[0x10000]);

  // A downstream refusal stops the delivery: S_FALSE comes back as E_FAIL.
  sink->receive_result = S_FALSE;
  EXPECT_EQ(video->DeliverBytes(bytes.data(), 0x10001, -1), E_FAIL);
  EXPECT_EQ(sink->samples().size(), 3u);
  ASSERT_EQ(video->Stop(), S_OK);
  video->NonDelegatingRelease();
}

TEST_F(Delivery, AudioCarriesTheCodecsStampsBeforeOtherFilters) {
  HRESULT hr = S_OK;
  auto* audio = static_cast<AudioEncoderFilter*>(AudioEncoderFilter::CreateInstance(nullptr, &hr));
  ASSERT_NE(audio, nullptr);
  audio->NonDelegatingAddRef();
  Build(audio, MakePcmType(48000, 2));
  std::vector<uint8_t> bytes(5000, 0x55);
  EXPECT_EQ(audio->DeliverBytes(bytes.data(), 5000, 123456), S_OK);
  auto samples = sink->samples();
  ASSERT_EQ(samples.size(), 2u);  // 4096-byte buffers
  EXPECT_EQ(samples[0].data.size(), 4096u);
  EXPECT_EQ(samples[0].start, 123456);
  EXPECT_EQ(samples[0].stop, 123457);
  EXPECT_TRUE(samples[0].sync_point);
  EXPECT_EQ(samples[1].data.size(), 904u);
  EXPECT_EQ(samples[1].start, -1);  // later pieces of one pass-on carry no stamp
  EXPECT_FALSE(samples[1].sync_point);
  // Only a failure stops the audio delivery; S_FALSE goes on.
  sink->receive_result = S_FALSE;
  EXPECT_EQ(audio->DeliverBytes(bytes.data(), 5000, 999), S_FALSE);
  EXPECT_EQ(sink->samples().size(), 4u);
  ASSERT_EQ(audio->Stop(), S_OK);
  audio->NonDelegatingRelease();
}

}  // namespace
