// Shelf: one folder of recordings of the film archive; SearchShelf: the
// results of a search, without a folder of its own. A shelf lists the
// recordings directly in its folder (".MPEG", ".MPG", ".AVI" in any case,
// sub-folders not entered) when its Refresh runs, and renames, deletes and
// recycles them and the folder. Every Refresh replaces all its FilmEntry
// objects. The parent (EngineObject::GetParent) is the ArchiveStore.
// Windows only; runs on the caller's thread.
#ifndef KIV_ENGINE_LIBRARY_ARCHIVE_SHELF_H
#define KIV_ENGINE_LIBRARY_ARCHIVE_SHELF_H

#include <memory>
#include <string>
#include <vector>

#include "engine_object.h"
#include "film_entry.h"

namespace kiv::engine {

class Shelf : public EngineObject {
 public:
  // folder: without trailing backslashes after construction; shortcut: the
  // ".lnk" in the archive root that put an outside folder on the list, or "".
  Shelf(const std::string& folder, const std::string& shortcut);
  ~Shelf() override;

  // The folder's name without extension.
  std::string GetName() override;

  // Writes a 48 x 40 thumbnail "<recording>.bmp" beside every MPEG recording
  // of the list: E_OUTOFMEMORY without a grab graph, the file error when a
  // thumbnail cannot be written (the pass stops there), else S_OK.
  virtual HRESULT MakeThumbnails();
  // Lists the folder anew; S_OK, also when it cannot be listed (empty list).
  virtual HRESULT Refresh();
  virtual LONG GetFilmEntryCount();
  // The list entry, or null outside 0 <= index < count.
  virtual FilmEntry* GetFilmEntry(LONG index);
  // Renames the folder (its extension kept). The result is left in the
  // thread's last error: 0 on success, the move's error, or
  // ERROR_INVALID_PARAMETER for a name that is not one path component. The
  // shelf keeps its old paths until the archive is refreshed.
  virtual void Rename(const std::string& name);
  // Deletes the recording for good, with its side files (cut list,
  // thumbnail, index files) unless another recording of the same title
  // shares them. E_INVALIDARG for a bad index; the recording's delete error
  // as an HRESULT with the entry kept; S_OK with the entry gone.
  virtual HRESULT DeleteFilmEntry(LONG index);
  // DeleteToBin of the first entry whose path equals path byte for byte;
  // E_INVALIDARG when none does.
  virtual HRESULT DeleteToBinByPath(const std::string& path);
  // Moves the recording and its side files (as DeleteFilmEntry) to the
  // recycle bin in one shell operation. E_INVALIDARG for a bad index; E_FAIL
  // when the shell fails (the entry kept); S_OK with the entry gone.
  virtual HRESULT DeleteToBin(LONG index);
  // Opens the folder in the shell's explorer; the result is not used.
  virtual void OpenInExplorer();

  const std::string& GetPath() const { return folder_; }
  const std::string& GetIconPath() const { return icon_path_; }
  void SetIconPath(const std::string& path) { icon_path_ = path; }
  const std::string& GetShortcutPath() const { return shortcut_; }
  bool FileExistsInShelf(const std::string& name);

 protected:
  // Takes the entry at index off the list and deletes it.
  void RemoveEntry(LONG index);
  bool ValidIndex(LONG index) const { return index >= 0 && static_cast<size_t>(index) < entries_.size(); }

  std::vector<std::unique_ptr<FilmEntry>> entries_;

 private:
  std::string folder_;
  std::string icon_path_;
  std::string shortcut_;
};

class SearchShelf : public Shelf {
 public:
  SearchShelf();
  // The caption, the parent and a copy of every entry, in order.
  explicit SearchShelf(SearchShelf& other);

  // The caption.
  std::string GetName() override;
  HRESULT Refresh() override { return S_OK; }
  // Sets the caption; touches no file.
  void Rename(const std::string& name) override;
  // Both only take the entry off the results; no file is touched.
  HRESULT DeleteFilmEntry(LONG index) override;
  HRESULT DeleteToBin(LONG index) override;
  void OpenInExplorer() override {}

  // A new entry for the given entry's path; its index, or -1.
  LONG AddEntry(FilmEntry* entry);
  LONG AddEntry(const std::string& path);
  void Clear() { entries_.clear(); }
};

}  // namespace kiv::engine

#endif
