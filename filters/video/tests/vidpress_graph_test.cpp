// Vidpress inside the system's filter graph: what the input implies, the
// types it refuses, configuration while streaming, the end of stream per
// run, and real streams written through the File Writer (decoded afterwards
// by an independent decoder, see check_streams.sh).
#include <stdio.h>
#include <string.h>


#include <vector>

#include "vidpress_fixture.h"

namespace {

// Frame times in units of 100 ns: 400000 is 40 ms, or 25 frames a second, and 333667 is about
// 33.37 ms, or 29.97 frames a second.
constexpr REFERENCE_TIME kPal = 400000, kNtsc = 333667;

class VidpressGraph : public VidpressTest {
 protected:
  // The graph must be stopped before pins can be disconnected. Disconnect breaks one side of a
  // connection at a time, so it is called for the peer and for the filter's own pin. The filter
  // stays in the graph and can take the next source.
  void Disconnect() {
    control->Stop();
    IPin* in = PinOf(filter, 0);
    IPin* peer = nullptr;
    if (SUCCEEDED(in->ConnectedTo(&peer))) {
      graph->Disconnect(peer);
      peer->Release();
    }
    graph->Disconnect(in);
    in->Release();
  }
};

TEST_F(VidpressGraph, InputDecidesTypeModeAndOutputTypes) {
  struct Case {
    const char* label;
    const GUID* subtype;
    int w, h;
    REFERENCE_TIME frame_time;
    LONG type, mode;
    int frame_rate_code;
    int output_types;
  };
  // The area selects the type and the frame rate the mode: 720x480 is 345600 pixels, hence type 4,
  // and 333667 means 29.97, hence mode 0. The row without a duration falls back on the height,
  // where 480 lines stand for NTSC. Types 0 and 1 offer four output types and the others two.
  const Case cases[] = {
      {"RGB24 VCD size at 25", &MEDIASUBTYPE_RGB24, 352, 288, kPal, 1, 1, 3, 4},
      {"YUY2 DVD size at 29.97", &MEDIASUBTYPE_YUY2, 720, 480, kNtsc, 4, 0, 4, 2},
      {"YUY2 SVCD size at 25", &MEDIASUBTYPE_YUY2, 480, 576, kPal, 3, 1, 3, 2},
      {"YUY2 640x480 without a duration", &MEDIASUBTYPE_YUY2, 640, 480, 0, 2, 0, 4, 2},
      {"RGB24 640x288 at 25", &MEDIASUBTYPE_RGB24, 640, 288, kPal, 0, 1, 3, 4},
  };
  for (const Case& c : cases) {
    TestPushSource* s = MakeSource(*c.subtype, c.w, c.h, c.frame_time, 1);
    ASSERT_EQ(ConnectInput(s), S_OK) << c.label;
    LONG v = -1;
    EXPECT_EQ(params->GetParam(BC_PARAM_INPUT_CONNECTED, &v), S_OK);
    EXPECT_EQ(v, 1) << c.label;
    settings->GetMpegType(&v);
    EXPECT_EQ(v, c.type) << c.label;
    settings->GetVideoMode(&v);
    EXPECT_EQ(v, c.mode) << c.label;
    VideoEncoderSettings st;
    settings->GetSettings(reinterpret_cast<BYTE*>(&st));
    EXPECT_EQ(st.source_width, c.w) << c.label;
    EXPECT_EQ(st.source_height, c.h) << c.label;
    EXPECT_EQ(st.encoded_width, c.w) << c.label;  // the codec made at connection sets it

    IPin* out = PinOf(filter, 1);
    IEnumMediaTypes* types = nullptr;
    ASSERT_EQ(out->EnumMediaTypes(&types), S_OK);
    int n = 0;
    AM_MEDIA_TYPE* mt = nullptr;
    while (types->Next(1, &mt, nullptr) == S_OK) {
      // The offers come in pairs, the stream major type first and the video one second. For
      // MPEG-1, the first pair has the video subtype and the second the payload subtype.
      EXPECT_TRUE(IsEqualGUID(mt->majortype, n % 2 == 0 ? MEDIATYPE_Stream : MEDIATYPE_Video)) << c.label << n;
      EXPECT_TRUE(mt->bTemporalCompression) << c.label;
      EXPECT_FALSE(mt->bFixedSizeSamples) << c.label;
      if (c.output_types == 4) {
        EXPECT_TRUE(IsEqualGUID(mt->subtype, n < 2 ? MEDIASUBTYPE_MPEG1Video : MEDIASUBTYPE_MPEG1Payload));
        ASSERT_EQ(mt->cbFormat, sizeof(MPEG1VIDEOINFO));
        auto* info = reinterpret_cast<MPEG1VIDEOINFO*>(mt->pbFormat);
        EXPECT_EQ(info->hdr.rcSource.right, c.w);
        EXPECT_EQ(info->hdr.rcSource.bottom, c.h);
        EXPECT_EQ(info->hdr.bmiHeader.biWidth, c.w);
        // For NTSC the time would be computed from the exact rate, 10000000 x 1001 / 30000 =
        // 333666.67, and cut to 333666 instead of repeating the input's 333667. The MPEG-1 rows in
        // this table are both PAL and compare with 400000.
        EXPECT_EQ(info->hdr.AvgTimePerFrame, c.mode == 1 ? kPal : 333666);
      } else {
        EXPECT_TRUE(IsEqualGUID(mt->subtype, MEDIASUBTYPE_MPEG2_VIDEO));
        ASSERT_EQ(mt->cbFormat, sizeof(MPEG2VIDEOINFO));
        auto* info = reinterpret_cast<MPEG2VIDEOINFO*>(mt->pbFormat);
        EXPECT_EQ(info->hdr.rcSource.right, c.w);
        // Profile and level are compared with the filter's settings and not with fixed numbers, so
        // the offered type must describe what the settings say.
        EXPECT_EQ(static_cast<LONG>(info->dwProfile), st.profile);
        EXPECT_EQ(static_cast<LONG>(info->dwLevel), st.level);
      }
      DeleteMediaType(mt);
      ++n;
    }
    EXPECT_EQ(n, c.output_types) << c.label;
    types->Release();
    // The payload type is offered but not accepted.
    CMediaType payload(&MEDIATYPE_Stream);
    payload.SetSubtype(&MEDIASUBTYPE_MPEG1Payload);
    EXPECT_EQ(out->QueryAccept(&payload), S_FALSE);
    // MPEG-2 video is accepted in each row, also in those where just MPEG-1 types are offered.
    // Acceptance does not follow the list of offers.
    CMediaType mpeg2(&MEDIATYPE_Video);
    mpeg2.SetSubtype(&MEDIASUBTYPE_MPEG2_VIDEO);
    EXPECT_EQ(out->QueryAccept(&mpeg2), S_OK);
    out->Release();
    // The next row needs an unconnected input on the same filter, so the pins are separated before
    // the source leaves the graph.
    Disconnect();
    graph->RemoveFilter(s);
    s->Release();
  }
  LONG v = -1;
  params->GetParam(BC_PARAM_INPUT_CONNECTED, &v);
  EXPECT_EQ(v, 0);
}

// Sizes the encoder derives from the input, the limits and the MPEG type.
TEST_F(VidpressGraph, SourceAndEncodedSizes) {
  struct Case {
    const char* label;
    int w, h;
    LONG max_width, max_height;
    LONG type;  // set after connection, then ApplyDefaults(type, 1); -1: keep
    int source_w, source_h, encoded_w;
    LONG profile, level;  // -1: the codec's default
  };
  // A limit lowers one dimension and leaves the other alone: 720x576 with a width limit of 352
  // becomes 352x576, without keeping the proportions. A limit of 0 or one above the picture
  // changes nothing. For DVD the source may stay 704 wide while the encoded width is raised to
  // 720, but 352 is kept.
  const Case cases[] = {
      {"width limit 352 on 720", 720, 576, 352, 0, -1, 352, 576, 352, -1, -1},
      {"limit 0 has no effect", 720, 576, 0, 0, -1, 720, 576, 720, -1, -1},
      {"limit above the width", 720, 576, 800, 600, -1, 720, 576, 720, -1, -1},
      {"height limit", 720, 576, 0, 480, -1, 720, 480, 720, -1, -1},
      {"DVD from 704 encodes 720", 704, 576, 0, 0, 4, 704, 576, 720, -1, -1},
      {"DVD from 352 stays 352", 352, 576, 0, 0, 4, 352, 576, 352, -1, -1},
      {"MPEG-2 wider than 720", 1024, 576, 0, 0, 2, 1024, 576, 1024, 1, 4},
  };
  for (const Case& c : cases) {
    NewGraph();
    // The limits are set while the filter is stopped and before the source connects, as the source
    // size is worked out from the connected format.
    ASSERT_EQ(params->SetParam(BC_PARAM_MAX_WIDTH, c.max_width), S_OK);
    ASSERT_EQ(params->SetParam(BC_PARAM_MAX_HEIGHT, c.max_height), S_OK);
    TestPushSource* s = MakeSource(MEDIASUBTYPE_YUY2, c.w, c.h, kPal, 1);
    ASSERT_EQ(ConnectInput(s), S_OK) << c.label;
    VideoEncoderSettings defaults;
    // The type can be set just now, because SetMpegType fails without a connected input. The
    // defaults are fetched for the later comparison and are filled in for these rows alone.
    if (c.type >= 0) {
      ASSERT_EQ(settings->SetMpegType(c.type), S_OK);
      ASSERT_EQ(settings->ApplyDefaults(c.type, 1), S_OK);
      settings->GetDefaultSettings(c.type, 1, reinterpret_cast<BYTE*>(&defaults));
    }
    // Starting makes the codec, which fixes the encoded size.
    auto* sink = new TestSink();
    // The test holds a reference of its own, so the sink stays valid until the Release below
    // whatever the graph does with it.
    sink->AddRef();
    ASSERT_EQ(graph->AddFilter(sink, L"sink"), S_OK);
    IPin* out = PinOf(filter, 1);
    IPin* in = PinOf(sink, 0);
    ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK) << c.label;
    out->Release();
    in->Release();
    // Pausing is enough to start the codec, and no picture has to be encoded for this test.
    ASSERT_TRUE(SUCCEEDED(control->Pause())) << c.label;
    control->Stop();
    sink->Release();
    VideoEncoderSettings st;
    settings->GetSettings(reinterpret_cast<BYTE*>(&st));
    EXPECT_EQ(st.source_width, c.source_w) << c.label;
    EXPECT_EQ(st.source_height, c.source_h) << c.label;
    EXPECT_EQ(st.encoded_width, c.encoded_w) << c.label;
    // A profile given in the row is expected as it stands; for rows that set a type, the profile
    // of that type's defaults is expected. Rows that keep the type make no demand on the profile.
    EXPECT_EQ(st.profile, c.profile >= 0 ? c.profile : (c.type >= 0 ? defaults.profile : st.profile)) << c.label;
    if (c.level >= 0) { EXPECT_EQ(st.level, c.level) << c.label; }
    NewGraph();
    s->Release();
  }
}

// Broken format blocks are refused at connection; nothing crashes.
TEST_F(VidpressGraph, RefusesBrokenFormats) {
  struct Case {
    const char* label;
    int w, h;
    ULONG format_bytes;  // 0: the whole header
    DWORD image_size;    // 0: computed
  };
  // Each row spoils one thing and leaves the rest of the type valid. Cutting at 40 bytes ends the
  // format block before the frame time and the whole bitmap header, since VIDEOINFOHEADER is 88
  // bytes long. The image size 0xffffffff does not fit the signed long in which a media sample
  // gives its size.
  const Case cases[] = {
      {"zero height", 64, 0, 0, 0},
      {"negative width", -64, 64, 0, 0},
      {"format block cut short", 64, 64, 40, 0},
      {"picture larger than a sample can be", 30000, 30000, 0, 0xffffffff},
  };
  ASSERT_EQ(graph->AddFilter(filter, L"Vidpress"), S_OK);
  IPin* in = PinOf(filter, 0);
  for (const Case& c : cases) {
    CMediaType mt = MakeVideoType(MEDIASUBTYPE_YUY2, c.w, c.h, 16, kPal);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.Format());
    if (c.image_size) vih->bmiHeader.biSizeImage = c.image_size;
    if (c.format_bytes) {
      // The shortened header is copied out first, because SetFormat may replace the very block
      // that Format points to.
      std::vector<BYTE> head(mt.Format(), mt.Format() + c.format_bytes);
      mt.SetFormat(head.data(), c.format_bytes);
    }
    auto* s = new TestPushSource(mt, 1, 4096, kPal, nullptr);
    s->AddRef();
    ASSERT_EQ(graph->AddFilter(s, L"source"), S_OK);
    IPin* out = PinOf(s, 0);
    // The refusal must come from the connection itself, and the parameter read afterwards shows
    // that no half-made connection remains.
    EXPECT_EQ(graph->ConnectDirect(out, in, nullptr), VFW_E_NO_ACCEPTABLE_TYPES) << c.label;
    LONG v = -1;
    params->GetParam(BC_PARAM_INPUT_CONNECTED, &v);
    EXPECT_EQ(v, 0) << c.label;
    out->Release();
    graph->RemoveFilter(s);
    s->Release();
  }
  in->Release();
}

TEST_F(VidpressGraph, RefusesOtherInputs) {
  struct Case {
    const char* label;
    CMediaType mt;
  };
  CMediaType rgb565 = MakeVideoType(MEDIASUBTYPE_RGB565, 64, 64, 16, kPal);
  CMediaType nv12 = MakeVideoType(MEDIASUBTYPE_NV12, 64, 64, 12, kPal);
  // The pictures have ordinary sizes and complete headers, so the two video rows are refused for
  // their subtypes alone.
  const Case cases[] = {
      {"PCM audio", MakePcmType(44100, 2)},
      {"RGB565", rgb565},
      {"NV12", nv12},
  };
  ASSERT_EQ(graph->AddFilter(filter, L"Vidpress"), S_OK);
  IPin* in = PinOf(filter, 0);
  for (const Case& c : cases) {
    auto* s = new TestPushSource(c.mt, 1, 4096, kPal, nullptr);
    s->AddRef();
    ASSERT_EQ(graph->AddFilter(s, L"source"), S_OK);
    IPin* out = PinOf(s, 0);
    EXPECT_EQ(graph->ConnectDirect(out, in, nullptr), VFW_E_NO_ACCEPTABLE_TYPES) << c.label;
    // QueryAccept must agree with the connection attempt, so that a caller who asks beforehand
    // gets the same answer.
    EXPECT_EQ(in->QueryAccept(&c.mt), S_FALSE) << c.label;
    out->Release();
    graph->RemoveFilter(s);
    s->Release();
  }
  // Without an output connection there is nobody to flush.
  EXPECT_EQ(in->BeginFlush(), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(in->EndFlush(), VFW_E_NOT_CONNECTED);
  // A video type without a usable format block is taken by its subtype but
  // cannot complete the connection.
  CMediaType bare(&MEDIATYPE_Video);
  bare.SetSubtype(&MEDIASUBTYPE_YUY2);
  auto* s = new TestPushSource(bare, 1, 4096, kPal, nullptr);
  s->AddRef();
  ASSERT_EQ(graph->AddFilter(s, L"source"), S_OK);
  IPin* out = PinOf(s, 0);
  EXPECT_EQ(graph->ConnectDirect(out, in, nullptr), VFW_E_NO_ACCEPTABLE_TYPES);
  IPin* peer = nullptr;
  // The failure comes after the type was accepted, so the pin has to undo its part and report that
  // it is not connected.
  EXPECT_EQ(in->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
  out->Release();
  graph->RemoveFilter(s);
  s->Release();
  in->Release();
}

TEST_F(VidpressGraph, SettingsAreRefusedWhilePausedOrRunning) {
  source = MakeSource(MEDIASUBTYPE_YUY2, 352, 288, kPal, 100000, true);
  ASSERT_EQ(ConnectInput(source), S_OK);
  auto* sink = new TestSink();
  sink->AddRef();
  ASSERT_EQ(graph->AddFilter(sink, L"sink"), S_OK);
  IPin* out = PinOf(filter, 1);
  IPin* in = PinOf(sink, 0);
  ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK);
  std::vector<BYTE> block(BC_VIDEO_SETTINGS_SIZE);
  // The block is read from the filter before streaming starts. Its content is therefore
  // acceptable, and a refusal below can come from the state alone.
  settings->GetSettings(block.data());
  IBcVideoEncoderSettings2* s2 = nullptr;
  filter->QueryInterface(IID_IBcVideoEncoderSettings2, reinterpret_cast<void**>(&s2));

  struct Case {
    const char* label;
    HRESULT hr;
  };
  for (int state = 0; state < 2; ++state) {
    ASSERT_TRUE(SUCCEEDED(state == 0 ? control->Pause() : control->Run()));
    OAFilterState fs;
    // Pause and Run may return before the change is complete, so this waits up to two seconds for
    // the graph to settle before the setters are tried.
    control->GetState(2000, &fs);
    // The setters are called while this array is being filled, in the order written and in the
    // state just reached. The loop below merely compares the stored results.
    const Case cases[] = {
        {"SetMpegType", settings->SetMpegType(0)},
        {"SetVideoMode", settings->SetVideoMode(1)},
        {"SetPerformance", settings->SetPerformance(0, 10, 0)},
        {"SetBitRate", settings->SetBitRate(1150000)},
        {"SetSettings", settings->SetSettings(block.data())},
        {"ApplyDefaults", settings->ApplyDefaults(1, 1)},
        {"SetParam max width", params->SetParam(BC_PARAM_MAX_WIDTH, 320)},
        {"SetParam max height", params->SetParam(BC_PARAM_MAX_HEIGHT, 240)},
        {"SetParam buffer size (output connected)", params->SetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, 4096)},
        {"SetPageSettings", s2->SetPageSettings(block.data())},
    };
    for (const Case& c : cases) EXPECT_EQ(c.hr, E_UNEXPECTED) << c.label << " in state " << state;
    LONG v;
    // Reading stays possible while the graph is paused or running; it is the setters that are
    // locked.
    EXPECT_EQ(settings->GetMpegType(&v), S_OK);
    EXPECT_EQ(params->GetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, &v), S_OK);
  }
  control->Stop();
  // The two checks separate two conditions. Stopping releases the bit rate, but the buffer size
  // also needs an unconnected output.
  EXPECT_EQ(settings->SetBitRate(1150000), S_OK);  // stopped again
  EXPECT_EQ(params->SetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, 4096), E_UNEXPECTED);  // output still connected
  s2->Release();
  in->Release();
  out->Release();
  sink->Release();
}

// One end of stream per codec run, after the last bytes, also across
// pause/run/stop sequences; samples carry consecutive byte positions.
TEST_F(VidpressGraph, OneEndOfStreamPerRun) {
  source = MakeSource(MEDIASUBTYPE_YUY2, 176, 144, kPal, 12, true);
  ASSERT_EQ(ConnectInput(source), S_OK);
  // This has to come before the output is connected, as the size is refused afterwards. The small
  // buffer also gives the sample size checks below a known bound of 4096 bytes.
  ASSERT_EQ(params->SetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, 4096), S_OK);
  auto* sink = new TestSink();
  sink->AddRef();
  ASSERT_EQ(graph->AddFilter(sink, L"sink"), S_OK);
  IPin* out = PinOf(filter, 1);
  IPin* in = PinOf(sink, 0);
  ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK);

  // Run to the source's end, then stop.
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(sink->WaitEndOfStream(10000));
  control->Stop();
  EXPECT_EQ(sink->end_of_streams(), 1);
  auto first = sink->samples();
  ASSERT_FALSE(first.empty());
  LONGLONG pos = 0;
  for (const auto& s : first) {
    // Sample times are byte positions and not clock times: a first sample of 4096 bytes runs from
    // 0 to 4096, and the next must start at 4096. A gap or an overlap would misplace data in a
    // file written by position.
    EXPECT_EQ(s.start, pos);
    EXPECT_EQ(s.stop, pos + static_cast<LONGLONG>(s.data.size()));
    EXPECT_LE(s.data.size(), 4096u);
    pos += static_cast<LONGLONG>(s.data.size());
  }
  // The stream starts with a sequence header and ends with a sequence end code.
  std::vector<uint8_t> bytes = sink->bytes_by_position();
  // Eight bytes are the least that can hold both four-byte codes, and the check keeps the two
  // comparisons inside the vector.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(memcmp(bytes.data(), "\x00\x00\x01\xb3", 4), 0);
  EXPECT_EQ(memcmp(bytes.data() + bytes.size() - 4, "\x00\x00\x01\xb7", 4), 0);

  // Run, pause, run on to the end, stop.
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // Waiting for three of the twelve frames puts the pause in the middle of the stream, where a
  // wrong end of stream would show.
  ASSERT_TRUE(source->WaitDelivered(3, 5000));
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  Sleep(30);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(sink->WaitEndOfStream(10000));
  control->Stop();
  // The sink counts over the whole test, so one more than before means that the pause did not end
  // the stream on its own.
  EXPECT_EQ(sink->end_of_streams(), 2);
  // The source counts per run: 12 and not 24 after the second one. The pause in between did not
  // make it start again.
  EXPECT_EQ(source->delivered(), 12);

  // Paused from stopped and stopped again: a run without samples still ends
  // with its end of stream.
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  control->Stop();
  EXPECT_EQ(sink->end_of_streams(), 3);
  // Stopping twice delivers nothing more.
  control->Stop();
  EXPECT_EQ(sink->end_of_streams(), 3);
  in->Release();
  out->Release();
  sink->Release();
}

TEST_F(VidpressGraph, SampleEventsQualityAndSeekingPassUpstream) {
  source = MakeSource(MEDIASUBTYPE_YUY2, 176, 144, kPal, 5);
  ASSERT_EQ(ConnectInput(source), S_OK);
  auto* sink = new TestSink();
  sink->AddRef();
  ASSERT_EQ(graph->AddFilter(sink, L"sink"), S_OK);
  IPin* out = PinOf(filter, 1);
  IPin* in = PinOf(sink, 0);
  ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK);

  IQualityControl* qc = nullptr;
  ASSERT_EQ(out->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&qc)), S_OK);
  Quality q = {Famine, 500, 0, 0};
  // The same message failed with VFW_E_NOT_FOUND while the input was unconnected; now it has a
  // source to reach and arrives there exactly once.
  EXPECT_EQ(qc->Notify(sink, q), S_OK);
  EXPECT_EQ(source->quality_messages(), 1);
  qc->Release();

  // Flushes and segments go downstream.
  IPin* encoder_in = PinOf(filter, 0);
  EXPECT_EQ(encoder_in->BeginFlush(), S_OK);
  EXPECT_EQ(encoder_in->EndFlush(), S_OK);
  // BeginFlush and EndFlush together count as one flush at the sink.
  EXPECT_EQ(sink->flushes(), 1);
  EXPECT_EQ(encoder_in->NewSegment(0, 10000000, 1.0), S_OK);
  EXPECT_EQ(sink->segments(), 1);
  encoder_in->Release();

  IMediaSeeking* seeking = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG d = 0;
  EXPECT_EQ(seeking->GetDuration(&d), E_NOTIMPL);  // the source cannot seek
  seeking->Release();

  // 0x8005 lies in the range from EC_USER (0x8000) upwards that is left to applications, so it
  // cannot be mistaken for one of the system's own events.
  ASSERT_EQ(params->SetParam(BC_PARAM_SAMPLE_EVENT, 0x8005), S_OK);
  // Zero keeps event notification switched on, so the events collect in the queue until the loop
  // below reads them.
  events->SetNotifyFlags(0);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(sink->WaitEndOfStream(10000));
  control->Stop();
  std::vector<LONG_PTR> times;
  LONG code;
  LONG_PTR p1, p2;
  // A timeout of 0 makes GetEvent return at once, and the loop ends when the queue is empty. Each
  // event is followed by FreeEventParams, also those the test ignores.
  while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
    if (code == 0x8005) {
      times.push_back(p1);
      EXPECT_EQ(p2, 0);
    }
    events->FreeEventParams(code, p1, p2);
  }
  ASSERT_EQ(times.size(), 5u);
  // There is one event per input sample, in order, with the sample's start time as the first
  // parameter: 0, 400000, 800000, 1200000 and 1600000.
  for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], static_cast<LONG_PTR>(i * kPal));
  in->Release();
  out->Release();
  sink->Release();
}

// A sample too short for a picture of the connected size is refused with an
// error and the stream stops; nothing reads past the sample.
TEST_F(VidpressGraph, ShortSamplesStopTheStream) {
  const int w = 176, h = 144;
  // A full YUY2 picture is 176 x 144 x 2 = 50688 bytes. The third sample, index 2, claims a third
  // of that, 16896 bytes, although its buffer has the full size.
  source = new TestPushSource(MakeVideoType(MEDIASUBTYPE_YUY2, w, h, 16, kPal), 5, w * h * 2, kPal,
                              [](int i, BYTE* d, long n) { return FillYuy2(i, d, n, w, h) / (i == 2 ? 3 : 1); });
  source->AddRef();
  ASSERT_EQ(ConnectInput(source), S_OK);
  auto* sink = new TestSink();
  sink->AddRef();
  ASSERT_EQ(graph->AddFilter(sink, L"sink"), S_OK);
  IPin* out = PinOf(filter, 1);
  IPin* in = PinOf(sink, 0);
  ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK);
  events->SetNotifyFlags(0);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // The run does not reach its normal end, so the test polls for the third delivery and gives up
  // after about five seconds.
  for (int i = 0; i < 500 && source->delivered() < 3; ++i) Sleep(10);
  control->Stop();
  EXPECT_EQ(source->delivered(), 3);  // the third sample was refused
  // The error goes back to the source as the result of its delivery, which makes it stop before
  // the remaining two samples.
  EXPECT_EQ(source->last_result(), VFW_E_BUFFER_UNDERFLOW);
  EXPECT_EQ(sink->end_of_streams(), 1);  // the run still ends once
  bool aborted = false;
  LONG code;
  LONG_PTR p1, p2;
  while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
    // The application learns of the failure through an abort event whose first parameter carries
    // the same error. The loop goes on after finding it, so that the parameters of the remaining
    // events are freed too.
    if (code == EC_ERRORABORT && static_cast<HRESULT>(p1) == VFW_E_BUFFER_UNDERFLOW) aborted = true;
    events->FreeEventParams(code, p1, p2);
  }
  EXPECT_TRUE(aborted);
  in->Release();
  out->Release();
  sink->Release();
}

// Real streams through the File Writer.
TEST_F(VidpressGraph, WritesDecodableElementaryStreams) {
  struct Case {
    const char* file;
    const GUID* subtype;
    int w, h;
    REFERENCE_TIME frame_time;
    int frames;
    const char* codec;
    const char* rate;
  };
  // One row for each stream kind: 352x288 selects MPEG-1 and 720x480 selects MPEG-2. The rate is
  // written as a fraction because the stream stores a rate code, so an input frame time of 333667
  // must come out as exactly 30000/1001.
  const Case cases[] = {
      {"vcd_rgb24.m1v", &MEDIASUBTYPE_RGB24, 352, 288, kPal, 30, "mpeg1video", "25/1"},
      {"dvd_yuy2.m2v", &MEDIASUBTYPE_YUY2, 720, 480, kNtsc, 24, "mpeg2video", "30000/1001"},
  };
  for (const Case& c : cases) {

    TestPushSource* s = MakeSource(*c.subtype, c.w, c.h, c.frame_time, c.frames);
    ASSERT_EQ(ConnectInput(s), S_OK) << c.file;
    std::string path = OutputFolder() + c.file;
    ASSERT_EQ(ConnectFileWriter(path), S_OK) << c.file;
    EXPECT_TRUE(RunToCompletion()) << c.file;
    // Together with the frame count expected of the written stream, this separates frames the
    // source never sent from frames lost in the encoder.
    EXPECT_EQ(s->delivered(), c.frames) << c.file;
    ExpectStream(c.file, c.codec, c.frames, c.w, c.h, c.rate);
    NewGraph();  // the old graph disconnects its filters when it goes
    s->Release();
  }
}

// A Run after a Pause continues the same stream: every frame is in the file.
TEST_F(VidpressGraph, PauseAndRunKeepTheWholeStream) {
  source = MakeSource(MEDIASUBTYPE_YUY2, 352, 288, kPal, 40, true);
  ASSERT_EQ(ConnectInput(source), S_OK);
  std::string path = OutputFolder() + "paused.m1v";
  ASSERT_EQ(ConnectFileWriter(path), S_OK);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // At least ten of the forty frames are through before the pause, so the file already has a
  // beginning that the second Run must continue.
  ASSERT_TRUE(source->WaitDelivered(10, 5000));
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  Sleep(50);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  LONG code = 0;
  EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
  // WaitForCompletion also returns when the graph aborts, so the event code has to be checked as
  // well.
  EXPECT_EQ(code, EC_COMPLETE);
  control->Stop();
  // Forty deliveries in all mean that the source neither restarted nor skipped frames around the
  // pause; the check of the file then asks for the same forty pictures.
  EXPECT_EQ(source->delivered(), 40);
  ExpectStream("paused.m1v", "mpeg1video", 40, 352, 288, "25/1");
}

}  // namespace
