// The Audpress tests' fixture: the shared encoder fixture with the audio
// filter and its two configuration interfaces.
#ifndef KIV_FILTERS_AUDIO_TESTS_AUDPRESS_FIXTURE_H
#define KIV_FILTERS_AUDIO_TESTS_AUDPRESS_FIXTURE_H

#include "audio_settings.h"
#include "encoder_fixture.h"

class AudpressTest : public EncoderTest {
 protected:
  AudpressTest() : EncoderTest("Audpress.ax", CLSID_BcMpegAudioEncoder) {}
  void SetUp() override {
    EncoderTest::SetUp();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->QueryInterface(IID_IBcAudioEncoderSettings, reinterpret_cast<void**>(&settings)), S_OK);
    ASSERT_EQ(filter->QueryInterface(IID_IBcAudioEncoderParams, reinterpret_cast<void**>(&params)), S_OK);
  }
  void TearDown() override {
    if (params) params->Release();
    if (settings) settings->Release();
    params = nullptr;
    settings = nullptr;
    EncoderTest::TearDown();
  }
  // Connects a TestSink to the output; the sink is returned with a reference.
  TestSink* ConnectSink() {
    auto* sink = new TestSink();
    sink->AddRef();
    if (FAILED(graph->AddFilter(sink, L"sink"))) return sink;
    IPin* out = PinOf(filter, 1);
    IPin* in = PinOf(sink, 0);
    graph->ConnectDirect(out, in, nullptr);
    out->Release();
    in->Release();
    return sink;
  }
  IBcAudioEncoderSettings* settings = nullptr;
  IBcAudioEncoderParams* params = nullptr;
};

#endif
