/*
 * Keeps a playlist in the rows of one list view and plays it through the host. A row's caption is
 * the file name, its sub-item the folder; EntryPath joins them, and drawing puts a running number
 * in front that readers strip again. Files from dialogs, saved lists, dropped folders and the film
 * list end in AddFile. aPlayItem plays the focused row and, when that fails, passes on to
 * aNextTrack, which calls aPlayItem again until a file plays, the list ends or a whole pass has
 * failed. The list is loaded from playlist.ini in the constructor and written back in the
 * destructor.
 */
#include "app/forms/play_list.h"

#include <fstream>
#include <set>

#include "app/components/globals.h"
#include "app/components/playback_rules.h"
#include "platform/forms/layout.h"

namespace kiv::app {
namespace {

using forms::Make;
using forms::SpeedButton;

// One guard for the whole program: a play request is under way.
bool g_play_request_busy = false;

// clang-format off
const forms::ControlDef kLayout[] = {
    {Make<forms::Panel>, "pTop", nullptr, 0, 0, 342, 24, "", 0, forms::kAlignTop, "HeaderPanel"},
    {Make<SpeedButton>, "sbPlay", "pTop", 2, 2, 40, 20, "Play", 0, 0, "Button"},
    {Make<SpeedButton>, "sbStop", "pTop", 44, 2, 40, 20, "Stop", 0, 0, "Button"},
    {Make<forms::Panel>, "pBottom", nullptr, 0, 186, 342, 24, "", 0, forms::kAlignBottom, "HeaderPanel"},
    {Make<SpeedButton>, "sbOpen", "pBottom", 2, 2, 40, 20, "Open", 0, 0, "Button"},
    {Make<SpeedButton>, "sbSaveList", "pBottom", 44, 2, 40, 20, "Save", 0, 0, "Button"},
    {Make<SpeedButton>, "sbItemsUp", "pBottom", 90, 2, 24, 20, "/\\", 0, 0, "Button"},
    {Make<SpeedButton>, "sbItemsDown", "pBottom", 116, 2, 24, 20, "\\/", 0, 0, "Button"},
    {Make<SpeedButton>, "sbDelete", "pBottom", 142, 2, 24, 20, "X", 0, 0, "Button"},
    {Make<SpeedButton>, "sbSortList", "pBottom", 246, 2, 30, 20, "list", 1, 0, "Button"},
    {Make<SpeedButton>, "sbSortDetail", "pBottom", 278, 2, 30, 20, "det", 1, forms::kDown, "Button"},
    {Make<SpeedButton>, "sbSortTumb", "pBottom", 310, 2, 30, 20, "icon", 1, 0, "Button"},
    {Make<forms::ListView>, "lvFilesToPlay", nullptr, 0, 24, 342, 162, "", 0, forms::kAlignClient},
};
// clang-format on

// A small film-strip picture that every entry shows.
HICON MakeFilmPicture() {
  const int n = 32;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP colour = CreateCompatibleBitmap(screen, n, n);
  HBITMAP mask = CreateBitmap(n, n, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  RECT all = {0, 0, n, n};
  HBRUSH dark = CreateSolidBrush(RGB(40, 40, 48)), light = CreateSolidBrush(RGB(230, 230, 230)),
         blue = CreateSolidBrush(RGB(60, 110, 200));
  FillRect(dc, &all, dark);
  RECT picture = {3, 7, n - 3, n - 7};
  FillRect(dc, &picture, blue);
  // Perforations along both edges: x runs 2, 8, 14, 20, 26, so five light squares above and five
  // below.
  for (int x = 2; x < n; x += 6) {
    RECT a = {x, 1, x + 3, 4}, b = {x, n - 4, x + 3, n - 1};
    FillRect(dc, &a, light);
    FillRect(dc, &b, light);
  }
  SelectObject(dc, mask);
  PatBlt(dc, 0, 0, n, n, BLACKNESS);  // opaque everywhere
  // Takes the mask out of the DC; a bitmap still selected there could not be deleted below.
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
  DeleteObject(blue);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ICONINFO ii = {TRUE, 0, 0, mask, colour};
  // CreateIconIndirect copies both bitmaps, so they are deleted here; the icon is the caller's to
  // destroy.
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
  // Opened as binary so the text reaches SplitLines unchanged; when the file cannot be opened,
  // lines is left as it was.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  *lines = SplitLines(text);
  return true;
}

}  // namespace

TfKivPlayList::TfKivPlayList(forms::Component* owner, TKivPlayerHost* host)
    : forms::Form(owner, "TfKivPlayList"), host_(host) {
  SetName("fKivPlayList");
  SetCaption("PLAYLIST");
  SetKeyPreview(true);
  SkinForm = new skins::SkinForm(this, "Form");
  SkinForm->SetSizeable(true);
  aPlayItem = forms::MakeAction(this, "aPlayItem", "Play", "PlayList");
  aRemoveItems = forms::MakeAction(this, "aRemoveItems", "Remove Item(s)", "PlayList");
  aOpenFiles = forms::MakeAction(this, "aOpenFiles", "Open", "PlayList");
  aPreviousTrack = forms::MakeAction(this, "aPreviousTrack", "Previous", "PlayList");
  aNextTrack = forms::MakeAction(this, "aNextTrack", "Next", "PlayList");
  aMoveItemsUp = forms::MakeAction(this, "aMoveItemsUp", "Up", "PlayList");
  aMoveItemsDown = forms::MakeAction(this, "aMoveItemsDown", "Down", "PlayList");
  aSaveList = forms::MakeAction(this, "aSaveList", "Save", "PlayList");
  aPause = forms::MakeAction(this, "aPause", "Pause", "PlayList");
  aStop = forms::MakeAction(this, "aStop", "Stop", "PlayList");
  aLoadList = forms::MakeAction(this, "aLoadList", "Load", "PlayList");
  aPlayItem->OnExecute = [this](forms::Action* a) { aPlayItemExecute(a); };
  aRemoveItems->OnExecute = [this](forms::Action* a) { aRemoveItemsExecute(a); };
  aOpenFiles->OnExecute = [this](forms::Action* a) { aOpenFilesExecute(a); };
  aPreviousTrack->OnExecute = [this](forms::Action* a) { aPreviousTrackExecute(a); };
  aNextTrack->OnExecute = [this](forms::Action* a) { aNextTrackExecute(a); };
  aMoveItemsUp->OnExecute = [this](forms::Action* a) { aMoveItemsUpExecute(a); };
  aMoveItemsDown->OnExecute = [this](forms::Action* a) { aMoveItemsDownExecute(a); };
  aSaveList->OnExecute = [this](forms::Action* a) { aSaveListExecute(a); };
  aPause->OnExecute = [this](forms::Action*) { host_->PausePlayback(); };
  aStop->OnExecute = [this](forms::Action*) { host_->PlayStop(); };
  PopupMenu = new forms::PopupMenu(this);
  PopupMenu->SetName("PopupMenu");
  OpenDialog.multi_select = true;
  OpenDialog.initial_dir = ".";
  SaveListDialog.default_ext = ".kpl";
  SaveListDialog.initial_dir = ".";

  forms::BuildLayout(*this, kLayout);
  lvFilesToPlay = Find<forms::ListView>("lvFilesToPlay");
  sbPlay = Find<SpeedButton>("sbPlay");
  sbStop = Find<SpeedButton>("sbStop");
  sbOpen = Find<SpeedButton>("sbOpen");
  sbSaveList = Find<SpeedButton>("sbSaveList");
  sbItemsUp = Find<SpeedButton>("sbItemsUp");
  sbItemsDown = Find<SpeedButton>("sbItemsDown");
  sbDelete = Find<SpeedButton>("sbDelete");
  sbSortList = Find<SpeedButton>("sbSortList");
  sbSortDetail = Find<SpeedButton>("sbSortDetail");
  sbSortTumb = Find<SpeedButton>("sbSortTumb");
  sbPlay->SetAction(aPlayItem);
  sbStop->SetAction(aStop);
  sbOpen->SetAction(aOpenFiles);
  sbSaveList->SetAction(aSaveList);
  sbItemsUp->SetAction(aMoveItemsUp);
  sbItemsDown->SetAction(aMoveItemsDown);
  sbDelete->SetAction(aRemoveItems);
  // The small buttons keep their symbols rather than their actions' captions.
  sbItemsUp->SetCaption("/\\");
  sbItemsDown->SetCaption("\\/");
  sbDelete->SetCaption("X");
  sbSaveList->SetCaption("Save");
  sbStop->SetCaption("Stop");
  sbSortList->OnClick = [this](forms::Control*) { SetViewStyle(forms::ViewStyle::kList); };
  sbSortDetail->OnClick = [this](forms::Control*) { SetViewStyle(forms::ViewStyle::kReport); };
  sbSortTumb->OnClick = [this](forms::Control*) { SetViewStyle(forms::ViewStyle::kIcon); };

  lvFilesToPlay->AddColumn("Name");
  lvFilesToPlay->AddColumn("Location");
  picture_ = MakeFilmPicture();
  lvFilesToPlay->SetPicture(picture_);
  lvFilesToPlay->OnDrawItem = [](forms::ListView* lv, int i) {
    // Numbers are renewed whenever a row is drawn, so moving or deleting rows needs no
    // renumbering: a row captioned "3: a.mpg" that now stands at index 1 becomes "2: a.mpg". The
    // old prefix must come off first, or numbers would pile up.
    lv->SetItemCaption(i, std::to_string(i + 1) + ": " + RemoveNumberPrefix(lv->Caption(i)));
  };
  lvFilesToPlay->OnItemColour = [](forms::ListView* lv, int i, COLORREF& c) {
    // COLORREF keeps red in the lowest byte, so this draws the current row in red.
    if (i == lv->FocusedRow()) c = 0x0000FF;
  };
  lvFilesToPlay->OnDblClick = [this](forms::Control*) { aPlayItem->Execute(); };
  lvFilesToPlay->OnClick = [this](forms::Control*) { UpdateActions(); };
  lvFilesToPlay->OnMouseDown = [this](forms::Control*, int button, int x, int y) {
    // Remembers the row where the press began; lvFilesToPlayDragDrop counts the moves from it.
    if (button == 0) DragStartIndex = lvFilesToPlay->ItemAt(x, y);
  };
  lvFilesToPlay->OnKeyDown = [this](forms::ListView*, WORD key) {
    if (key == VK_RETURN) aPlayItem->Execute();
  };
  lvFilesToPlay->OnKeyPress = [this](forms::ListView*, char ch) {
    if (ch == '.') aRemoveItems->Execute();
  };
  lvFilesToPlay->OnDragOver = [this](forms::ListView*, forms::Control* s) { return lvFilesToPlayDragOver(s); };
  lvFilesToPlay->OnDragDrop = [this](forms::ListView*, forms::Control* s, int x, int y) {
    lvFilesToPlayDragDrop(s, x, y);
  };
  lvFilesToPlay->OnMouseUp = [this](forms::Control*, int button, int x, int y) {
    if (button != 1) return;
    POINT p = {x, y};
    // Mouse positions are relative to the list, but the menu is placed in screen coordinates.
    ClientToScreen(lvFilesToPlay->Handle(), &p);
    PopupMenu->Popup(Handle(), p.x, p.y);
  };

  ExtDragDrop = new TExtDragDrop(this);
  ExtDragDrop->SetName("ExtDragDrop");
  ExtDragDrop->OnDropped = [this](TExtDragDrop* d, const std::vector<std::string>& f, int n, int x, int y) {
    ExtDragDropDropped(d, f, n, x, y);
  };
  ExtDragDrop->OnFolderNotAccepted = [this](TExtDragDrop* d, const std::string& folder) {
    ExtDragDropFolderNotAccepted(d, folder);
  };

  OnShow = [this](forms::Form*) {
    RealignChildren();  // the skinned frame may have changed the client area since
    host_->PlayListShown(true);
  };
  OnClose = [this](forms::Form*, forms::CloseAction& a) {
    // Closing only hides the window, so the entries stay until the form is destroyed.
    a = forms::CloseAction::kHide;
    host_->PlayListShown(false);
    host_->PlayListClosed();
  };
  OnKeyDown = [this](forms::Form*, WORD& key, int shift) { KeyDown(key, shift); };

  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  FormPlacement->RestoreSize = true;
  FormPlacement->OnStateLoad = [this](TFormPlacement*, TRegistryEx& reg) {
    using forms::ViewStyle;
    int stored = ReadIntegerDef(reg, "PlayListStyle", static_cast<int>(lvFilesToPlay->GetViewStyle()));
    // A stored number that is neither the list nor the report style falls back to icons, so an
    // unknown value does not reach the list view.
    ViewStyle style = stored == static_cast<int>(ViewStyle::kList)     ? ViewStyle::kList
                      : stored == static_cast<int>(ViewStyle::kReport) ? ViewStyle::kReport
                                                                       : ViewStyle::kIcon;
    (style == ViewStyle::kList ? sbSortList : style == ViewStyle::kReport ? sbSortDetail : sbSortTumb)->SetDown(true);
    SetViewStyle(style);
  };
  FormPlacement->OnStateSave = [this](TFormPlacement*, TRegistryEx& reg) {
    reg.WriteInteger("PlayListStyle", static_cast<int>(lvFilesToPlay->GetViewStyle()));
  };
  SetClientSize(342, 210);
  Create();
  // Set after Create because the drop target hooks the list's window.
  ExtDragDrop->SetTargetControl(lvFilesToPlay);
  ApplyLanguage();
  std::string kept = host_->GetConfigFolder() + "playlist.ini";
  // Without a kept file, as on a first start, the list simply begins empty.
  if (GetFileAttributesA(kept.c_str()) != INVALID_FILE_ATTRIBUTES) LoadPlayList(kept, true);
  UpdateActions();
}

TfKivPlayList::~TfKivPlayList() {
  // Comes first, while the list view still has its rows and the host can be asked for the folder.
  SavePlayList(host_->GetConfigFolder() + "playlist.ini");
  RaiseDestroy();
  delete ExtDragDrop;  // unhooks the list's window before it goes
  ExtDragDrop = nullptr;
  if (picture_) DestroyIcon(picture_);
  if (fKivPlayList == this) fKivPlayList = nullptr;
}

void TfKivPlayList::ApplyLanguage() {
  SetCaption(Localize(1500, "PLAYLIST"));
  aPlayItem->SetCaption(Localize(1501, "Play"));
  aRemoveItems->SetCaption(Localize(1502, "Remove Item(s)"));
  aOpenFiles->SetCaption(Localize(1503, "Open"));
  lvFilesToPlay->SetColumnCaption(0, Localize(1504, "Name"));
  lvFilesToPlay->SetColumnCaption(1, Localize(1505, "Location"));
  OpenDialog.title = Localize(1506, "Open file(s) to playback");
  SaveListDialog.title = Localize(1507, "Save playlist to file");
  OpenDialog.filter = Localize(1508,
                               "All supported files|*.mpeg;*.mpg;*.avi;*.wmv;*.asf;*.kpl|MPEG files|*.mpeg;*.mpg|"
                               "AVI files|*.avi|Windows Media files|*.wmv;*.asf|KIV Playlists|*.kpl|All files|*.*");
  SaveListDialog.filter = Localize(1509, "KIV Playlist|*.kpl");
  sbOpen->SetHint(Localize(1510, "Open playlist or file(s) for playback"));
  sbSaveList->SetHint(Localize(1511, "Save playlist"));
  sbItemsUp->SetHint(Localize(1512, "Move file in playlist one position upwards"));
  sbItemsDown->SetHint(Localize(1513, "Move file in playlist one position downwards"));
  sbDelete->SetHint(Localize(1514, "Remove selected file from the playlist"));
  sbSortList->SetHint(Localize(1515, "List view"));
  sbSortDetail->SetHint(Localize(1516, "Detailed view"));
  sbSortTumb->SetHint(Localize(1517, "Icons view"));
  sbStop->SetHint(Localize(1518, "Stop playback"));
  sbPlay->SetHint(Localize(1519, "Start playback"));
  // The play and open buttons show their actions' texts, so they are set once those are
  // translated. The menu is rebuilt for the same reason.
  sbPlay->SetCaption(aPlayItem->Caption());
  sbOpen->SetCaption(aOpenFiles->Caption());
  PopupMenu->Items = {{aPlayItem->Caption(), aPlayItem}, {"-"}, {aRemoveItems->Caption(), aRemoveItems}};
}

void TfKivPlayList::SetViewStyle(forms::ViewStyle v) { lvFilesToPlay->SetViewStyle(v); }

void TfKivPlayList::AddFile(const std::string& path) {
  // The number is left out; OnDrawItem adds it.
  lvFilesToPlay->Add({NameOf(path), {FolderOf(path)}});
  UpdateActions();
}

void TfKivPlayList::AddEntries(const std::vector<std::string>& paths, bool replace) {
  if (replace) lvFilesToPlay->Clear();
  lvFilesToPlay->BeginUpdate();
  for (const std::string& p : ExpandPlayList(paths, [this](const std::string& list, std::vector<std::string>* lines) {
         // For a playlist among the paths this supplies its lines; false when the host rejects the
         // path or the file cannot be read.
         return host_->IsPathValid(list) && ReadLines(list, lines);
       }))
    AddFile(p);
  lvFilesToPlay->EndUpdate();
  UpdateActions();
}

void TfKivPlayList::LoadPlayList(const std::string& path, bool replace) {
  try {
    if (!host_->IsPathValid(path)) return;
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines)) return;
    // Cleared only now that the file has been read, so a missing or rejected file leaves the
    // present entries alone.
    if (replace) lvFilesToPlay->Clear();
    // The file itself is not read again from inside, so a list naming itself loads once.
    std::vector<std::string> entries = ExpandPlayList(lines, [&](const std::string& list, std::vector<std::string>* l) {
      // Compared without regard to case, as Windows treats file names.
      return lstrcmpiA(list.c_str(), path.c_str()) != 0 && host_->IsPathValid(list) && ReadLines(list, l);
    });
    lvFilesToPlay->BeginUpdate();
    for (const std::string& e : entries) AddFile(e);
    lvFilesToPlay->EndUpdate();
    if (Count() > 0) SetCurrentIndex(0);
    UpdateActions();
  } catch (...) {
    // What was added stays.
  }
}

void TfKivPlayList::SavePlayList(const std::string& path) {
  // The destructor calls this, so no exception may leave it; a failed save is passed over in
  // silence.
  try {
    if (!host_->IsPathValid(path)) return;
    // Binary mode, because text mode would turn each written \r\n into \r\r\n.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < Count() && f; ++i) f << EntryPath(i) << "\r\n";
  } catch (...) {
  }
}

std::string TfKivPlayList::EntryPath(int index) const {
  return lvFilesToPlay->SubItem(index, 0) + RemoveNumberPrefix(lvFilesToPlay->Caption(index));
}

int TfKivPlayList::GetCurrentIndex() const { return lvFilesToPlay->FocusedRow(); }

void TfKivPlayList::SetCurrentIndex(int index) {
  // An index outside the rows, such as 0 in an empty list, becomes -1, meaning no current row.
  lvFilesToPlay->SetFocusedRow(index >= 0 && index < Count() ? index : -1);
}

void TfKivPlayList::aPlayItemExecute(forms::Action*) {
  // A request that arrives while another is still inside the host is dropped.
  if (Count() == 0 || g_play_request_busy) return;
  g_play_request_busy = true;
  struct Clear {
    // Clears the guard on every way out, also when a host call throws.
    ~Clear() { g_play_request_busy = false; }
  } clear;
  host_->PressPlayButton();
  int current = GetCurrentIndex();
  if (current < 0) return;
  HRESULT hr = host_->PlayFile(EntryPath(current));
  if (SUCCEEDED(hr)) {
    failed_in_a_row_ = 0;
    return;
  }
  // Cleared early because aNextTrack below ends in this method again, which would return at once
  // with the guard still set.
  g_play_request_busy = false;
  // An unplayable file is skipped; a whole pass without success ends it.
  if (++failed_in_a_row_ >= Count()) {
    // With three unplayable files the count reaches 3 at the third failure and playback stops;
    // without this limit a looping list would go round without end. The count is reset so the next
    // request starts afresh.
    failed_in_a_row_ = 0;
    aStop->Execute();
    return;
  }
  aNextTrack->Execute();
}

void TfKivPlayList::aNextTrackExecute(forms::Action*) {
  int next = NextTrackIndex(Count(), GetCurrentIndex(), Loop);
  if (next < 0) {
    failed_in_a_row_ = 0;
    aStop->Execute();
    return;
  }
  SetCurrentIndex(next);
  // Lets the new focus be drawn before the host starts on the file. Messages handled here may
  // change the list; aPlayItem reads the row and the count afresh.
  forms::Application::Instance().ProcessMessages();
  aPlayItem->Execute();
}

void TfKivPlayList::aPreviousTrackExecute(forms::Action*) {
  int previous = PreviousTrackIndex(Count(), GetCurrentIndex(), Loop);
  // Unlike at the end of the list, having no track before this one leaves playback as it is.
  if (previous < 0) return;
  SetCurrentIndex(previous);
  forms::Application::Instance().ProcessMessages();
  aPlayItem->Execute();
}

void TfKivPlayList::aOpenFilesExecute(forms::Action*) {
  if (!OpenDialog.Execute(Handle())) return;
  bool any_list = false;
  // One playlist among the chosen files makes the whole choice replace the entries; a choice
  // without one is added behind them.
  for (const std::string& f : OpenDialog.files) any_list |= IsPlayListFile(f);
  AddEntries(OpenDialog.files, any_list);
  UpdateActions();
  if (Count() > 0) SetCurrentIndex(0);
}

void TfKivPlayList::aSaveListExecute(forms::Action*) {
  if (SaveListDialog.Execute(Handle())) SavePlayList(SaveListDialog.file_name);
}

void TfKivPlayList::MoveItems(bool up) {
  struct Entry {
    std::string caption, folder;
  };
  std::vector<Entry> order;
  std::set<int> selected;
  // MoveSelected works on a copy of the rows; when it returns false, the list view is not touched.
  for (int i = 0; i < Count(); ++i) {
    order.push_back({RemoveNumberPrefix(lvFilesToPlay->Caption(i)), lvFilesToPlay->SubItem(i, 0)});
    if (lvFilesToPlay->Selected(i)) selected.insert(i);
  }
  int focused = GetCurrentIndex();
  // Row numbers are about to change, so the current entry is remembered by its path.
  std::string focused_path = focused >= 0 ? EntryPath(focused) : std::string();
  if (!MoveSelected(order, selected, up)) return;
  lvFilesToPlay->BeginUpdate();
  for (int i = 0; i < Count(); ++i) {
    // Rows are overwritten in place, caption, folder and selection, so the row count stays the
    // same.
    lvFilesToPlay->SetItemCaption(i, order[i].caption);
    lvFilesToPlay->SetSubItem(i, 0, order[i].folder);
    lvFilesToPlay->SetSelected(i, selected.count(i) != 0);
  }
  // The current entry moves with its file.
  if (!focused_path.empty())
    for (int i = 0; i < Count(); ++i)
      if (EntryPath(i) == focused_path) {
        SetCurrentIndex(i);
        break;
      }
  lvFilesToPlay->EndUpdate();
}

void TfKivPlayList::aMoveItemsUpExecute(forms::Action*) { MoveItems(true); }
void TfKivPlayList::aMoveItemsDownExecute(forms::Action*) { MoveItems(false); }

void TfKivPlayList::aRemoveItemsExecute(forms::Action*) {
  if (lvFilesToPlay->SelectedCount() == 0) return;
  // Goes from the last row up, because each deletion shifts the rows after it: with rows 2 and 3
  // selected, removing 2 first would put old row 3 at index 2 and skip it.
  for (int i = Count() - 1; i >= 0; --i)
    if (lvFilesToPlay->Selected(i)) lvFilesToPlay->Delete(i);
  UpdateActions();
}

// Must run after a change in how many rows there are or are selected, since the enabled states are
// worked out here. The buttons copy theirs from their actions.
void TfKivPlayList::UpdateActions() {
  const bool any = lvFilesToPlay->SelectedCount() > 0;
  aRemoveItems->SetEnabled(any);
  aMoveItemsUp->SetEnabled(any);
  aMoveItemsDown->SetEnabled(any);
  aSaveList->SetEnabled(Count() > 0);
  aPlayItem->SetEnabled(Count() > 0);
  for (SpeedButton* b : {sbDelete, sbItemsUp, sbItemsDown, sbSaveList, sbPlay})
    b->SetEnabled(b->GetAction()->Enabled());
}

void TfKivPlayList::WalkFolder(const std::string& folder) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "\\*.*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = fd.cFileName;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Folders list themselves and their parent under these two names; following them would
      // recurse without end. Each level keeps its search handle open until its sub-folders are
      // done.
      if (name != "." && name != "..") WalkFolder(folder + "\\" + name);
    } else if (IsMediaFile(name)) {
      AddFile(folder + "\\" + name);
    }
  } while (FindNextFileA(h, &fd));
  FindClose(h);
}

void TfKivPlayList::ExtDragDropFolderNotAccepted(TExtDragDrop*, const std::string& folder) {
  // The name is checked on disk, so one that has vanished or is a file adds nothing.
  DWORD a = GetFileAttributesA(folder.c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) WalkFolder(folder);
  UpdateActions();
}

void TfKivPlayList::ExtDragDropDropped(TExtDragDrop*, const std::vector<std::string>& files, int, int, int) {
  for (const std::string& f : files)
    if (IsMediaFile(f)) AddFile(f);
  UpdateActions();
}

bool TfKivPlayList::lvFilesToPlayDragOver(forms::Control* source) {
  // Takes rows of this list, to reorder them, and rows of a list view named lvFilms, to add them;
  // lvFilesToPlayDragDrop applies the same test.
  return source == lvFilesToPlay || (dynamic_cast<forms::ListView*>(source) && source->Name() == "lvFilms");
}

void TfKivPlayList::lvFilesToPlayDragDrop(forms::Control* source, int x, int y) {
  if (source == lvFilesToPlay) {
    if (DragStartIndex < 0) return;
    int target = lvFilesToPlay->ItemAt(x, y);
    // A drop below the last row counts as a drop on the last.
    if (target < 0) target = Count() - 1;
    // One step per row, and at most one of the two loops runs: from row 1 to row 4 the selection
    // moves down three times (i = 1, 2, 3), from 4 to 1 it moves up three times.
    for (int i = DragStartIndex; i < target; ++i) aMoveItemsDown->Execute();
    for (int i = target; i < DragStartIndex; ++i) aMoveItemsUp->Execute();
    return;
  }
  auto* films = dynamic_cast<forms::ListView*>(source);
  if (!films || films->Name() != "lvFilms") return;
  for (int i = 0; i < films->Count(); ++i)
    if (films->Selected(i)) AddFile(films->SubItem(i, 2));
  UpdateActions();
}

void TfKivPlayList::KeyDown(WORD& key, int shift) {
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // Returns with the arrow keys untouched, so that the list view can move its current row and the
  // host does not see them.
  if (key == VK_UP || key == VK_DOWN) return;
  if (ctrl && key == 'O') {
    if (sbOpen->Enabled()) sbOpen->Click();
    // Zero marks the key as used up, also when the button is disabled and nothing was done.
    key = 0;
  } else if (ctrl && key == 'S') {
    if (sbSaveList->Enabled()) sbSaveList->Click();
    key = 0;
  } else if (key != VK_RETURN && key != VK_DELETE) {
    // Return is kept from the host because the list's own key handler plays the current row with
    // it.
    host_->FormKeyDown(key, shift);
  }
}

}  // namespace kiv::app
