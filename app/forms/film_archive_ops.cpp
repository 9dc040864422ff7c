// The film archive window's operations on films: delete, rename, the
// window's own clipboard, drag and drop, the preview, search, the play list
// and the cutter.
#include "app/components/form_utils.h"
#include "app/forms/archive_rules.h"
#include "app/forms/film_archive.h"
#include "app/forms/film_cutter.h"
#include "platform/skins/skins.h"

#include <shellapi.h>

namespace kiv::app {
namespace {

// ok tells a failed read from a path that is really empty. A null film stops at the short circuit
// and also gives false. The BSTR belongs to the caller of get_Path, so it is freed here after the
// conversion; SysFreeString ignores null, so the failing path needs no branch of its own.
std::string FilmPath(IFilmBox* film, bool* ok) {
  BSTR b = nullptr;
  *ok = film && SUCCEEDED(film->get_Path(&b));
  std::string s = *ok ? FromBstr(b) : std::string();
  SysFreeString(b);
  return s;
}

// Same contract as FilmPath. Callers test for an empty path as well as for ok, because
// ShellCopyMove with an empty target would name destinations without any folder.
std::string ShelfPathOf(IArchiveShelf* shelf, bool* ok) {
  BSTR b = nullptr;
  *ok = shelf && SUCCEEDED(shelf->get_Path(&b));
  std::string s = *ok ? FromBstr(b) : std::string();
  SysFreeString(b);
  return s;
}

// A directory of that name does not count. ShellCopyMove hands this to WithSideFiles as its test
// for files on disk.
bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Replaces whatever the list held. A selected film whose path cannot be read is left out, so the
// result can be shorter than the selection, or empty.
void TfKivFilmArchive::CollectSelectedPaths(std::vector<std::string>& list) {
  list.clear();
  for (int i = 0; i < lvFilms->Count(); ++i) {
    if (!lvFilms->Selected(i)) continue;
    bool ok = false;
    std::string path = FilmPath(Film(lvFilms->Item(i)), &ok);
    if (ok) list.push_back(path);
  }
}

void TfKivFilmArchive::ShellCopyMove(const std::vector<std::string>& files, const std::string& target, bool copy,
                                     bool with_side_files) {
  std::vector<std::string> all = with_side_files ? WithSideFiles(files, FileExists) : files;
  if (all.empty()) return;
  // Each source is named with its destination (FOF_MULTIDESTFILES): the same
  // single, undoable operation, which Wine 8 also carries out for a move of
  // several files (a move of several into one folder it cancels).
  std::string from, to;
  std::string folder = target;
  // "D:\Films" and "D:\Films\" must give the same destinations, so the separator is added where it
  // is missing.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  // The two strings are paired by position, so each source needs exactly one destination in the
  // same order. With target "D:\Films", the source "C:\in\a.mpeg" gets "D:\Films\a.mpeg".
  for (const std::string& f : all) {
    from += f + '\0';
    size_t slash = f.find_last_of("\\/");
    to += folder + (slash == std::string::npos ? f : f.substr(slash + 1)) + '\0';
  }
  // The shell reads up to an empty entry, so each list needs a second zero after the last name.
  // Neither string may change after c_str() is taken below.
  from += '\0';
  to += '\0';
  SHFILEOPSTRUCTA op = {};
  op.wFunc = copy ? FO_COPY : FO_MOVE;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = FOF_ALLOWUNDO | FOF_MULTIDESTFILES;
  SHFileOperationA(&op);
}

void TfKivFilmArchive::aFilmboxDeleteExecute(forms::Action*) {
  IArchiveShelf* shelf = SelectedShelf();
  if (!shelf || lvFilms->SelectedCount() == 0) return;
  if (skins::SkinMessage(this, FDeleteFilmsQuestion, Caption(), true) != forms::mrOk) return;
  forms::Application::Instance().BeginWait();
  std::lock_guard<std::recursive_mutex> guard(gArchiveLock);
  FBusy = true;
  // The first pass hands the films to the shelf's bin but keeps the rows, so indexes and selection
  // stay valid for the second pass.
  for (int i = lvFilms->Count() - 1; i >= 0; --i) {
    if (!lvFilms->Selected(i)) continue;
    forms::ListViewItem* row = lvFilms->Item(i);
    if (IFilmBox* film = Film(row)) {
      shelf->DeleteFilmBoxToBin(film);
      // The row lets go of the pointer before the reference is released, so Film(row) gives null
      // from here on instead of a stale film.
      row->data = nullptr;
      film->Release();
    }
  }
  // Runs from the end because deleting a row moves the later ones up. With rows 1 and 3 selected,
  // 3 goes first and 1 keeps its index.
  for (int i = lvFilms->Count() - 1; i >= 0; --i)
    if (lvFilms->Selected(i)) lvFilms->Delete(i);
  FBusy = false;
  forms::Application::Instance().EndWait();
}

void TfKivFilmArchive::aFilmBoxEditNameExecute(forms::Action*) {
  int row = lvFilms->FocusedRow();
  if (row >= 0) lvFilms->EditCaption(row);
}

// text is input and answer at once: it leaves with the old caption if the plan rejects the entry,
// with the planned name on success, or with the film's current name if the engine refuses the
// rename.
void TfKivFilmArchive::lvFilmsEdited(forms::ListView*, int row, std::string& text) {
  if (FBusy) return;
  forms::ListViewItem* item = lvFilms->Item(row);
  if (!item) return;
  FilmRename plan = PlanFilmRename(text);
  if (!plan.rename) {
    text = item->caption;
    return;
  }
  text = plan.name;
  std::lock_guard<std::recursive_mutex> guard(gArchiveLock);
  IFilmBox* film = Film(item);
  if (!film) return;
  // Must come before put_Name: the rename changes the watched folder, and the watcher would
  // otherwise treat it as a change from outside.
  if (FWatcher) FWatcher->SkipNextChange();
  FBusy = true;
  // Playback may hold the file open, which can make Windows refuse the rename, so it ends first.
  aPreviewStop->Execute();
  BSTR b = ToBstr(text);
  HRESULT hr = film->put_Name(b);
  SysFreeString(b);
  if (FAILED(hr)) {
    BSTR now = nullptr;
    if (SUCCEEDED(film->get_Name(&now))) text = FromBstr(now);
    SysFreeString(now);
  } else {
    // The path column follows the new name.
    bool ok = false;
    std::string path = FilmPath(film, &ok);
    if (ok && item->sub_items.size() > 2) {
      item->sub_items[2] = path;
      LVITEMA sub = {};
      // The caption is column 0 of the control, so sub_items[2] is shown in column 3. The stored
      // text and the control's text are both updated.
      sub.iSubItem = 3;
      sub.pszText = const_cast<char*>(item->sub_items[2].c_str());
      SendMessageA(lvFilms->Handle(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
    }
  }
  FBusy = false;
}

// Keeps paths, not film references, so the list does not depend on the rows that are shown at
// paste time. Side files are looked up when pasting. Copying with nothing selected empties the
// list and disables Paste.
void TfKivFilmArchive::aFilmBoxCopyExecute(forms::Action*) {
  FClipboardCopy = true;
  try {
    CollectSelectedPaths(FClipboard);
  } catch (...) {
  }
  aFilmBoxPaste->SetEnabled(!FClipboard.empty());
  sbPaste->SetEnabled(aFilmBoxPaste->Enabled());
}

// Nothing moves until the paste; until then a cut differs from a copy just by this flag.
void TfKivFilmArchive::aFilmBoxCutExecute(forms::Action*) {
  FClipboardCopy = false;
  try {
    CollectSelectedPaths(FClipboard);
  } catch (...) {
  }
  aFilmBoxPaste->SetEnabled(!FClipboard.empty());
  sbPaste->SetEnabled(aFilmBoxPaste->Enabled());
}

void TfKivFilmArchive::aFilmBoxPasteExecute(forms::Action*) {
  IArchiveShelf* shelf = SelectedShelf();
  if (!FClipboard.empty() && shelf) {
    FBusy = true;
    bool ok = false;
    std::string path = ShelfPathOf(shelf, &ok);
    if (ok && !path.empty()) ShellCopyMove(FClipboard, path, FClipboardCopy, true);
    FBusy = false;
    lbCategoriesClick(nullptr);
  }
  if (!FClipboardCopy) FClipboard.clear();  // a cut is pasted once
  // After a copy Paste stays enabled, so the same films can go to several shelves; after a cut it
  // goes off.
  aFilmBoxPaste->SetEnabled(FClipboardCopy && !FClipboard.empty());
  sbPaste->SetEnabled(aFilmBoxPaste->Enabled());
}

void TfKivFilmArchive::ExtDragDropFilmsDropped(std::vector<std::string> files, bool shift) {
  // Walks backwards so that erasing an entry does not shift those still to be checked.
  for (int i = static_cast<int>(files.size()) - 1; i >= 0; --i)
    if (!IsDroppableRecording(files[i])) files.erase(files.begin() + i);
  IArchiveShelf* shelf = SelectedShelf();
  if (!shelf || files.empty()) return;
  bool ok = false;
  std::string path = ShelfPathOf(shelf, &ok);
  // A plain drop copies and Shift moves. Just the dropped files go, without side files, unlike
  // paste and drags between shelves.
  if (ok && !path.empty()) ShellCopyMove(files, path, !shift, false);
  lbCategoriesClick(nullptr);
}

// The selected shelf is refused because the dragged films already come from it. A negative index
// or one past the last row is no shelf.
bool TfKivFilmArchive::lbCategoriesDragOver(forms::Control* source, int index) {
  return source == lvFilms && index >= 0 && index < lbCategories->Count() && index != lbCategories->ItemIndex();
}

// Repeats the drag-over test, which also guarantees that index is valid for Item below.
void TfKivFilmArchive::lbCategoriesDragDrop(forms::Control* source, int index, bool ctrl) {
  if (!lbCategoriesDragOver(source, index)) return;
  std::vector<std::string> paths;
  CollectSelectedPaths(paths);
  auto* target = static_cast<IArchiveShelf*>(lbCategories->Item(index).object);
  bool ok = false;
  std::string path = ShelfPathOf(target, &ok);
  // Ctrl copies and a plain drag moves, the reverse of the default for files dropped from outside.
  if (!paths.empty() && ok && !path.empty()) ShellCopyMove(paths, path, ctrl, true);
  lbCategoriesClick(nullptr);
}

// ---- Preview

void TfKivFilmArchive::aPreviewPlayExecute(forms::Action*) {
  // The archive's preview stays off while a cutter window is open; aPreviewStopExecute keeps Play
  // disabled for the same reason.
  if (!gFilmArchive || FCutterOpen) return;
  int row = lvFilms->FocusedRow();
  IFilmBox* film = row >= 0 ? Film(lvFilms->Item(row)) : nullptr;
  if (!film) return;
  FPreviewWidth = FPreviewHeight = 0;
  if (FAILED(gFilmArchive->Preview(film, &FPreviewWidth, &FPreviewHeight))) return;
  // Previewing() reads the playback state from these two buttons, so they change after the engine
  // has accepted the film.
  sbStopPreview->SetEnabled(true);
  sbStartPreview->SetEnabled(false);
  // The main window's capture line mute belongs to the main window (not here yet).
  tbProgress->SetEnabled(true);
  pPreviewBackgrowndResize();
}

// Also runs when a film ends by itself and before a rename, not just on a click.
void TfKivFilmArchive::aPreviewStopExecute(forms::Action*) {
  if (!gFilmArchive) return;
  gFilmArchive->StopPreview();
  sbStopPreview->SetEnabled(false);
  sbStartPreview->SetEnabled(!FCutterOpen);
  tbProgress->SetEnabled(false);
}

void TfKivFilmArchive::aPreviewMuteExecute(forms::Action*) {
  if (!gFilmArchive) return;
  long mute = 0;
  gFilmArchive->get_PreviewMute(&mute);
  gFilmArchive->put_PreviewMute(mute ? 0 : -1);
  // Reads the state back so the button shows what the engine holds, not what was asked for. The
  // reset makes a failed read show as not muted.
  mute = 0;
  gFilmArchive->get_PreviewMute(&mute);
  sbMute->SetDown(mute != 0);
}

void TfKivFilmArchive::tbProgressChange(forms::TrackBar* t) {
  if (gFilmArchive) gFilmArchive->put_PlaybackPosition(t->Position());
}

void TfKivFilmArchive::EventHandlerProgressBegin(long begin, long end, long pos) {
  // The handler is taken off while the program moves the slider; otherwise tbProgressChange would
  // send each report back to the engine as a seek. The other two progress handlers do the same.
  auto keep = tbProgress->OnChange;
  tbProgress->OnChange = nullptr;
  tbProgress->SetEnabled(true);
  tbProgress->SetRange(begin, end);
  tbProgress->SetPosition(pos);
  tbProgress->OnChange = keep;
}

void TfKivFilmArchive::EventHandlerProgress(long pos) {
  auto keep = tbProgress->OnChange;
  tbProgress->OnChange = nullptr;
  tbProgress->SetPosition(pos);
  tbProgress->OnChange = keep;
}

void TfKivFilmArchive::EventHandlerProgressEnd() {
  auto keep = tbProgress->OnChange;
  tbProgress->OnChange = nullptr;
  tbProgress->SetEnabled(false);
  tbProgress->SetPosition(tbProgress->Min());
  tbProgress->OnChange = keep;
}

void TfKivFilmArchive::EventHandlerDsMediaEvent(long code) {
  if (code == 1) aPreviewStop->Execute();  // EC_COMPLETE: the film has ended
}

void TfKivFilmArchive::pPreviewBackgrowndResize() {
  PanelPlace p = FitPicture(FPreviewWidth, FPreviewHeight, pPreviewBackgrownd->Width(), pPreviewBackgrownd->Height());
  if (p.width == 0 && p.height == 0) return;
  pPreviewPanel->SetBounds(p.left, p.top, p.width, p.height);
  pPreviewPanelResize();
}

void TfKivFilmArchive::pPreviewPanelResize() {
  // Window handles fit in 32 bits even in a 64-bit process, so the cast to long loses nothing.
  if (gFilmArchive && IsWindowVisible(Handle()))
    gFilmArchive->put_PreviewParentHwnd(static_cast<long>(reinterpret_cast<LONG_PTR>(pPreviewPanel->Handle())));
}

// ---- Search, play list, cutter

void TfKivFilmArchive::eSearchChange(forms::Edit*) {
  aShelfSearch->SetEnabled(!eSearch->Text().empty());
  sbSearch->SetEnabled(aShelfSearch->Enabled());
}

void TfKivFilmArchive::eSearchKeyPress(forms::Edit*, char& key) {
  if (key != '\r') return;
  // Swallows the Enter, at which a single-line edit would beep.
  key = 0;
  aShelfSearch->Execute();
}

void TfKivFilmArchive::aShelfSearchExecute(forms::Action*) {
  if (!gFilmArchive) return;
  FillShelves();
  IArchiveShelf* result = nullptr;
  BSTR criterion = ToBstr(eSearch->Text()), caption = ToBstr(FSearchResultsCaption);
  HRESULT hr = gFilmArchive->DoSearch(criterion, caption, &result);
  SysFreeString(criterion);
  SysFreeString(caption);
  if (FAILED(hr) || !result) return;
  // The reference from DoSearch is not released here; it goes into the row as its object, like the
  // shelves that lbCategoriesDragDrop reads back.
  lbCategories->Add(FSearchResultsCaption, result);
  lbCategories->SetItemIndex(lbCategories->Count() - 1);
  lbCategoriesClick(nullptr);
}

void TfKivFilmArchive::aFilmboxAddToPlayListExecute(forms::Action*) {
  // The play list window is the main window's; it takes the paths once it exists.
  if (!AddToPlayList || lvFilms->SelectedCount() == 0) return;
  std::vector<std::string> paths;
  CollectSelectedPaths(paths);
  for (const std::string& p : paths) AddToPlayList(p);
}

void TfKivFilmArchive::aFilmBoxOpenInCutterExecute(forms::Action*) {
  int row = lvFilms->FocusedRow();
  bool ok = false;
  // Without a focused row FilmPath gets null and answers with ok false.
  std::string path = FilmPath(row >= 0 ? Film(lvFilms->Item(row)) : nullptr, &ok);
  if (!ok) return;
  auto* cutter = new TfKivCutter(fKivMain);
  if (FAILED(cutter->OpenFile(path))) {
    delete cutter;
    return;
  }
  // Shown once the film is open. From then on nobody here holds the window: its FormClose asks for
  // it to be freed.
  cutter->ShowForm();
}

}  // namespace kiv::app
