// Vidpress as a COM object: its interfaces, aggregation, the configuration
// interfaces' rules, persistence and the registry values.
#include <string.h>

#include <vector>

#include "vidpress_fixture.h"

namespace {

// A recognisable non-null value for output pointers. If a failing call leaves it in place, the
// check for null shows that the pointer was not cleared.
void* const kSentinel = reinterpret_cast<void*>(0xdeadbeef);

// Seeking and position are refused here because they depend on the input's peer; the graph tests
// obtain IMediaSeeking from the same filter once a source is connected. The audio and system
// interfaces are in the list to show that this filter does not answer for the other encoders.
TEST_F(VidpressTest, ExposesItsInterfacesOnly) {
  kiv::test::ExpectInterfaces(filter, {
      {&IID_IBaseFilter, "IBaseFilter", S_OK},
      {&IID_IMediaFilter, "IMediaFilter", S_OK},
      {&IID_IPersist, "IPersist", S_OK},
      {&IID_IPersistStream, "IPersistStream", S_OK},
      {&IID_ISpecifyPropertyPages, "ISpecifyPropertyPages", S_OK},
      {&IID_IBcVideoEncoderSettings, "IBcVideoEncoderSettings", S_OK},
      {&IID_IBcVideoEncoderParams, "IBcVideoEncoderParams", S_OK},
      {&IID_IBcVideoEncoderSettings2, "IBcVideoEncoderSettings2", S_OK},
      {&IID_IBcAudioEncoderSettings, "IBcAudioEncoderSettings", E_NOINTERFACE},
      {&IID_IBcSystemEncoderParams, "IBcSystemEncoderParams", E_NOINTERFACE},
      {&IID_IMediaSeeking, "IMediaSeeking (input unconnected)", E_NOINTERFACE},
      {&IID_IMediaPosition, "IMediaPosition (input unconnected)", E_NOINTERFACE},
      {&IID_IPin, "IPin", E_NOINTERFACE},
  }, 3);
  EXPECT_EQ(RefCount(filter), 3u);  // ours, settings, params

  CLSID clsid;
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcMpegVideoEncoder));
  FILTER_INFO info;
  ASSERT_EQ(filter->QueryFilterInfo(&info), S_OK);
  // QueryFilterInfo hands out a counted graph pointer. It is null while the filter is in no graph,
  // so nothing has to be released here.
  EXPECT_EQ(info.pGraph, nullptr);

  // Index 0 is the input, 1 the output, and index 2 must find nothing. The two pins hold
  // references that are given back at the end of the test.
  IPin* in = PinOf(filter, 0);
  IPin* out = PinOf(filter, 1);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(PinOf(filter, 2), nullptr);
  PIN_INFO pi;
  ASSERT_EQ(in->QueryPinInfo(&pi), S_OK);
  EXPECT_STREQ(pi.achName, L"Input");
  EXPECT_EQ(pi.dir, PINDIR_INPUT);
  // QueryPinInfo adds a reference to the filter it reports, and it has to be released after each
  // call or the filter would never go away.
  pi.pFilter->Release();
  ASSERT_EQ(out->QueryPinInfo(&pi), S_OK);
  EXPECT_STREQ(pi.achName, L"Output");
  EXPECT_EQ(pi.dir, PINDIR_OUTPUT);
  pi.pFilter->Release();

  // The output offers no type while the input is unconnected.
  IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(out->EnumMediaTypes(&types), S_OK);
  AM_MEDIA_TYPE* mt = nullptr;
  // Starting at 7 shows whether Next writes the count even when it has nothing to deliver.
  ULONG got = 7;
  EXPECT_EQ(types->Next(1, &mt, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  types->Release();
  // Quality messages have nowhere to go yet.
  IQualityControl* qc = nullptr;
  ASSERT_EQ(out->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&qc)), S_OK);
  Quality q = {Famine, 500, 0, 0};
  EXPECT_EQ(qc->Notify(filter, q), VFW_E_NOT_FOUND);
  qc->Release();
  in->Release();
  out->Release();
}

TEST_F(VidpressTest, ModuleCarriesItsVersionAndFormat) {
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(module.handle(), path, sizeof path), 0u);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, data.data()));
  // The pointer ends up inside the data buffer, so the buffer must live as long as the version
  // fields are read.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &len));
  EXPECT_EQ(info->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(info->dwFileVersionLS, 0x0003000Cu);
  char format[64] = "";
  EXPECT_GT(LoadStringA(module.handle(), 4, format, sizeof format), 0);
  EXPECT_STREQ(format, "Version %d.%02d.%02d.%02d");
}

// A controlling unknown that counts its references.
class Outer : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // Only IUnknown is answered by the outer object, which gives the aggregate its identity. Other
    // requests go to the inner unknown, so that pointer must be set before anyone asks for another
    // interface.
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(riid, ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // The count may reach any value without consequence: the object lives on the test's stack and
  // must not delete itself.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
  IUnknown* inner = nullptr;
};

TEST_F(VidpressTest, CanBeAggregated) {
  Outer outer;
  void* bad = kSentinel;
  // COM lets an aggregated object be created through IUnknown alone, because the outer object
  // needs the inner, non-delegating unknown. Asking for another interface must fail and clear the
  // pointer.
  EXPECT_EQ(module.Create(CLSID_BcMpegVideoEncoder, IID_IBaseFilter, &bad, &outer), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(bad, nullptr);
  IUnknown* inner = nullptr;
  ASSERT_EQ(module.Create(CLSID_BcMpegVideoEncoder, IID_IUnknown, reinterpret_cast<void**>(&inner), &outer), S_OK);
  outer.inner = inner;
  // Creation must not leave a reference on the outer object, since the two would then keep each
  // other alive.
  EXPECT_EQ(outer.refs, 1u);
  IBcVideoEncoderParams* p = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IBcVideoEncoderParams, reinterpret_cast<void**>(&p)), S_OK);
  // An interface obtained from the inner object counts on the outer one, so the count goes from 1
  // to 2.
  EXPECT_EQ(outer.refs, 2u);
  IUnknown* back = nullptr;
  ASSERT_EQ(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
  // Asking such an interface for IUnknown must lead back to the outer object, or clients would see
  // two identities for one object.
  EXPECT_EQ(back, static_cast<IUnknown*>(&outer));
  back->Release();
  p->Release();
  EXPECT_EQ(outer.refs, 1u);
  // The inner unknown has a count of its own. The interface taken from it was already released, so
  // this last release reaches 0 and ends the filter.
  EXPECT_EQ(inner->Release(), 0u);
}

TEST_F(VidpressTest, DefaultsBeforeTheInputConnects) {
  // The variables start at -1, so a getter that returns S_OK without writing its result is
  // noticed.
  LONG v = -1;
  EXPECT_EQ(settings->GetMpegType(&v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(settings->GetVideoMode(&v), S_OK);
  EXPECT_EQ(v, 1);
  LONG sel = -1, level = -1, extra = -1;
  EXPECT_EQ(settings->GetPerformance(&sel, &level, &extra), S_OK);
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(level, 17);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(params->GetParam(BC_PARAM_INPUT_CONNECTED, &v), S_OK);
  EXPECT_EQ(v, 0);
  // The default buffer is 0x10000, or 65536, bytes.
  EXPECT_EQ(params->GetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, &v), S_OK);
  EXPECT_EQ(v, 0x10000);
  VideoEncoderSettings s;
  ASSERT_EQ(settings->GetSettings(reinterpret_cast<BYTE*>(&s)), S_OK);
  EXPECT_EQ(s.source_width, 356);
  EXPECT_EQ(s.source_height, 288);
  // The encoded size stays at -1 until a codec has been made, which happens when the input
  // connects. The source size already has default values before that.
  EXPECT_EQ(s.encoded_width, -1);
  EXPECT_EQ(s.encoded_height, -1);
  // Type and mode need a connected input.
  EXPECT_EQ(settings->SetMpegType(2), E_UNEXPECTED);
  EXPECT_EQ(settings->SetVideoMode(0), E_UNEXPECTED);
}

TEST_F(VidpressTest, SettersCheckTheirValues) {
  struct Case {
    const char* label;
    HRESULT (*call)(IBcVideoEncoderSettings*, IBcVideoEncoderParams*);
    HRESULT expected;
  };
  // The rows run in order on one filter, and their effects add up: the two accepted rates leave
  // 1151929 behind, and the refused calls after them must not disturb it. The limits are those of
  // type 1, the default, from 1140000 to 1151929. A rate of -1 is compared as unsigned 4294967295
  // and so is too high, not too low.
  const Case cases[] = {
      {"VCD rate at its default", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->SetBitRate(1150000); }, S_OK},
      {"VCD rate at its maximum", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->SetBitRate(1151929); }, S_OK},
      {"VCD rate one above", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->SetBitRate(1151930); }, E_INVALIDARG},
      {"VCD rate one below", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->SetBitRate(1139999); }, E_INVALIDARG},
      {"negative rate (unsigned: huge)", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->SetBitRate(-1); }, E_INVALIDARG},
      {"range of type 5", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { LONG a, b, c; return s->GetBitRateRange(5, &a, &b, &c); }, E_INVALIDARG},
      {"null settings block", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->GetSettings(nullptr); }, E_INVALIDARG},
      {"null settings in", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->SetSettings(nullptr); }, E_INVALIDARG},
      {"null default block", [](IBcVideoEncoderSettings* s, IBcVideoEncoderParams*) { return s->GetDefaultSettings(2, 1, nullptr); }, E_INVALIDARG},
      {"start option is set only", [](IBcVideoEncoderSettings*, IBcVideoEncoderParams* p) { LONG v; return p->GetParam(BC_PARAM_START_OPTION, &v); }, E_INVALIDARG},
      {"input-connected is read only", [](IBcVideoEncoderSettings*, IBcVideoEncoderParams* p) { return p->SetParam(BC_PARAM_INPUT_CONNECTED, 1); }, E_INVALIDARG},
      {"unknown code", [](IBcVideoEncoderSettings*, IBcVideoEncoderParams* p) { LONG v; return p->GetParam(0x99, &v); }, E_INVALIDARG},
      {"unknown code set", [](IBcVideoEncoderSettings*, IBcVideoEncoderParams* p) { return p->SetParam(0x99, 1); }, E_INVALIDARG},
      {"buffer size on an unconnected output", [](IBcVideoEncoderSettings*, IBcVideoEncoderParams* p) { return p->SetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, 0); }, S_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(settings, params), c.expected) << c.label;

  LONG v = 0;
  EXPECT_EQ(settings->GetBitRate(&v), S_OK);
  EXPECT_EQ(v, 1151929);  // the last accepted rate
  EXPECT_EQ(params->GetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, &v), S_OK);
  EXPECT_EQ(v, 0x10000);  // 0 selects the default

  struct Range {
    LONG type, min, max, deflt;
  };
  // Ranges can be asked for types other than the filter's current one, which is still 1 here.
  const Range ranges[] = {{0, 192000, 14000000, 1875456}, {3, 192000, 2600000, 2300000}, {4, 192000, 9800000, 6000000}};
  for (const Range& r : ranges) {
    LONG a = 0, b = 0, c = 0;
    ASSERT_EQ(settings->GetBitRateRange(r.type, &a, &b, &c), S_OK);
    EXPECT_EQ(a, r.min);
    EXPECT_EQ(b, r.max);
    EXPECT_EQ(c, r.deflt);
  }

  // Unlike a bad bit rate, a level that is too high is accepted and lowered: 5000 is stored as
  // 1000 and the call still returns S_OK.
  EXPECT_EQ(settings->SetPerformance(0, 5000, 0), S_OK);
  LONG sel, level, extra;
  settings->GetPerformance(&sel, &level, &extra);
  EXPECT_EQ(level, 1000);

  // The codec's defaults go to the caller's block; the filter's stay.
  VideoEncoderSettings mine, dvd;
  settings->GetSettings(reinterpret_cast<BYTE*>(&mine));
  // Mode 0 is NTSC, so the returned block must carry type 4 and the NTSC format although the
  // filter itself remains at type 1 and mode 1.
  ASSERT_EQ(settings->GetDefaultSettings(4, 0, reinterpret_cast<BYTE*>(&dvd)), S_OK);
  EXPECT_EQ(dvd.mpeg_type, 4);
  EXPECT_EQ(dvd.video_format, VIDEO_FORMAT_NTSC);
  VideoEncoderSettings after;
  settings->GetSettings(reinterpret_cast<BYTE*>(&after));
  EXPECT_EQ(memcmp(&mine, &after, sizeof mine), 0);

  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
  CAUUID ids = {};
  ASSERT_EQ(pages->GetPages(&ids), S_OK);
  // The order is part of the check, with the general page first. The caller owns the returned
  // array and frees it with CoTaskMemFree.
  ASSERT_EQ(ids.cElems, 2u);
  EXPECT_TRUE(IsEqualGUID(ids.pElems[0], CLSID_BcVideoGeneralPage));
  EXPECT_TRUE(IsEqualGUID(ids.pElems[1], CLSID_BcVideoAdvancedPage));
  CoTaskMemFree(ids.pElems);
  pages->Release();
}

TEST_F(VidpressTest, ParametersAreStoredAndReadBack) {
  struct Case {
    LONG code, value;
  };
  const Case cases[] = {{BC_PARAM_FRAME_VALUE, 0x201}, {BC_PARAM_MAX_WIDTH, 352},  {BC_PARAM_MAX_HEIGHT, 240},
                        {BC_PARAM_SAMPLE_EVENT, 0x8003}, {BC_PARAM_USER_VALUE, 2}, {BC_PARAM_OUTPUT_BUFFER_SIZE, 4096},
                        {BC_PARAM_SEND_BUFFER_ON_FRAME, 1}};
  // Each value is read back at once, so a parameter stored in another one's place shows up at its
  // own row. The buffer size can be set here because the output is not connected.
  for (const Case& c : cases) {
    ASSERT_EQ(params->SetParam(c.code, c.value), S_OK) << c.code;
    LONG v = -1;
    ASSERT_EQ(params->GetParam(c.code, &v), S_OK) << c.code;
    EXPECT_EQ(v, c.value) << c.code;
  }
  LONG own = 0, v = 0;
  // The filter's own callback is saved first, since a later 0 must bring back exactly this value.
  // The 0x1234 in between is just a number to store, not something that could be called.
  ASSERT_EQ(params->GetParam(BC_PARAM_RESOURCE_CALLBACK, &own), S_OK);
  EXPECT_NE(own, 0);
  ASSERT_EQ(params->SetParam(BC_PARAM_RESOURCE_CALLBACK, 0x1234), S_OK);
  params->GetParam(BC_PARAM_RESOURCE_CALLBACK, &v);
  EXPECT_EQ(v, 0x1234);
  ASSERT_EQ(params->SetParam(BC_PARAM_RESOURCE_CALLBACK, 0), S_OK);
  params->GetParam(BC_PARAM_RESOURCE_CALLBACK, &v);
  EXPECT_EQ(v, own);  // 0 selects the filters' own again

  IBcVideoEncoderSettings2* s2 = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IBcVideoEncoderSettings2, reinterpret_cast<void**>(&s2)), S_OK);
  // The page block is stored as plain bytes: a block filled with 0x5a, which describes no real
  // settings, is accepted and comes back unchanged.
  std::vector<BYTE> block(BC_VIDEO_SETTINGS_SIZE, 0x5a), back(BC_VIDEO_SETTINGS_SIZE, 0);
  EXPECT_EQ(s2->SetPageSettings(block.data()), S_OK);
  EXPECT_EQ(s2->GetPageSettings(back.data()), S_OK);
  EXPECT_EQ(back, block);
  EXPECT_EQ(s2->GetPageSettings(nullptr), E_INVALIDARG);
  EXPECT_EQ(s2->SetPageSettings(nullptr), E_INVALIDARG);
  EXPECT_EQ(s2->Reserved1(), E_NOTIMPL);
  EXPECT_EQ(s2->Reserved2(), E_NOTIMPL);
  s2->Release();
}

IStream* NewStream() {
  IStream* s = nullptr;
  // TRUE makes the stream own its memory and free it with the last Release. If creation fails, the
  // function returns null.
  CreateStreamOnHGlobal(nullptr, TRUE, &s);
  return s;
}

TEST_F(VidpressTest, PersistenceRoundTrips) {
  IPersistStream* ps = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ps)), S_OK);
  ULARGE_INTEGER max = {};
  ASSERT_EQ(ps->GetSizeMax(&max), S_OK);
  // The maximum equals what Save really writes, 24 + 889 = 913 bytes, which is checked against the
  // stream's size below.
  EXPECT_EQ(max.QuadPart, 913u);
  CLSID clsid;
  EXPECT_EQ(ps->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcMpegVideoEncoder));
  EXPECT_EQ(ps->GetClassID(nullptr), E_POINTER);

  // The rate and the performance values differ from the defaults, so a Load that did nothing would
  // not pass for a good one.
  ASSERT_EQ(settings->SetBitRate(1140000), S_OK);
  ASSERT_EQ(settings->SetPerformance(1, 300, 7), S_OK);
  EXPECT_EQ(ps->IsDirty(), S_OK);
  IStream* stream = NewStream();
  // TRUE asks Save to clear the dirty flag, so IsDirty changes from S_OK to S_FALSE.
  ASSERT_EQ(ps->Save(stream, TRUE), S_OK);
  EXPECT_EQ(ps->IsDirty(), S_FALSE);
  STATSTG st = {};
  stream->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(st.cbSize.QuadPart, 24u + 889u);

  IBaseFilter* other = nullptr;
  ASSERT_EQ(module.Create(CLSID_BcMpegVideoEncoder, IID_IBaseFilter, reinterpret_cast<void**>(&other)), S_OK);
  IPersistStream* ops = nullptr;
  IBcVideoEncoderSettings* os = nullptr;
  ASSERT_EQ(other->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&ops)), S_OK);
  ASSERT_EQ(other->QueryInterface(IID_IBcVideoEncoderSettings, reinterpret_cast<void**>(&os)), S_OK);
  LARGE_INTEGER zero = {};
  // Save leaves the stream's position behind the last byte. Without this rewind Load would find
  // nothing to read.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(ops->Load(stream), S_OK);
  std::vector<BYTE> a(BC_VIDEO_SETTINGS_SIZE), b(BC_VIDEO_SETTINGS_SIZE);
  settings->GetSettings(a.data());
  os->GetSettings(b.data());
  EXPECT_EQ(a, b);
  LONG sel, level, extra;
  // The performance values are compared on their own, in addition to the settings block, so that
  // each of the three is known to survive the trip.
  os->GetPerformance(&sel, &level, &extra);
  EXPECT_EQ(sel, 1);
  EXPECT_EQ(level, 300);
  EXPECT_EQ(extra, 7);

  // A stream cut short changes nothing and reports the read error.
  IStream* cut = NewStream();
  // The copy ends after 524 of the 913 bytes, well inside the data that follows the first 24
  // bytes.
  std::vector<BYTE> bytes(24 + 500, 0);
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  cut->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  cut->Seek(zero, STREAM_SEEK_SET, nullptr);
  // The stream holds a rate of 1140000. Setting 1150000 first makes it visible if the failed Load
  // had already taken over part of the data.
  ASSERT_EQ(os->SetBitRate(1150000), S_OK);
  EXPECT_EQ(ops->Load(cut), STG_E_READFAULT);
  LONG rate = 0;
  os->GetBitRate(&rate);
  EXPECT_EQ(rate, 1150000);
  cut->Release();
  stream->Release();
  os->Release();
  ops->Release();
  // After both interfaces are gone this must be the last reference, so neither the good nor the
  // failed Load may have kept one.
  EXPECT_EQ(other->Release(), 0u);
  ps->Release();
}

TEST_F(VidpressTest, RegistryValuesAreRead) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brindlecast\\DirectShow\\MPEGVideoEncoder", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // All three values differ from what the filter uses without them: a buffer of 65536 bytes and a
  // level limit of 1000 are the defaults seen in the tests above.
  DWORD size = 8192, max_level = 100, send = 1;
  RegSetValueExA(key, "OutputBufferSize", 0, REG_DWORD, reinterpret_cast<BYTE*>(&size), 4);
  RegSetValueExA(key, "MaxPerformanceLevel", 0, REG_DWORD, reinterpret_cast<BYTE*>(&max_level), 4);
  RegSetValueExA(key, "SendBufferOnFrame", 0, REG_DWORD, reinterpret_cast<BYTE*>(&send), 4);
  IBaseFilter* other = nullptr;
  // The filter reads the values while it is being created, so they have to be in the registry
  // before this call and can go right after it.
  HRESULT hr = module.Create(CLSID_BcMpegVideoEncoder, IID_IBaseFilter, reinterpret_cast<void**>(&other));
  // The values are removed before the result is checked. A failed assertion leaves the test at
  // once, and values left behind would change the filters created by later tests.
  RegDeleteValueA(key, "OutputBufferSize");
  RegDeleteValueA(key, "MaxPerformanceLevel");
  RegDeleteValueA(key, "SendBufferOnFrame");
  RegCloseKey(key);
  ASSERT_EQ(hr, S_OK);
  IBcVideoEncoderParams* p = nullptr;
  IBcVideoEncoderSettings* s = nullptr;
  other->QueryInterface(IID_IBcVideoEncoderParams, reinterpret_cast<void**>(&p));
  other->QueryInterface(IID_IBcVideoEncoderSettings, reinterpret_cast<void**>(&s));
  LONG v = 0;
  p->GetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, &v);
  EXPECT_EQ(v, 8192);
  p->GetParam(BC_PARAM_SEND_BUFFER_ON_FRAME, &v);
  EXPECT_EQ(v, 1);
  LONG sel, level, extra;
  s->GetPerformance(&sel, &level, &extra);
  EXPECT_EQ(level, 17);  // construction stays below the limit
  // The limit from the registry now replaces the usual 1000, so 5000 is lowered to 100 and the
  // call still succeeds.
  ASSERT_EQ(s->SetPerformance(0, 5000, 0), S_OK);
  s->GetPerformance(&sel, &level, &extra);
  EXPECT_EQ(level, 100);
  p->Release();
  s->Release();
  other->Release();
}

}  // namespace
