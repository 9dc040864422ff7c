// The Audpress tests' fixture: the shared encoder fixture with the audio
// filter and its two configuration interfaces.
#ifndef KIV_FILTERS_AUDIO_TESTS_AUDPRESS_FIXTURE_H
#define KIV_FILTERS_AUDIO_TESTS_AUDPRESS_FIXTURE_H

#include "audio_settings.h"
#include "encoder_fixture.h"

class AudpressTest : public ConfiguredEncoderTest<IBcAudioEncoderSettings, IBcAudioEncoderParams> {
 protected:
  AudpressTest()
      : ConfiguredEncoderTest("Audpress.ax", CLSID_BcMpegAudioEncoder, IID_IBcAudioEncoderSettings,
                              IID_IBcAudioEncoderParams) {}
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
};

#endif
