// The splitter's and the decoders' COM surface as the engine reaches it:
// made from their module files by class id, their control interfaces with
// the exact results of each code, and the decoder's format list.
#include <gtest/gtest.h>

#include "com_testing.h"
#include "playback_graph.h"

#include <uuids.h>

#include "outside_filters.h"

namespace {

// Creates an object straight from the module file through its exported DllGetClassObject, so no
// registration is needed. The caller owns the one reference returned. The module stays loaded, as
// the object's code lives in it.
IUnknown* Make(const char* module, REFCLSID clsid, HRESULT* hr) {
  HMODULE m = LoadLibraryA(module);
  if (!m) return nullptr;
  auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
      reinterpret_cast<void*>(GetProcAddress(m, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  *hr = get ? get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) : E_FAIL;
  if (*hr != S_OK) return nullptr;
  IUnknown* obj = nullptr;
  *hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&obj));
  // The object does not depend on the factory, so the factory reference can go before the object
  // is used.
  factory->Release();
  return obj;
}

using kiv::test::RefCount;

class ContractTest : public kiv::test::ComTest {};

TEST_F(ContractTest, EachClassComesFromItsModuleWithItsInterfaces) {
  // The video decoder has two rows because it has two control interfaces. Each row also names an
  // interface of another filter, which must be refused.
  struct Case {
    const char* module;
    const CLSID* clsid;
    const IID* own;  // the control interface, or null
    const IID* other;
    const wchar_t* pin0;
  } cases[] = {
      {"Splitpress.ax", &CLSID_BcMpegSplitter, &IID_IBcSplitterParams, &IID_IBcVideoDecoderParams, L"Input"},
      {"Decodra.ax", &CLSID_BcMpegVideoDecoder, &IID_IBcVideoDecoderParams, &IID_IBcSplitterParams, L"In"},
      {"Decodra.ax", &CLSID_BcMpegVideoDecoder, &IID_IBcVideoDecoderFormats, &IID_IBcSplitterParams, L"In"},
      {"Decodra.ax", &CLSID_BcMpegAudioDecoder, nullptr, &IID_IBcVideoDecoderParams, L"In"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    HRESULT hr = E_FAIL;
    IUnknown* obj = Make(c.module, *c.clsid, &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(obj, nullptr);
    // The counts pin down ownership: 1 after creation, 2 with the filter interface held, and 0
    // from the last Release, which shows that no query or pin lookup leaked a reference.
    EXPECT_EQ(RefCount(obj), 1u);
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(obj->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    EXPECT_EQ(RefCount(obj), 2u);
    CLSID got{};
    EXPECT_EQ(filter->GetClassID(&got), S_OK);
    EXPECT_TRUE(IsEqualCLSID(got, *c.clsid));
    IPin* pin = nullptr;
    // FindPin goes by pin id, so this checks the id string given to the pin's constructor, \"In\"
    // for the decoders.
    EXPECT_EQ(filter->FindPin(c.pin0, &pin), S_OK);
    if (pin) pin->Release();
    filter->Release();
    IUnknown* iface = reinterpret_cast<IUnknown*>(0x1234);
    if (c.own) {
      EXPECT_EQ(obj->QueryInterface(*c.own, reinterpret_cast<void**>(&iface)), S_OK);
      iface->Release();
    }
    // The pointer starts as a non-null junk value, so the null check below proves that a refused
    // query clears it and does not just leave it alone.
    iface = reinterpret_cast<IUnknown*>(0x1234);
    EXPECT_EQ(obj->QueryInterface(*c.other, reinterpret_cast<void**>(&iface)), E_NOINTERFACE);
    EXPECT_EQ(iface, nullptr);
    EXPECT_EQ(obj->Release(), 0u);
  }
  HRESULT hr = S_OK;
  // A class id that belongs to the other module must be refused by the class factory lookup,
  // before any object is made.
  EXPECT_EQ(Make("Decodra.ax", CLSID_BcMpegSplitter, &hr), nullptr);
  EXPECT_EQ(hr, CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ContractTest, SplitterParameters) {
  HRESULT hr;
  IUnknown* obj = Make("Splitpress.ax", CLSID_BcMpegSplitter, &hr);
  ASSERT_NE(obj, nullptr);
  IBcSplitterParams* p = nullptr;
  ASSERT_EQ(obj->QueryInterface(IID_IBcSplitterParams, reinterpret_cast<void**>(&p)), S_OK);
  wchar_t dir[MAX_PATH], wpath[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  // With 0 as the unique number the call also creates the file, which the rows for an existing
  // index rely on. DeleteFileW at the end removes it.
  GetTempFileNameW(dir, L"kix", 0, wpath);
  char path[MAX_PATH];
  WideCharToMultiByte(CP_ACP, 0, wpath, -1, path, MAX_PATH, nullptr, nullptr);
  struct Case {
    const char* label;
    LONG code;
    LONG_PTR value;
    HRESULT expect;
  } cases[] = {
      {"audio index that exists", BC_SPLITTER_AUDIO_INDEX, reinterpret_cast<LONG_PTR>(path), S_OK},
      {"video index that exists", BC_SPLITTER_VIDEO_INDEX, reinterpret_cast<LONG_PTR>(path), S_OK},
      {"missing index", BC_SPLITTER_VIDEO_INDEX, reinterpret_cast<LONG_PTR>("Z:\\no\\such.vdx"),
       HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"null index path", BC_SPLITTER_AUDIO_INDEX, 0, E_POINTER},
      {"live on", BC_SPLITTER_LIVE, 1, S_OK},
      {"live out of range", BC_SPLITTER_LIVE, 2, E_INVALIDARG},
      {"unknown code", 0x77, 1, E_INVALIDARG},
  };
  // The rows run in order on one object, and the reads after the loop depend on that: refused
  // calls follow accepted ones for the same code.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(p->SetParam(c.code, c.value), c.expect);
  }
  LONG_PTR v = 0;
  EXPECT_EQ(p->GetParam(BC_SPLITTER_LIVE, &v), S_OK);
  // Still 1, so the refused value 2 did not overwrite the setting.
  EXPECT_EQ(v, 1);
  EXPECT_EQ(p->GetParam(BC_SPLITTER_AUDIO_INDEX, &v), S_OK);
  // The value comes back as a pointer to the path text. The null path tried later was refused and
  // left the stored one in place.
  EXPECT_STREQ(reinterpret_cast<const char*>(v), path);
  EXPECT_EQ(p->GetParam(BC_SPLITTER_LIVE, nullptr), E_POINTER);
  LONGLONG length = -1;
  // This code writes a 64-bit length through the pointer, hence the LONGLONG variable and the
  // cast.
  EXPECT_EQ(p->GetParam(25, reinterpret_cast<LONG_PTR*>(&length)), S_OK);
  EXPECT_EQ(length, 0) << "no file yet";
  p->Release();
  EXPECT_EQ(obj->Release(), 0u);
  DeleteFileW(wpath);
}

TEST_F(ContractTest, VideoDecoderParametersAndFormats) {
  HRESULT hr;
  IUnknown* obj = Make("Decodra.ax", CLSID_BcMpegVideoDecoder, &hr);
  ASSERT_NE(obj, nullptr);
  IBcVideoDecoderParams* p = nullptr;
  ASSERT_EQ(obj->QueryInterface(IID_IBcVideoDecoderParams, reinterpret_cast<void**>(&p)), S_OK);
  struct Case {
    LONG code, value;
    HRESULT expect;
  } cases[] = {
      {BC_VDEC_PARAM_10, 0, S_OK}, {BC_VDEC_DEINTERLACE, 1, S_OK}, {BC_VDEC_PARAM_41, 1, S_OK},
      {BC_VDEC_DEINTERLACE, 5, E_INVALIDARG}, {0x11, 0, E_INVALIDARG},
  };
  // Deinterlace is set to 1 and later refused 5, so the read below must give 1.
  for (const Case& c : cases) EXPECT_EQ(p->SetParam(c.code, c.value), c.expect) << c.code;
  LONG v = -1;
  EXPECT_EQ(p->GetParam(BC_VDEC_DEINTERLACE, &v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(p->GetParam(BC_VDEC_PARAM_41, &v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(p->GetParam(BC_VDEC_DEINTERLACE, nullptr), E_POINTER);
  p->Release();

  // The advertisement scan's walk: enumerate, keep YUY2 only.
  IBcVideoDecoderFormats* f = nullptr;
  ASSERT_EQ(obj->QueryInterface(IID_IBcVideoDecoderFormats, reinterpret_cast<void**>(&f)), S_OK);
  std::vector<DWORD> listed;
  DWORD cc = 0;
  // The list has no count call: indexes rise from 0 until the result is no longer S_OK. The check
  // after the loop pins that end result to S_FALSE.
  for (LONG i = 0; f->GetFormat(i, &cc) == S_OK; ++i) listed.push_back(cc);
  ASSERT_EQ(listed.front(), 0x32595559u) << "YUY2 first";
  EXPECT_EQ(f->GetFormat(LONG(listed.size()), &cc), S_FALSE);
  EXPECT_EQ(f->GetFormat(0, nullptr), E_POINTER);
  // Switching a format off must not disturb the others, so the states are read back in a second
  // loop once the whole list has been set.
  for (DWORD fourcc : listed) EXPECT_EQ(f->EnableFormat(fourcc, fourcc == 0x32595559u ? 1 : 0), S_OK);
  LONG on = -1;
  for (DWORD fourcc : listed) {
    EXPECT_EQ(f->IsFormatEnabled(fourcc, &on), S_OK);
    EXPECT_EQ(on, fourcc == 0x32595559u ? 1 : 0);
  }
  // A code that is not in the format list cannot be enabled.
  EXPECT_EQ(f->EnableFormat(0x34363248, 1), E_INVALIDARG);
  f->Release();
  EXPECT_EQ(obj->Release(), 0u);
}

TEST_F(ContractTest, OnlyTheEnabledFormatsAreOffered) {
  std::wstring path = StreamFolder() + L"\\mpeg1.mpg";
  PlaybackGraph g;
  ASSERT_EQ(g.Build(path, false, false), S_OK);
  IBaseFilter* vdec = nullptr;
  HRESULT hr;
  IUnknown* obj = Make("Decodra.ax", CLSID_BcMpegVideoDecoder, &hr);
  ASSERT_NE(obj, nullptr);
  obj->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&vdec));
  // The filter interface now holds the object, so the first reference can be dropped.
  obj->Release();
  IBcVideoDecoderFormats* f = nullptr;
  vdec->QueryInterface(IID_IBcVideoDecoderFormats, reinterpret_cast<void**>(&f));
  ASSERT_NE(f, nullptr);
  // Formats are switched before the pins connect, so the output pin's type list is built with YUY2
  // already off.
  f->EnableFormat(0x32595559u, 0);  // YUY2 off: UYVY first
  ASSERT_EQ(g.graph->AddFilter(vdec, L"dec"), S_OK);
  IPin* out = g.Pin(g.splitter, PINDIR_OUTPUT, 0);
  IPin* in = g.Pin(vdec, PINDIR_INPUT, 0);
  // The input has to be connected first: until then the output pin answers type queries with
  // VFW_E_NOT_CONNECTED.
  ASSERT_EQ(g.graph->ConnectDirect(out, in, nullptr), S_OK);
  IPin* dout = g.Pin(vdec, PINDIR_OUTPUT, 0);
  IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(dout->EnumMediaTypes(&types), S_OK);
  std::vector<DWORD> offered;
  AM_MEDIA_TYPE* mt = nullptr;
  while (types->Next(1, &mt, nullptr) == S_OK) {
    offered.push_back(mt->subtype.Data1);
    // The caller owns each returned type, and the format block is a separate allocation that must
    // be freed before the structure pointing to it.
    if (mt->pbFormat) CoTaskMemFree(mt->pbFormat);
    CoTaskMemFree(mt);
  }
  types->Release();
  // The rest of the format table in its own order. Data1 holds the FourCC for the YUV subtypes,
  // while RGB24 is known by its GUID's first field.
  EXPECT_EQ(offered, (std::vector<DWORD>{0x59565955u /* UYVY */, 0x32315659u /* YV12 */, 0xE436EB7Du /* RGB24 */}));
  // Disconnect works on one pin at a time, so both ends are called, and the filter leaves the
  // graph after that.
  g.graph->Disconnect(out);
  g.graph->Disconnect(in);
  g.graph->RemoveFilter(vdec);
  for (IUnknown* u : {static_cast<IUnknown*>(out), static_cast<IUnknown*>(in), static_cast<IUnknown*>(dout),
                      static_cast<IUnknown*>(f), static_cast<IUnknown*>(vdec)})
    u->Release();
}

}  // namespace
