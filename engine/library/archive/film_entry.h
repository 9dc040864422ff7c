// FilmEntry: one recording of a shelf with the facts the archive window
// shows. Nothing is read when the entry is made: size and creation time come
// from the file system on first demand, type, frame size and rate from the
// file's first 8192 bytes (read again while they were not recognised), the
// duration from DirectShow's media detector. Windows only; runs on the
// caller's thread.
#ifndef KIV_ENGINE_LIBRARY_ARCHIVE_FILM_ENTRY_H
#define KIV_ENGINE_LIBRARY_ARCHIVE_FILM_ENTRY_H

#include <windows.h>

#include <stdint.h>

#include <string>

#include "flagged_object.h"

namespace kiv::engine {

class Shelf;

class FilmEntry : public FlaggedObject {
 public:
  FilmEntry(const std::string& path, Shelf* owner);
  ~FilmEntry() override;

  // Size and creation time from GetFileAttributesExA: S_OK, or E_FAIL with
  // nothing changed.
  virtual HRESULT ReadFileInfo();
  // E_POINTER for a null out-pointer; otherwise E_FAIL: no recording has an
  // icon (the archive store keeps no icon source).
  virtual HRESULT GetIcon(BYTE** block, ULONG* size);
  // The recording's first picture at its own size as a ".bmp" file image in
  // CoTaskMem memory that the caller frees: S_OK with *bitmap and *size set,
  // S_OK with both untouched when no picture came in time, E_UNEXPECTED for a
  // file that is not MPEG, E_OUTOFMEMORY when no grab graph can be made, or
  // the grab's failure.
  virtual HRESULT GrabFrame(BYTE** bitmap, ULONG* size);

  std::string GetPath() const { return path_; }
  // The file name without folder and extension.
  std::string GetName() const;
  // Bytes; 0 when the attributes cannot be read (asked again next time).
  uint64_t GetSize();
  // FILETIME as a 64-bit value; 0 when unknown.
  uint64_t GetCreationTime();
  // -1 not recognised, 1 MPEG-1, 2 MPEG-2.
  LONG GetMpegType();
  void GetFrameSize(LONG* width, LONG* height);
  double GetFrameRate();
  // Seconds: 0.0 until GetDurationDs has read it on this entry.
  double GetDuration();
  // Seconds of the first stream from the media detector; 0.0 on failure
  // (asked again next time).
  double GetDurationDs();
  // Gives the file the name's file-name part, keeping its folder and
  // extension: E_INVALIDARG above 260 characters or when no file name is
  // left, E_FAIL when the move fails, S_OK (the entry follows the file).
  HRESULT Rename(const std::string& name);

  // Reads the header facts while the type is not known: E_FAIL when the file
  // cannot be opened, else S_OK (the type may still be -1).
  HRESULT ReadMpegHeader();

  Shelf* owner() const { return owner_; }

 private:
  std::string path_;
  double duration_ = 0.0;
  double frame_rate_ = 0.0;
  uint64_t size_ = 0;
  uint64_t creation_time_ = 0;
  LONG mpeg_type_ = -1;
  LONG width_ = 0;
  LONG height_ = 0;
  Shelf* owner_;
  BYTE* icon_ = nullptr;  // CoTaskMem; nothing fills it
  ULONG icon_size_ = 0;
};

// A new entry, or null when memory runs out.
FilmEntry* CreateFilmEntry(const std::string& path, Shelf* owner);

}  // namespace kiv::engine

#endif
