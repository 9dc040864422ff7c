// The system encoder's COM surface as the engine's presets and capture
// output use it: the interfaces of the configuration family on one object,
// separate parameter tables for the system, video and audio codes, range
// checks, the status record, and the file sink.
#include <gtest/gtest.h>

#include "card_fixture.h"
#include "encoder_config.h"
#include "module_loader.h"

namespace {

using cardtest::Ref;

// SetUp creates the filter anew for each test, and a failed ASSERT there keeps the test body from
// running. Members are destroyed in reverse order, so filter has to stay declared after module:
// the reference goes before the module that made the object.
class MuxpressContract : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module.loaded());
    ASSERT_EQ(module.Create(CLSID_BcMpegSystemEncoder, IID_IBaseFilter, filter.Out()), S_OK);
  }
  // Fills out by QueryInterface and returns the same reference. It uses EXPECT because a gtest
  // ASSERT can't stand in a function that returns a value, so the caller goes on after a failure.
  template <class T>
  Ref<T>& Get(const IID& iid, Ref<T>& out) {
    EXPECT_EQ(filter->QueryInterface(iid, out.Out()), S_OK);
    return out;
  }
  FilterModule module{"Muxpress.ax"};
  Ref<IBaseFilter> filter;
};

TEST_F(MuxpressContract, OneObjectAnswersTheWholeFamily) {
  const IID* iids[] = {&IID_IBcVideoEncoderSettings, &IID_IBcVideoEncoderParams, &IID_IBcVideoEncoderSettings2,
                       &IID_IBcAudioEncoderSettings, &IID_IBcAudioEncoderParams, &IID_IBcSystemEncoderSettings,
                       &IID_IBcSystemEncoderParams,  &IID_IFileSinkFilter,       &IID_ISpecifyPropertyPages};
  // COM promises one fixed pointer per object only for IID_IUnknown. The test therefore goes from
  // each interface back to IUnknown before it compares, instead of comparing the interface
  // pointers themselves.
  Ref<IUnknown> identity;
  ASSERT_EQ(filter->QueryInterface(IID_IUnknown, identity.Out()), S_OK);
  for (const IID* iid : iids) {
    Ref<IUnknown> i, back;
    ASSERT_EQ(filter->QueryInterface(*iid, i.Out()), S_OK);
    ASSERT_EQ(i->QueryInterface(IID_IUnknown, back.Out()), S_OK);
    EXPECT_EQ(back.get(), identity.get()) << "every interface leads back to the filter";
  }
  CLSID clsid;
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcMpegSystemEncoder));
}

// All values are written before the first is read back. If video and audio shared a table, the
// later audio write of 3 to code 96 would show up where the video's 2 is expected.
TEST_F(MuxpressContract, ParameterCodesAreKeptApartByInterface) {
  Ref<IBcSystemEncoderParams> sys;
  Ref<IBcVideoEncoderParams> video;
  Ref<IBcAudioEncoderParams> audio;
  Get(IID_IBcSystemEncoderParams, sys);
  Get(IID_IBcVideoEncoderParams, video);
  Get(IID_IBcAudioEncoderParams, audio);
  // 32 is the segment switch for the system stream, the encoder options for
  // the video; 80 and 96 are video and audio values of their own.
  EXPECT_EQ(sys->SetParam(BC_SYS_SEGMENTS_ON, 1), S_OK);
  EXPECT_EQ(video->SetParam(32, 5), S_OK);
  EXPECT_EQ(video->SetParam(96, 2), S_OK);
  EXPECT_EQ(audio->SetParam(96, 3), S_OK);
  // No call here writes -1, so a GetParam that returned S_OK without storing anything would be
  // noticed.
  LONG v = -1;
  EXPECT_EQ(sys->GetParam(BC_SYS_SEGMENTS_ON, &v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(video->GetParam(32, &v), S_OK);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(video->GetParam(96, &v), S_OK);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(audio->GetParam(96, &v), S_OK);
  EXPECT_EQ(v, 3);
  // 7 is 1 + 2 + 4, three bits set in the mask.
  EXPECT_EQ(audio->GetParam(BC_PARAM_FREQUENCY_MASK, &v), S_OK);
  EXPECT_EQ(v, 7) << "all three rates by default";

  // The rows test both sides of the upper limit (4000 passes, 4001 fails) and a negative value.
  // BC_SYS_STATUS can't be set, although GetParam answers it, and 7 is refused as a code.
  const struct {
    LONG code, value;
    HRESULT hr;
  } rows[] = {{BC_SYS_SEGMENT_MIB, 500, S_OK},       {BC_SYS_SEGMENT_MIB, 4000, S_OK},
              {BC_SYS_SEGMENT_MIB, 4001, E_INVALIDARG}, {BC_SYS_SEGMENT_MIB, -1, E_INVALIDARG},
              {BC_SYS_INDEX_FILES, 0, S_OK},          {BC_SYS_NEW_FILE_EVENT, 1, S_OK},
              {BC_SYS_STATUS, 1, E_INVALIDARG},       {7, 1, E_INVALIDARG}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << "=" << r.value);
    EXPECT_EQ(sys->SetParam(r.code, r.value), r.hr);
  }
  EXPECT_EQ(sys->GetParam(BC_SYS_SEGMENT_MIB, nullptr), E_POINTER);
}

TEST_F(MuxpressContract, StatusRecordBeforeARun) {
  Ref<IBcSystemEncoderParams> sys;
  Get(IID_IBcSystemEncoderParams, sys);
  BcSystemEncoderStatus st;
  // The fill makes every byte non-zero, so the zero counts checked below must have been written by
  // the call. The size goes in after the fill, which would otherwise overwrite it.
  memset(&st, 0xAB, sizeof st);
  st.size = sizeof st;
  ASSERT_EQ(sys->GetParam(BC_SYS_STATUS, reinterpret_cast<LONG*>(&st)), S_OK);
  // The literal 48 pins the record's binary size; comparing with sizeof would let a changed
  // structure pass.
  EXPECT_EQ(st.size, 48u);
  EXPECT_EQ(st.bytes, 0);
  EXPECT_EQ(st.files, 0u);
  // A record too small for the byte count is refused and left alone.
  BYTE small[16];
  // The buffer has 16 bytes but its first DWORD claims 8. Byte 8 is thus the first one beyond the
  // claimed size and still belongs to the array, so the test can look at it.
  memset(small, 0xCD, sizeof small);
  *reinterpret_cast<DWORD*>(small) = 8;
  EXPECT_EQ(sys->GetParam(BC_SYS_STATUS, reinterpret_cast<LONG*>(small)), E_INVALIDARG);
  EXPECT_EQ(small[8], 0xCD);
}

TEST_F(MuxpressContract, SettingsAndTheirRanges) {
  Ref<IBcSystemEncoderSettings> sys;
  Ref<IBcVideoEncoderSettings> video;
  Ref<IBcAudioEncoderSettings> audio;
  Get(IID_IBcSystemEncoderSettings, sys);
  Get(IID_IBcVideoEncoderSettings, video);
  Get(IID_IBcAudioEncoderSettings, audio);
  EXPECT_EQ(sys->SetMpegType(5), E_INVALIDARG);
  EXPECT_EQ(sys->SetMpegType(4), S_OK);
  // The type is set through the system interface and read through the video interface, which shows
  // that both work on one value.
  LONG t = -1;
  EXPECT_EQ(video->GetMpegType(&t), S_OK);
  EXPECT_EQ(t, 4) << "one type for the system stream and the video";
  EXPECT_EQ(sys->SetPulldown(3), E_INVALIDARG);
  EXPECT_EQ(sys->GetSuggestedType(&t), E_UNEXPECTED) << "no video connected";
  // The sixth method resets the system stream only, not the video settings.
  std::vector<BYTE> block(BC_VIDEO_SETTINGS_SIZE), after(BC_VIDEO_SETTINGS_SIZE);
  // The defaults come first because they could replace a bit rate set before them. The block saved
  // here is the reference for the comparison after the system's own reset.
  ASSERT_EQ(video->ApplyDefaults(2, 1), S_OK);
  ASSERT_EQ(video->SetBitRate(5000000), S_OK);
  ASSERT_EQ(video->GetSettings(block.data()), S_OK);
  EXPECT_EQ(sys->SetMpegType(2), S_OK);
  EXPECT_EQ(sys->ApplyDefaults(2), S_OK);
  ASSERT_EQ(video->GetSettings(after.data()), S_OK);
  EXPECT_TRUE(block == after);
  EXPECT_EQ(video->SetBitRate(100), E_INVALIDARG);
  // A null block gives E_INVALIDARG here, while GetParam and SetFileName answer null with
  // E_POINTER.
  EXPECT_EQ(video->SetSettings(nullptr), E_INVALIDARG);
  EXPECT_EQ(audio->SetLayer(3), E_INVALIDARG);
  EXPECT_EQ(audio->SetLayer(2), S_OK);
  std::vector<BYTE> ablock(BC_AUDIO_SETTINGS_SIZE);
  EXPECT_EQ(audio->GetDefaultSettings(9, ablock.data()), E_INVALIDARG);
  EXPECT_EQ(audio->ApplyDefaults(1), S_OK);
}

TEST_F(MuxpressContract, FileSink) {
  Ref<IFileSinkFilter> sink;
  Get(IID_IFileSinkFilter, sink);
  // The pointer starts as a non-null dummy, so finding nullptr afterwards proves that GetCurFile
  // cleared it. S_FALSE counts as success for SUCCEEDED, so a caller must compare the result
  // itself to learn that no name is set.
  LPOLESTR name = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(sink->GetCurFile(&name, nullptr), S_FALSE);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(sink->SetFileName(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(sink->SetFileName(L"", nullptr), E_INVALIDARG);
  ASSERT_EQ(sink->SetFileName(L"C:\\rec\\film.mpeg", nullptr), S_OK);
  AM_MEDIA_TYPE mt;
  ASSERT_EQ(sink->GetCurFile(&name, &mt), S_OK);
  EXPECT_STREQ(name, L"C:\\rec\\film.mpeg");
  EXPECT_TRUE(IsEqualGUID(mt.majortype, MEDIATYPE_Stream));
  // GetCurFile hands over a string from the COM task allocator, and the caller has to free it.
  CoTaskMemFree(name);
}

}  // namespace
