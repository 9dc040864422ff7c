// ArchiveShelf and FilmBox: the wrappers of one shelf copy and one film
// entry copy.
#include <new>

#include "archive_objects.h"
#include "engine/comsupport/handle_table.h"
#include "platform/com/strings.h"
#include "shelf.h"

namespace kiv::engine {

namespace {

// The handle is the address of the engine object, not of the COM wrapper, so two live copies of
// one folder have different handles.
LONG HandleOf(const void* object) { return static_cast<LONG>(reinterpret_cast<uintptr_t>(object)); }

// A new wrapper T holding engine (deleted when the wrapper cannot be made).
template <class T, class E, class I>
HRESULT HandOutWrapper(E* engine, REFIID iid, I** out) {
  // engine belongs to this function from the call on, so even a null out pointer has to delete it,
  // or the fresh copy would leak.
  if (!out) {
    delete engine;
    return E_POINTER;
  }
  *out = nullptr;
  T* obj = new (std::nothrow) T(nullptr);
  if (!obj) {
    delete engine;
    return E_OUTOFMEMORY;
  }
  IUnknown* inner = obj->InnerUnknown();
  // The temporary reference holds the wrapper through QueryInterface. After the Release, the
  // client's reference is the one QueryInterface took.
  inner->AddRef();
  // engine may be null: the wrapper is still handed out, and its methods then answer E_FAIL.
  obj->Set(engine);
  HRESULT hr = inner->QueryInterface(iid, reinterpret_cast<void**>(out));
  inner->Release();
  return hr;
}

}  // namespace

// ArchiveShelf

ArchiveShelf::~ArchiveShelf() { SetShelf(nullptr); }

HRESULT ArchiveShelf::HandOut(Shelf* shelf, IArchiveShelf** out) {
  return HandOutWrapper<ArchiveShelf>(shelf, IID_IArchiveShelf, out);
}

// Takes ownership of shelf. The old one leaves the handle table before it is deleted, so the table
// never keeps the address of a freed object. Do not pass the shelf already held: it would be
// deleted and then stored.
void ArchiveShelf::SetShelf(Shelf* shelf) {
  if (shelf_) {
    UnregisterHandle(shelf_);
    delete shelf_;
  }
  shelf_ = shelf;
  if (shelf_) RegisterHandle(shelf_, HandleKind::ArchiveShelf);
}

HRESULT ArchiveShelf::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IArchiveShelf>(this),
      com::EntryAs<IDispatch, IArchiveShelf>(this),
  });
}

STDMETHODIMP ArchiveShelf::get_FilmboxesCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!shelf_) return E_FAIL;
  *pVal = shelf_->GetFilmEntryCount();
  return S_OK;
}

// A refresh replaces the entries of this copy, so an index read earlier may afterwards name
// another recording or none.
STDMETHODIMP ArchiveShelf::Refresh() {
  if (!shelf_) return E_FAIL;
  return shelf_->Refresh();
}

STDMETHODIMP ArchiveShelf::get_Path(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!shelf_) return E_FAIL;
  return com::ReturnString(shelf_->GetPath(), pVal);
}

STDMETHODIMP ArchiveShelf::get_Caption(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!shelf_) return E_FAIL;
  return com::ReturnString(shelf_->GetName(), pVal);
}

STDMETHODIMP ArchiveShelf::put_Caption(BSTR value) {
  if (!shelf_) return E_FAIL;
  // Rename returns nothing and reports through the thread's last error. Clearing it first keeps an
  // older failure from being taken for one of this rename.
  SetLastError(0);
  shelf_->Rename(com::AnsiFromBstr(value));
  DWORD err = GetLastError();
  // ERROR_ALREADY_EXISTS (183) becomes 0x800700B7, and ERROR_INVALID_PARAMETER (87) becomes
  // 0x80070057, which is E_INVALIDARG.
  return err ? HRESULT_FROM_WIN32(err) : S_OK;
}

STDMETHODIMP ArchiveShelf::get_FilmBox(LONG Index, IFilmBox** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!shelf_) return E_FAIL;
  FilmEntry* entry = shelf_->GetFilmEntry(Index);
  if (!entry) return E_FAIL;
  // The box gets an entry of its own, built from the path, so it outlives the next Refresh of the
  // shelf, which replaces the shelf's entries.
  return FilmBox::HandOut(CreateFilmEntry(entry->GetPath(), nullptr), pVal);
}

STDMETHODIMP ArchiveShelf::get_IconPath(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!shelf_) return E_FAIL;
  return com::ReturnString(shelf_->GetIconPath(), pVal);
}

STDMETHODIMP ArchiveShelf::put_IconPath(BSTR value) {
  if (!shelf_) return E_FAIL;
  shelf_->SetIconPath(com::AnsiFromBstr(value));
  return S_OK;
}

STDMETHODIMP ArchiveShelf::DeleteFilmBox(LONG Index) {
  if (!shelf_) return E_FAIL;
  return shelf_->DeleteFilmEntry(Index);
}

// Only the path is taken from the box, so a box read from another copy of the shelf works too, as
// long as this copy lists the same path.
STDMETHODIMP ArchiveShelf::DeleteFilmBoxToBin(IFilmBox* pVal) {
  if (!pVal) return E_POINTER;
  if (!shelf_) return E_FAIL;
  BSTR path = nullptr;
  HRESULT hr = pVal->get_Path(&path);
  if (FAILED(hr)) return hr;
  std::string ansi = com::AnsiFromBstr(path);
  // get_Path hands the string over to its caller, who frees it once the ANSI copy exists.
  SysFreeString(path);
  return shelf_->DeleteToBinByPath(ansi);
}

STDMETHODIMP ArchiveShelf::get_Handle(LONG* pVal) {
  // The shelf is checked before the pointer, unlike in the other getters: an empty wrapper answers
  // E_FAIL even for a null pVal.
  if (!shelf_) return E_FAIL;
  if (!pVal) return E_POINTER;
  *pVal = HandleOf(shelf_);
  return S_OK;
}

STDMETHODIMP ArchiveShelf::OpenInExplorer() {
  if (!shelf_) return E_FAIL;
  shelf_->OpenInExplorer();
  return S_OK;
}

// FilmBox

FilmBox::~FilmBox() { SetEntry(nullptr); }

HRESULT FilmBox::HandOut(FilmEntry* entry, IFilmBox** out) {
  return HandOutWrapper<FilmBox>(entry, IID_IFilmBox, out);
}

// Follows the same ownership rule as ArchiveShelf::SetShelf: unregister, delete, then store and
// register the new entry, which must not be the one already held.
void FilmBox::SetEntry(FilmEntry* entry) {
  if (entry_) {
    UnregisterHandle(entry_);
    delete entry_;
  }
  entry_ = entry;
  if (entry_) RegisterHandle(entry_, HandleKind::FilmBox);
}

HRESULT FilmBox::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IFilmBox>(this),
      com::EntryAs<IDispatch, IFilmBox>(this),
  });
}

STDMETHODIMP FilmBox::get_Path(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  return com::ReturnString(entry_->GetPath(), pVal);
}

STDMETHODIMP FilmBox::get_Name(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  return com::ReturnString(entry_->GetName(), pVal);
}

STDMETHODIMP FilmBox::put_Name(BSTR value) {
  if (!entry_) return E_FAIL;
  // The entry's Rename returns its result directly, so the last error plays no part here as it
  // does in put_Caption.
  return entry_->Rename(com::AnsiFromBstr(value));
}

STDMETHODIMP FilmBox::get_Handle(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  *pVal = HandleOf(entry_);
  return S_OK;
}

STDMETHODIMP FilmBox::get_CreationTime(UINT64* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  *pVal = entry_->GetCreationTime();
  return S_OK;
}

STDMETHODIMP FilmBox::get_Size(UINT64* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  *pVal = entry_->GetSize();
  return S_OK;
}

STDMETHODIMP FilmBox::get_Duration(double* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  *pVal = entry_->GetDuration();
  return S_OK;
}

STDMETHODIMP FilmBox::get_FrameRate(double* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  *pVal = entry_->GetFrameRate();
  return S_OK;
}

STDMETHODIMP FilmBox::get_MpegType(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  *pVal = entry_->GetMpegType();
  return S_OK;
}

STDMETHODIMP FilmBox::GetFrameSize(LONG* plx, LONG* ply) {
  // Both pointers are checked before the entry is asked, so a call with one null pointer writes
  // neither value.
  if (!plx || !ply) return E_POINTER;
  if (!entry_) return E_FAIL;
  entry_->GetFrameSize(plx, ply);
  return S_OK;
}

STDMETHODIMP FilmBox::get_DurationDs(double* pVal) {
  if (!pVal) return E_POINTER;
  if (!entry_) return E_FAIL;
  *pVal = entry_->GetDurationDs();
  return S_OK;
}

}  // namespace kiv::engine
