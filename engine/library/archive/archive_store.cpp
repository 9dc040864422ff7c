/*
 * Keeps the archive's list of shelves, each standing for a folder, and one player graph for
 * previews. Refresh rebuilds the list from the root's subfolders and folder shortcuts; capture
 * paths and searches then work on that list, so Refresh has to come first. The list owns the
 * shelves, while capture_shelf_ and search_shelf_ merely point into it and must be reset with it.
 * The root is shared by every store in the process, but the list and the graph belong to one
 * store.
 */
#include "archive_store.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "archive_names.h"
#include "file_system.h"
#include "kiv_names.h"
#include "path_utils.h"
#include "playback_graph.h"
#include "shell_files.h"

namespace kiv::engine {

namespace {

// The archive root of the process; every store shares it.
std::string g_root_folder;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The event is opened, never created: when no process has made it, there is nobody to tell. A
// pulse releases the threads waiting at that moment and leaves the event unset.
void PulseArchiveChanged() {
  HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, KIV_FA_CHANGED_EVENT);
  if (!event) return;
  PulseEvent(event);
  CloseHandle(event);
}

}  // namespace

// Makes the folder when it is missing, so a shelf starts out with a folder behind it. Null when
// either the folder or the object cannot be made; otherwise the caller takes ownership, normally
// by putting it in the list.
Shelf* CreateShelf(ArchiveStore* owner, const std::string& folder, const std::string& shortcut) {
  if (FAILED(PreparePathForWrite(folder, false))) return nullptr;
  Shelf* shelf = new (std::nothrow) Shelf(folder, shortcut);
  if (shelf) shelf->SetParent(owner);
  return shelf;
}

// A constructor cannot return the result, so preview_ may stay null. That is why the preview
// members test it before use.
ArchiveStore::ArchiveStore() { CreatePreviewGraph(); }

ArchiveStore::~ArchiveStore() {
  ClearShelves();
  if (preview_) {
    // The graph is detached before it is deleted, so that it cannot report into a store that is
    // being destroyed.
    preview_->SetListener(nullptr);
    delete preview_;
  }
  delete icon_source_;
}

// This and the next three relay the graph's reports to the store's own listener with the sender
// unchanged. Without a listener they give S_OK, so the graph sees no failure.
HRESULT ArchiveStore::OnState(LONG state, EngineObject* sender) {
  return listener() ? listener()->OnState(state, sender) : S_OK;
}

HRESULT ArchiveStore::OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) {
  return listener() ? listener()->OnDsEvent(code, param1, param2, sender) : S_OK;
}

HRESULT ArchiveStore::OnMessage(LONG kind, const char* text, EngineObject* sender) {
  return listener() ? listener()->OnMessage(kind, text, sender) : S_OK;
}

HRESULT ArchiveStore::OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) {
  return listener() ? listener()->OnProgress(begin, end, pos, sender) : S_OK;
}

HRESULT ArchiveStore::SetRootFolder(const std::string& path) {
  HRESULT hr = PreparePathForWrite(path, true);
  // A path that cannot be prepared leaves the earlier root in force.
  if (SUCCEEDED(hr)) g_root_folder = RemoveTrailingBackslashes(path);
  // The preparation above treats the last component as a file name and makes only its parents. For
  // "C:\arc\films" it makes "C:\arc", and this line makes "films".
  if (!g_root_folder.empty() && !FileExists(g_root_folder)) PreparePathForWrite(g_root_folder, false);
  return hr;
}

// Recreates the root if it has been removed in the meantime, so callers can join names to it. An
// empty root is returned as it is.
std::string ArchiveStore::GetRootFolder() {
  if (!g_root_folder.empty() && !FileExists(g_root_folder)) PreparePathForWrite(g_root_folder, false);
  return g_root_folder;
}

bool ArchiveStore::HasRootFolder() { return !g_root_folder.empty(); }

// Can be called again to replace the graph. The old one is detached and deleted first, and
// preview_ is null if the new one cannot be made.
HRESULT ArchiveStore::CreatePreviewGraph() {
  if (preview_) {
    preview_->SetListener(nullptr);
    delete preview_;
    preview_ = nullptr;
  }
  preview_ = NewPlayerGraph();
  if (!preview_) return E_FAIL;
  preview_->SetListener(static_cast<EngineListener*>(this));
  return S_OK;
}

// Destroys the shelves, so every pointer got from GetShelf, CreateNewShelf or DoSearch is dead
// afterwards. The two shortcuts into the list have to be cleared along with it.
void ArchiveStore::ClearShelves() {
  shelves_.clear();
  capture_shelf_ = nullptr;
  search_shelf_ = nullptr;
}

std::string ArchiveStore::ResolveShortcut(const std::string& shortcut) { return ResolveFolderShortcut(shortcut); }

HRESULT ArchiveStore::CreateShortcut(const std::string& shortcut, const std::string& target) {
  return WriteShortcut(shortcut, target);
}

// shortcut is the ".lnk" path the folder was reached by, empty for a real subfolder;
// DeleteShelfObject depends on the difference. A folder that cannot be prepared is skipped. The
// first one titled "captured video", in any letter case, becomes the capture shelf.
void ArchiveStore::AddShelfForFolder(const std::string& folder, const std::string& shortcut) {
  Shelf* shelf = CreateShelf(this, folder, shortcut);
  if (!shelf) return;
  shelves_.emplace_back(shelf);
  if (!capture_shelf_ && Upper(PathTitle(folder)) == kCaptureShelfTitle) capture_shelf_ = shelf;
}

HRESULT ArchiveStore::Refresh() {
  ClearShelves();
  // Without a root nothing is listed, and nothing made in the drive's root.
  if (HasRootFolder()) {
    const std::string root = GetRootFolder();
    WIN32_FIND_DATAA data;
    // On Windows "*.*" also matches names without a dot, so all entries are visited.
    HANDLE h = FindFirstFileA((root + "\\*.*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = data.cFileName;
        const std::string path = root + "\\" + name;
        // The dot test drops "." and "..", and with them any folder whose name starts with a dot.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name[0] != '.') {
          AddShelfForFolder(path, std::string());
        } else if (PathExtension(name) == ".lnk") {
          std::string target = ResolveShortcut(path);
          // A shortcut that resolves to nothing is passed over.
          if (!target.empty()) AddShelfForFolder(target, path);
        }
      } while (FindNextFileA(h, &data));
      FindClose(h);
      if (!capture_shelf_) {
        if (Shelf* shelf = CreateShelf(this, root + "\\" + kCaptureShelfFolder, std::string())) {
          // A capture shelf made here goes to the front, so it has index 0; one found by the scan
          // keeps its place.
          shelves_.emplace(shelves_.begin(), shelf);
          capture_shelf_ = shelf;
        }
      }
    }
  }
  PulseArchiveChanged();
  return S_OK;
}

LONG ArchiveStore::GetShelvesCount() { return static_cast<LONG>(shelves_.size()); }

Shelf* ArchiveStore::GetShelf(LONG index) {
  // The negative test has to come first, since the cast would turn -1 into a huge value.
  if (index < 0 || static_cast<size_t>(index) >= shelves_.size()) return nullptr;
  return shelves_[index].get();
}

// Takes the first free name: with "News" and "News(1)" on disk it makes "News(2)". The shelf stays
// owned by the list, so the returned pointer is good only until the next Refresh.
Shelf* ArchiveStore::CreateNewShelf(const std::string& name) {
  if (!IsOneComponent(name) || !HasRootFolder()) return nullptr;
  const std::string base = GetRootFolder() + "\\" + name;
  std::string folder = base;
  SetLastError(0);
  // Creating the folder is itself the test for a taken name, so nothing can slip in between a
  // check and the creation. Errors other than "already exists" end the search, or the loop would
  // never stop.
  if (!CreateDirectoryA(base.c_str(), nullptr)) {
    if (GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
    for (int n = 1;; ++n) {
      SetLastError(0);
      folder = NumberedFolder(base, n);
      if (CreateDirectoryA(folder.c_str(), nullptr)) break;
      if (GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
    }
  }
  Shelf* shelf = CreateShelf(this, folder, std::string());
  if (shelf) shelves_.emplace_back(shelf);
  return shelf;
}

// Unlike CreateNewShelf it tries no other name, so a taken one comes back as the Windows error in
// an HRESULT. No shelf is added; the folder shows up at the next Refresh.
HRESULT ArchiveStore::CreateFolder(const std::string& name) {
  if (!IsOneComponent(name)) return E_INVALIDARG;
  if (!HasRootFolder()) return E_UNEXPECTED;
  SetLastError(0);
  if (CreateDirectoryA((GetRootFolder() + "\\" + name).c_str(), nullptr)) return S_OK;
  DWORD err = GetLastError();
  return err ? HRESULT_FROM_WIN32(err) : S_OK;
}

HRESULT ArchiveStore::DeleteShelfObject(Shelf* shelf) {
  if (!shelf) return E_INVALIDARG;
  // For a shelf reached through a shortcut only the ".lnk" file is recycled and the folder it
  // points to stays.
  if (!shelf->GetShortcutPath().empty()) return DeleteToRecycleBin(shelf->GetShortcutPath());
  // The search shelf has no folder: there is nothing to recycle.
  if (shelf->GetPath().empty()) return E_INVALIDARG;
  return DeleteToRecycleBin(shelf->GetPath());
}

// An index out of range arrives as null and gives E_INVALIDARG. The list keeps its entry until
// Refresh.
HRESULT ArchiveStore::DeleteShelf(LONG index) { return DeleteShelfObject(GetShelf(index)); }

// Makes a folder part of the archive on disk: one directly below the root needs nothing more, any
// other gets a shortcut in the root. With root "C:\arc", adding "D:\films" writes
// "C:\arc\films.lnk". The list itself changes at the next Refresh.
HRESULT ArchiveStore::AddShelf(const std::string& folder_arg) {
  if (folder_arg.empty()) return E_INVALIDARG;
  if (!HasRootFolder()) return E_UNEXPECTED;
  // FindFirstFile fails on a path that ends in a backslash, so it is stripped before the lookup
  // below.
  const std::string folder = RemoveTrailingBackslashes(folder_arg);
  const std::string root = GetRootFolder();
  const std::string title = PathTitle(folder);
  const std::string parent = Lower(RemoveTrailingBackslashes(PathFolder(folder)));
  // A bare name would be made relative to the process's current folder.
  if (parent.empty()) return E_INVALIDARG;
  const std::string shortcut = root + "\\" + title + ".lnk";
  // Both sides are lower case without trailing backslashes, so "C:\Arc\" and "c:\arc" count as the
  // same folder.
  const bool in_root = parent == Lower(root);

  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(folder.c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    FindClose(h);
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return E_INVALIDARG;
    if (in_root) return S_OK;
    return CreateShortcut(shortcut, folder);
  }
  // Makes one level only: a missing parent gives E_FAIL.
  if (!CreateDirectoryA(folder.c_str(), nullptr)) return E_FAIL;
  if (in_root) return S_OK;
  return CreateShortcut(shortcut, folder);
}

// Needs the capture shelf that Refresh finds or makes, and gives an empty string without it. Only
// a name is chosen and no file is created, so a second call with the same parts gives the same
// path until the recording exists. With "News.mpeg" taken, the next is "News(1).mpeg".
std::string ArchiveStore::ConstructPathToCapture(const std::string& prefix, const std::string& middle,
                                                 const std::string& postfix) {
  if (!capture_shelf_) return std::string();
  const std::string folder = capture_shelf_->GetPath() + "\\";
  const std::string base = CaptureBaseName(prefix, middle, postfix);
  int n = 0;
  std::string candidate = CaptureCandidate(base, n);
  while (FileExists(folder + candidate)) candidate = CaptureCandidate(base, ++n);
  return folder + candidate;
}

SearchShelf* ArchiveStore::CreateSearchShelf() {
  SearchShelf* search = new (std::nothrow) SearchShelf();
  if (search) search->SetParent(this);
  return search;
}

// One search shelf sits in the list and is reused: it is renamed and emptied, then each piece of
// the criterion adds its hits. Refresh destroys it, and the next search appends a new one.
SearchShelf* ArchiveStore::DoSearch(const std::string& criterion, const std::string& caption) {
  if (!search_shelf_) {
    SearchShelf* search = CreateSearchShelf();
    if (!search) return nullptr;
    shelves_.emplace_back(search);
    search_shelf_ = search;
  }
  search_shelf_->SetName(caption);
  search_shelf_->Clear();
  for (const std::string& piece : SplitCriterion(criterion)) SearchPattern(piece);
  return search_shelf_;
}

void ArchiveStore::SearchPattern(const std::string& pattern) {
  const std::string mask = SearchMask(pattern);
  // An empty mask means the pattern was blank or not a single component. Such a piece finds
  // nothing and the others still run.
  if (mask.empty()) return;
  const size_t count = shelves_.size();
  for (size_t i = 0; i < count; ++i) {
    Shelf* shelf = shelves_[i].get();
    // The search shelf is itself in the list and must not be searched for its own results.
    if (shelf && shelf != search_shelf_) SearchShelfFolder(shelf, search_shelf_, mask);
  }
}

// Looks at the files directly in the shelf's folder, not in subfolders.
void ArchiveStore::SearchShelfFolder(Shelf* shelf, SearchShelf* search, const std::string& mask) {
  if (!shelf || !search) return;
  const std::string folder = shelf->GetPath();
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((folder + "\\" + mask).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop, continue goes on to the condition, so the next file is still fetched.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // A mask such as "*film*" also hits side files like "film.bmp"; the extension check keeps them
    // out.
    if (IsRecordingName(data.cFileName)) search->AddEntry(folder + "\\" + data.cFileName);
  } while (FindNextFileA(h, &data));
  FindClose(h);
}

HRESULT ArchiveStore::GetFilmIcon(FilmEntry*, BYTE**, ULONG*) { return E_UNEXPECTED; }

// The file must be open before the graph can be paused or asked for its window size. stand pauses
// it to show a still picture. When both out-pointers are given, the result is that of the size
// query; otherwise it is that of showing the window.
HRESULT ArchiveStore::PreviewEntry(FilmEntry* entry, LONG* width, LONG* height, bool stand) {
  if (!entry) return E_POINTER;
  if (!preview_) return E_FAIL;
  HRESULT hr = preview_->OpenFileName(entry->GetPath(), 1);
  if (FAILED(hr)) return hr;
  if (stand) preview_->Pause();
  hr = preview_->SetVideoWindowVisible(kOaTrue);
  if (width && height) return preview_->GetTrueWindowSize(width, height);
  return hr;
}

HRESULT ArchiveStore::Preview(FilmEntry* entry, LONG* width, LONG* height) {
  return PreviewEntry(entry, width, height, false);
}

HRESULT ArchiveStore::PreviewStatic(FilmEntry* entry, LONG* width, LONG* height) {
  return PreviewEntry(entry, width, height, true);
}

HRESULT ArchiveStore::StopPreview() {
  if (!preview_) return E_FAIL;
  // The window is hidden before the graph stops; the result reported is that of Stop alone.
  preview_->SetVideoWindowVisible(kOaFalse);
  return preview_->Stop();
}

HRESULT ArchiveStore::SetPreviewParentHwnd(HWND window) {
  if (!preview_) return E_FAIL;
  return preview_->SetParentHwnd(window);
}

HRESULT ArchiveStore::SetPreviewMute(LONG flag) {
  if (!preview_) return E_FAIL;
  return preview_->SetBreakAudio(flag);
}

// Without a graph both getters give 0.
LONG ArchiveStore::GetPreviewMute() { return preview_ ? preview_->break_audio() : 0; }

// Without a graph this succeeds and does nothing, whereas SetPreviewMute gives E_FAIL.
HRESULT ArchiveStore::SetPlaybackPosition(LONG ms) { return preview_ ? preview_->SetPosition(ms) : S_OK; }

LONG ArchiveStore::GetPlaybackPosition() { return preview_ ? preview_->GetPosition() : 0; }

}  // namespace kiv::engine
