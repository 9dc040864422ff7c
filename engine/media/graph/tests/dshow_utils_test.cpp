// The filter factory table, creating objects from module files, and finding
// device filters and pins.
#include "test_graph.h"

#include <gtest/gtest.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include "dshow_utils.h"
#include "encoder_config.h"
#include "engine_state.h"
#include "filter_factory.h"
#include "outside_filters.h"
#include "module_loader.h"
#include "test_filters.h"

namespace {

// {0F3A44C2-1D1E-4E5B-9A44-6B0C1D2E3F40}: a class and a category nobody has.
constexpr GUID kUnknownGuid = {0x0F3A44C2, 0x1D1E, 0x4E5B, {0x9A, 0x44, 0x6B, 0x0C, 0x1D, 0x2E, 0x3F, 0x40}};

// Both decoder classes map to the same stem, so a stem does not identify a class. The last four
// rows are classes without a module of their own: the null and unknown ids, a stock Windows
// filter, and a property page, which is not listed although its module is.
TEST(FilterModuleNameTest, TheTableNamesEachModuleStem) {
  struct Row {
    CLSID clsid;
    const char* stem;
  } rows[] = {
      {CLSID_BcMpegSystemEncoder, "Muxpress"}, {CLSID_BcMpegAudioEncoder, "Audpress"},
      {CLSID_BcMpegVideoEncoder, "Vidpress"},  {CLSID_BcMpegSplitter, "Splitpress"},
      {CLSID_BcMpegVideoDecoder, "Decodra"},   {CLSID_BcMpegAudioDecoder, "Decodra"},
      {CLSID_BcAsyncReader, "Audfetch"},       {CLSID_BcVideoService, "Vidserve"},
      {CLSID_BcAdDetector, "Spotsieve"},       {CLSID_BcDeinterlacer, "Weavefix"},
      {GUID_NULL, ""},                         {kUnknownGuid, ""},
      {CLSID_VideoRenderer, ""},               {KIV_BC_GUID(0x68), ""},  // a property page of Vidpress
  };
  for (const Row& r : rows) EXPECT_EQ(kiv::FilterModuleName(r.clsid), r.stem) << r.stem;
}

// The path is the host program's directory followed by the stem and ".ax". A host path without a
// directory, as in the second setting, gives the bare file name.
TEST(FilterModuleNameTest, TheModulePathIsBesideTheHostProgram) {
  kiv::SetHostPath("C:\\Program Files\\KIV\\Kiv.exe");
  EXPECT_EQ(kiv::FilterModulePath(CLSID_BcMpegSplitter), "C:\\Program Files\\KIV\\Splitpress.ax");
  EXPECT_EQ(kiv::FilterModulePath(CLSID_VideoRenderer), "") << "no stem: CoCreateInstance";
  kiv::SetHostPath("Kiv.exe");
  EXPECT_EQ(kiv::FilterModulePath(CLSID_BcDeinterlacer), "Weavefix.ax");
  // The host path stays in force between calls, so the test ends by replacing its own.
  kiv::SetHostPath("");
}

class ModuleObjectTest : public ::testing::Test {
 protected:
  // A fixture member is built before the test body and destroyed after it, so this scope outlasts
  // the COM objects the body creates.
  ComScope com;
};

// The four cases fail one step later each time: loading the file, finding its entry point, getting
// the class, and getting the interface. Whatever step fails, the module must be unloaded again,
// because the caller receives no handle with which to do it.
TEST_F(ModuleObjectTest, FailuresFreeTheModuleAndWriteNoHandle) {
  struct Case {
    const char* label;
    const char* file;
    CLSID clsid;
    IID iid;
    HRESULT expected;
  } cases[] = {
      {"no such file", "Nothing.ax", CLSID_BcMpegVideoDecoder, IID_IBaseFilter, REGDB_E_CLASSNOTREG},
      {"no DllGetClassObject", "Audcodec.dll", CLSID_BcMpegVideoDecoder, IID_IBaseFilter, REGDB_E_CLASSNOTREG},
      {"class not served", "Decodra.ax", CLSID_BcMpegSplitter, IID_IBaseFilter, CLASS_E_CLASSNOTAVAILABLE},
      {"interface not offered", "Decodra.ax", CLSID_BcMpegVideoDecoder, kUnknownGuid, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The values 1 and 2 are markers and are not dereferenced. They differ from null, so a write
    // to either out parameter can be seen.
    void* object = reinterpret_cast<void*>(1);
    HMODULE module = reinterpret_cast<HMODULE>(2);
    EXPECT_EQ(kiv::CreateObjectFromModule(c.clsid, BinFile(c.file).c_str(), nullptr, c.iid, &object, &module),
              c.expected);
    EXPECT_EQ(module, reinterpret_cast<HMODULE>(2)) << "the handle is not written";
    EXPECT_FALSE(ModuleLoaded(c.file));
    // The object pointer is checked only here, where creation got as far as asking for the
    // interface. The other failures promise nothing about it.
    if (c.expected == E_NOINTERFACE) { EXPECT_EQ(object, nullptr); }
  }
  // A missing out parameter gives E_POINTER, and the module is not left loaded, since one result
  // without the other could not be cleaned up by the caller.
  void* object = nullptr;
  HMODULE module = nullptr;
  EXPECT_EQ(kiv::CreateObjectFromModule(CLSID_BcMpegVideoDecoder, "Decodra.ax", nullptr, IID_IBaseFilter,
                                        nullptr, &module),
            E_POINTER);
  EXPECT_EQ(kiv::CreateObjectFromModule(CLSID_BcMpegVideoDecoder, "Decodra.ax", nullptr, IID_IBaseFilter,
                                        &object, nullptr),
            E_POINTER);
  EXPECT_FALSE(ModuleLoaded("Decodra.ax"));
}

TEST_F(ModuleObjectTest, SuccessHandsOverTheObjectAndTheModule) {
  IBaseFilter* filter = nullptr;
  HMODULE module = nullptr;
  ASSERT_EQ(kiv::CreateObjectFromModule(CLSID_BcMpegSplitter, BinFile("Splitpress.ax").c_str(), nullptr,
                                        IID_IBaseFilter, reinterpret_cast<void**>(&filter), &module),
            S_OK);
  ASSERT_NE(filter, nullptr);
  // GetModuleHandleA adds no reference to the module, so the single FreeLibrary below is enough to
  // unload it.
  EXPECT_EQ(module, GetModuleHandleA("Splitpress.ax"));
  CLSID clsid = GUID_NULL;
  filter->GetClassID(&clsid);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcMpegSplitter));

  // The old entry must be gone afterwards: ListPinNames replaces the contents of the vector and
  // does not append to them.
  std::vector<std::string> names = {"stale"};
  EXPECT_EQ(kiv::ListPinNames(filter, &names, PINDIR_INPUT), S_OK);
  EXPECT_EQ(names, (std::vector<std::string>{"Input"}));
  // The filter goes first, because the code of its Release lies in the module that FreeLibrary
  // unmaps.
  filter->Release();
  FreeLibrary(module);
  EXPECT_FALSE(ModuleLoaded("Splitpress.ax"));
}

class DevicePinTest : public ::testing::Test {
 protected:
  ComScope com;
};

// Gives GUID_NULL for a null filter, so a comparison simply fails where a call through the pointer
// would crash.
CLSID ClassOf(IBaseFilter* f) {
  CLSID c = GUID_NULL;
  if (f) f->GetClassID(&c);
  return c;
}

// Exact mode needs the whole friendly name, and substring mode accepts a part from anywhere in it;
// both respect letter case. The category decides among devices with similar names: the part "Kiv
// TV Card" gives the audio filter when the audio category is searched.
TEST_F(DevicePinTest, DevicesAreFoundByTheirExactOrPartFriendlyName) {
  // {DEBE51A0-49BB-43C6-AC58-35E26AD9F60C}: the test card's video capture filter.
  const CLSID card = {0xdebe51a0, 0x49bb, 0x43c6, {0xac, 0x58, 0x35, 0xe2, 0x6a, 0xd9, 0xf6, 0x0c}};
  const CLSID card_audio = {0x740b7419, 0xbea7, 0x4ea9, {0x9c, 0x1d, 0x56, 0xa1, 0x88, 0xad, 0xbd, 0xd6}};
  struct Case {
    const char* label;
    const char* name;
    CLSID category;
    bool substring;
    HRESULT expected;
    CLSID filter;
  } cases[] = {
      {"exact", "Kiv TV Card Video Capture", CLSID_VideoInputDeviceCategory, false, S_OK, card},
      {"part of the name, exact mode", "Kiv TV Card", CLSID_VideoInputDeviceCategory, false, VFW_E_NOT_FOUND, GUID_NULL},
      {"part of the name", "TV Card Video", CLSID_VideoInputDeviceCategory, true, S_OK, card},
      {"other category", "Kiv TV Card", CLSID_AudioInputDeviceCategory, true, S_OK, card_audio},
      {"letter case, exact", "kiv tv card video capture", CLSID_VideoInputDeviceCategory, false, VFW_E_NOT_FOUND, GUID_NULL},
      {"letter case, part", "tv card", CLSID_VideoInputDeviceCategory, true, VFW_E_NOT_FOUND, GUID_NULL},
      {"empty category", "Kiv TV Card", kUnknownGuid, true, VFW_E_NOT_FOUND, GUID_NULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The caller's filter is released first.
    IBaseFilter* filter = new TestSink([](const CMediaType&) { return true; });
    // One reference belongs to the slot that FindDeviceFilter releases, the other keeps the object
    // alive for the check below. The count goes from 2 to 1 in the call and to 0 with
    // old->Release().
    filter->AddRef();
    filter->AddRef();
    // The call overwrites the slot, so the address is kept here for the final Release.
    IBaseFilter* old = filter;
    EXPECT_EQ(kiv::FindDeviceFilter(c.name, c.category, &filter, c.substring), c.expected);
    EXPECT_EQ(old->Release(), 0u) << "the filter passed in lost the reference it had";
    if (c.expected == S_OK) {
      ASSERT_NE(filter, nullptr);
      EXPECT_TRUE(IsEqualCLSID(ClassOf(filter), c.filter));
      filter->Release();
    } else {
      // The old filter was already released, so a failed search must clear the slot or it would
      // keep a pointer the caller no longer owns.
      EXPECT_EQ(filter, nullptr);
    }
  }
  EXPECT_EQ(kiv::FindDeviceFilter("x", CLSID_VideoInputDeviceCategory, nullptr, true), E_POINTER);
}

TEST_F(DevicePinTest, PinsAreListedByDirectionAndFoundByTheirExactName) {
  FilterModule decodra("Decodra.ax");
  IBaseFilter* dec = nullptr;
  ASSERT_EQ(decodra.Create(CLSID_BcMpegVideoDecoder, IID_IBaseFilter, reinterpret_cast<void**>(&dec)), S_OK);
  IBaseFilter* sink = new TestSink([](const CMediaType&) { return true; });
  sink->AddRef();

  std::vector<std::string> names;
  EXPECT_EQ(kiv::ListPinNames(dec, &names, PINDIR_INPUT), S_OK);
  EXPECT_EQ(names, (std::vector<std::string>{"In"}));
  EXPECT_EQ(kiv::ListPinNames(dec, &names, PINDIR_OUTPUT), S_OK);
  EXPECT_EQ(names, (std::vector<std::string>{"Out"}));
  // The sink has nothing to list, so this shows that the vector is emptied even when no name is
  // added, and that finding no pin still counts as success.
  names = {"stale"};
  EXPECT_EQ(kiv::ListPinNames(sink, &names, PINDIR_OUTPUT), S_OK);
  EXPECT_TRUE(names.empty()) << "a sink has no output pins";

  struct Case {
    const char* name;
    // A different letter case, a trailing space or an empty name does not match, and all three
    // give E_FAIL.
    HRESULT expected;
  } cases[] = {{"Out", S_OK}, {"In", S_OK}, {"out", E_FAIL}, {"Out ", E_FAIL}, {"", E_FAIL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker that is not null, so the check on the failing names proves that FindPinByName
    // cleared the pointer.
    IPin* pin = reinterpret_cast<IPin*>(1);
    EXPECT_EQ(kiv::FindPinByName(dec, &pin, c.name), c.expected);
    if (c.expected != S_OK) {
      EXPECT_EQ(pin, nullptr);
      continue;
    }
    ASSERT_NE(pin, nullptr);
    PIN_INFO info = {};
    pin->QueryPinInfo(&info);
    EXPECT_EQ(kiv::WideToAnsi(info.achName), c.name);
    EXPECT_EQ(info.pFilter, dec);
    // QueryPinInfo returns pFilter with a reference added. Without this Release the decoder's
    // count could not reach 0 at the end of the test.
    if (info.pFilter) info.pFilter->Release();
    pin->Release();
  }
  IPin* pin = nullptr;
  // A missing filter is an ordinary failure, while a missing out pointer is reported as E_POINTER.
  EXPECT_EQ(kiv::FindPinByName(nullptr, &pin, "In"), E_FAIL);
  EXPECT_EQ(kiv::FindPinByName(dec, nullptr, "In"), E_POINTER);
  sink->Release();
  EXPECT_EQ(dec->Release(), 0u) << "no pin reference is left behind";
}

// Counts its references, to see that a media type gives its pUnk back.
class CountedUnknown : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Only counts and does not delete at 0, since the test keeps the object on its stack.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  // The initial 1 stands for the test's own hold, so a count back at 1 means the media type
  // returned exactly what it took.
  ULONG refs = 1;
};

// FreeMediaType releases what the structure points to and clears those fields, but leaves the
// structure allocated. DeleteMediaType frees the structure as well, so mt must not be touched
// after it.
TEST(MediaTypeTest, FreeingATypeGivesBackItsFormatAndItsObject) {
  CountedUnknown unk;
  auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  ZeroMemory(mt, sizeof(*mt));
  mt->cbFormat = 88;
  mt->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(88));
  mt->pUnk = &unk;
  // The media type owns a reference to its pUnk, so storing the pointer needs a matching AddRef:
  // the count is 2 here and 1 after the type is freed.
  unk.AddRef();
  kiv::FreeMediaType(*mt);
  EXPECT_EQ(mt->cbFormat, 0u);
  EXPECT_EQ(mt->pbFormat, nullptr);
  EXPECT_EQ(mt->pUnk, nullptr);
  EXPECT_EQ(unk.refs, 1u);
  // The structure is still allocated and can be filled again, this time without a format block, to
  // check the deleting variant.
  mt->pUnk = &unk;
  unk.AddRef();
  kiv::DeleteMediaType(mt);
  EXPECT_EQ(unk.refs, 1u);
  kiv::DeleteMediaType(nullptr);
}

}  // namespace
