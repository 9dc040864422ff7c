// What the archive tests share: the engine's FilmArchive made as a client
// makes it, scratch roots, and the names in the shell's recycle bin.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/tests/temp_folder.h"
#include "kivcore.h"
#include "test_support.h"

namespace kiv::test {

// A new BSTR as an std::string, freeing it; "<null>" when the call wrote none.
inline std::string Take(BSTR b) {
  if (!b) return "<null>";
  std::string s = Narrow(b);
  SysFreeString(b);
  return s;
}

// The engine from the registered Kivcore.dll, made by its ProgID, and one
// FilmArchive of it.
class ArchiveTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    CLSID engine_class{};
    ASSERT_EQ(CLSIDFromProgID(L"Kivcore.KivComEngine", &engine_class), S_OK);
    ASSERT_EQ(CoCreateInstance(engine_class, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine_)),
              S_OK);
    ASSERT_EQ(engine_->get_FilmArchive(&archive_), S_OK);
    ASSERT_NE(archive_, nullptr);
  }
  void TearDown() override {
    if (archive_) archive_->Release();
    if (engine_) engine_->Release();
    ComTest::TearDown();
  }
  // Makes the scratch folder the process's archive root.
  void UseRoot(const kivtest::TempFolder& root) { ASSERT_EQ(archive_->put_RootFolder(Bstr(root.path().c_str())), S_OK); }

  IArchiveShelf* Shelf(LONG index) {
    IArchiveShelf* s = nullptr;
    EXPECT_EQ(archive_->get_Shelf(index, &s), S_OK) << index;
    return s;
  }
  std::string PathOf(IArchiveShelf* s) {
    BSTR b = nullptr;
    EXPECT_EQ(s->get_Path(&b), S_OK);
    return Take(b);
  }
  std::string CaptionOf(IArchiveShelf* s) {
    BSTR b = nullptr;
    EXPECT_EQ(s->get_Caption(&b), S_OK);
    return Take(b);
  }
  // Every shelf's path, in list order.
  std::vector<std::string> ShelfPaths() {
    LONG n = -1;
    EXPECT_EQ(archive_->get_ShelvesCount(&n), S_OK);
    std::vector<std::string> paths;
    for (LONG i = 0; i < n; ++i) {
      IArchiveShelf* s = Shelf(i);
      if (!s) continue;
      paths.push_back(PathOf(s));
      s->Release();
    }
    return paths;
  }
  // The file names of a shelf's film boxes after its Refresh (or of a search
  // result as it stands).
  static std::multiset<std::string> BoxNames(IArchiveShelf* s, bool refresh) {
    if (refresh) EXPECT_EQ(s->Refresh(), S_OK);
    LONG n = -1;
    EXPECT_EQ(s->get_FilmboxesCount(&n), S_OK);
    std::multiset<std::string> names;
    for (LONG i = 0; i < n; ++i) {
      IFilmBox* box = nullptr;
      EXPECT_EQ(s->get_FilmBox(i, &box), S_OK);
      if (!box) continue;
      BSTR b = nullptr;
      box->get_Path(&b);
      std::string path = Take(b);
      names.insert(path.substr(path.rfind('\\') + 1));
      box->Release();
    }
    return names;
  }

  IKivComEngine* engine_ = nullptr;
  IFilmArchive* archive_ = nullptr;
};

// The original names of the items in the shell's recycle bin.
inline std::set<std::string> RecycleBinNames() {
  std::set<std::string> names;
  IShellFolder* desktop = nullptr;
  LPITEMIDLIST bin_pidl = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return names;
  if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin_pidl))) {
    IShellFolder* bin = nullptr;
    if (SUCCEEDED(desktop->BindToObject(bin_pidl, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&bin)))) {
      IEnumIDList* items = nullptr;
      if (bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &items) == S_OK &&
          items) {
        LPITEMIDLIST item = nullptr;
        while (items->Next(1, &item, nullptr) == S_OK) {
          STRRET name = {};
          char text[MAX_PATH] = {};
          if (SUCCEEDED(bin->GetDisplayNameOf(item, SHGDN_NORMAL, &name)) &&
              SUCCEEDED(StrRetToBufA(&name, item, text, MAX_PATH)))
            names.insert(text);
          CoTaskMemFree(item);
        }
        items->Release();
      }
      bin->Release();
    }
    CoTaskMemFree(bin_pidl);
  }
  desktop->Release();
  return names;
}

// A name no earlier run has used, for files that go to the recycle bin.
inline std::string UniqueName(const char* stem, const char* ext) {
  return std::string(stem) + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + ext;
}

}  // namespace kiv::test
