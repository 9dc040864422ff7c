#include "film_entry.h"

#include <qedit.h>

#include <new>

#include "archive_store.h"
#include "dshow_utils.h"
#include "engine/media/framegrab/frame_grab_graph.h"
#include "mpeg_header.h"
#include "path_utils.h"
#include "shelf.h"

namespace kiv::engine {

namespace {

constexpr size_t kMaxNameLength = 260;

}  // namespace

FilmEntry* CreateFilmEntry(const std::string& path, Shelf* owner) {
  return new (std::nothrow) FilmEntry(path, owner);
}

FilmEntry::FilmEntry(const std::string& path, Shelf* owner) : path_(path), owner_(owner) {}

FilmEntry::~FilmEntry() {
  if (icon_) CoTaskMemFree(icon_);
}

std::string FilmEntry::GetName() const { return PathTitle(path_); }

HRESULT FilmEntry::ReadFileInfo() {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &data)) return E_FAIL;
  size_ = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  creation_time_ = (uint64_t{data.ftCreationTime.dwHighDateTime} << 32) | data.ftCreationTime.dwLowDateTime;
  return S_OK;
}

uint64_t FilmEntry::GetSize() {
  if (size_ == 0) ReadFileInfo();
  return size_;
}

uint64_t FilmEntry::GetCreationTime() {
  if (creation_time_ == 0) ReadFileInfo();
  return creation_time_;
}

HRESULT FilmEntry::ReadMpegHeader() {
  if (mpeg_type_ >= 0) return S_OK;
  HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return E_FAIL;
  uint8_t buffer[kMpegHeaderReadSize];
  DWORD got = 0;
  size_t total = 0;
  // A file still being written may hand out its bytes in pieces.
  while (total < sizeof buffer &&
         ReadFile(h, buffer + total, static_cast<DWORD>(sizeof buffer - total), &got, nullptr) && got)
    total += got;
  CloseHandle(h);
  MpegHeaderFacts facts = SniffMpegHeader(buffer, total);
  mpeg_type_ = facts.mpeg_type;
  width_ = facts.width;
  height_ = facts.height;
  frame_rate_ = facts.frame_rate;
  return S_OK;
}

LONG FilmEntry::GetMpegType() {
  ReadMpegHeader();
  return mpeg_type_;
}

void FilmEntry::GetFrameSize(LONG* width, LONG* height) {
  ReadMpegHeader();
  if (width) *width = width_;
  if (height) *height = height_;
}

double FilmEntry::GetFrameRate() {
  ReadMpegHeader();
  return frame_rate_;
}

double FilmEntry::GetDuration() {
  ReadMpegHeader();
  return duration_;
}

double FilmEntry::GetDurationDs() {
  if (duration_ != 0.0) return duration_;
  IMediaDet* det = nullptr;
  if (FAILED(CoCreateInstance(CLSID_MediaDet, nullptr, CLSCTX_ALL, IID_IMediaDet, reinterpret_cast<void**>(&det))) ||
      !det)
    return 0.0;
  BSTR name = SysAllocString(AnsiToWide(path_).c_str());
  double length = 0.0;
  HRESULT hr = name ? det->put_Filename(name) : E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = det->put_CurrentStream(0);
  if (SUCCEEDED(hr)) hr = det->get_StreamLength(&length);
  SysFreeString(name);
  det->Release();
  if (FAILED(hr)) return 0.0;
  duration_ = length;
  return duration_;
}

HRESULT FilmEntry::Rename(const std::string& name) {
  if (name.size() > kMaxNameLength) return E_INVALIDARG;
  PathParts old_parts = SplitPath(path_);
  PathParts new_parts = SplitPath(name);
  if (new_parts.name.empty()) return E_INVALIDARG;
  std::string to = old_parts.drive + old_parts.dir + new_parts.name + old_parts.ext;
  if (!MoveFileA(path_.c_str(), to.c_str())) return E_FAIL;
  path_ = to;
  return S_OK;
}

HRESULT FilmEntry::GetIcon(BYTE** block, ULONG* size) {
  if (!block || !size) return E_POINTER;
  if (icon_) {
    *block = icon_;
    *size = icon_size_;
    return S_OK;
  }
  ArchiveStore* store = owner_ ? static_cast<ArchiveStore*>(owner_->GetParent()) : nullptr;
  if (store) store->GetFilmIcon(this, block, size);
  return E_FAIL;
}

HRESULT FilmEntry::GrabFrame(BYTE** bitmap, ULONG* size) {
  FrameGrabGraph* graph = CreateFrameGrabGraph();
  if (!graph) return E_OUTOFMEMORY;
  FrameSize target;  // 0 x 0: the frame's own size
  HRESULT hr = graph->GrabFrame(path_, bitmap, size, &target, 0);
  delete graph;
  return hr;
}

}  // namespace kiv::engine
