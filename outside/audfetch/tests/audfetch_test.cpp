// The asynchronous reader as its consumers use it: made from its module file
// without registration, loaded with a file, and pulled through IAsyncReader,
// also while another writer is still growing the file.
#include <windows.h>
#include <strmif.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "async_reader.h"
#include "outside_filters.h"

namespace {

constexpr LONGLONG kUnits = 10000000;

std::vector<BYTE> Pattern(size_t n, size_t offset = 0) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>((i + offset) * 7 + 3);
  return v;
}

// A temporary file that the test may keep writing while the reader reads.
class GrowingFile {
 public:
  explicit GrowingFile(const std::vector<BYTE>& first) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"kaf", 0, path_);
    file_ = CreateFileW(path_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    Append(first);
  }
  ~GrowingFile() {
    CloseHandle(file_);
    DeleteFileW(path_);
  }
  void Append(const std::vector<BYTE>& bytes) {
    DWORD n = 0;
    WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    FlushFileBuffers(file_);
  }
  const wchar_t* path() const { return path_; }

 private:
  wchar_t path_[MAX_PATH];
  HANDLE file_;
};

class AudfetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    module_ = LoadLibraryA("Audfetch.ax");
    ASSERT_NE(module_, nullptr);
    auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    ASSERT_NE(get, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(CLSID_BcAsyncReader, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter_)), S_OK);
    factory->Release();
  }
  void TearDown() override {
    if (reader_) reader_->Release();
    if (alloc_) {
      alloc_->Decommit();
      alloc_->Release();
    }
    if (filter_) {
      EXPECT_EQ(filter_->Release(), 0u);
    }
    FreeLibrary(module_);
    CoUninitialize();
  }
  void LoadAndOpen(const wchar_t* path, LONG live = 0) {
    IFileSourceFilter* src = nullptr;
    ASSERT_EQ(filter_->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&src)), S_OK);
    ASSERT_EQ(src->Load(path, nullptr), S_OK);
    src->Release();
    IBcAsyncReaderParams* params = nullptr;
    ASSERT_EQ(filter_->QueryInterface(IID_IBcAsyncReaderParams, reinterpret_cast<void**>(&params)), S_OK);
    EXPECT_EQ(params->SetLiveFile(live), S_OK);
    params->Release();
    IEnumPins* pins = nullptr;
    ASSERT_EQ(filter_->EnumPins(&pins), S_OK);
    IPin* pin = nullptr;
    ASSERT_EQ(pins->Next(1, &pin, nullptr), S_OK);
    pins->Release();
    ASSERT_EQ(pin->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&reader_)), S_OK);
    pin->Release();
    ALLOCATOR_PROPERTIES want{4, 4096, 1, 0};
    ASSERT_EQ(reader_->RequestAllocator(nullptr, &want, &alloc_), S_OK);
    ASSERT_EQ(alloc_->Commit(), S_OK);
  }
  IMediaSample* Sample(LONGLONG pos, LONG n) {
    IMediaSample* s = nullptr;
    EXPECT_EQ(alloc_->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
    REFERENCE_TIME start = pos * kUnits, stop = (pos + n) * kUnits;
    EXPECT_EQ(s->SetTime(&start, &stop), S_OK);
    return s;
  }
  static std::vector<BYTE> Bytes(IMediaSample* s) {
    BYTE* p = nullptr;
    s->GetPointer(&p);
    return std::vector<BYTE>(p, p + s->GetActualDataLength());
  }

  HMODULE module_ = nullptr;
  IBaseFilter* filter_ = nullptr;
  IAsyncReader* reader_ = nullptr;
  IMemAllocator* alloc_ = nullptr;
};

TEST_F(AudfetchTest, LoadingRules) {
  IFileSourceFilter* src = nullptr;
  ASSERT_EQ(filter_->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&src)), S_OK);
  IEnumPins* pins = nullptr;
  ASSERT_EQ(filter_->EnumPins(&pins), S_OK);
  IPin* pin = nullptr;
  EXPECT_EQ(pins->Next(1, &pin, nullptr), S_FALSE) << "no pin before a file is loaded";
  pins->Release();

  EXPECT_EQ(src->Load(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(src->Load(L"Z:\\no\\such\\file.mpg", nullptr), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  GrowingFile f(Pattern(100));
  ASSERT_EQ(src->Load(f.path(), nullptr), S_OK);
  EXPECT_EQ(src->Load(f.path(), nullptr), E_UNEXPECTED) << "one file per reader";

  LPOLESTR name = nullptr;
  AM_MEDIA_TYPE mt{};
  ASSERT_EQ(src->GetCurFile(&name, &mt), S_OK);
  EXPECT_STREQ(name, f.path());
  EXPECT_TRUE(IsEqualGUID(mt.majortype, MEDIATYPE_Stream));
  CoTaskMemFree(name);
  CoTaskMemFree(mt.pbFormat);
  src->Release();

  FILTER_INFO info{};
  ASSERT_EQ(filter_->QueryFilterInfo(&info), S_OK);
  CLSID clsid{};
  ASSERT_EQ(filter_->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcAsyncReader));
}

TEST(AudfetchSniff, StreamTypeFromTheFirstBytes) {
  struct Case {
    const char* label;
    std::vector<BYTE> head;
    const GUID* subtype;
  } cases[] = {
      {"MPEG-2 pack", {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1}, &MEDIASUBTYPE_MPEG2_PROGRAM},
      {"MPEG-1 pack", {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80}, &MEDIASUBTYPE_MPEG1System},
      {"sequence header", {0, 0, 1, 0xB3, 0x2D, 0x02, 0x40}, &MEDIASUBTYPE_MPEG1Video},
      {"audio frame", {0xFF, 0xFD, 0x90, 0x00}, &MEDIASUBTYPE_MPEG1Audio},
      {"something else", {'R', 'I', 'F', 'F', 0, 0}, &MEDIASUBTYPE_NULL},
      {"too short", {0, 0, 1}, &MEDIASUBTYPE_NULL},
      {"empty", {}, &MEDIASUBTYPE_NULL},
  };
  for (const Case& c : cases) {
    GUID g = SniffStreamSubtype(c.head.data(), static_cast<LONG>(c.head.size()));
    EXPECT_TRUE(IsEqualGUID(g, *c.subtype)) << c.label;
  }
}

TEST_F(AudfetchTest, QueuedAndSynchronousReads) {
  const std::vector<BYTE> content = Pattern(10000);
  GrowingFile f(content);
  LoadAndOpen(f.path());

  LONGLONG total = 0, available = 0;
  EXPECT_EQ(reader_->Length(&total, &available), S_OK);
  EXPECT_EQ(total, 10000);
  EXPECT_EQ(available, 10000);

  // Two requests come back in order with the bytes of their ranges.
  IMediaSample* a = Sample(0, 4096);
  IMediaSample* b = Sample(4096, 1000);
  ASSERT_EQ(reader_->Request(a, 11), S_OK);
  ASSERT_EQ(reader_->Request(b, 22), S_OK);
  IMediaSample* got = nullptr;
  DWORD_PTR user = 0;
  ASSERT_EQ(reader_->WaitForNext(INFINITE, &got, &user), S_OK);
  EXPECT_EQ(got, a);
  EXPECT_EQ(user, 11u);
  EXPECT_EQ(Bytes(a), std::vector<BYTE>(content.begin(), content.begin() + 4096));
  ASSERT_EQ(reader_->WaitForNext(INFINITE, &got, &user), S_OK);
  EXPECT_EQ(got, b);
  EXPECT_EQ(user, 22u);
  EXPECT_EQ(Bytes(b), std::vector<BYTE>(content.begin() + 4096, content.begin() + 5096));

  // Nothing queued: a timeout, nothing handed out.
  got = reinterpret_cast<IMediaSample*>(1);
  EXPECT_EQ(reader_->WaitForNext(0, &got, &user), VFW_E_TIMEOUT);
  EXPECT_EQ(got, nullptr);

  // Past the end: a short read.
  IMediaSample* c = Sample(9000, 4096);
  EXPECT_EQ(reader_->SyncReadAligned(c), S_FALSE);
  EXPECT_EQ(c->GetActualDataLength(), 1000);
  EXPECT_EQ(Bytes(c), std::vector<BYTE>(content.begin() + 9000, content.end()));
  REFERENCE_TIME start = 0, stop = 0;
  ASSERT_EQ(c->GetTime(&start, &stop), S_OK);
  EXPECT_EQ(stop, 10000 * kUnits) << "the times describe what the sample holds";

  std::vector<BYTE> buf(300);
  EXPECT_EQ(reader_->SyncRead(5000, 300, buf.data()), S_OK);
  EXPECT_EQ(buf, std::vector<BYTE>(content.begin() + 5000, content.begin() + 5300));
  EXPECT_EQ(reader_->SyncRead(9900, 300, buf.data()), S_FALSE);

  // A sample cannot ask for more than it holds.
  IMediaSample* d = Sample(0, 5000);
  EXPECT_EQ(reader_->Request(d, 0), E_INVALIDARG);
  EXPECT_EQ(reader_->Request(nullptr, 0), E_POINTER);
  for (IMediaSample* s : {a, b, c, d}) s->Release();
}

TEST_F(AudfetchTest, FlushHandsBackPendingRequests) {
  GrowingFile f(Pattern(5000));
  LoadAndOpen(f.path());
  IMediaSample* a = Sample(0, 1000);
  ASSERT_EQ(reader_->Request(a, 5), S_OK);
  ASSERT_EQ(reader_->BeginFlush(), S_OK);
  IMediaSample* b = Sample(1000, 1000);
  EXPECT_EQ(reader_->Request(b, 6), VFW_E_WRONG_STATE) << "refused while flushing";
  IMediaSample* got = nullptr;
  DWORD_PTR user = 0;
  EXPECT_EQ(reader_->WaitForNext(INFINITE, &got, &user), VFW_E_WRONG_STATE);
  EXPECT_EQ(got, a) << "the pending request comes back";
  EXPECT_EQ(user, 5u);
  EXPECT_EQ(reader_->WaitForNext(INFINITE, &got, &user), VFW_E_WRONG_STATE) << "and then nothing blocks";
  EXPECT_EQ(got, nullptr);
  ASSERT_EQ(reader_->EndFlush(), S_OK);
  ASSERT_EQ(reader_->Request(b, 7), S_OK);
  ASSERT_EQ(reader_->WaitForNext(INFINITE, &got, &user), S_OK);
  EXPECT_EQ(got, b);
  a->Release();
  b->Release();
}

// A recording that another graph is still writing: with the live flag the
// reader waits at the growing end instead of ending short.
TEST_F(AudfetchTest, LiveFileWaitsForTheGrowingEnd) {
  const std::vector<BYTE> first = Pattern(2000), more = Pattern(3000, 2000);
  GrowingFile f(first);
  LoadAndOpen(f.path(), 1);

  LONGLONG total = 0, available = 0;
  EXPECT_EQ(reader_->Length(&total, &available), VFW_S_ESTIMATED) << "no final length while live";

  IMediaSample* s = Sample(1500, 2000);
  ASSERT_EQ(reader_->Request(s, 1), S_OK);
  IMediaSample* got = nullptr;
  DWORD_PTR user = 0;
  EXPECT_EQ(reader_->WaitForNext(50, &got, &user), VFW_E_TIMEOUT) << "the bytes are not there yet";
  EXPECT_EQ(got, nullptr);

  std::thread writer([&] {
    Sleep(100);
    f.Append(more);
  });
  ASSERT_EQ(reader_->WaitForNext(INFINITE, &got, &user), S_OK) << "the request stayed queued";
  writer.join();
  EXPECT_EQ(got, s);
  std::vector<BYTE> all = first;
  all.insert(all.end(), more.begin(), more.end());
  EXPECT_EQ(Bytes(s), std::vector<BYTE>(all.begin() + 1500, all.begin() + 3500));
  s->Release();

  // Switching live off ends a waiting read with what is there.
  std::vector<BYTE> buf(2000);
  std::atomic<HRESULT> result{E_FAIL};
  std::thread reader([&] { result = reader_->SyncRead(4000, 2000, buf.data()); });
  Sleep(50);
  IBcAsyncReaderParams* params = nullptr;
  ASSERT_EQ(filter_->QueryInterface(IID_IBcAsyncReaderParams, reinterpret_cast<void**>(&params)), S_OK);
  LONG live = -1;
  EXPECT_EQ(params->GetLiveFile(&live), S_OK);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(params->GetLiveFile(nullptr), E_POINTER);
  EXPECT_EQ(params->SetLiveFile(0), S_OK);
  params->Release();
  reader.join();
  EXPECT_EQ(result, S_FALSE);
  EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + 1000), std::vector<BYTE>(all.begin() + 4000, all.end()));

  // A flush also ends a live wait.
  IBcAsyncReaderParams* p2 = nullptr;
  filter_->QueryInterface(IID_IBcAsyncReaderParams, reinterpret_cast<void**>(&p2));
  p2->SetLiveFile(1);
  p2->Release();
  std::thread waiter([&] { result = reader_->SyncRead(4500, 2000, buf.data()); });
  Sleep(50);
  EXPECT_EQ(reader_->BeginFlush(), S_OK);
  waiter.join();
  EXPECT_EQ(result, S_FALSE);
  EXPECT_EQ(reader_->EndFlush(), S_OK);
}

TEST_F(AudfetchTest, InterfacesShareTheFiltersCount) {
  GrowingFile f(Pattern(100));
  LoadAndOpen(f.path());
  filter_->AddRef();
  ULONG before = filter_->Release();
  IPin* pin = nullptr;
  ASSERT_EQ(reader_->QueryInterface(IID_IPin, reinterpret_cast<void**>(&pin)), S_OK);
  IAsyncReader* again = nullptr;
  ASSERT_EQ(pin->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again, reader_);
  filter_->AddRef();
  EXPECT_EQ(filter_->Release(), before + 2);
  again->Release();
  pin->Release();
  // IPin's flush is not the reader's: an output pin refuses it.
  ASSERT_EQ(reader_->QueryInterface(IID_IPin, reinterpret_cast<void**>(&pin)), S_OK);
  EXPECT_EQ(pin->BeginFlush(), E_UNEXPECTED);
  pin->Release();
}

}  // namespace
