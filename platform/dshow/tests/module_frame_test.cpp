// The module frame: class objects from a factory table, aggregation rules of
// their CreateInstance, the unload test, and the version header of the
// persistence stream.
#include <string.h>

#include "com_test_util.h"
#include "dshow/factory.h"
#include "dshow/persist.h"
#include "test_filters.h"

namespace {

CUnknown* NewSink(IUnknown*, HRESULT*) { return new TestSink(); }
// A creator that fails: it reports its reason through phr and returns no object.
CUnknown* NewNothing(IUnknown*, HRESULT* phr) {
  *phr = E_ACCESSDENIED;
  return nullptr;
}
const CLSID kFailing = {0xC3E1A7B2, 0x5D2F, 0x4E8A, {0x9B, 0x61, 0x0A, 0x7D, 0x3C, 0x5E, 0x9F, 0x11}};

const CFactoryTemplate kTemplates[] = {
    {L"Test sink", &CLSID_TestSink, NewSink, nullptr, nullptr},
    {L"Failing", &kFailing, NewNothing, nullptr, nullptr},
};

class ModuleFrame : public ComTest {};

TEST_F(ModuleFrame, ClassObjectsComeFromTheTable) {
  void* out = reinterpret_cast<void*>(1);
  // Only the given table is searched, so a class that the system itself knows is still not
  // available here.
  EXPECT_EQ(ModuleGetClassObject(kTemplates, 2, CLSID_FilterGraph, IID_IClassFactory, &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  // The class is in the table this time; it is the requested interface that the class object
  // lacks.
  EXPECT_EQ(ModuleGetClassObject(kTemplates, 2, CLSID_TestSink, IID_IStream, &out), E_NOINTERFACE);
  EXPECT_EQ(ModuleGetClassObject(kTemplates, 2, CLSID_TestSink, IID_IClassFactory, nullptr), E_POINTER);

  // The failed requests above must not leave a class object behind that would hold the module.
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(ModuleGetClassObject(kTemplates, 2, CLSID_TestSink, IID_IClassFactory,
                                 reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(RefCount(factory), 1u);
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);  // a live class object keeps the module

  IBaseFilter* filter = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  EXPECT_EQ(RefCount(filter), 1u);
  IStream* stream = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IStream, reinterpret_cast<void**>(&stream)), E_NOINTERFACE);
  EXPECT_EQ(stream, nullptr);

  // Aggregation asks for IUnknown only; the outer object is never called.
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(filter), IID_IBaseFilter,
                                    reinterpret_cast<void**>(&stream)),
            CLASS_E_NOAGGREGATION);

  // Taken so that something still holds the module once the factory and the filter are released.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  filter->Release();
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);  // the server lock
  IClassFactory* again = nullptr;
  ASSERT_EQ(ModuleGetClassObject(kTemplates, 2, CLSID_TestSink, IID_IUnknown, reinterpret_cast<void**>(&again)),
            S_OK);
  // The lock is undone through a different class object than the one that set it, so the count
  // belongs to the module and not to a single factory.
  EXPECT_EQ(again->LockServer(FALSE), S_OK);
  again->Release();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

TEST_F(ModuleFrame, CreateFunctionFailureIsReported) {
  IClassFactory* factory = nullptr;
  // Getting the class object succeeds; the creator runs, and fails, only in CreateInstance.
  ASSERT_EQ(ModuleGetClassObject(kTemplates, 2, kFailing, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  IUnknown* obj = reinterpret_cast<IUnknown*>(1);
  // The creator's own error code reaches the caller unchanged, and the output pointer is cleared.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&obj)), E_ACCESSDENIED);
  EXPECT_EQ(obj, nullptr);
  factory->Release();
}

// A persistent object with a few data bytes.
class Persistent : public CPersistStream {
 public:
  Persistent() : CPersistStream(nullptr, nullptr) {}
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  // The reference counts are constants, because the tests keep these objects on the stack and
  // nothing may delete them.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetClassID(CLSID* c) override {
    *c = CLSID_TestSink;
    return S_OK;
  }
  HRESULT WriteToStream(IStream* s) override { return WriteExact(s, data, sizeof data); }
  HRESULT ReadFromStream(IStream* s) override { return ReadExact(s, data, sizeof data); }
  // Has to cover what WriteToStream writes; the size of the version header is added by GetSizeMax.
  int SizeMax() override { return sizeof data; }
  // Supplies the number that Save puts into the header, so a test can choose it through the field.
  DWORD GetSoftwareVersion() override { return version; }
  BYTE data[5] = {1, 2, 3, 4, 5};
  DWORD version = 0;
};

IStream* NewStream() {
  IStream* s = nullptr;
  // A null handle makes the stream allocate its own memory, and TRUE frees that memory with the
  // last Release.
  CreateStreamOnHGlobal(nullptr, TRUE, &s);
  return s;
}

// Reading and writing share one position, so a stream just written has to be rewound before it is
// read.
void Rewind(IStream* s) {
  LARGE_INTEGER zero = {};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
}

TEST_F(ModuleFrame, PersistStreamWritesTheVersionHeaderAndData) {
  Persistent p;
  p.version = 42;
  ULARGE_INTEGER max = {};
  ASSERT_EQ(p.GetSizeMax(&max), S_OK);
  // The header is 12 wide characters of 2 bytes, 24 in all, followed by the 5 data bytes.
  EXPECT_EQ(max.QuadPart, 24u + 5u);
  IStream* s = NewStream();
  p.SetDirty(true);
  EXPECT_EQ(p.IsDirty(), S_OK);
  // TRUE asks Save to clear the dirty flag, which was set just before so that the change shows.
  ASSERT_EQ(p.Save(s, TRUE), S_OK);
  EXPECT_EQ(p.IsDirty(), S_FALSE);
  STATSTG st = {};
  s->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(st.cbSize.QuadPart, 29u);
  Rewind(s);
  WCHAR header[12];
  ULONG got = 0;
  ASSERT_EQ(s->Read(header, sizeof header, &got), S_OK);
  // The version is written as eleven digits with leading zeros and a space, so 42 becomes nine
  // zeros, 42 and the space. There is no terminator, hence the comparison by bytes.
  EXPECT_EQ(memcmp(header, L"00000000042 ", sizeof header), 0);

  Persistent q;
  // Zeroed, and with its own version left at 0, so matching bytes and the 42 can only come from
  // the stream.
  memset(q.data, 0, sizeof q.data);
  Rewind(s);
  ASSERT_EQ(q.Load(s), S_OK);
  EXPECT_EQ(q.FileVersion(), 42u);
  EXPECT_EQ(memcmp(q.data, p.data, sizeof q.data), 0);
  s->Release();
}

TEST_F(ModuleFrame, PersistStreamRefusesDamagedStreams) {
  struct Case {
    const char* label;
    const wchar_t* header;  // 12 characters written before the data
    ULONG data_bytes;
    HRESULT expected;
  };
  // A complete header with wrong characters gives E_FAIL; a stream that ends too early, in the
  // header or in the data, gives STG_E_READFAULT.
  const Case cases[] = {
      {"letters in the version", L"0000000004x ", 5, E_FAIL},
      {"no space after the version", L"000000000420", 5, E_FAIL},
      {"data cut short", L"00000000000 ", 3, STG_E_READFAULT},
      {"header cut short", L"000000", 0, STG_E_READFAULT},
  };
  for (const Case& c : cases) {
    IStream* s = NewStream();
    // The length comes from the text, so the six-character header writes only 12 of the 24 bytes.
    ULONG n = static_cast<ULONG>(wcslen(c.header) * sizeof(wchar_t));
    s->Write(c.header, n, nullptr);
    BYTE data[5] = {9, 9, 9, 9, 9};
    // At most 5, the size of the array; with 3 the object's read of five bytes falls two short.
    s->Write(data, c.data_bytes, nullptr);
    Rewind(s);
    Persistent p;
    EXPECT_EQ(p.Load(s), c.expected) << c.label;
    s->Release();
  }
}

}  // namespace
