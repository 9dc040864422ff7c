// ArchiveStore: the film archive behind one FilmArchive object. It keeps the
// process-wide root folder, lists the shelves below it (sub-folders not
// beginning with a dot, and ".lnk" shortcuts to folders), finds or makes the
// capture shelf "Captured video", makes shelves, folders and the file names
// of new recordings, searches the shelves into one search shelf, deletes
// shelves to the recycle bin, and previews one recording at a time through a
// playback graph of its own, whose every report it passes on unchanged to
// its own listener.
//
// Client names (CreateNewShelf, CreateFolder, search patterns) must be one
// path component. Before a root is set nothing is made on disk: Refresh
// lists nothing and the calls that make folders fail with E_UNEXPECTED.
//
// Lifetime: every Refresh deletes and remakes the shelf list, so a Shelf
// pointer from the list lives only until the next Refresh. Windows only;
// everything on the caller's thread except the listener calls, which come
// from the preview graph's event thread. The root is not locked.
#ifndef KIV_ENGINE_LIBRARY_ARCHIVE_ARCHIVE_STORE_H
#define KIV_ENGINE_LIBRARY_ARCHIVE_ARCHIVE_STORE_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_listener.h"
#include "engine_object.h"
#include "shelf.h"

namespace kiv {
class PlaybackGraph;
}

namespace kiv::engine {

class ArchiveStore : public EngineObject, public EngineListener {
 public:
  ArchiveStore();
  ~ArchiveStore() override;

  // The preview graph's reports, handed on with the graph as sender; S_OK
  // without a listener.
  HRESULT OnState(LONG state, EngineObject* sender) override;
  HRESULT OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) override;
  HRESULT OnMessage(LONG kind, const char* text, EngineObject* sender) override;
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) override;

  // The folder a ".lnk" file points at, or "".
  virtual std::string ResolveShortcut(const std::string& shortcut);
  virtual HRESULT CreateShortcut(const std::string& shortcut, const std::string& target);
  // Appends a shelf for the folder; the first whose folder title is
  // "Captured video" (any case) becomes the capture shelf.
  virtual void AddShelfForFolder(const std::string& folder, const std::string& shortcut);
  // Adds the recordings matching one search pattern to the search shelf.
  virtual void SearchPattern(const std::string& pattern);
  // Always E_UNEXPECTED: there is no icon source.
  virtual HRESULT GetFilmIcon(FilmEntry* entry, BYTE** block, ULONG* size);
  // Plays the recording in the preview window (E_POINTER for a null entry,
  // E_FAIL without preview graph, the open's failure); with both size
  // pointers the video's native size and that call's result.
  virtual HRESULT Preview(FilmEntry* entry, LONG* width, LONG* height);
  // The same, standing on the first picture.
  virtual HRESULT PreviewStatic(FilmEntry* entry, LONG* width, LONG* height);
  // Rebuilds the shelf list from the root; pulses "BcKivFaChangedEvent" when
  // someone made it. S_OK.
  virtual HRESULT Refresh();
  virtual LONG GetShelvesCount();
  virtual Shelf* GetShelf(LONG index);
  // Makes root\name, or root\name(1), (2) ... when taken, and appends its
  // shelf. Null for a bad name, without root, or on any other failure.
  virtual Shelf* CreateNewShelf(const std::string& name);
  // Makes root\name (not listed until the next Refresh): E_INVALIDARG for a
  // bad name, E_UNEXPECTED without root, the Win32 error as an HRESULT.
  virtual HRESULT CreateFolder(const std::string& name);
  // Recycles the shelf's shortcut when it has one (the outside folder
  // stays), else its folder with everything in it. E_INVALIDARG for null.
  virtual HRESULT DeleteShelfObject(Shelf* shelf);
  virtual HRESULT DeleteShelf(LONG index);
  // Searches every shelf for each ";"-separated pattern into the search
  // shelf (made on first use, last on the list), which is returned; null
  // when it cannot be made.
  virtual SearchShelf* DoSearch(const std::string& criterion, const std::string& caption);

  // The process-wide root. Set: the folders above it are prepared and it is
  // made when missing; on failure the old root stays. The result of
  // preparing the path.
  static HRESULT SetRootFolder(const std::string& path);
  // The root (made first when it is set but missing); "" before it is set.
  static std::string GetRootFolder();
  static bool HasRootFolder();

  // A new preview graph with its filter graph: E_FAIL when it cannot be made.
  HRESULT CreatePreviewGraph();
  // capture shelf\base.mpeg or the first free base(n).mpeg; "" without a
  // capture shelf. Nothing is made on disk.
  std::string ConstructPathToCapture(const std::string& prefix, const std::string& middle,
                                     const std::string& postfix);
  // Puts a folder on the shelf list: a folder directly below the root is
  // one already (made when missing); any other full path gets a shortcut
  // root\title.lnk (the folder made when missing). E_INVALIDARG for "", a
  // file, or a bare name; E_UNEXPECTED without root; E_FAIL when a folder
  // cannot be made; else the shortcut's result.
  HRESULT AddShelf(const std::string& folder);

  // Preview controls: E_FAIL without graph unless said otherwise.
  HRESULT StopPreview();
  HRESULT SetPreviewParentHwnd(HWND window);
  HRESULT SetPreviewMute(LONG flag);
  LONG GetPreviewMute();  // 0 without graph
  HRESULT SetPlaybackPosition(LONG ms);  // S_OK without graph
  LONG GetPlaybackPosition();            // 0 without graph

  void SearchShelfFolder(Shelf* shelf, SearchShelf* search, const std::string& mask);
  SearchShelf* CreateSearchShelf();

  Shelf* capture_shelf() const { return capture_shelf_; }
  SearchShelf* search_shelf() const { return search_shelf_; }
  PlaybackGraph* preview_graph() const { return preview_; }

 private:
  HRESULT PreviewEntry(FilmEntry* entry, LONG* width, LONG* height, bool stand);
  void ClearShelves();

  PlaybackGraph* preview_ = nullptr;
  EngineObject* icon_source_ = nullptr;  // nothing sets it
  Shelf* capture_shelf_ = nullptr;
  SearchShelf* search_shelf_ = nullptr;
  std::vector<std::unique_ptr<Shelf>> shelves_;
};

// A shelf for the folder whose parent is the owner; the folder is made when
// it is missing. Null when it cannot be prepared.
Shelf* CreateShelf(ArchiveStore* owner, const std::string& folder, const std::string& shortcut);

}  // namespace kiv::engine

#endif
