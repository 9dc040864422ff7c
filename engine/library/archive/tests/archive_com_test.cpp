// The film archive as a client uses it: the engine from the registered
// Kivcore.dll, IKivComEngine::FilmArchive, a scratch root per test.
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "kiv_names.h"

#include "archive_test_support.h"

namespace {

using kiv::test::Bstr;
using kiv::test::Take;
using kivtest::TempFolder;
using kivtest::WriteBytes;

// The cases run in one process and so share the archive's root folder. After the first case, those
// that look at shelves set a scratch root of their own with UseRoot.
class FilmArchiveTest : public kiv::test::ArchiveTest {};

// Runs first: the root is process-wide and cannot be cleared once set.
TEST_F(FilmArchiveTest, WithoutRootNothingIsMadeOnDisk) {
  BSTR root = nullptr;
  ASSERT_EQ(archive_->get_RootFolder(&root), S_OK);
  // Stops the case when the run order was changed, since with a root set the failures below would
  // say nothing about the code.
  ASSERT_EQ(Take(root), "") << "this case must run before any other sets the root";
  EXPECT_EQ(archive_->Refresh(), S_OK);
  // Starts at -1 so that the expected 0 must have been written by the call.
  LONG n = -1;
  EXPECT_EQ(archive_->get_ShelvesCount(&n), S_OK);
  EXPECT_EQ(n, 0);
  IArchiveShelf* shelf = kiv::test::Sentinel<IArchiveShelf*>();
  EXPECT_EQ(archive_->CreateNewShelf(Bstr("Films"), &shelf), E_UNEXPECTED);
  EXPECT_EQ(archive_->CreateFolder(Bstr("Films")), E_UNEXPECTED);
  EXPECT_EQ(archive_->AddShelf(Bstr("C:\\somewhere")), E_UNEXPECTED);
  BSTR path = nullptr;
  EXPECT_EQ(archive_->ConstructPathToCapture(Bstr("news"), Bstr(""), Bstr(""), &path), E_FAIL);
  // With an empty root, a folder name joined to it would land in the root of the current drive.
  // These two checks catch a folder made there.
  EXPECT_FALSE(kivtest::Exists("\\Captured video"));
  EXPECT_FALSE(kivtest::Exists("\\Films"));
}

TEST_F(FilmArchiveTest, AnswersItsInterfacesAndANewObjectPerRead) {
  kiv::test::ExpectInterfaces(archive_, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IFilmArchive, "IFilmArchive", S_OK},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", S_OK},
      {&IID_IArchiveShelf, "IArchiveShelf", E_NOINTERFACE},
  });
  IFilmArchive* again = nullptr;
  ASSERT_EQ(engine_->get_FilmArchive(&again), S_OK);
  // Both pointers are still referenced here, so different addresses really mean two objects and
  // not one address used again.
  EXPECT_NE(again, archive_);
  again->Release();

  // The client cannot create the three classes.
  for (const CLSID* clsid : {&CLSID_FilmArchive, &CLSID_ArchiveShelf, &CLSID_FilmBox}) {
    IUnknown* p = kiv::test::Sentinel<IUnknown*>();
    // Any failure code will do; the case only fixes that creation from outside does not succeed.
    EXPECT_NE(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&p)),
              S_OK);
  }
}

TEST_F(FilmArchiveTest, ArgumentChecks) {
  TempFolder root;
  UseRoot(root);
  ASSERT_EQ(archive_->Refresh(), S_OK);
  // The empty scratch root gets the capture shelf on Refresh, so n is 1 here: index 0 is valid,
  // and n itself is the first index out of range.
  LONG n = 0;
  ASSERT_EQ(archive_->get_ShelvesCount(&n), S_OK);
  // Not null at the start, so the null found after the calls shows that a failing call wrote it.
  IArchiveShelf* shelf = kiv::test::Sentinel<IArchiveShelf*>();
  LONG value = 0x5A5A;
  // The calls run while the array is being filled, from top to bottom; the loop below only
  // compares the stored results. The checks of shelf and value after it therefore see the state
  // left by the whole list.
  struct Case {
    const char* label;
    HRESULT got;
    HRESULT expected;
  } cases[] = {
      {"RootFolder get null", archive_->get_RootFolder(nullptr), E_POINTER},
      {"RootFolder put empty", archive_->put_RootFolder(Bstr("")), E_INVALIDARG},
      {"ShelvesCount null", archive_->get_ShelvesCount(nullptr), E_POINTER},
      {"Shelf at count", archive_->get_Shelf(n, &shelf), E_FAIL},
      {"Shelf at -1", archive_->get_Shelf(-1, &shelf), E_FAIL},
      {"Shelf null out", archive_->get_Shelf(0, nullptr), E_POINTER},
      {"CreateNewShelf empty", archive_->CreateNewShelf(Bstr(""), &shelf), E_INVALIDARG},
      {"CreateNewShelf ..", archive_->CreateNewShelf(Bstr(".."), &shelf), E_INVALIDARG},
      {"CreateNewShelf with \\", archive_->CreateNewShelf(Bstr("..\\out"), &shelf), E_INVALIDARG},
      {"CreateNewShelf with /", archive_->CreateNewShelf(Bstr("a/b"), &shelf), E_INVALIDARG},
      {"CreateNewShelf with :", archive_->CreateNewShelf(Bstr("C:x"), &shelf), E_INVALIDARG},
      {"CreateNewShelf null out", archive_->CreateNewShelf(Bstr("x"), nullptr), E_POINTER},
      {"CreateFolder empty", archive_->CreateFolder(Bstr("")), E_INVALIDARG},
      {"CreateFolder ...", archive_->CreateFolder(Bstr("...")), E_INVALIDARG},
      {"CreateFolder with \\", archive_->CreateFolder(Bstr("a\\b")), E_INVALIDARG},
      {"DeleteShelf at count", archive_->DeleteShelf(n), E_INVALIDARG},
      {"PreviewParentHwnd get", archive_->get_PreviewParentHwnd(&value), E_NOTIMPL},
      {"Preview null box", archive_->Preview(nullptr, &value, &value), E_POINTER},
      {"PreviewStatic null box", archive_->PreviewStatic(nullptr, &value, &value), E_POINTER},
      {"ConstructPathToCapture null", archive_->ConstructPathToCapture(Bstr("a"), Bstr(""), Bstr(""), nullptr), E_POINTER},
      {"DoSearch null out", archive_->DoSearch(Bstr("x"), Bstr("x"), nullptr), E_POINTER},
      {"AddShelf empty", archive_->AddShelf(Bstr("")), E_INVALIDARG},
      {"AddShelf bare name", archive_->AddShelf(Bstr("Loose")), E_INVALIDARG},
      {"PreviewMute null", archive_->get_PreviewMute(nullptr), E_POINTER},
      {"PlaybackPosition null", archive_->get_PlaybackPosition(nullptr), E_POINTER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.label;
  EXPECT_EQ(shelf, nullptr) << "a failing getter writes null";
  EXPECT_EQ(value, 0x5A5A) << "PreviewParentHwnd writes nothing";
  // Nothing was made outside or inside the root by the refused names.
  EXPECT_FALSE(kivtest::Exists(root.Join("..\\out")));
  // A bare name given to AddShelf must not be taken as relative to the root and made there.
  EXPECT_FALSE(kivtest::Exists(root.Join("Loose")));
}

TEST_F(FilmArchiveTest, ShelvesFromFoldersAndShortcuts) {
  // outside is a second scratch folder that is not below root, so a shelf in it can only get on
  // the list through a shortcut.
  TempFolder root, outside;
  UseRoot(root);
  // One plain folder, one whose leading dot keeps it off the list, and one with an extension that
  // must still be recognised as the capture shelf.
  for (const char* f : {"News", ".thumbs", "Captured video.old"}) CreateDirectoryA(root.Join(f).c_str(), nullptr);
  const std::string old = outside.Join("Old");
  // AddShelf of an outside folder makes it (it is missing) and a shortcut to it.
  ASSERT_EQ(archive_->AddShelf(Bstr(old.c_str())), S_OK);
  EXPECT_TRUE(kivtest::Exists(old));
  ASSERT_TRUE(kivtest::Exists(root.Join("Old.lnk")));
  // The same shortcut under an upper-case extension is not taken.
  ASSERT_TRUE(CopyFileA(root.Join("Old.lnk").c_str(), root.Join("x.LNK").c_str(), FALSE));
  // A folder directly below the root is a shelf already; a file is refused.
  EXPECT_EQ(archive_->AddShelf(Bstr(root.Join("News").c_str())), S_OK);
  // The path exists directly below the root like News does, but it is a file, so only its type can
  // be the reason for the refusal.
  WriteBytes(root.Join("file.txt"), "x");
  EXPECT_EQ(archive_->AddShelf(Bstr(root.Join("file.txt").c_str())), E_INVALIDARG);

  ASSERT_EQ(archive_->Refresh(), S_OK);
  std::vector<std::string> paths = ShelfPaths();
  // The order of the list is left open, but repeats count: if x.LNK were followed as well, the
  // outside folder would appear twice and the multisets would differ.
  EXPECT_EQ(std::multiset<std::string>(paths.begin(), paths.end()),
            (std::multiset<std::string>{root.Join("News"), root.Join("Captured video.old"), old}));
  EXPECT_FALSE(kivtest::Exists(root.Join("Captured video"))) << "Captured video.old is the capture shelf";
  BSTR path = nullptr;
  ASSERT_EQ(archive_->ConstructPathToCapture(Bstr("news"), Bstr(""), Bstr(""), &path), S_OK);
  EXPECT_EQ(Take(path), root.Join("Captured video.old\\news.mpeg"));

  // The copy of the shortcut shelf: the target as Path, its name as Caption.
  for (LONG i = 0; i < static_cast<LONG>(paths.size()); ++i) {
    // paths is a snapshot taken before the deletion. The outside folder is in it exactly once, so
    // the indexes that shift after DeleteShelf are not used again.
    if (paths[i] != old) continue;
    IArchiveShelf* s = Shelf(i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CaptionOf(s), "Old");
    s->Release();
    // Deleting the list entry recycles only the shortcut.
    EXPECT_EQ(archive_->DeleteShelf(i), S_OK);
    EXPECT_FALSE(kivtest::Exists(root.Join("Old.lnk")));
    // The folder outside the root must survive, since only its place on the list was given up.
    EXPECT_TRUE(kivtest::Exists(old));
  }
}

TEST_F(FilmArchiveTest, EmptyRootGetsTheCaptureShelfFirst) {
  TempFolder root;
  UseRoot(root);
  CreateDirectoryA(root.Join("Films").c_str(), nullptr);
  ASSERT_EQ(archive_->Refresh(), S_OK);
  std::vector<std::string> paths = ShelfPaths();
  // Compared as a vector because the order matters here: the capture shelf comes first although
  // Films was on disk before it. Later cases rely on this when they read Shelf(0).
  EXPECT_EQ(paths, (std::vector<std::string>{root.Join("Captured video"), root.Join("Films")}));
  EXPECT_TRUE(kivtest::Exists(root.Join("Captured video")));
}

TEST_F(FilmArchiveTest, NamesOfNewRecordingsAndShelves) {
  TempFolder root;
  UseRoot(root);
  ASSERT_EQ(archive_->Refresh(), S_OK);
  // The folder exists already, made by the Refresh above. The two files take the first two
  // candidate names, news.mpeg and news(1).mpeg.
  WriteBytes(root.Join("Captured video\\news.mpeg"), "1");
  WriteBytes(root.Join("Captured video\\news(1).mpeg"), "2");
  // The parts are joined with a tilde, and an empty part takes its tilde with it: "a", "" and "d"
  // give a~d.mpeg. The number is added only when the plain name is taken.
  struct Case {
    const char *prefix, *middle, *postfix, *name;
  } cases[] = {
      {"news", "", "", "news(2).mpeg"},
      {"a", "b", "d", "a~b~d.mpeg"},
      {"a", "", "d", "a~d.mpeg"},
  };
  for (const Case& c : cases) {
    BSTR path = nullptr;
    ASSERT_EQ(archive_->ConstructPathToCapture(Bstr(c.prefix), Bstr(c.middle), Bstr(c.postfix), &path), S_OK);
    EXPECT_EQ(Take(path), root.Join(std::string("Captured video\\") + c.name)) << c.name;
  }
  EXPECT_FALSE(kivtest::Exists(root.Join("Captured video\\news(2).mpeg"))) << "nothing is made on disk";

  // Made behind the archive's back, after its Refresh, so the free number 2 can only be found by
  // looking at the disk.
  CreateDirectoryA(root.Join("Films").c_str(), nullptr);
  CreateDirectoryA(root.Join("Films(1)").c_str(), nullptr);
  LONG before = 0, after = 0;
  archive_->get_ShelvesCount(&before);
  IArchiveShelf* shelf = nullptr;
  ASSERT_EQ(archive_->CreateNewShelf(Bstr("Films"), &shelf), S_OK);
  EXPECT_EQ(PathOf(shelf), root.Join("Films(2)"));
  EXPECT_EQ(CaptionOf(shelf), "Films(2)");
  shelf->Release();
  archive_->get_ShelvesCount(&after);
  // Only the new shelf joins the list. Had CreateNewShelf listed the root anew, Films and Films(1)
  // would have come in as well and the count would be before + 3.
  EXPECT_EQ(after, before + 1);

  EXPECT_EQ(archive_->CreateFolder(Bstr("Plain")), S_OK);
  EXPECT_TRUE(kivtest::Exists(root.Join("Plain")));
  // CreateFolder does not number a taken name as CreateNewShelf does; the second call reports the
  // error.
  EXPECT_EQ(archive_->CreateFolder(Bstr("Plain")), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
}

TEST_F(FilmArchiveTest, ShelfListsRecordingsAndSurvivesTheArchiveRefresh) {
  TempFolder root;
  UseRoot(root);
  // Three recordings with different extensions and cases, and two other files that the listing has
  // to pass over.
  for (const char* f : {"a.MPG", "b.mpeg", "c.avi", "d.mp2", "e.cutl"}) WriteBytes(root.Join(std::string("News\\") + f), "x");
  // A folder with the extension of a recording, which must not be listed as one.
  CreateDirectoryA(root.Join("News\\f.mpg").c_str(), nullptr);
  ASSERT_EQ(archive_->Refresh(), S_OK);
  std::vector<std::string> paths = ShelfPaths();
  // When News is missing, find returns the end and the index equals the size, which the assertion
  // below catches.
  LONG news = static_cast<LONG>(std::find(paths.begin(), paths.end(), root.Join("News")) - paths.begin());
  ASSERT_LT(news, static_cast<LONG>(paths.size()));
  IArchiveShelf* shelf = Shelf(news);
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(BoxNames(shelf, false), std::multiset<std::string>{}) << "a copy is empty until its own Refresh";
  // The second argument true makes the helper refresh the shelf before it reads the names.
  EXPECT_EQ(BoxNames(shelf, true), (std::multiset<std::string>{"a.MPG", "b.mpeg", "c.avi"}));
  ASSERT_EQ(archive_->Refresh(), S_OK);
  // The archive has just rebuilt its own list, yet the shelf handed out earlier keeps its entries,
  // because it is a separate copy.
  EXPECT_EQ(BoxNames(shelf, false), (std::multiset<std::string>{"a.MPG", "b.mpeg", "c.avi"}));
  EXPECT_EQ(PathOf(shelf), root.Join("News"));

  LONG handle = 0;
  EXPECT_EQ(shelf->get_Handle(&handle), S_OK);
  EXPECT_NE(handle, 0);
  // Index 3 is one past the three recordings. With a null pointer the answer is E_POINTER, so the
  // pointer is checked before the index.
  EXPECT_EQ(shelf->get_FilmBox(3, nullptr), E_POINTER);
  IFilmBox* box = kiv::test::Sentinel<IFilmBox*>();
  EXPECT_EQ(shelf->get_FilmBox(3, &box), E_FAIL);
  // The same bad index gives E_INVALIDARG here but E_FAIL from get_FilmBox; clients can see the
  // difference.
  EXPECT_EQ(shelf->DeleteFilmBox(3), E_INVALIDARG);

  // Renaming the folder: the new name must be one component and free.
  CreateDirectoryA(root.Join("Taken").c_str(), nullptr);
  EXPECT_EQ(shelf->put_Caption(Bstr("Taken")), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(shelf->put_Caption(Bstr("..\\Out")), E_INVALIDARG);
  EXPECT_EQ(shelf->put_Caption(Bstr("Daily")), S_OK);
  // The folder was moved with its content, not made anew under the new name.
  EXPECT_TRUE(kivtest::Exists(root.Join("Daily\\b.mpeg")));
  EXPECT_FALSE(kivtest::Exists(root.Join("..\\Out")));
  shelf->Release();
}

TEST_F(FilmArchiveTest, SearchesAcrossShelves) {
  TempFolder root;
  UseRoot(root);
  // Beside the recordings there are rain.cutl and rainbow.txt, which match "rain" by name but must
  // stay out of the results because they are not recordings.
  for (const char* f : {"News\\rain.mpeg", "News\\snowfall.MPG", "News\\news1.mpeg", "News\\news.avi", "News\\rain.cutl",
                        "Captured video\\snow.avi", "Captured video\\rainbow.txt", "Captured video\\news2.MPEG"})
    WriteBytes(root.Join(f), "x");
  ASSERT_EQ(archive_->Refresh(), S_OK);
  LONG shelves = 0;
  archive_->get_ShelvesCount(&shelves);

  // Terms are split at semicolons, blanks around them are dropped and empty ones skipped. A term
  // without a wildcard need not be the whole name: "snow" finds snowfall.MPG, and "mpg" finds it
  // by its extension in another case. Each term adds its own hits, so "rain;rain" lists rain.mpeg
  // twice. Terms that hold path parts find nothing.
  struct Case {
    const char* criterion;
    std::multiset<std::string> found;
  } cases[] = {
      {"rain; snow ;", {"rain.mpeg", "snowfall.MPG", "snow.avi"}},
      {"news*", {"news1.mpeg", "news.avi", "news2.MPEG"}},
      {"*.avi", {"news.avi", "snow.avi"}},
      {"mpg", {"snowfall.MPG"}},
      {"rain;rain", {"rain.mpeg", "rain.mpeg"}},
      {"..\\*;C:*; ;", {}},
  };
  for (const Case& c : cases) {
    IArchiveShelf* result = nullptr;
    ASSERT_EQ(archive_->DoSearch(Bstr(c.criterion), Bstr("Search results"), &result), S_OK) << c.criterion;
    EXPECT_EQ(BoxNames(result, false), c.found) << c.criterion;
    EXPECT_EQ(CaptionOf(result), "Search results");
    EXPECT_EQ(PathOf(result), "");
    EXPECT_EQ(result->OpenInExplorer(), S_OK);
    result->Release();
    LONG now = 0;
    archive_->get_ShelvesCount(&now);
    // The count is read again after each search, so a search that added a shelf of its own would
    // show from the second case on.
    EXPECT_EQ(now, shelves + 1) << "one search shelf, reused, last on the list";
  }
  // The search shelf on the list is handed out as a copy of the results.
  IArchiveShelf* last = Shelf(shelves);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(CaptionOf(last), "Search results");
  EXPECT_EQ(archive_->DeleteShelf(shelves), E_INVALIDARG) << "the search shelf has no folder to recycle";
  // Taking a result off deletes no file.
  EXPECT_EQ(last->DeleteFilmBox(0), E_INVALIDARG) << "the last search found nothing";
  last->Release();
  IArchiveShelf* result = nullptr;
  // "rain" finds exactly one recording, so taking entry 0 off must leave an empty result while the
  // file stays on disk.
  ASSERT_EQ(archive_->DoSearch(Bstr("rain"), Bstr("Rain"), &result), S_OK);
  EXPECT_EQ(result->DeleteFilmBox(0), S_OK);
  LONG n = -1;
  result->get_FilmboxesCount(&n);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(kivtest::Exists(root.Join("News\\rain.mpeg")));
  result->Release();
}

TEST_F(FilmArchiveTest, DeletionsTakeTheSideFilesAlong) {
  TempFolder root;
  UseRoot(root);
  // The recycle bin outlives the test, so names unique to this run keep leftovers of earlier runs
  // from satisfying the checks below.
  const std::string binned = kiv::test::UniqueName("recycled", "");
  const std::string gone = kiv::test::UniqueName("deleted", "");
  // Each stem gets a recording and four side files: cut list, thumbnail and two index files.
  for (const std::string& stem : {binned, gone})
    for (const char* ext : {".mpeg", ".cutl", ".bmp", ".vdx", ".adx"}) WriteBytes(root.Join("Captured video\\" + stem + ext), ext);
  // shared.mpeg and shared.avi share one cut list: it stays with the other.
  for (const char* f : {"shared.mpeg", "shared.avi", "shared.cutl"}) WriteBytes(root.Join(std::string("Captured video\\") + f), f);
  ASSERT_EQ(archive_->Refresh(), S_OK);
  IArchiveShelf* shelf = Shelf(0);
  ASSERT_NE(shelf, nullptr);

  // A shelf copy that was never refreshed holds no recording.
  IArchiveShelf* fresh = Shelf(0);
  IFilmBox* box = nullptr;
  // Called only for its refresh, which fills shelf; fresh is left alone and stays empty.
  BoxNames(shelf, true);
  LONG n = 0;
  shelf->get_FilmboxesCount(&n);
  // Looks a recording up by its full path, as the order of the list is not fixed and shared.mpeg
  // and shared.avi differ only in extension. It reads n by reference, so n has to be fetched again
  // after each deletion.
  auto index_of = [&](const std::string& name) {
    for (LONG i = 0; i < n; ++i) {
      IFilmBox* b = nullptr;
      shelf->get_FilmBox(i, &b);
      BSTR p = nullptr;
      b->get_Path(&p);
      b->Release();
      if (Take(p) == root.Join("Captured video\\" + name)) return i;
    }
    return LONG(-1);
  };
  ASSERT_EQ(shelf->get_FilmBox(index_of(binned + ".mpeg"), &box), S_OK);
  // The box is valid and its file exists, but fresh lists nothing, so no entry has its path.
  EXPECT_EQ(fresh->DeleteFilmBoxToBin(box), E_INVALIDARG);
  EXPECT_EQ(fresh->DeleteFilmBoxToBin(nullptr), E_POINTER);
  fresh->Release();

  ASSERT_EQ(shelf->DeleteFilmBoxToBin(box), S_OK);
  box->Release();
  std::set<std::string> bin = kiv::test::RecycleBinNames();
  for (const char* ext : {".mpeg", ".cutl", ".bmp", ".vdx", ".adx"}) {
    EXPECT_FALSE(kivtest::Exists(root.Join("Captured video\\" + binned + ext))) << ext;
    // Explorer can be set to hide known extensions, and the bin may then show the bare stem, so
    // either form is accepted.
    EXPECT_TRUE(bin.count(binned + ext) || bin.count(binned)) << ext << " in the recycle bin";
  }

  // Deleting for good takes the side files too; a shared cut list stays.
  shelf->get_FilmboxesCount(&n);
  ASSERT_EQ(shelf->DeleteFilmBox(index_of(gone + ".mpeg")), S_OK);
  for (const char* ext : {".mpeg", ".cutl", ".bmp", ".vdx", ".adx"})
    EXPECT_FALSE(kivtest::Exists(root.Join("Captured video\\" + gone + ext))) << ext;
  shelf->get_FilmboxesCount(&n);
  ASSERT_EQ(shelf->DeleteFilmBox(index_of("shared.mpeg")), S_OK);
  // shared.avi has the same title and still needs the cut list, so it must not go with
  // shared.mpeg.
  EXPECT_TRUE(kivtest::Exists(root.Join("Captured video\\shared.cutl")));

  // A recording that cannot be deleted (held open without delete sharing)
  // gives the error and stays on the shelf.
  shelf->get_FilmboxesCount(&n);
  LONG held = index_of("shared.avi");
  // Share mode 0 refuses any other opening of the file, including the one a deletion needs, so the
  // delete fails with a sharing violation.
  HANDLE h = CreateFileA(root.Join("Captured video\\shared.avi").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(shelf->DeleteFilmBox(held), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  LONG after = 0;
  shelf->get_FilmboxesCount(&after);
  // The entry must stay when its file does; otherwise the list would no longer match the folder.
  EXPECT_EQ(after, n);
  EXPECT_TRUE(kivtest::Exists(root.Join("Captured video\\shared.avi")));
  shelf->Release();

  // A shelf folder goes to the recycle bin with everything in it.
  const std::string folder = kiv::test::UniqueName("Shelf", "");
  WriteBytes(root.Join(folder + "\\x.mpeg"), "x");
  ASSERT_EQ(archive_->Refresh(), S_OK);
  std::vector<std::string> paths = ShelfPaths();
  LONG at = static_cast<LONG>(std::find(paths.begin(), paths.end(), root.Join(folder)) - paths.begin());
  ASSERT_EQ(archive_->DeleteShelf(at), S_OK);
  EXPECT_FALSE(kivtest::Exists(root.Join(folder)));
  // The folder name has no extension that could be hidden, so one lookup is enough.
  EXPECT_TRUE(kiv::test::RecycleBinNames().count(folder));
}

TEST_F(FilmArchiveTest, RefreshPulsesTheChangedEventWhenSomeoneMadeIt) {
  TempFolder root;
  UseRoot(root);
  // A manual-reset event, not set at the start. The test has to make it, because Refresh is
  // expected to signal only an event that somebody else has created.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, KIV_FA_CHANGED_EVENT);
  ASSERT_NE(event, nullptr);
  DWORD woke = WAIT_TIMEOUT;
  std::thread waiter([&] { woke = WaitForSingleObject(event, 5000); });
  // A pulse releases only threads that are waiting at that moment, so Refresh must not run before
  // the other thread has reached its wait.
  Sleep(200);  // the waiter is waiting by now
  ASSERT_EQ(archive_->Refresh(), S_OK);
  // The join also makes woke readable here, since the other thread writes it.
  waiter.join();
  EXPECT_EQ(woke, WAIT_OBJECT_0);
  // A manual-reset event that had merely been set would still be signalled, and this wait of zero
  // length would return WAIT_OBJECT_0.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "pulsed, not left set";
  CloseHandle(event);
}

TEST_F(FilmArchiveTest, FilmBoxMembers) {
  TempFolder root;
  UseRoot(root);
  // A hundred letters are no MPEG stream, so the size can be checked while type, frame size and
  // duration must show their values for an unreadable file.
  WriteBytes(root.Join("Captured video\\film.mpeg"), std::string(100, 'x'));
  WriteBytes(root.Join("Captured video\\taken.mpeg"), "y");
  ASSERT_EQ(archive_->Refresh(), S_OK);
  IArchiveShelf* shelf = Shelf(0);
  ASSERT_NE(shelf, nullptr);
  ASSERT_EQ(shelf->Refresh(), S_OK);
  IFilmBox* box = nullptr;
  EXPECT_EQ(BoxNames(shelf, false), (std::multiset<std::string>{"film.mpeg", "taken.mpeg"})) << PathOf(shelf);
  // Finds the box named film at whichever of the two indexes it is. The wrong box is released and
  // set to null, so the loop goes on and nothing leaks.
  for (LONG i = 0; i < 2 && !box; ++i) {
    ASSERT_EQ(shelf->get_FilmBox(i, &box), S_OK);
    BSTR name = nullptr;
    box->get_Name(&name);
    if (Take(name) != "film") {
      box->Release();
      box = nullptr;
    }
  }
  ASSERT_NE(box, nullptr);
  kiv::test::ExpectInterfaces(box, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IFilmBox, "IFilmBox", S_OK},
      {&IID_IArchiveShelf, "IArchiveShelf", E_NOINTERFACE},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", E_NOINTERFACE},
  });
  UINT64 size = 0, created = 0;
  EXPECT_EQ(box->get_Size(&size), S_OK);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(box->get_CreationTime(&created), S_OK);
  EXPECT_NE(created, 0u);
  // The starting values differ from the expected ones, type 0 against -1 and width -1 against 0,
  // so a value that was not written shows up.
  LONG type = 0, w = -1, h = -1;
  EXPECT_EQ(box->get_MpegType(&type), S_OK);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(box->GetFrameSize(&w, nullptr), E_POINTER);
  EXPECT_EQ(box->GetFrameSize(&w, &h), S_OK);
  EXPECT_EQ(w, 0);
  double duration = -1;
  EXPECT_EQ(box->get_Duration(&duration), S_OK);
  EXPECT_EQ(duration, 0.0);
  EXPECT_EQ(box->get_Handle(nullptr), E_POINTER);

  // Renaming keeps the folder and the extension whatever the name holds.
  EXPECT_EQ(box->put_Name(Bstr("D:\\x\\new.avi")), S_OK);
  BSTR path = nullptr;
  EXPECT_EQ(box->get_Path(&path), S_OK);
  EXPECT_EQ(Take(path), root.Join("Captured video\\new.mpeg"));
  EXPECT_TRUE(kivtest::Exists(root.Join("Captured video\\new.mpeg")));
  // taken.mpeg exists in the same folder, so the rename must fail rather than replace it.
  EXPECT_EQ(box->put_Name(Bstr("taken")), E_FAIL);
  // 261 characters are one more than MAX_PATH (260), so the name is refused as an argument.
  EXPECT_EQ(box->put_Name(Bstr(std::string(261, 'n').c_str())), E_INVALIDARG);
  box->Release();

  kiv::test::ExpectInterfaces(shelf, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IArchiveShelf, "IArchiveShelf", S_OK},
      {&IID_IFilmBox, "IFilmBox", E_NOINTERFACE},
  });
  BSTR icon = nullptr;
  EXPECT_EQ(shelf->get_IconPath(&icon), S_OK);
  // The default icon path lies in the shelf's folder and is given although this test has put no
  // such file there.
  EXPECT_EQ(Take(icon), root.Join("Captured video\\shelfico.bmp"));
  EXPECT_EQ(shelf->put_IconPath(Bstr("C:\\pics\\tv.bmp")), S_OK);
  EXPECT_EQ(shelf->get_IconPath(&icon), S_OK);
  EXPECT_EQ(Take(icon), "C:\\pics\\tv.bmp");
  shelf->Release();
}

TEST_F(FilmArchiveTest, AShelfWhoseFolderCannotBeMadeIsHandedOutWithoutEngineObject) {
  TempFolder root;
  UseRoot(root);
  CreateDirectoryA(root.Join("Gone").c_str(), nullptr);
  // Lists Gone while it is still a folder, so the archive keeps an entry for it after the folder
  // has been replaced below.
  ASSERT_EQ(archive_->Refresh(), S_OK);
  std::vector<std::string> paths = ShelfPaths();
  LONG gone = static_cast<LONG>(std::find(paths.begin(), paths.end(), root.Join("Gone")) - paths.begin());
  ASSERT_LT(gone, static_cast<LONG>(paths.size()));
  // A file now stands where the folder was: the copy cannot be made.
  ASSERT_TRUE(RemoveDirectoryA(root.Join("Gone").c_str()));
  WriteBytes(root.Join("Gone"), "file");
  IArchiveShelf* shelf = nullptr;
  // The call succeeds although no engine object could be made: the client gets a wrapper that
  // holds no shelf.
  ASSERT_EQ(archive_->get_Shelf(gone, &shelf), S_OK);
  ASSERT_NE(shelf, nullptr);
  LONG n = 0;
  BSTR text = nullptr;
  IFilmBox* box = nullptr;
  // Each call must answer E_FAIL because the wrapper is empty. For the handle this also fixes the
  // order of the checks: testing the pointer first would give E_POINTER.
  struct Case {
    const char* label;
    HRESULT got;
  } cases[] = {
      {"Handle, before the pointer check", shelf->get_Handle(nullptr)},
      {"FilmboxesCount", shelf->get_FilmboxesCount(&n)},
      {"Refresh", shelf->Refresh()},
      {"Path", shelf->get_Path(&text)},
      {"Caption put", shelf->put_Caption(Bstr("x"))},
      {"FilmBox", shelf->get_FilmBox(0, &box)},
      {"DeleteFilmBox", shelf->DeleteFilmBox(0)},
      {"OpenInExplorer", shelf->OpenInExplorer()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, E_FAIL) << c.label;
  shelf->Release();
}

}  // namespace
