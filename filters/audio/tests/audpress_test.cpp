// Audpress: its interfaces, configuration rules, persistence, the input
// formats it takes, time stamps, end of stream, registration, and real
// streams through the File Writer (decoded afterwards by ffprobe).
#include <string.h>

#include <vector>

#include "audpress_fixture.h"
#include "registration_check.h"

namespace {

TEST_F(AudpressTest, ExposesItsInterfacesOnly) {
  kiv::test::ExpectInterfaces(filter, {
      {&IID_IBaseFilter, "IBaseFilter", S_OK},
      {&IID_IPersistStream, "IPersistStream", S_OK},
      {&IID_ISpecifyPropertyPages, "ISpecifyPropertyPages", S_OK},
      {&IID_IBcAudioEncoderSettings, "IBcAudioEncoderSettings", S_OK},
      {&IID_IBcAudioEncoderParams, "IBcAudioEncoderParams", S_OK},
      {&IID_IBcVideoEncoderSettings, "IBcVideoEncoderSettings", E_NOINTERFACE},
      {&IID_IBcVideoEncoderParams, "IBcVideoEncoderParams", E_NOINTERFACE},
      {&IID_IMediaSeeking, "IMediaSeeking (input unconnected)", E_NOINTERFACE},
  }, 3);
  CLSID clsid;
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcMpegAudioEncoder));
  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
  CAUUID ids = {};
  ASSERT_EQ(pages->GetPages(&ids), S_OK);
  ASSERT_EQ(ids.cElems, 1u);
  EXPECT_TRUE(IsEqualGUID(ids.pElems[0], CLSID_BcAudioPage));
  CoTaskMemFree(ids.pElems);
  pages->Release();
}

TEST_F(AudpressTest, SettersCheckTheirValues) {
  struct Case {
    const char* label;
    HRESULT hr, expected;
  };
  LONG v;
  const Case cases[] = {
      {"mode 3", settings->SetMode(3), S_OK},
      {"mode 4", settings->SetMode(4), E_INVALIDARG},
      {"mode -1", settings->SetMode(-1), E_INVALIDARG},
      {"layer 1", settings->SetLayer(1), S_OK},
      {"layer 3", settings->SetLayer(3), E_INVALIDARG},
      {"index 14", settings->SetBitRateIndex(14), S_OK},
      {"index 0", settings->SetBitRateIndex(0), E_INVALIDARG},
      {"index 15", settings->SetBitRateIndex(15), E_INVALIDARG},
      {"protection any value", settings->SetErrorProtection(7), S_OK},
      {"null block out", settings->GetSettings(nullptr), E_INVALIDARG},
      {"null block in", settings->SetSettings(nullptr), E_INVALIDARG},
      {"null default block", settings->GetDefaultSettings(1, nullptr), E_INVALIDARG},
      {"mask above 7", params->SetParam(BC_PARAM_FREQUENCY_MASK, 8), E_INVALIDARG},
      {"mask 2", params->SetParam(BC_PARAM_FREQUENCY_MASK, 2), S_OK},
      {"unknown code", params->GetParam(0x20, &v), E_INVALIDARG},
      {"input-connected is read only", params->SetParam(BC_PARAM_INPUT_CONNECTED, 1), E_INVALIDARG},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hr, c.expected) << c.label;
  settings->GetMode(&v);
  EXPECT_EQ(v, 3);
  settings->GetLayer(&v);
  EXPECT_EQ(v, 1);
  settings->GetBitRateIndex(&v);
  EXPECT_EQ(v, 14);
  settings->GetErrorProtection(&v);
  EXPECT_EQ(v, 7);
  params->GetParam(BC_PARAM_FREQUENCY_MASK, &v);
  EXPECT_EQ(v, 2);
  params->GetParam(BC_PARAM_INPUT_CONNECTED, &v);
  EXPECT_EQ(v, 0);

  ASSERT_EQ(settings->ApplyDefaults(2), S_OK);
  AudioEncoderSettings mine, dvd;
  settings->GetSettings(reinterpret_cast<BYTE*>(&mine));
  ASSERT_EQ(settings->GetDefaultSettings(2, reinterpret_cast<BYTE*>(&dvd)), S_OK);
  EXPECT_EQ(memcmp(&mine, &dvd, sizeof mine), 0);
  EXPECT_EQ(mine.layer, 2);
}

IStream* NewStream() {
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &s);
  return s;
}

TEST_F(AudpressTest, PersistenceRoundTrips) {
  IPersistStream* ps = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)), S_OK);
  ULARGE_INTEGER max = {};
  ASSERT_EQ(ps->GetSizeMax(&max), S_OK);
  EXPECT_EQ(max.QuadPart, 984u);
  ASSERT_EQ(settings->ApplyDefaults(1), S_OK);
  ASSERT_EQ(settings->SetBitRateIndex(9), S_OK);
  ASSERT_EQ(params->SetParam(BC_PARAM_FREQUENCY_MASK, 5), S_OK);
  IStream* stream = NewStream();
  ASSERT_EQ(ps->Save(stream, TRUE), S_OK);
  STATSTG st = {};
  stream->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(st.cbSize.QuadPart, 24u + 40u);

  IBaseFilter* other = nullptr;
  ASSERT_EQ(module.Create(CLSID_BcMpegAudioEncoder, IID_IBaseFilter, reinterpret_cast<void**>(&other)), S_OK);
  IPersistStream* ops = nullptr;
  IBcAudioEncoderSettings* os = nullptr;
  IBcAudioEncoderParams* op = nullptr;
  other->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ops));
  other->QueryInterface(IID_IBcAudioEncoderSettings, reinterpret_cast<void**>(&os));
  other->QueryInterface(IID_IBcAudioEncoderParams, reinterpret_cast<void**>(&op));
  LARGE_INTEGER zero = {};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(ops->Load(stream), S_OK);
  std::vector<BYTE> a(36), b(36);
  settings->GetSettings(a.data());
  os->GetSettings(b.data());
  EXPECT_EQ(a, b);
  LONG mask = 0;
  op->GetParam(BC_PARAM_FREQUENCY_MASK, &mask);
  EXPECT_EQ(mask, 5);
  op->Release();
  os->Release();
  ops->Release();
  EXPECT_EQ(other->Release(), 0u);
  stream->Release();
  ps->Release();
}

TEST_F(AudpressTest, InputFormatsFollowTheFrequencyMask) {
  struct Case {
    const char* label;
    LONG mask;
    int rate, channels, bits;
    bool connects;
  };
  const Case cases[] = {
      {"44100 stereo", 7, 44100, 2, 16, true},   {"48000 mono", 7, 48000, 1, 16, true},
      {"32000 stereo", 1, 32000, 2, 16, true},   {"mask 2 takes 44100", 2, 44100, 2, 16, true},
      {"mask 2 refuses 48000", 2, 48000, 2, 16, false}, {"mask 0 refuses all", 0, 44100, 2, 16, false},
      {"22050 Hz", 7, 22050, 2, 16, false},      {"8 bits", 7, 44100, 2, 8, false},
      {"three channels", 7, 48000, 3, 16, false},
  };
  for (const Case& c : cases) {
    NewGraph();
    ASSERT_EQ(params->SetParam(BC_PARAM_FREQUENCY_MASK, c.mask), S_OK) << c.label;
    auto* s = new TestPushSource(MakePcmType(c.rate, c.channels, c.bits), 1, 4608, 240000, nullptr);
    s->AddRef();
    HRESULT hr = ConnectInput(s);
    EXPECT_EQ(SUCCEEDED(hr), c.connects) << c.label << " " << std::hex << hr;
    LONG v = -1;
    params->GetParam(BC_PARAM_INPUT_CONNECTED, &v);
    EXPECT_EQ(v, c.connects ? 1 : 0) << c.label;
    if (c.connects) {
      EXPECT_EQ(params->SetParam(BC_PARAM_FREQUENCY_MASK, 7), E_ACCESSDENIED) << c.label;
      IPin* out = PinOf(filter, 1);
      IEnumMediaTypes* types = nullptr;
      ASSERT_EQ(out->EnumMediaTypes(&types), S_OK);
      AM_MEDIA_TYPE* mt = nullptr;
      int n = 0;
      while (types->Next(1, &mt, nullptr) == S_OK) {
        EXPECT_TRUE(IsEqualGUID(mt->majortype, n == 0 ? MEDIATYPE_Audio : MEDIATYPE_Stream));
        EXPECT_TRUE(IsEqualGUID(mt->subtype, MEDIASUBTYPE_MPEG1Audio));
        ASSERT_EQ(mt->cbFormat, sizeof(MPEG1WAVEFORMAT));
        auto* f = reinterpret_cast<MPEG1WAVEFORMAT*>(mt->pbFormat);
        EXPECT_EQ(f->wfx.wFormatTag, WAVE_FORMAT_MPEG);
        EXPECT_EQ(f->wfx.nSamplesPerSec, static_cast<DWORD>(c.rate));
        EXPECT_EQ(f->wfx.nChannels, c.channels);
        EXPECT_EQ(f->wfx.cbSize, 22);
        EXPECT_EQ(f->wfx.nAvgBytesPerSec * 8, f->dwHeadBitrate);
        DeleteMediaType(mt);
        ++n;
      }
      EXPECT_EQ(n, 2);
      types->Release();
      out->Release();
      IPin* in = PinOf(filter, 0);
      graph->Disconnect(in);
      in->Release();
    }
    NewGraph();
    s->Release();
  }
}

TEST_F(AudpressTest, OutputFormatFollowsLayerAndIndex) {
  source = MakePcmSource(48000, 2, 1152, 1);
  ASSERT_EQ(ConnectInput(source), S_OK);
  ASSERT_EQ(settings->SetLayer(2), S_OK);
  ASSERT_EQ(settings->SetBitRateIndex(10), S_OK);
  IPin* out = PinOf(filter, 1);
  IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(out->EnumMediaTypes(&types), S_OK);
  AM_MEDIA_TYPE* mt = nullptr;
  ASSERT_EQ(types->Next(1, &mt, nullptr), S_OK);
  auto* f = reinterpret_cast<MPEG1WAVEFORMAT*>(mt->pbFormat);
  EXPECT_EQ(f->wfx.nAvgBytesPerSec, 24000u);
  EXPECT_EQ(f->dwHeadBitrate, 192000u);
  EXPECT_EQ(f->fwHeadLayer, 2);
  EXPECT_EQ(f->wfx.nBlockAlign, 1);
  DeleteMediaType(mt);
  types->Release();
  CMediaType pcm = MakePcmType(48000, 2);
  EXPECT_EQ(out->QueryAccept(&pcm), S_FALSE);
  out->Release();
}

// Before any filter but the File Writer the samples carry the codec's time
// stamps, shifted by one audio frame, and are sync points.
TEST_F(AudpressTest, TimeStampsAndOneEndOfStreamPerRun) {
  source = MakePcmSource(48000, 2, 1152, 20, true);
  ASSERT_EQ(ConnectInput(source), S_OK);
  TestSink* sink = ConnectSink();
  IPin* out = PinOf(filter, 1);
  IPin* peer = nullptr;
  ASSERT_EQ(out->ConnectedTo(&peer), S_OK);
  peer->Release();
  out->Release();

  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(source->WaitDelivered(5, 5000));
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  Sleep(20);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(sink->WaitEndOfStream(10000));
  control->Stop();
  EXPECT_EQ(sink->end_of_streams(), 1);
  EXPECT_EQ(source->delivered(), 20);
  auto samples = sink->samples();
  ASSERT_FALSE(samples.empty());
  EXPECT_TRUE(samples[0].sync_point);
  EXPECT_EQ(samples[0].start, 240000);  // the stream start: one 1152-sample frame at 48 kHz
  LONGLONG last = -1;
  size_t bytes = 0;
  for (const auto& s : samples) {
    EXPECT_LE(s.data.size(), 4096u);
    bytes += s.data.size();
    if (s.start >= 0) {
      EXPECT_GE(s.start, last);
      EXPECT_EQ(s.stop, s.start + 1);
      last = s.start;
    }
  }
  // 20 x 1152 samples make 20 Layer II frames; at 192 kbit/s 576 bytes each.
  EXPECT_GE(bytes, 20u * 576u);

  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  control->Stop();
  EXPECT_EQ(sink->end_of_streams(), 2);
  sink->Release();
}

TEST_F(AudpressTest, SettingsAreRefusedWhileRunning) {
  source = MakePcmSource(44100, 2, 1152, 100000, true);
  ASSERT_EQ(ConnectInput(source), S_OK);
  TestSink* sink = ConnectSink();
  std::vector<BYTE> block(36);
  settings->GetSettings(block.data());
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  OAFilterState fs;
  control->GetState(2000, &fs);
  const HRESULT results[] = {settings->SetMode(0),           settings->SetLayer(2),
                             settings->SetBitRateIndex(5),   settings->SetErrorProtection(1),
                             settings->SetSettings(block.data()), settings->ApplyDefaults(1)};
  for (HRESULT hr : results) EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_EQ(params->SetParam(BC_PARAM_FREQUENCY_MASK, 7), E_ACCESSDENIED);
  control->Stop();
  EXPECT_EQ(settings->SetLayer(2), S_OK);
  sink->Release();
}

TEST_F(AudpressTest, WritesDecodableElementaryStreams) {
  struct Case {
    const char* file;
    int rate, channels, layer, index, buffers;
    const char* codec;
  };
  const Case cases[] = {
      {"stereo_l2.mp2", 48000, 2, 2, 10, 40, "mp2"},
      {"mono_l2.mp2", 44100, 1, 2, 8, 30, "mp2"},
      {"stereo_l1.mp1", 32000, 2, 1, 8, 30, "mp1"},
  };
  for (const Case& c : cases) {
    NewGraph();
    // Whole audio frames per buffer, so that the frame count is exact.
    const int samples = c.layer == 1 ? 384 : 1152;
    TestPushSource* s = MakePcmSource(c.rate, c.channels, samples, c.buffers);
    ASSERT_EQ(ConnectInput(s), S_OK) << c.file;
    ASSERT_EQ(settings->SetLayer(c.layer), S_OK);
    ASSERT_EQ(settings->SetBitRateIndex(c.index), S_OK);
    std::string path = OutputFolder() + c.file;
    ASSERT_EQ(ConnectFileWriter(path), S_OK) << c.file;
    EXPECT_TRUE(RunToCompletion()) << c.file;
    EXPECT_EQ(s->delivered(), c.buffers) << c.file;
    char rate[16];
    snprintf(rate, sizeof rate, "-");
    ExpectStream(c.file, c.codec, c.buffers, c.rate, c.channels, rate);
    NewGraph();
    s->Release();
  }
}

// A sample that announces a new PCM format: taken before any audio has been
// encoded (the codec is made anew for it), refused after.
TEST_F(AudpressTest, FormatChangesOnlyBeforeTheFirstAudio) {
  struct Case {
    const char* label;
    int change_at;
    bool accepted;
  };
  const Case cases[] = {{"first sample", 0, true}, {"after audio", 3, false}};
  for (const Case& c : cases) {
    NewGraph();
    TestPushSource* s = MakePcmSource(44100, 2, 1152, 8);
    CMediaType mono = MakePcmType(48000, 1);
    s->decorate = [&](int i, IMediaSample* sample) {
      if (i == c.change_at) sample->SetMediaType(&mono);
    };
    ASSERT_EQ(ConnectInput(s), S_OK) << c.label;
    TestSink* sink = ConnectSink();
    events->SetNotifyFlags(0);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    for (int i = 0; i < 500 && s->delivered() < (c.accepted ? 8 : c.change_at + 1); ++i) Sleep(10);
    if (c.accepted) { EXPECT_TRUE(sink->WaitEndOfStream(5000)) << c.label; }
    control->Stop();
    EXPECT_EQ(s->last_result(), c.accepted ? S_OK : E_INVALIDARG) << c.label;
    EXPECT_EQ(sink->end_of_streams(), 1) << c.label;
    if (c.accepted) { EXPECT_FALSE(sink->samples().empty()) << c.label; }
    NewGraph();
    sink->Release();
    s->Release();
  }
}

TEST_F(AudpressTest, RegistersAsAudioCompressor) {
  const RegistrationCase c = {
      module.handle(), CLSID_BcMpegAudioEncoder, CLSID_AudioCompressorCategory, L"Brindlecast MPEG Audio Encoder",
      MEDIATYPE_Audio, MEDIASUBTYPE_PCM, MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1Audio,
  };
  CheckRegistration(module, c);
}

}  // namespace
