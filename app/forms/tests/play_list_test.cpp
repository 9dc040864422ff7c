// The play list window as a real window over a recording main window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <windows.h>
#include <shlobj.h>

#include "app/components/tests/test_app.h"
#include "app/forms/play_list.h"
#include "app/forms/preview.h"
#include "app/forms/tests/fake_host.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

// Binary mode keeps each \r\n as it is in the file. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class PlayListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    // Removes the window state kept from an earlier run before the list is created, so each test
    // starts with the default view. The result is ignored, as the key may not exist.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Brindlecast\\app_forms_tests\\fKivPlayList");
    // The closing backslash is needed because the list puts its file name straight behind this
    // path; playlist.ini then lands in the temporary folder.
    host.config = folder.Folder() + "\\";
    list = new TfKivPlayList(nullptr, &host);
  }
  // The list is deleted while host and folder, which are members, still exist: it saves its
  // entries there as it goes.
  void TearDown() override { delete list; }
  std::string F(const std::string& name) { return folder.File(name); }
  void Touch(const std::string& path) { std::ofstream(path) << "x"; }
  std::vector<std::string> Entries() {
    std::vector<std::string> v;
    for (int i = 0; i < list->Count(); ++i) v.push_back(list->EntryPath(i));
    return v;
  }
  // Clears every row before selecting, so the rows given are the whole selection.
  void Select(std::initializer_list<int> rows) {
    for (int i = 0; i < list->Count(); ++i) list->lvFilesToPlay->SetSelected(i, false);
    for (int i : rows) list->lvFilesToPlay->SetSelected(i, true);
    list->UpdateActions();  // as a click in the list does
  }

  kiv::test::TempFolder folder{"kiv-playlist-"};
  test::RecordingHost host;
  TfKivPlayList* list;
};

TEST_F(PlayListTest, KplFilesNestedSelfIncludingAndSavedBackEqual) {
  // The two lists include each other and top.kpl also includes itself, so loading ends only
  // because a list already read is passed over. The entries of inner.kpl take its place between
  // a.mpg and c.avi, notes.txt is dropped, and the odd case of b.MpEg does not matter.
  std::ofstream(F("inner.kpl"), std::ios::binary) << F("b.MpEg") << "\r\n" << F("top.kpl") << "\r\n";
  std::ofstream(F("top.kpl"), std::ios::binary)
      << F("a.mpg") << "\r\n" << F("notes.txt") << "\r\n" << F("inner.kpl") << "\r\n" << F("top.kpl") << "\r\n"
      << F("c.avi") << "\r\n";
  list->LoadPlayList(F("top.kpl"), true);
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("a.mpg"), F("b.MpEg"), F("c.avi")})) << "each list once";
  EXPECT_EQ(list->GetCurrentIndex(), 0);
  list->ShowForm();
  test::Pump();
  EXPECT_EQ(list->lvFilesToPlay->Caption(1), "2: b.MpEg") << "entries are numbered as drawn";
  EXPECT_EQ(list->lvFilesToPlay->SubItem(1, 0), folder.Folder() + "\\");
  list->SavePlayList(F("saved.kpl"));
  EXPECT_EQ(ReadAll(F("saved.kpl")), F("a.mpg") + "\r\n" + F("b.MpEg") + "\r\n" + F("c.avi") + "\r\n");
  // Loading with true replaces what is there: the count stays three and does not become six.
  list->LoadPlayList(F("saved.kpl"), true);
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("a.mpg"), F("b.MpEg"), F("c.avi")}));
  list->LoadPlayList(F("missing.kpl"), false);
  EXPECT_EQ(list->Count(), 3) << "an unreadable list leaves the list as it was";
}

TEST_F(PlayListTest, ComesBackAfterARestartWithItsView) {
  list->AddEntries({F("one.mpg"), F("two.mpeg")}, true);
  list->sbSortList->MouseClick();
  EXPECT_EQ(list->lvFilesToPlay->GetViewStyle(), forms::ViewStyle::kList);
  // Deleting the window is what writes playlist.ini. The new window goes into the same member, so
  // TearDown deletes that one and not the old pointer.
  delete list;
  EXPECT_EQ(ReadAll(F("playlist.ini")), F("one.mpg") + "\r\n" + F("two.mpeg") + "\r\n");
  list = new TfKivPlayList(nullptr, &host);
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("one.mpg"), F("two.mpeg")}));
  EXPECT_EQ(list->lvFilesToPlay->GetViewStyle(), forms::ViewStyle::kList);
  EXPECT_TRUE(list->sbSortList->Down());
  EXPECT_FALSE(list->sbSortDetail->Down());
}

TEST_F(PlayListTest, NextPreviousLoopAndUnplayableFiles) {
  list->AddEntries({F("1.mpg"), F("2.mpg"), F("3.mpg")}, true);
  // The recording host notes every file it is asked to play in played, also those missing from
  // playable, which it reports as failed. That is how the skipped 2.mpg can be seen below.
  host.playable = {F("1.mpg"), F("3.mpg")};
  list->SetCurrentIndex(0);
  list->aPlayItem->Execute();
  EXPECT_EQ(host.played, (std::vector<std::string>{F("1.mpg")}));
  host.played.clear();
  list->aNextTrack->Execute();
  EXPECT_EQ(host.played, (std::vector<std::string>{F("2.mpg"), F("3.mpg")})) << "the unplayable one is skipped";
  EXPECT_EQ(list->GetCurrentIndex(), 2);
  host.played.clear();
  host.calls.clear();
  list->aNextTrack->Execute();
  EXPECT_TRUE(host.played.empty());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop"})) << "the third current, no loop: stop";
  list->Loop = true;
  list->aNextTrack->Execute();
  EXPECT_EQ(host.played, (std::vector<std::string>{F("1.mpg")}));
  host.played.clear();
  list->aPreviousTrack->Execute();
  EXPECT_EQ(host.played, (std::vector<std::string>{F("3.mpg")})) << "wraps to the last";

  // A looping list whose every entry fails stops after one pass.
  host.playable.clear();
  host.played.clear();
  host.calls.clear();
  // The current entry is the last one, so with Loop on the search wraps and tries all three files
  // once before it gives up and stops playback.
  list->aNextTrack->Execute();
  EXPECT_EQ(host.played.size(), 3u);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop"}));
}

TEST_F(PlayListTest, OneEntryAndAnEmptyList) {
  // With nothing to go on to, Next on an empty list stops playback just as it does at the end of a
  // list without Loop.
  list->aNextTrack->Execute();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop"}));
  list->AddFile(F("only.mpg"));
  host.playable = {F("only.mpg")};
  list->Loop = true;
  list->SetCurrentIndex(0);
  list->aPreviousTrack->Execute();
  EXPECT_TRUE(host.played.empty()) << "one entry: Previous does nothing";
  // Next behaves differently from Previous here: with Loop on, the single entry follows itself and
  // is played again.
  list->aNextTrack->Execute();
  EXPECT_EQ(host.played, (std::vector<std::string>{F("only.mpg")}));
}

TEST_F(PlayListTest, MovesByButtonsAndByDragging) {
  list->AddEntries({F("a.mpg"), F("b.mpg"), F("c.mpg"), F("d.mpg"), F("e.mpg")}, true);
  // Entries c and e are chosen. Each changes places with the one above it, giving a c b e d, and
  // the selection moves along to rows 1 and 3, so a second click can carry on from there.
  Select({2, 4});
  list->aMoveItemsUp->Execute();
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("a.mpg"), F("c.mpg"), F("b.mpg"), F("e.mpg"), F("d.mpg")}));
  EXPECT_TRUE(list->lvFilesToPlay->Selected(1));
  EXPECT_TRUE(list->lvFilesToPlay->Selected(3));
  list->aMoveItemsUp->Execute();
  // The selection is now rows 0 and 2. Row 2 would have room to move, but the whole step is
  // refused once the first row is in it, so the chosen entries keep their distance.
  list->aMoveItemsUp->Execute();  // the first is selected now: nothing
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("c.mpg"), F("a.mpg"), F("e.mpg"), F("b.mpg"), F("d.mpg")}));
  // Dragging entry 1 onto entry 4.
  Select({1});
  // Set by hand because no mouse drag is made here; the drop reads it to know which entry to move.
  list->DragStartIndex = 1;
  // LVM_GETITEMRECT takes the wanted part of the item from the rectangle's left member and then
  // overwrites the rectangle with the result.
  RECT r = {LVIR_BOUNDS};
  SendMessageA(list->lvFilesToPlay->Handle(), LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
  ASSERT_TRUE(list->lvFilesToPlayDragOver(list->lvFilesToPlay));
  // The drop point lies inside row 4, halfway down. Entry a leaves row 1 and ends up in row 4,
  // while e, b and d each move up by one.
  list->lvFilesToPlayDragDrop(list->lvFilesToPlay, r.left + 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("c.mpg"), F("e.mpg"), F("b.mpg"), F("d.mpg"), F("a.mpg")}));
  Select({0, 4});
  list->aRemoveItems->Execute();
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("e.mpg"), F("b.mpg"), F("d.mpg")}));

  // A drag from the film list adds its selected films' paths.
  forms::ListView films(list);
  films.SetName("lvFilms");
  films.SetParent(list);
  for (const char* c : {"Name", "Date", "Size", "Path"}) films.AddColumn(c);
  films.Add({"Film", {"today", "1 MB", F("film.mpeg")}});
  films.Add({"Other", {"today", "1 MB", F("other.mpeg")}});
  films.SetSelected(1, true);
  EXPECT_TRUE(list->lvFilesToPlayDragOver(&films));
  // Only the selected second film is added. It goes to the end although the drop point is the top
  // left corner.
  list->lvFilesToPlayDragDrop(&films, 0, 0);
  EXPECT_EQ(Entries().back(), F("other.mpeg"));
}

TEST_F(PlayListTest, ShellDropOfAFolderTreeAndFiles) {
  CreateDirectoryA(F("tree").c_str(), nullptr);
  CreateDirectoryA(F("tree\\sub").c_str(), nullptr);
  Touch(F("tree\\sub\\deep.mpg"));
  Touch(F("tree\\list.kpl"));
  Touch(F("tree\\readme.txt"));
  Touch(F("loose.avi"));
  Touch(F("dropped.kpl"));
  std::vector<std::string> paths = {F("loose.avi"), F("tree"), F("dropped.kpl")};
  // The block holds the header, then each path with its closing zero, then one more zero that ends
  // the list; the 1 here is for that last zero.
  size_t size = sizeof(DROPFILES) + 1;
  for (auto& p : paths) size += p.size() + 1;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
  df->pFiles = sizeof(DROPFILES);
  char* out = reinterpret_cast<char*>(df + 1);
  // Copies the characters only and steps over one byte after each path. GMEM_ZEROINIT has already
  // put the zero there, as well as the one that ends the list.
  for (auto& p : paths) out = std::copy(p.begin(), p.end(), out) + 1;
  GlobalUnlock(mem);
  SendMessageA(list->lvFilesToPlay->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
  // The file in the subfolder comes first although loose.avi was named before the folder. Both
  // .kpl files are left out, the one dropped directly and the one found inside the tree.
  EXPECT_EQ(Entries(), (std::vector<std::string>{F("tree\\sub\\deep.mpg"), F("loose.avi")}))
      << "folders first, play lists ignored";
  EXPECT_TRUE(list->aPlayItem->Enabled());
}

// Ends the menu that is open on this thread. The timer's message is dispatched by the menu's own
// loop, so this can run while Popup has not yet returned.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

// The end of a track may come while the preview's pop-up menu is open: the
// next entry starts from inside the menu's loop, and the keys typed into the
// menu stay the menu's; none is handed to the main window's key handling.
TEST_F(PlayListTest, NextTrackFromInsideAnOpenMenuLeavesItItsKeys) {
  list->AddEntries({F("one.mpg"), F("two.mpg")}, true);
  host.playable = {F("one.mpg"), F("two.mpg")};
  list->Loop = true;
  TfKivPreview preview(nullptr, &host);
  preview.ShowPreview();
  test::Pump();
  const HWND h = preview.Handle();
  constexpr UINT kEndOfTrack = WM_APP + 31;
  // The message plays the part of the player's end of track notice. Since it is posted, it is
  // handled by whichever loop is running, which is the menu's.
  preview.Messages[kEndOfTrack] = [&](WPARAM, LPARAM) -> LRESULT {
    list->aNextTrack->Execute();
    return 0;
  };
  // Down three times to Deinterlace and Enter; the track ends after the first key.
  PostMessageA(h, WM_KEYDOWN, VK_DOWN, 0);
  // Everything is posted before the menu opens and waits in the queue in this order: Down, end of
  // track, Down, Down, Enter. The menu's loop then takes the messages one by one.
  PostMessageA(h, kEndOfTrack, 0, 0);
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageA(h, WM_KEYDOWN, key, 0);
  // A menu whose keys went elsewhere would stay open: closed after 3 s.
  SetTimer(h, 31, 3000, CloseMenu);
  // Returns only when the menu has closed, so the checks below see the finished state.
  preview.PopupMenu->Popup(h, preview.Left() + 40, preview.Top() + 60);
  KillTimer(h, 31);
  EXPECT_EQ(host.played.size(), 1u) << "the next entry started while the menu was open";
  // Starting the next entry must not pump messages in a way that hands the waiting keys to the
  // main window, or the last Down keys and Enter would turn up here.
  EXPECT_TRUE(host.keys.empty()) << host.keys.size() << " of the menu's keys went to the main window";
  EXPECT_TRUE(preview.aDeinterlace->Checked()) << "the menu chose Deinterlace";
  EXPECT_TRUE(host.deinterlace);
}

}  // namespace
}  // namespace kiv::app
