// A recording stand-in for the engine's Authoring object: it keeps every
// call the wizard makes (name and arguments) in order, offers the writers and
// templates a test gives it, and runs a test's hook inside Burn.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/forms/tests/archive_double.h"
#include "kivcore.h"

namespace kiv::app::test {

// A writer as a test describes it. FakeWriterObject hands out the two speed values exactly as
// given, without checking or decoding them.
struct FakeWriter {
  std::string name;
  long write, rewrite;
};

// One writer as get_Writer returns it: a heap object with its own copy of the FakeWriter, so later
// changes to the writers list don't reach an object already handed out. It deletes itself when the
// last reference goes, so it must never be placed on the stack.
class FakeWriterObject final : public IDiskWriter {
 public:
  explicit FakeWriterObject(const FakeWriter& w) : w_(w) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // With a single interface base, the same pointer serves all three ids; FakeAuthoring, with two
    // bases, has to cast.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IDiskWriter) { *ppv = this; AddRef(); return S_OK; }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  // The new count is kept in a local because refs_ can't be read once the object is deleted. The
  // counting is not interlocked, so references must stay on one thread.
  STDMETHODIMP_(ULONG) Release() override { ULONG r = --refs_; if (!r) delete this; return r; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Name(BSTR* v) override { *v = FakeBstr(w_.name); return S_OK; }
  STDMETHODIMP get_Flags(long* v) override { *v = 0; return S_OK; }
  STDMETHODIMP get_WriteSpeeds(long* v) override { *v = w_.write; return S_OK; }
  STDMETHODIMP get_ReWriteSpeeds(long* v) override { *v = w_.rewrite; return S_OK; }

 private:
  FakeWriter w_;
  // The first reference belongs to whoever called get_Writer, which is why get_Writer does no
  // AddRef of its own.
  ULONG refs_ = 1;
};

// Both interfaces share one set of IUnknown methods and so one count. Setters and actions log
// themselves before choosing their result, so a call made to fail still appears in calls; plain
// getters leave no entry.
class FakeAuthoring : public IAuthoring, public IBurnSession {
 public:
  std::vector<std::string> calls;
  std::vector<FakeWriter> writers;
  std::vector<std::string> templates = {"Plain"};
  // Only a test changes this: put_CurrentWriter logs its argument and leaves the field alone,
  // while put_CurrentTemplateIndex does store into current_template.
  long current_writer = 0;
  long current_template = 0;
  // A call whose name is here answers this result instead of S_OK.
  std::string failing_call;
  HRESULT failure = E_INVALIDARG;
  // When set, its result is what Burn returns, and failing_call is not consulted for Burn. It runs
  // before Burn returns, so a test can act or look at the wizard in the middle of a run.
  std::function<HRESULT()> on_burn;

  void Log(const std::string& s) { calls.push_back(s); }
  // The name is compared without arguments: "put_SpeedCd" matches, "put_SpeedCd(0x1)" does not.
  // Methods that return S_OK directly, such as ResetFileSet, can't be made to fail this way.
  HRESULT Result(const std::string& name) { return name == failing_call ? failure : S_OK; }
  static std::string Text(BSTR b) {
    if (!b) return "";
    // A length of -1 makes the count include the terminator: "ab" gives n = 3, and the resize
    // below cuts the string back to 2. If the conversion fails, n is 0 and the result is empty.
    int n = WideCharToMultiByte(CP_ACP, 0, b, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, b, -1, s.data(), n, nullptr, nullptr);
    s.resize(n ? n - 1 : 0);
    return s;
  }
  // Calls after the last Clear, as one string each.
  void Clear() { calls.clear(); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The casts matter, as each base has its own vtable pointer. IUnknown must lead to the same
    // base every time, because COM compares that pointer to tell objects apart. Only the
    // IBurnSession request is logged, which fixes its place among the other calls.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAuthoring) *ppv = static_cast<IAuthoring*>(this);
    else if (iid == IID_IBurnSession) { Log("QueryInterface(IBurnSession)"); *ppv = static_cast<IBurnSession*>(this); }
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }  // lives on the test's stack
  ULONG refs = 1;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // IAuthoring
  STDMETHODIMP Make(BSTR, long) override { Log("Make"); return E_NOTIMPL; }
  STDMETHODIMP get_VideoType(short*) override { return E_NOTIMPL; }
  STDMETHODIMP put_VideoType(short) override { Log("put_VideoType"); return E_NOTIMPL; }
  STDMETHODIMP get_AudioType(short, short*) override { return E_NOTIMPL; }
  STDMETHODIMP put_AudioType(short, short) override { Log("put_AudioType"); return E_NOTIMPL; }
  STDMETHODIMP get_StandardsRelaxed(short*) override { return E_NOTIMPL; }
  STDMETHODIMP put_StandardsRelaxed(short) override { Log("put_StandardsRelaxed"); return E_NOTIMPL; }
  STDMETHODIMP get_AspectRatio(short*) override { return E_NOTIMPL; }
  STDMETHODIMP put_AspectRatio(short) override { Log("put_AspectRatio"); return E_NOTIMPL; }
  STDMETHODIMP get_RegionsMask(short*) override { return E_NOTIMPL; }
  STDMETHODIMP put_RegionsMask(short) override { Log("put_RegionsMask"); return E_NOTIMPL; }
  STDMETHODIMP get_DeleteTempFiles(short*) override { return E_NOTIMPL; }
  STDMETHODIMP put_DeleteTempFiles(short) override { Log("put_DeleteTempFiles"); return E_NOTIMPL; }
  STDMETHODIMP get_TempFolder(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_TempFolder(BSTR v) override { Log("put_TempFolder(" + Text(v) + ")"); return Result("put_TempFolder"); }
  STDMETHODIMP Init(long d, long s, long r) override {
    Log("Init(" + std::to_string(d) + "," + std::to_string(s) + "," + std::to_string(r) + ")");
    return Result("Init");
  }
  // The count is filled in even when this call is chosen to fail.
  STDMETHODIMP get_WritersCount(long* v) override { *v = static_cast<long>(writers.size()); return Result("get_WritersCount"); }
  // Indexes run from 0 to the count minus 1; outside that range *v is not written.
  STDMETHODIMP get_Writer(long i, IDiskWriter** v) override {
    if (i < 0 || i >= static_cast<long>(writers.size())) return E_INVALIDARG;
    *v = new FakeWriterObject(writers[i]);
    return S_OK;
  }
  STDMETHODIMP get_CurrentWriter(long* v) override { *v = current_writer; return S_OK; }
  STDMETHODIMP put_CurrentWriter(long v) override {
    Log("put_CurrentWriter(" + std::to_string(v) + ")");
    return Result("put_CurrentWriter");
  }
  // Only the path is logged; the two numbers are dropped, so a test can't check them here.
  STDMETHODIMP AddFile(BSTR p, long, long) override { Log("AddFile(" + Text(p) + ")"); return Result("AddFile"); }
  STDMETHODIMP Burn(long d, long a, long b, long c) override {
    Log("Burn(" + std::to_string(d) + "," + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")");
    return on_burn ? on_burn() : Result("Burn");
  }
  STDMETHODIMP get_OutputType(long*) override { return E_NOTIMPL; }
  STDMETHODIMP put_OutputType(long v) override { Log("put_OutputType(" + std::to_string(v) + ")"); return Result("put_OutputType"); }
  STDMETHODIMP get_TemplatesCount(long* v) override { *v = static_cast<long>(templates.size()); return S_OK; }
  STDMETHODIMP get_TemplateName(long i, BSTR* v) override {
    if (i < 0 || i >= static_cast<long>(templates.size())) return E_INVALIDARG;
    *v = FakeBstr(templates[i]);
    return S_OK;
  }
  STDMETHODIMP get_CurrentTemplateIndex(long* v) override { *v = current_template; return S_OK; }
  // Any index is accepted and read back later, even one outside templates.
  STDMETHODIMP put_CurrentTemplateIndex(long v) override {
    Log("put_CurrentTemplateIndex(" + std::to_string(v) + ")");
    current_template = v;
    return S_OK;
  }
  STDMETHODIMP OpenEngine(BSTR) override { Log("OpenEngine"); return S_OK; }
  STDMETHODIMP ResetFileSet() override { Log("ResetFileSet"); return S_OK; }
  STDMETHODIMP GetMenuPreview(long** buffer) override {
    Log("GetMenuPreview");
    // A 4 x 2 bottom-up 32-bit picture.
    const DWORD size = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4 * 2 * 4;
    // The block holds a whole BMP file, 14 + 40 + 32 = 86 bytes, despite the long** type. It comes
    // from the COM task allocator, so the receiver has to free it with CoTaskMemFree.
    BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(size));
    BITMAPFILEHEADER fh = {0x4D42, size, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    BITMAPINFOHEADER bi = {sizeof bi, 4, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    memcpy(p, &fh, sizeof fh);
    memcpy(p + sizeof fh, &bi, sizeof bi);
    // The 32 is the 4 * 2 * 4 pixel bytes counted in size; change the dimensions in all three
    // places together. Rows of 32-bit pixels need no padding.
    memset(p + fh.bfOffBits, 0x80, 32);
    *buffer = reinterpret_cast<long*>(p);
    return S_OK;
  }

  // IBurnSession
  STDMETHODIMP get_TestWrite(long*) override { return E_NOTIMPL; }
  STDMETHODIMP put_TestWrite(long) override { Log("put_TestWrite"); return E_NOTIMPL; }
  STDMETHODIMP get_WriteProtection(long*) override { return E_NOTIMPL; }
  STDMETHODIMP put_WriteProtection(long) override { Log("put_WriteProtection"); return E_NOTIMPL; }
  STDMETHODIMP get_VolumeName(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_VolumeName(BSTR) override { Log("put_VolumeName"); return E_NOTIMPL; }
  STDMETHODIMP get_VolumePublisher(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_VolumePublisher(BSTR) override { Log("put_VolumePublisher"); return E_NOTIMPL; }
  STDMETHODIMP get_VolumeCopyright(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_VolumeCopyright(BSTR) override { Log("put_VolumeCopyright"); return E_NOTIMPL; }
  STDMETHODIMP get_ImageName(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_ImageName(BSTR v) override { Log("put_ImageName(" + Text(v) + ")"); return Result("put_ImageName"); }
  STDMETHODIMP get_SpeedCd(long*) override { return E_NOTIMPL; }
  STDMETHODIMP put_SpeedCd(long v) override { Log("put_SpeedCd(" + Hex(v) + ")"); return Result("put_SpeedCd"); }
  STDMETHODIMP get_SpeedDvd(long*) override { return E_NOTIMPL; }
  STDMETHODIMP put_SpeedDvd(long v) override { Log("put_SpeedDvd(" + Hex(v) + ")"); return Result("put_SpeedDvd"); }

  // Speeds are logged in hex, so 2097152 reads "0x200000". A Windows long has 32 bits, so the
  // longest text is "0xFFFFFFFF", 11 bytes with its terminator.
  static std::string Hex(long v) {
    char b[16];
    snprintf(b, sizeof b, "0x%lX", static_cast<unsigned long>(v));
    return b;
  }
};

}  // namespace kiv::app::test
