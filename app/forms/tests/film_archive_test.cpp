// The film archive window on the registered engine's archive, opened from
// the main window's button, over recordings of the test card's stations made
// by the system encoder in the test's own archive root.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <filesystem>
#include <fstream>

#include "app/components/frame_rules.h"
#include "app/components/globals.h"
#include "app/forms/film_archive.h"
#include "app/forms/tests/window_driver.h"
#include "app/main/main_window.h"
#include "station_recording.h"
#include "tests/support/kiv_temp_folder.h"

namespace kiv::app {
namespace {

namespace fs = std::filesystem;
// Drives one film archive window through its life, against a real engine and real folders. The
// suite set-up builds the archive root, two recordings and the main window; the first test opens
// the archive window and the later ones go on using it through a global pointer. The tests also
// share the disk: a film copied in one is renamed in the next and deleted in the one after, and
// the search counts what the paste and drag tests left. They therefore need to run together and in
// the order written.
constexpr uint32_t kKivOne = 175250000, kKivTwo = 503250000;

// The folders and the main window are static because gtest builds a new fixture object for each
// test, while the archive's state has to last for the whole suite.
class FilmArchiveWindow : public ::testing::Test {
 protected:
  // COM has to be up before the engine is created, and the engine has to exist before it can hand
  // out the archive. The root folder is set and refreshed before the recordings are made, since
  // the refresh creates the folder they go into.
  static void SetUpTestSuite() {
    test::InitApp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    root_ = new kiv::test::TempFolder("kivarchive-");
    config_ = new kiv::test::TempFolder("kivconfig-");
    // Each run starts from no stored view or shelf.
    SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Brindlecast\\app_archive_tests");
    ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&gEngine)),
              S_OK);
    // A BSTR passed into a COM call still belongs to the caller, so it is freed here after the
    // call.
    BSTR b = ToBstr(config_->Folder() + "\\");
    gEngine->SetConfigRoot(b);
    SysFreeString(b);
    b = ToBstr(test::FolderFromEnvironment("KIV_BIN_DIR") + "Kiv.exe");
    gEngine->put_HostAppPath(b);
    SysFreeString(b);
    ASSERT_EQ(gEngine->get_FilmArchive(&gFilmArchive), S_OK);
    b = ToBstr(root_->Folder());
    ASSERT_EQ(gFilmArchive->put_RootFolder(b), S_OK);
    SysFreeString(b);
    ASSERT_EQ(gFilmArchive->Refresh(), S_OK);  // makes "Captured video" in the empty root
    captured_ = root_->File("Captured video");
    ASSERT_TRUE(fs::is_directory(captured_));
    std::string why;
    ASSERT_TRUE(muxpress::test::RecordStation(kKivOne, 3.0, captured_ + "\\News.mpeg", &why)) << why;
    ASSERT_TRUE(muxpress::test::RecordStation(kKivTwo, 2.0, captured_ + "\\Weather.mpeg", &why)) << why;
    // The tests check only where this file is, not its contents: it has to travel with News.mpeg
    // when that is cut, copied or dragged.
    std::ofstream(captured_ + "\\News.cutl") << "10 20\n";
    // These folders are made after the refresh above; the window must still list them as shelves
    // when it opens.
    for (const char* s : {"Films", "Series", "Kept"}) fs::create_directory(root_->File(s));
    main_ = new TfKivMain(nullptr);
  }
  static void TearDownTestSuite() {
    // The windows go before the archive and engine they work on, and both interfaces are released
    // before COM is shut down. If no test opened the archive window the pointer is null, and
    // deleting null does nothing.
    delete fKivFilmArchive;
    delete main_;
    ReleaseAndClear(gFilmArchive);
    ReleaseAndClear(gEngine);
    delete root_;
    delete config_;
    CoUninitialize();
  }

  // Reads the global on each call, so it follows the window when the last test deletes and reopens
  // it.
  TfKivFilmArchive* W() { return fKivFilmArchive; }
  int ShelfIndex(const std::string& caption) {
    for (int i = 0; i < W()->lbCategories->Count(); ++i)
      if (W()->lbCategories->Item(i).text == caption) return i;
    return -1;
  }
  // Selects the shelf as a click on it does.
  void SelectShelf(const std::string& caption) {
    int i = ShelfIndex(caption);
    // A failed ASSERT returns from this helper only; the calling test carries on with the old
    // selection.
    ASSERT_GE(i, 0) << caption;
    // LB_SETCURSEL does not notify the parent of a selection change, so the click handler has to
    // be called by hand afterwards.
    SendMessageA(W()->lbCategories->Handle(), LB_SETCURSEL, i, 0);
    W()->lbCategories->OnClick(W()->lbCategories);
    test::Pump(3);
  }
  // Sorted, so that a comparison does not depend on the view's current order. Equal captions are
  // kept, which the search test needs to count one film in several shelves.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < W()->lvFilms->Count(); ++i) rows.push_back(W()->lvFilms->Item(i)->caption);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The index is that of the first match in the order now shown, so it must be looked up again
  // after a sort or a refresh; -1 means no such film.
  int Row(const std::string& caption) {
    for (int i = 0; i < W()->lvFilms->Count(); ++i)
      if (W()->lvFilms->Item(i)->caption == caption) return i;
    return -1;
  }
  // Selects exactly these rows, the first of them focused.
  void SelectRows(std::initializer_list<std::string> captions) {
    // The old selection is cleared first, because SetSelected changes one row at a time and would
    // otherwise add to it.
    for (int i = 0; i < W()->lvFilms->Count(); ++i) W()->lvFilms->SetSelected(i, false);
    bool first = true;
    for (const std::string& c : captions) {
      int r = Row(c);
      ASSERT_GE(r, 0) << c;
      W()->lvFilms->SetSelected(r, true);
      if (first) W()->lvFilms->SetFocusedRow(r);
      first = false;
    }
    test::Pump(3);
  }
  static std::string ShelfFolder(const std::string& name) { return root_->File(name); }

  static kiv::test::TempFolder *root_, *config_;
  static std::string captured_;
  static TfKivMain* main_;
};

kiv::test::TempFolder *FilmArchiveWindow::root_, *FilmArchiveWindow::config_;
std::string FilmArchiveWindow::captured_;
TfKivMain* FilmArchiveWindow::main_;

TEST_F(FilmArchiveWindow, OpensFromTheMainWindowWithItsShelvesAndFilms) {
  // This click creates the window that W() returns; the tests below rely on it having happened.
  main_->Find<forms::SpeedButton>("sbFilmArchive")->Click();
  ASSERT_NE(W(), nullptr);
  EXPECT_TRUE(IsWindowVisible(W()->Handle()));
  EXPECT_EQ(W()->Caption(), "FILM ARCHIVE");
  EXPECT_GE(ShelfIndex("Captured video"), 0);
  EXPECT_GE(ShelfIndex("Films"), 0);
  SelectShelf("Captured video");
  // A row's caption is the file name without its extension, and News.cutl gets no row of its own.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"News", "Weather"}));
  forms::ListViewItem* news = W()->lvFilms->Item(Row("News"));
  // The three sub-items are the size in bytes, the duration and the full path.
  ASSERT_EQ(news->sub_items.size(), 3u);
  EXPECT_EQ(news->sub_items[0], std::to_string(fs::file_size(captured_ + "\\News.mpeg")));
  EXPECT_EQ(news->sub_items[1], "00:00:03") << "the recording's duration";
  EXPECT_EQ(news->sub_items[2], captured_ + "\\News.mpeg");
  EXPECT_FALSE(W()->aShelfDelete->Enabled()) << "a shelf with films cannot be deleted";

  // The buttons follow the selection 250 ms later.
  SelectRows({"News"});
  ASSERT_TRUE(test::PumpUntil([&] { return W()->aFilmBoxCopy->Enabled(); }));
  EXPECT_TRUE(W()->aFilmBoxOpenInCutter->Enabled());
  EXPECT_FALSE(W()->aFilmBoxPaste->Enabled()) << "nothing on the clipboard yet";

  // Sorting by size puts the smaller (shorter) recording first.
  W()->lvFilmsColumnClick(W()->lvFilms, 1);
  EXPECT_EQ(W()->lvFilms->Item(0)->caption, "Weather");
  W()->lvFilmsColumnClick(W()->lvFilms, 0);
  EXPECT_EQ(W()->lvFilms->Item(0)->caption, "News");
}

TEST_F(FilmArchiveWindow, AFileCopiedIntoTheShelfAppearsByItself) {
  SelectShelf("Captured video");
  // The other shelf's file comes first: once the watched folder itself changes, the list refreshes
  // and this check would say less. Elsewhere.mpeg stays in Films from here on.
  fs::copy_file(captured_ + "\\Weather.mpeg", ShelfFolder("Films") + "\\Elsewhere.mpeg");
  test::Pump(100);
  EXPECT_EQ(Row("Elsewhere"), -1) << "a file in another shelf's folder is not shown";
  fs::copy_file(captured_ + "\\Weather.mpeg", captured_ + "\\Copied.mpeg");
  // The change is noticed some time after the copy, so the list is polled. Copied.mpeg is left for
  // the rename test.
  EXPECT_TRUE(test::PumpUntil([&] { return Row("Copied") >= 0; })) << "the watcher refreshed the list";
}

TEST_F(FilmArchiveWindow, RenameTrimsAndRefusesSlashes) {
  SelectShelf("Captured video");
  ASSERT_GE(Row("Copied"), 0);
  struct Case { const char* typed; const char* stored; };
  for (Case c : {Case{"  Holiday  ", "Holiday"}, Case{"Holi/day", "Holiday"}}) {
    // The leading blank marks the first case, which starts from Copied; the second starts from the
    // Holiday that the first one left. Typing "Holi/day" has to leave that name as it was.
    int r = Row(c.typed[0] == ' ' ? "Copied" : "Holiday");
    ASSERT_GE(r, 0);
    W()->lvFilms->EditCaption(r);
    HWND edit = reinterpret_cast<HWND>(SendMessageA(W()->lvFilms->Handle(), LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr) << "the label editor opened";
    SetWindowTextA(edit, c.typed);
    SetFocus(W()->lbCategories->Handle());  // leaving the editor ends it with its text
    test::Pump(5);
    // The same index still finds the film after the rename, as Copied and Holiday both sort before
    // News and Weather.
    EXPECT_EQ(W()->lvFilms->Item(r)->caption, c.stored) << c.typed;
    EXPECT_TRUE(fs::exists(captured_ + "\\" + c.stored + ".mpeg")) << c.typed;
  }
  EXPECT_FALSE(fs::exists(captured_ + "\\Copied.mpeg"));
}

TEST_F(FilmArchiveWindow, DeleteAsksAndRecycles) {
  SelectShelf("Captured video");
  SelectRows({"Holiday"});
  // The answer is arranged before Execute, because the checks straight after it expect the
  // question to be settled already.
  test::ClickWhenShown("TKivSkinMessage", "btnCancel");
  W()->aFilmboxDelete->Execute();
  EXPECT_TRUE(fs::exists(captured_ + "\\Holiday.mpeg")) << "No keeps the film";
  test::ClickWhenShown("TKivSkinMessage", "btnOk");
  W()->aFilmboxDelete->Execute();
  EXPECT_FALSE(fs::exists(captured_ + "\\Holiday.mpeg"));
  EXPECT_EQ(Row("Holiday"), -1);
}

TEST_F(FilmArchiveWindow, CutPastesOnceWithItsCutListAndCopyPastesTwice) {
  SelectShelf("Captured video");
  SelectRows({"News"});
  W()->aFilmBoxCut->Execute();
  EXPECT_TRUE(W()->aFilmBoxPaste->Enabled());
  // The cut moves nothing until it is pasted, so the shelf can be changed in between and the paste
  // goes to the shelf then shown.
  SelectShelf("Films");
  W()->aFilmBoxPaste->Execute();
  EXPECT_TRUE(fs::exists(ShelfFolder("Films") + "\\News.mpeg"));
  EXPECT_TRUE(fs::exists(ShelfFolder("Films") + "\\News.cutl")) << "the cut list follows its recording";
  EXPECT_FALSE(fs::exists(captured_ + "\\News.mpeg"));
  EXPECT_FALSE(fs::exists(captured_ + "\\News.cutl"));
  EXPECT_GE(Row("News"), 0);
  EXPECT_FALSE(W()->aFilmBoxPaste->Enabled()) << "a cut pastes once";
  SelectShelf("Series");
  // Executed although the action was just found disabled, to show that no second paste gets
  // through.
  W()->aFilmBoxPaste->Execute();
  EXPECT_FALSE(fs::exists(ShelfFolder("Series") + "\\News.mpeg")) << "the second paste does nothing";

  SelectShelf("Captured video");
  SelectRows({"Weather"});
  W()->aFilmBoxCopy->Execute();
  // Unlike a cut, a copy can be pasted again. This leaves Weather in Captured video, Films and
  // Series.
  for (const char* shelf : {"Films", "Series"}) {
    SelectShelf(shelf);
    W()->aFilmBoxPaste->Execute();
    EXPECT_TRUE(fs::exists(ShelfFolder(shelf) + "\\Weather.mpeg")) << shelf;
  }
  EXPECT_TRUE(fs::exists(captured_ + "\\Weather.mpeg")) << "a copy keeps the original";
}

TEST_F(FilmArchiveWindow, DragOntoAShelfMovesAndCtrlCopies) {
  SelectShelf("Films");
  SelectRows({"News"});
  // The drag-over handler takes the source control and the index of the shelf under the pointer,
  // so the rules can be checked without moving a mouse.
  int own = ShelfIndex("Films"), target = ShelfIndex("Captured video");
  EXPECT_FALSE(W()->lbCategoriesDragOver(W()->lvFilms, own)) << "not onto its own shelf";
  EXPECT_FALSE(W()->lbCategoriesDragOver(W()->lbCategories, target)) << "only films are taken";
  EXPECT_TRUE(W()->lbCategoriesDragOver(W()->lvFilms, target));
  // The drag starts on the film list and is let go over the target row, Ctrl held.
  W()->lvFilms->OnBeginDrag(W()->lvFilms);
  RECT r;
  SendMessageA(W()->lbCategories->Handle(), LB_GETITEMRECT, target, reinterpret_cast<LPARAM>(&r));
  POINT p = {r.left + 80, r.top + 20};
  // LB_GETITEMRECT answers in the list box's client coordinates, but the mouse messages go to the
  // form, so the point has to be converted.
  MapWindowPoints(W()->lbCategories->Handle(), W()->Handle(), &p, 1);
  SendMessageA(W()->Handle(), WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(p.x, p.y));
  // Ctrl is passed in the message's own flags, so no real key has to be held down.
  SendMessageA(W()->Handle(), WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(p.x, p.y));
  test::Pump(3);
  EXPECT_TRUE(fs::exists(captured_ + "\\News.mpeg")) << "Ctrl copies";
  EXPECT_TRUE(fs::exists(captured_ + "\\News.cutl"));
  EXPECT_TRUE(fs::exists(ShelfFolder("Films") + "\\News.mpeg"));
  // Without Ctrl both selected films move, with the cut list.
  SelectShelf("Captured video");
  // The Ctrl drag above put News back here beside Weather, which makes two films to drag at once.
  SelectRows({"News", "Weather"});
  W()->lvFilms->OnBeginDrag(W()->lvFilms);
  target = ShelfIndex("Kept");
  SendMessageA(W()->lbCategories->Handle(), LB_GETITEMRECT, target, reinterpret_cast<LPARAM>(&r));
  p = {r.left + 80, r.top + 20};
  MapWindowPoints(W()->lbCategories->Handle(), W()->Handle(), &p, 1);
  // No MK_CONTROL this time, which makes the drop a move. The target comes from the point in this
  // message, without a mouse move before it.
  SendMessageA(W()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  test::Pump(3);
  // Kept now holds News with its cut list and Weather, which the drop, search and preview tests
  // below use.
  for (const char* f : {"News.mpeg", "News.cutl", "Weather.mpeg"}) {
    EXPECT_FALSE(fs::exists(captured_ + "\\" + f)) << f;
    EXPECT_TRUE(fs::exists(ShelfFolder("Kept") + "\\" + f)) << f;
  }
  EXPECT_EQ(W()->lvFilms->Count(), 0) << "the shelf shown lost both films";
}

TEST_F(FilmArchiveWindow, ShellDropsTakeMpegFilesOnly) {
  kiv::test::TempFolder outside("kivdrop-");
  // The upper-case extension shows that the MPEG check ignores case.
  fs::copy_file(ShelfFolder("Kept") + "\\Weather.mpeg", outside.File("Report.MPEG"));
  std::ofstream(outside.File("Clip.avi")) << "RIFF";
  SelectShelf("Series");
  // A drop from the shell, as the shell hands it to the window.
  std::string files = outside.File("Report.MPEG") + '\0' + outside.File("Clip.avi") + '\0' + '\0';
  // The file list is made of null-terminated paths closed by one more null, and size() counts
  // those embedded nulls. Zeroed memory leaves fWide at 0, which marks the paths as ANSI rather
  // than wide characters.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + files.size());
  auto* d = static_cast<DROPFILES*>(GlobalLock(g));
  // pFiles is the offset of the list from the start of the structure, so the paths follow it
  // directly.
  d->pFiles = sizeof(DROPFILES);
  memcpy(reinterpret_cast<char*>(d) + sizeof(DROPFILES), files.data(), files.size());
  GlobalUnlock(g);
  // The block is not freed here: by the shell's convention the receiver of WM_DROPFILES releases
  // it with DragFinish.
  SendMessageA(W()->lvFilms->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(g), 0);
  test::Pump(3);
  EXPECT_TRUE(fs::exists(ShelfFolder("Series") + "\\Report.MPEG"));
  EXPECT_TRUE(fs::exists(outside.File("Report.MPEG"))) << "a plain drop copies";
  EXPECT_FALSE(fs::exists(ShelfFolder("Series") + "\\Clip.avi")) << "only MPEG files are taken";
  EXPECT_GE(Row("Report"), 0);
}

TEST_F(FilmArchiveWindow, SearchAddsItsResultsShelf) {
  // Part of the name in lower case is enough to find Weather.
  W()->eSearch->SetText("weath");
  test::Pump(2);
  EXPECT_TRUE(W()->aShelfSearch->Enabled());
  W()->aShelfSearch->Execute();
  ASSERT_EQ(W()->lbCategories->Item(W()->lbCategories->Count() - 1).text, "Search results");
  EXPECT_EQ(W()->lbCategories->ItemIndex(), W()->lbCategories->Count() - 1);
  // The copies are in Films, Series and Kept; the one in Captured video was moved away by the drag
  // test.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Weather", "Weather", "Weather"})) << "one in each of three shelves";
  // The result has no folder: deleting it only drops the entry, without a question.
  for (int i = W()->lvFilms->Count() - 1; i >= 0; --i) W()->lvFilms->Delete(i);
  W()->aShelfDeleteExecute(nullptr);
  EXPECT_EQ(ShelfIndex("Search results"), -1);
  EXPECT_TRUE(fs::exists(ShelfFolder("Kept") + "\\Weather.mpeg"));
}

TEST_F(FilmArchiveWindow, PreviewPlaysInThePanelAndTheScrubberSeeks) {
  SelectShelf("Kept");
  SelectRows({"News"});
  W()->aPreviewPlay->Execute();
  ASSERT_TRUE(W()->Previewing()) << "the preview started";
  // The preview's range arrives with its first report (milliseconds).
  ASSERT_TRUE(test::PumpUntil([&] { return W()->tbProgress->Max() != 10000; }));
  EXPECT_NEAR(W()->tbProgress->Max() - W()->tbProgress->Min(), 3000, 200);
  EXPECT_EQ(W()->FPreviewWidth, muxpress::test::kStationWidth);
  EXPECT_EQ(W()->FPreviewHeight, muxpress::test::kStationHeight);
  EXPECT_TRUE(W()->tbProgress->Enabled());
  RECT r;
  GetClientRect(W()->pPreviewPanel->Handle(), &r);
  // The integer division rounds down, so the panel's height is expected to be rounded down as
  // well.
  EXPECT_EQ(r.right * muxpress::test::kStationHeight / muxpress::test::kStationWidth, r.bottom)
      << "the picture's panel keeps the film's shape";
  // The engine renders into the panel: its video window is a child of it.
  EXPECT_TRUE(test::PumpUntil([&] { return GetWindow(W()->pPreviewPanel->Handle(), GW_CHILD) != nullptr; }));
  // Half of a 3000 ms range is 1500 ms past the minimum. The check below allows a tenth of the
  // range plus one, about 301 ms, as the film goes on playing.
  W()->tbProgress->SetPosition(W()->tbProgress->Min() + (W()->tbProgress->Max() - W()->tbProgress->Min()) / 2);
  // Starts at -1, so a call that fails and leaves it alone cannot pass for the middle of the film.
  long pos = -1;
  gFilmArchive->get_PlaybackPosition(&pos);
  EXPECT_NEAR(pos, W()->tbProgress->Position(), 1 + (W()->tbProgress->Max() - W()->tbProgress->Min()) / 10)
      << "the scrubber seeks";
  // The end of the film stops the preview.
  EXPECT_TRUE(test::PumpUntil([&] { return !W()->Previewing(); }, 10000));
  EXPECT_TRUE(W()->sbStartPreview->Enabled());
}

TEST_F(FilmArchiveWindow, NewShelfThroughTheDialogAndDeleteOfAnEmptyOne) {
  test::AnswerWindow("TfCategoryNameEdit", [](HWND w) {
    SetWindowTextA(test::FindNamed(w, "eCategoryName"), "Holidays");
    // Posted rather than sent, so this callback returns before the dialog handles the click and
    // closes.
    PostMessageA(test::FindNamed(w, "btnOk"), BM_CLICK, 0, 0);
  });
  W()->aShelfNew->Execute();
  ASSERT_TRUE(fs::is_directory(ShelfFolder("Holidays")));
  EXPECT_EQ(W()->lbCategories->Item(W()->lbCategories->ItemIndex()).text, "Holidays");
  EXPECT_TRUE(W()->aShelfDelete->Enabled()) << "the new shelf is empty";
  test::ClickWhenShown("TKivSkinMessage", "btnOk");
  // A folder on disk is at stake here, so the question is asked, unlike for the search results.
  W()->aShelfDelete->Execute();
  EXPECT_FALSE(fs::exists(ShelfFolder("Holidays")));
  EXPECT_EQ(ShelfIndex("Holidays"), -1);
  EXPECT_EQ(W()->lbCategories->ItemIndex(), W()->lbCategories->Count() - 1) << "the last entry is selected";
}

TEST_F(FilmArchiveWindow, InPlaceShelfRename) {
  // The shelf the last test left shown may be "Series": a click on it would
  // open the editor already, and a focus change under a busy desktop could
  // close it again before the click below. Another shelf first makes the
  // click on "Series" a plain selection.
  SelectShelf("Films");
  SelectShelf("Series");
  ASSERT_FALSE(W()->EditCategoryInplace->Visible());
  // A click on the shelf already shown opens the editor.
  W()->lbCategoriesClick(W()->lbCategories);
  ASSERT_TRUE(W()->EditCategoryInplace->Visible());
  W()->EditCategoryInplace->SetText("Se/ries");
  // The carriage return is Enter, which tries to commit the text. A refused name leaves the shelf
  // as it was and the editor ready for another try.
  SendMessageA(W()->EditCategoryInplace->Handle(), WM_CHAR, '\r', 0);
  EXPECT_TRUE(W()->EditCategoryInplace->Visible()) << "a slash keeps the editor open";
  W()->EditCategoryInplace->SetText("Shows");
  SendMessageA(W()->EditCategoryInplace->Handle(), WM_CHAR, '\r', 0);
  EXPECT_FALSE(W()->EditCategoryInplace->Visible());
  // Both the entry and its folder have to change, so from here on there is no Series shelf.
  EXPECT_GE(ShelfIndex("Shows"), 0);
  EXPECT_TRUE(fs::is_directory(ShelfFolder("Shows")));
}

TEST_F(FilmArchiveWindow, TheNextWindowSelectsTheShelfOfTheLast) {
  SelectShelf("Films");
  W()->sbSortList->MouseClick();
  // Deleting the window is what stores its shelf and view and clears the global pointer, so the
  // checks below have to follow it.
  delete fKivFilmArchive;
  EXPECT_EQ(fKivFilmArchive, nullptr);
  EXPECT_EQ(gSelectedCategory, "Films");
  OpenFilmArchive();
  ASSERT_NE(W(), nullptr);
  EXPECT_EQ(W()->lbCategories->Item(W()->lbCategories->ItemIndex()).text, "Films");
  EXPECT_EQ(W()->lvFilms->GetViewStyle(), forms::ViewStyle::kList) << "the stored view";
  EXPECT_TRUE(W()->sbSortList->Down());
  // A stored caption that no longer exists selects nothing: an empty film list.
  delete fKivFilmArchive;
  TRegistryEx reg;
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // The key path is built from this program's own file name, so the test edits the same entry the
  // window reads.
  ASSERT_TRUE(reg.OpenKey(PlacementKeyPath("Brindlecast", exe, "fKivFilmArchive"), true));
  // Written only after the window is gone, because closing it saves its own selection, which would
  // replace this one.
  reg.WriteString("SelectedCategory", "Gone");
  reg.CloseKey();
  OpenFilmArchive();
  ASSERT_NE(W(), nullptr);
  EXPECT_EQ(W()->lbCategories->ItemIndex(), -1);
  EXPECT_EQ(W()->lvFilms->Count(), 0);
}

}  // namespace
}  // namespace kiv::app
