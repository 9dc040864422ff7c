// The film archive window: the engine archive's shelves on the left (each
// drawn with its icon), the films of the selected shelf in the middle (name,
// size, duration, path; three views), and a preview area on the right. A
// folder watcher refreshes the film list when files appear, vanish or are
// renamed in the selected shelf's folder. The film operations (delete,
// rename, the window's own clipboard, drag and drop, preview, search, the
// cutter) are in film_archive_ops.cpp.
#ifndef KIV_APP_FORMS_FILM_ARCHIVE_H
#define KIV_APP_FORMS_FILM_ARCHIVE_H

#include <memory>
#include <mutex>

#include "app/components/event_handler.h"
#include "app/components/form_placement.h"
#include "app/forms/notify_thread.h"
#include "app/forms/windows.h"
#include "platform/forms/actions.h"
#include "platform/forms/edit.h"
#include "platform/forms/list_view.h"

namespace kiv::app {

class TfKivFilmArchive;
extern TfKivFilmArchive* fKivFilmArchive;
// The caption of the shelf selected when the last window went.
extern std::string gSelectedCategory;
// Brackets the window's list work; the watcher's refresh only tries it.
extern std::recursive_mutex gArchiveLock;

// Creates the window once and shows it; nothing without the engine's archive.
void OpenFilmArchive();

class TfKivFilmArchive : public forms::Form {
 public:
  // Check Usable() afterwards: without the engine's archive the window is
  // not set up and its creator frees it.
  TfKivFilmArchive();
  ~TfKivFilmArchive() override;
  bool Usable() const { return usable_; }

  void ApplyLanguage();
  void FillShelves();
  // Sender: the list on a click, null when called by the program.
  void lbCategoriesClick(forms::Control* sender);
  void ClearFilms();
  void StartWatcher(const std::string& path);
  void StopWatcher();
  void SetCutterOpen(bool open);
  bool CutterOpen() const { return FCutterOpen; }

  // Shelves.
  void lbCategoriesDrawItem(forms::ListBox*, int index, HDC dc, const RECT& r, bool selected);
  void EditCategoryInplaceKeyPress(forms::Edit*, char& key);
  void EditCategoryInplaceExit(forms::Edit*);
  void aShelfNewExecute(forms::Action*);
  void aShelfDeleteExecute(forms::Action*);
  void aShelfExploreExecute(forms::Action*);
  IArchiveShelf* SelectedShelf() const;

  // The film list.
  void sbSortClick(forms::Control*);
  void lvFilmsColumnClick(forms::ListView*, int column);
  int lvFilmsCompare(const forms::ListViewItem& a, const forms::ListViewItem& b);
  void lvFilmsChange(forms::ListView*);
  void lvFilmsEditing(forms::ListView*, int row, bool& allow);
  void TmrUpdateButtonsTimer(forms::Timer*);
  void FormKeyDown(forms::Form*, WORD& key, int shift);
  void FormPlacementStateLoad(TFormPlacement*, TRegistryEx& reg);
  void FormPlacementStateSave(TFormPlacement*, TRegistryEx& reg);
  void FormClose(forms::Form*, forms::CloseAction& action);
  static IFilmBox* Film(const forms::ListViewItem* row) { return row ? static_cast<IFilmBox*>(row->data) : nullptr; }

  // Operations (film_archive_ops.cpp).
  void CollectSelectedPaths(std::vector<std::string>& list);
  // One shell copy or move of every path into target, undoable; a film's
  // side files go along with it (with_side_files).
  static void ShellCopyMove(const std::vector<std::string>& files, const std::string& target, bool copy,
                            bool with_side_files);
  void aFilmboxDeleteExecute(forms::Action*);
  void aFilmBoxEditNameExecute(forms::Action*);
  void lvFilmsEdited(forms::ListView*, int row, std::string& text);
  void aFilmBoxCopyExecute(forms::Action*);
  void aFilmBoxCutExecute(forms::Action*);
  void aFilmBoxPasteExecute(forms::Action*);
  // shift: Shift held at the drop (moves instead of copying).
  void ExtDragDropFilmsDropped(std::vector<std::string> files, bool shift);
  // source: the control the drag came from; index: the shelf row under the pointer.
  bool lbCategoriesDragOver(forms::Control* source, int index);
  void lbCategoriesDragDrop(forms::Control* source, int index, bool ctrl);
  void aPreviewPlayExecute(forms::Action*);
  void aPreviewStopExecute(forms::Action*);
  void aPreviewMuteExecute(forms::Action*);
  void tbProgressChange(forms::TrackBar*);
  void pPreviewBackgrowndResize();
  void pPreviewPanelResize();
  void EventHandlerDsMediaEvent(long code);
  void EventHandlerProgressBegin(long begin, long end, long pos);
  void EventHandlerProgress(long pos);
  void EventHandlerProgressEnd();
  void aShelfSearchExecute(forms::Action*);
  void eSearchChange(forms::Edit*);
  void eSearchKeyPress(forms::Edit*, char& key);
  void aFilmboxAddToPlayListExecute(forms::Action*);
  void aFilmBoxOpenInCutterExecute(forms::Action*);
  // The play list window's AddFile, set by whoever owns that window (none: the button does nothing).
  static std::function<void(const std::string& path)> AddToPlayList;
  bool Previewing() const { return !sbStartPreview->Enabled() && sbStopPreview->Enabled(); }

  forms::Panel *pTop, *pShelves, *pFilms, *pPreview, *pPreviewBackgrownd, *pPreviewPanel;
  forms::Panel *pSplitter1, *pSplitter2;
  forms::Label* lSearch;
  forms::Edit *eSearch, *EditCategoryInplace;
  forms::ListBox* lbCategories;
  forms::ListView* lvFilms;
  forms::SpeedButton *sbSearch, *sbShelfDelete, *sbShelfNew, *sbShelfExplore;
  forms::SpeedButton *sbAddToPlayList, *sbDelete, *sbCut, *sbCopy, *sbPaste, *sbEditName, *sbOpenInCutter;
  forms::SpeedButton *sbSortList, *sbSortDetail, *sbSortTumb;
  forms::SpeedButton *sbStartPreview, *sbStopPreview, *sbMute;
  forms::TrackBar* tbProgress;
  forms::Action *aShelfSearch, *aShelfDelete, *aShelfNew, *aShelfExplore;
  forms::Action *aFilmboxAddToPlayList, *aFilmboxDelete, *aFilmBoxCut, *aFilmBoxCopy, *aFilmBoxPaste;
  forms::Action *aFilmBoxEditName, *aFilmBoxOpenInCutter, *aPreviewPlay, *aPreviewStop, *aPreviewMute;
  forms::Timer* TmrUpdateButtons;
  TKivEventHandler* EventHandler;
  TFormPlacement* FormPlacement;
  HIMAGELIST ImageList = nullptr;      // image 0: the default shelf icon (60 x 42)
  HIMAGELIST FilmImages = nullptr;     // the film list's icons (32 x 32 and 16 x 16)
  HIMAGELIST FilmSmallImages = nullptr;

  long FPreviewWidth = 0, FPreviewHeight = 0;
  int FLastShelfIndex = -2;
  int FEditorLeft = 0, FEditorTop = 0;
  TNotifyThread* FWatcher = nullptr;
  std::string FDeleteFilmsQuestion, FDeleteShelfQuestion, FSearchResultsCaption;
  std::vector<std::string> FClipboard;
  bool FClipboardCopy = true;
  int FSortColumn = 0;
  bool FBusy = false;
  bool FCutterOpen = false;
  // Column widths of the shelves and the preview (the splitters move them).
  int FShelvesWidth = 230, FPreviewColumnWidth = 300;

 private:
  void BuildLayout();
  void Arrange();
  void BindHandlers();
  void AddFilmRow(IFilmBox* film);
  void BeginFilmDrag();
  void SplitterMouse(forms::Panel* splitter, int msg, int x);
  bool usable_ = false;
  bool dragging_ = false;
  forms::Panel* splitting_ = nullptr;
  int split_start_x_ = 0, split_start_width_ = 0;
  // Lets GUI work posted by engine events find out that the window went.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kiv::app

#endif
