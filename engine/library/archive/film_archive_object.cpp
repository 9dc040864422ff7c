#include <new>

#include "archive_names.h"
#include "archive_objects.h"
#include "archive_store.h"
#include "engine/comsupport/handle_table.h"
#include "platform/com/strings.h"

namespace kiv::engine {

namespace {

// The copy a handed-out shelf owns: a search shelf with its results, any
// other shelf as a fresh shelf on the same folder (no recordings until its
// own Refresh, no shortcut). Neither keeps the store as parent.
Shelf* CopyOf(Shelf* entry, SearchShelf* search) {
  if (entry == search) {
    SearchShelf* copy = new (std::nothrow) SearchShelf(*search);
    if (copy) copy->SetParent(nullptr);
    return copy;
  }
  return CreateShelf(nullptr, entry->GetPath(), std::string());
}

}  // namespace

FilmArchive::FilmArchive(IUnknown* outer) : ObjectBase(outer), UnitEvents(ControllingUnknown()) {}

FilmArchive::~FilmArchive() { DeleteReporter(store_); }

HRESULT FilmArchive::Construct() {
  store_ = new (std::nothrow) ArchiveStore();
  if (!store_) return E_FAIL;
  if (!store_->preview_graph()) {
    delete store_;
    store_ = nullptr;
    return E_FAIL;
  }
  store_->SetListener(listener());
  return S_OK;
}

HRESULT FilmArchive::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IFilmArchive>(this),
      com::EntryAs<IDispatch, IFilmArchive>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

FilmEntry* FilmArchive::EntryOf(IFilmBox* box) {
  LONG handle = 0;
  box->get_Handle(&handle);
  return ResolveHandleAs<FilmEntry>(static_cast<uint32_t>(handle), HandleKind::FilmBox);
}

STDMETHODIMP FilmArchive::get_RootFolder(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!store_) return E_FAIL;
  return com::ReturnString(ArchiveStore::GetRootFolder(), pVal);
}

STDMETHODIMP FilmArchive::put_RootFolder(BSTR value) {
  if (!store_) return E_FAIL;
  std::string root = com::AnsiFromBstr(value);
  if (root.empty()) return E_INVALIDARG;
  return ArchiveStore::SetRootFolder(root);
}

STDMETHODIMP FilmArchive::Refresh() {
  if (!store_) return E_FAIL;
  return store_->Refresh();
}

STDMETHODIMP FilmArchive::get_ShelvesCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!store_) return E_FAIL;
  *pVal = store_->GetShelvesCount();
  return S_OK;
}

STDMETHODIMP FilmArchive::get_Shelf(LONG Index, IArchiveShelf** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!store_) return E_FAIL;
  Shelf* entry = store_->GetShelf(Index);
  if (!entry) return E_FAIL;
  return ArchiveShelf::HandOut(CopyOf(entry, store_->search_shelf()), pVal);
}

STDMETHODIMP FilmArchive::CreateNewShelf(BSTR Name, IArchiveShelf** pNewVal) {
  if (!pNewVal) return E_POINTER;
  *pNewVal = nullptr;
  if (!store_) return E_FAIL;
  std::string name = com::AnsiFromBstr(Name);
  if (!IsOneComponent(name)) return E_INVALIDARG;
  if (!ArchiveStore::HasRootFolder()) return E_UNEXPECTED;
  Shelf* shelf = store_->CreateNewShelf(name);
  if (!shelf) return E_FAIL;
  return ArchiveShelf::HandOut(CopyOf(shelf, store_->search_shelf()), pNewVal);
}

STDMETHODIMP FilmArchive::DeleteShelf(LONG Index) {
  if (!store_) return E_FAIL;
  return store_->DeleteShelf(Index);
}

STDMETHODIMP FilmArchive::get_PreviewParentHwnd(LONG*) { return E_NOTIMPL; }

STDMETHODIMP FilmArchive::put_PreviewParentHwnd(LONG value) {
  if (!store_) return E_FAIL;
  return store_->SetPreviewParentHwnd(reinterpret_cast<HWND>(static_cast<LONG_PTR>(value)));
}

STDMETHODIMP FilmArchive::StopPreview() {
  if (!store_) return E_FAIL;
  return store_->StopPreview();
}

STDMETHODIMP FilmArchive::Preview(IFilmBox* pFilmBox, LONG* lWidth, LONG* lHeight) {
  if (!pFilmBox) return E_POINTER;
  if (!store_) return E_FAIL;
  return store_->Preview(EntryOf(pFilmBox), lWidth, lHeight);
}

STDMETHODIMP FilmArchive::PreviewStatic(IFilmBox* pFilmBox, LONG* lWidth, LONG* lHeight) {
  if (!pFilmBox) return E_POINTER;
  if (!store_) return E_FAIL;
  return store_->PreviewStatic(EntryOf(pFilmBox), lWidth, lHeight);
}

STDMETHODIMP FilmArchive::ConstructPathToCapture(BSTR Prefix, BSTR Middle, BSTR PostFix, BSTR* Path) {
  if (!Path) return E_POINTER;
  if (!store_) return E_FAIL;
  std::string path = store_->ConstructPathToCapture(com::AnsiFromBstr(Prefix), com::AnsiFromBstr(Middle),
                                                    com::AnsiFromBstr(PostFix));
  if (path.empty()) return E_FAIL;
  return com::ReturnString(path, Path);
}

STDMETHODIMP FilmArchive::AddShelf(BSTR FolderName) {
  if (!store_) return E_FAIL;
  return store_->AddShelf(com::AnsiFromBstr(FolderName));
}

STDMETHODIMP FilmArchive::get_PreviewMute(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!store_) return E_FAIL;
  *pVal = store_->GetPreviewMute();
  return S_OK;
}

STDMETHODIMP FilmArchive::put_PreviewMute(LONG value) {
  if (!store_) return E_FAIL;
  return store_->SetPreviewMute(value);
}

STDMETHODIMP FilmArchive::get_PlaybackPosition(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!store_) return E_FAIL;
  *pVal = store_->GetPlaybackPosition();
  return S_OK;
}

STDMETHODIMP FilmArchive::put_PlaybackPosition(LONG value) {
  if (!store_) return E_FAIL;
  return store_->SetPlaybackPosition(value);
}

STDMETHODIMP FilmArchive::DoSearch(BSTR SearchCriterion, BSTR ShelfCaption, IArchiveShelf** ResultShelf) {
  if (!ResultShelf) return E_POINTER;
  *ResultShelf = nullptr;
  if (!store_) return E_FAIL;
  SearchShelf* search = store_->DoSearch(com::AnsiFromBstr(SearchCriterion), com::AnsiFromBstr(ShelfCaption));
  if (!search) return E_UNEXPECTED;
  return ArchiveShelf::HandOut(CopyOf(search, search), ResultShelf);
}

STDMETHODIMP FilmArchive::CreateFolder(BSTR Name) {
  if (!store_) return E_FAIL;
  std::string name = com::AnsiFromBstr(Name);
  if (name.empty()) return E_INVALIDARG;
  return store_->CreateFolder(name);
}

}  // namespace kiv::engine
