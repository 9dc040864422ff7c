// The film archive's COM faces, none of them creatable by the client:
//   FilmArchive   over an ArchiveStore it owns, with the _ICommonEvents and
//                 _IDsEvents points (the preview graph's reports); handed out
//                 new by IKivComEngine::FilmArchive on every read.
//   ArchiveShelf  over a Shelf or SearchShelf of its own, a copy of the
//                 store's list entry made when it is handed out (the store
//                 remakes its entries at every Refresh).
//   FilmBox       over a FilmEntry of its own, a copy of the shelf's entry.
// A shelf or film box copy has no parent or owner: it may outlive the
// archive that handed it out. Their Handles are the engine objects'
// addresses, registered in the handle table while the wrapper lives.
// Members of a wrapper without its engine object give E_FAIL; a member that
// hands out an object writes null into its out-pointer when it fails.
#pragma once
#include "engine/comsupport/unit_events.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

class ArchiveStore;
class Shelf;
class FilmEntry;

class FilmArchive : public com::ObjectBase, public com::Dual<IFilmArchive>, public UnitEvents {
 public:
  explicit FilmArchive(IUnknown* outer);
  ~FilmArchive() override;

  KIV_DELEGATING_IUNKNOWN

  // Makes the store and its preview graph: E_FAIL when either fails.
  HRESULT Construct() override;

  STDMETHODIMP get_RootFolder(BSTR* pVal) override;
  STDMETHODIMP put_RootFolder(BSTR value) override;
  STDMETHODIMP Refresh() override;
  STDMETHODIMP get_ShelvesCount(LONG* pVal) override;
  STDMETHODIMP get_Shelf(LONG Index, IArchiveShelf** pVal) override;
  STDMETHODIMP CreateNewShelf(BSTR Name, IArchiveShelf** pNewVal) override;
  STDMETHODIMP DeleteShelf(LONG Index) override;
  STDMETHODIMP get_PreviewParentHwnd(LONG* pVal) override;
  STDMETHODIMP put_PreviewParentHwnd(LONG value) override;
  STDMETHODIMP StopPreview() override;
  STDMETHODIMP Preview(IFilmBox* pFilmBox, LONG* lWidth, LONG* lHeight) override;
  STDMETHODIMP ConstructPathToCapture(BSTR Prefix, BSTR Middle, BSTR PostFix, BSTR* Path) override;
  STDMETHODIMP AddShelf(BSTR FolderName) override;
  STDMETHODIMP get_PreviewMute(LONG* pVal) override;
  STDMETHODIMP put_PreviewMute(LONG value) override;
  STDMETHODIMP PreviewStatic(IFilmBox* pFilmBox, LONG* lWidth, LONG* lHeight) override;
  STDMETHODIMP get_PlaybackPosition(LONG* pVal) override;
  STDMETHODIMP put_PlaybackPosition(LONG value) override;
  STDMETHODIMP DoSearch(BSTR SearchCriterion, BSTR ShelfCaption, IArchiveShelf** ResultShelf) override;
  STDMETHODIMP CreateFolder(BSTR Name) override;

  ArchiveStore* store() const { return store_; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  // The live FilmEntry behind a client's film box, or null.
  static FilmEntry* EntryOf(IFilmBox* box);

  ArchiveStore* store_ = nullptr;
};

class ArchiveShelf : public com::ObjectBase, public com::Dual<IArchiveShelf> {
 public:
  explicit ArchiveShelf(IUnknown* outer) : ObjectBase(outer) {}
  ~ArchiveShelf() override;

  KIV_DELEGATING_IUNKNOWN

  // A new object owning shelf (which may be null: the members then give
  // E_FAIL), as *out. E_OUTOFMEMORY (shelf deleted) when it cannot be made.
  static HRESULT HandOut(Shelf* shelf, IArchiveShelf** out);
  // Takes the shelf, deleting the one held before.
  void SetShelf(Shelf* shelf);
  void Set(Shelf* shelf) { SetShelf(shelf); }

  STDMETHODIMP get_FilmboxesCount(LONG* pVal) override;
  STDMETHODIMP Refresh() override;
  STDMETHODIMP get_Path(BSTR* pVal) override;
  STDMETHODIMP get_Caption(BSTR* pVal) override;
  STDMETHODIMP put_Caption(BSTR value) override;
  STDMETHODIMP get_FilmBox(LONG Index, IFilmBox** pVal) override;
  STDMETHODIMP get_IconPath(BSTR* pVal) override;
  STDMETHODIMP put_IconPath(BSTR value) override;
  STDMETHODIMP DeleteFilmBox(LONG Index) override;
  STDMETHODIMP DeleteFilmBoxToBin(IFilmBox* pVal) override;
  STDMETHODIMP get_Handle(LONG* pVal) override;
  STDMETHODIMP OpenInExplorer() override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  Shelf* shelf_ = nullptr;
};

class FilmBox : public com::ObjectBase, public com::Dual<IFilmBox> {
 public:
  explicit FilmBox(IUnknown* outer) : ObjectBase(outer) {}
  ~FilmBox() override;

  KIV_DELEGATING_IUNKNOWN

  // A new object owning entry (null allowed), as *out; E_OUTOFMEMORY (entry
  // deleted) when it cannot be made.
  static HRESULT HandOut(FilmEntry* entry, IFilmBox** out);
  void SetEntry(FilmEntry* entry);
  void Set(FilmEntry* entry) { SetEntry(entry); }

  STDMETHODIMP get_Path(BSTR* pVal) override;
  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP put_Name(BSTR value) override;
  STDMETHODIMP get_Handle(LONG* pVal) override;
  STDMETHODIMP get_CreationTime(UINT64* pVal) override;
  STDMETHODIMP get_Size(UINT64* pVal) override;
  STDMETHODIMP get_Duration(double* pVal) override;
  STDMETHODIMP get_FrameRate(double* pVal) override;
  STDMETHODIMP get_MpegType(LONG* pVal) override;
  STDMETHODIMP GetFrameSize(LONG* plx, LONG* ply) override;
  STDMETHODIMP get_DurationDs(double* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  FilmEntry* entry_ = nullptr;
};

}  // namespace kiv::engine
