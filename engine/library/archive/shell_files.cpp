/*
 * Wraps the Windows shell for two jobs: reading and writing shortcut files, and sending a batch of
 * files to the recycle bin. Both shortcut functions build a local Link and call its File before
 * they use either pointer; its destructor releases the interfaces on each way out. RecyclePaths
 * shares nothing with them and passes the shell one packed list of names.
 */
#include "shell_files.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "dshow_utils.h"

namespace kiv::engine {

namespace {

// The shell link object and its IPersistFile; both null on failure.
struct Link {
  Link() {
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
      link = nullptr;
  }
  ~Link() {
    if (file) file->Release();
    if (link) link->Release();
  }
  // Also fails when the constructor got no object, so one check covers link and file. Call it once
  // per Link, as a second call would overwrite an unreleased pointer.
  HRESULT File() {
    if (!link) return E_FAIL;
    return link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
};

}  // namespace

std::string ResolveFolderShortcut(const std::string& shortcut_path) {
  Link l;
  if (FAILED(l.File())) return std::string();
  if (FAILED(l.file->Load(AnsiToWide(shortcut_path).c_str(), STGM_READ))) return std::string();
  char path[MAX_PATH] = {};
  WIN32_FIND_DATAA data = {};
  if (FAILED(l.link->GetPath(path, MAX_PATH, &data, 0))) return std::string();
  // The attributes come from the data stored in the link, so the target itself need not exist.
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::string();
  return path;
}

HRESULT WriteShortcut(const std::string& shortcut_path, const std::string& target) {
  Link l;
  HRESULT hr = l.File();
  if (FAILED(hr)) return hr;
  hr = l.link->SetPath(target.c_str());
  if (FAILED(hr)) return hr;
  return l.file->Save(AnsiToWide(shortcut_path).c_str(), TRUE);
}

HRESULT RecyclePaths(const std::vector<std::string>& paths) {
  if (paths.empty()) return E_INVALIDARG;
  // The shell takes the names one after another, each ended by a zero, and
  // the list ended by an empty name.
  std::vector<char> from;
  for (const std::string& p : paths) {
    from.insert(from.end(), p.begin(), p.end());
    from.push_back('\0');
  }
  // For "a" and "b" the buffer is a, 0, b, 0, 0.
  from.push_back('\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.data();
  // FOF_ALLOWUNDO is what makes the delete a move to the recycle bin.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  // An aborted operation can still return 0, hence the second test.
  if (SHFileOperationA(&op) != 0 || op.fAnyOperationsAborted) return E_FAIL;
  return S_OK;
}

}  // namespace kiv::engine
