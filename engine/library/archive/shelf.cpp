#include "shelf.h"

#include <shellapi.h>

#include "archive_names.h"
#include "engine/media/framegrab/frame_grab_graph.h"
#include "file_system.h"
#include "path_utils.h"
#include "shell_files.h"

namespace kiv::engine {

namespace {

const FrameSize kThumbnailSize = {48, 40};

HRESULT LastErrorHr() {
  DWORD err = GetLastError();
  return err ? HRESULT_FROM_WIN32(err) : E_FAIL;
}

// The side files of a recording that exist and that no other recording of
// the same title in the folder shares.
std::vector<std::string> OwnSideFiles(const std::string& recording) {
  std::vector<std::string> files;
  for (const std::string& sibling : SiblingRecordingPaths(recording))
    if (FileExists(sibling)) return files;
  for (const std::string& side : SideFilePaths(recording))
    if (GetFileAttributesA(side.c_str()) != INVALID_FILE_ATTRIBUTES) files.push_back(side);
  return files;
}

HRESULT WriteWholeFile(const std::string& path, const BYTE* data, ULONG size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastErrorHr();
  DWORD put = 0;
  HRESULT hr = WriteFile(h, data, size, &put, nullptr) && put == size ? S_OK : LastErrorHr();
  CloseHandle(h);
  return hr;
}

}  // namespace

Shelf::Shelf(const std::string& folder, const std::string& shortcut)
    : folder_(RemoveTrailingBackslashes(folder)), icon_path_(folder_ + "\\shelfico.bmp"), shortcut_(shortcut) {}

Shelf::~Shelf() = default;

std::string Shelf::GetName() { return PathTitle(folder_); }

bool Shelf::FileExistsInShelf(const std::string& name) { return FileExists(folder_ + "\\" + name); }

LONG Shelf::GetFilmEntryCount() { return static_cast<LONG>(entries_.size()); }

FilmEntry* Shelf::GetFilmEntry(LONG index) { return ValidIndex(index) ? entries_[index].get() : nullptr; }

void Shelf::RemoveEntry(LONG index) { entries_.erase(entries_.begin() + index); }

HRESULT Shelf::Refresh() {
  entries_.clear();
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((folder_ + "\\*.*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return S_OK;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!IsRecordingName(data.cFileName)) continue;
    if (FilmEntry* e = CreateFilmEntry(folder_ + "\\" + data.cFileName, this)) entries_.emplace_back(e);
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return S_OK;
}

void Shelf::Rename(const std::string& name) {
  SetLastError(0);
  if (!IsOneComponent(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  if (MoveFileA(folder_.c_str(), ReplaceFileName(folder_, name).c_str())) {
    SetName(name);
    SetLastError(0);
  }
}

HRESULT Shelf::DeleteFilmEntry(LONG index) {
  if (!ValidIndex(index)) return E_INVALIDARG;
  const std::string path = entries_[index]->GetPath();
  std::vector<std::string> side = OwnSideFiles(path);
  if (!DeleteFileA(path.c_str())) return LastErrorHr();
  for (const std::string& s : side) DeleteFileA(s.c_str());
  RemoveEntry(index);
  return S_OK;
}

HRESULT Shelf::DeleteToBin(LONG index) {
  if (!ValidIndex(index)) return E_INVALIDARG;
  std::vector<std::string> paths = {entries_[index]->GetPath()};
  for (const std::string& s : OwnSideFiles(paths[0])) paths.push_back(s);
  HRESULT hr = RecyclePaths(paths);
  if (SUCCEEDED(hr)) RemoveEntry(index);
  return hr;
}

HRESULT Shelf::DeleteToBinByPath(const std::string& path) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->GetPath() == path) return DeleteToBin(static_cast<LONG>(i));
  return E_INVALIDARG;
}

void Shelf::OpenInExplorer() { ShellExecuteA(nullptr, "explore", folder_.c_str(), nullptr, nullptr, SW_SHOWDEFAULT); }

HRESULT Shelf::MakeThumbnails() {
  FrameGrabGraph* graph = CreateFrameGrabGraph();
  if (!graph) return E_OUTOFMEMORY;
  HRESULT result = S_OK;
  for (size_t i = 0; i < entries_.size() && SUCCEEDED(result); ++i) {
    FrameSize target = kThumbnailSize;
    BYTE* bitmap = nullptr;
    ULONG size = 0;
    const std::string path = entries_[i]->GetPath();
    graph->GrabFrame(path, &bitmap, &size, &target, 0);
    if (bitmap && size) result = WriteWholeFile(ReplaceExtension(path, ".bmp"), bitmap, size);
    if (bitmap) CoTaskMemFree(bitmap);
  }
  delete graph;
  return result;
}

SearchShelf::SearchShelf() : Shelf(std::string(), std::string()) {}

SearchShelf::SearchShelf(SearchShelf& other) : Shelf(std::string(), std::string()) {
  SetName(other.GetName());
  SetParent(other.GetParent());
  for (LONG i = 0; i < other.GetFilmEntryCount(); ++i) AddEntry(other.GetFilmEntry(i));
}

std::string SearchShelf::GetName() { return EngineObject::GetName(); }

void SearchShelf::Rename(const std::string& name) {
  SetLastError(0);
  SetName(name);
}

HRESULT SearchShelf::DeleteFilmEntry(LONG index) {
  if (!ValidIndex(index)) return E_INVALIDARG;
  RemoveEntry(index);
  return S_OK;
}

HRESULT SearchShelf::DeleteToBin(LONG index) { return DeleteFilmEntry(index); }

LONG SearchShelf::AddEntry(FilmEntry* entry) { return entry ? AddEntry(entry->GetPath()) : -1; }

LONG SearchShelf::AddEntry(const std::string& path) {
  FilmEntry* e = CreateFilmEntry(path, this);
  if (!e) return -1;
  entries_.emplace_back(e);
  return static_cast<LONG>(entries_.size() - 1);
}

}  // namespace kiv::engine
