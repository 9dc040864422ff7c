// A small stand-in for the engine's film archive: shelves of films whose
// facts and failures a test sets, counting the references the wizard holds.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "kivcore.h"

namespace kiv::app::test {

// Expands to an override that returns E_NOTIMPL and leaves its out parameters unwritten. The
// argument is the method's name with its parameter list; commas inside those parentheses don't
// split the macro argument, so GetTypeInfo(UINT, LCID, ITypeInfo**) passes as one.
#define KIV_NOTIMPL(sig) STDMETHODIMP sig override { return E_NOTIMPL; }

// IDispatch answered with E_NOTIMPL (the wizard binds early).
#define KIV_NO_DISPATCH                                                                              \
  KIV_NOTIMPL(GetTypeInfoCount(UINT*))                                                               \
  KIV_NOTIMPL(GetTypeInfo(UINT, LCID, ITypeInfo**))                                                  \
  KIV_NOTIMPL(GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*))                                 \
  KIV_NOTIMPL(Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*))

// The first call counts the terminating null as well, so n is the length plus one: "News" gives 5.
// SysAllocStringLen adds room for its own terminator, hence n - 1, and the second call then fills
// all n characters. An empty string gives n = 1 and a BSTR of length zero. The caller owns the
// result and frees it with SysFreeString.
inline BSTR FakeBstr(const std::string& s) {
  int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
  BSTR b = SysAllocStringLen(nullptr, n - 1);
  MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, b, n);
  return b;
}

// Lives on the test's stack: refs counts the others' references.
class FakeFilm : public IFilmBox {
 public:
  std::string name, path;
  // In bytes, while the wizard shows kilobytes: 1048576000 here appears as 1024000 there.
  UINT64 size = 0;
  // With the rate below, the defaults describe a film that fits a PAL DVD, so a test sets only
  // what should differ.
  long mpeg = 2, width = 720, height = 576;
  double rate = 25.0;
  bool name_fails = false, size_fails = false;
  // Starts at 0 rather than at a COM object's usual 1, because the test itself holds no counted
  // reference. A count of 0 at the end means that each reference taken was given back.
  ULONG refs = 0;

  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    // One pointer serves all three interfaces, since they form a single inheritance chain.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IFilmBox) { *ppv = this; AddRef(); return S_OK; }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Reaching 0 deletes nothing, so a test can still read refs afterwards. One release too many
  // wraps the unsigned count to a huge value, which a check for 0 also catches.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  KIV_NO_DISPATCH
  STDMETHODIMP get_Path(BSTR* v) override { *v = FakeBstr(path); return S_OK; }
  STDMETHODIMP get_Name(BSTR* v) override {
    // Returns before writing *v, so a caller that ignores the result would use its own
    // uninitialised BSTR.
    if (name_fails) return E_FAIL;
    *v = FakeBstr(name);
    return S_OK;
  }
  KIV_NOTIMPL(put_Name(BSTR))
  KIV_NOTIMPL(get_Handle(LONG*))
  KIV_NOTIMPL(get_CreationTime(UINT64*))
  STDMETHODIMP get_Size(UINT64* v) override {
    if (size_fails) return E_FAIL;
    *v = size;
    return S_OK;
  }
  KIV_NOTIMPL(get_Duration(double*))
  STDMETHODIMP get_FrameRate(double* v) override { *v = rate; return S_OK; }
  STDMETHODIMP get_MpegType(LONG* v) override { *v = mpeg; return S_OK; }
  STDMETHODIMP GetFrameSize(LONG* w, LONG* h) override { *w = width; *h = height; return S_OK; }
  KIV_NOTIMPL(get_DurationDs(double*))
};

class FakeShelf : public IArchiveShelf {
 public:
  std::string caption;
  // Plain pointers that take no reference, so they don't show up in a film's refs; the films must
  // outlive the shelf's use.
  std::vector<FakeFilm*> films;
  bool refresh_fails = false;
  ULONG refs = 0;

  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IArchiveShelf) { *ppv = this; AddRef(); return S_OK; }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  KIV_NO_DISPATCH
  STDMETHODIMP get_FilmboxesCount(LONG* v) override { *v = static_cast<LONG>(films.size()); return S_OK; }
  // A failure here leaves the count and the films readable. A shelf that stays empty in the tree
  // therefore shows that the wizard stopped at the failed Refresh.
  STDMETHODIMP Refresh() override { return refresh_fails ? E_FAIL : S_OK; }
  KIV_NOTIMPL(get_Path(BSTR*))
  STDMETHODIMP get_Caption(BSTR* v) override { *v = FakeBstr(caption); return S_OK; }
  KIV_NOTIMPL(put_Caption(BSTR))
  STDMETHODIMP get_FilmBox(LONG i, IFilmBox** v) override {
    // Indexes are zero-based, and a bad one leaves *v untouched.
    if (i < 0 || i >= static_cast<LONG>(films.size())) return E_INVALIDARG;
    // The reference for the caller, as COM asks of an interface handed out; the caller must
    // release it.
    films[i]->AddRef();
    *v = films[i];
    return S_OK;
  }
  KIV_NOTIMPL(get_IconPath(BSTR*))
  KIV_NOTIMPL(put_IconPath(BSTR))
  KIV_NOTIMPL(DeleteFilmBox(LONG))
  KIV_NOTIMPL(DeleteFilmBoxToBin(IFilmBox*))
  KIV_NOTIMPL(get_Handle(LONG*))
  KIV_NOTIMPL(OpenInExplorer())
};

// Shelf null in the list: that index fails.
class FakeArchive : public IFilmArchive {
 public:
  // A null entry still counts in get_ShelvesCount: {&shelf, nullptr, &broken} reports 3, and
  // get_Shelf(1) fails while 0 and 2 succeed.
  std::vector<FakeShelf*> shelves;
  ULONG refs = 0;

  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IFilmArchive) { *ppv = this; AddRef(); return S_OK; }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  KIV_NO_DISPATCH
  KIV_NOTIMPL(get_RootFolder(BSTR*))
  KIV_NOTIMPL(put_RootFolder(BSTR))
  KIV_NOTIMPL(Refresh())
  STDMETHODIMP get_ShelvesCount(LONG* v) override { *v = static_cast<LONG>(shelves.size()); return S_OK; }
  STDMETHODIMP get_Shelf(LONG i, IArchiveShelf** v) override {
    if (i < 0 || i >= static_cast<LONG>(shelves.size()) || !shelves[i]) return E_FAIL;
    shelves[i]->AddRef();
    *v = shelves[i];
    return S_OK;
  }
  KIV_NOTIMPL(CreateNewShelf(BSTR, IArchiveShelf**))
  KIV_NOTIMPL(DeleteShelf(LONG))
  KIV_NOTIMPL(get_PreviewParentHwnd(LONG*))
  KIV_NOTIMPL(put_PreviewParentHwnd(LONG))
  KIV_NOTIMPL(StopPreview())
  KIV_NOTIMPL(Preview(IFilmBox*, LONG*, LONG*))
  KIV_NOTIMPL(ConstructPathToCapture(BSTR, BSTR, BSTR, BSTR*))
  KIV_NOTIMPL(AddShelf(BSTR))
  KIV_NOTIMPL(get_PreviewMute(LONG*))
  KIV_NOTIMPL(put_PreviewMute(LONG))
  KIV_NOTIMPL(PreviewStatic(IFilmBox*, LONG*, LONG*))
  KIV_NOTIMPL(get_PlaybackPosition(LONG*))
  KIV_NOTIMPL(put_PlaybackPosition(LONG))
  KIV_NOTIMPL(DoSearch(BSTR, BSTR, IArchiveShelf**))
  KIV_NOTIMPL(CreateFolder(BSTR))
};

#undef KIV_NO_DISPATCH
#undef KIV_NOTIMPL

}  // namespace kiv::app::test
