// The disc-authoring wizard: from films of the archive to a DVD, SVCD or VCD.
// Pages: intro (disc type, TV standard), films (the archive's shelves as a
// tree), order (the chosen films, the menu template and its preview),
// method (folders, ".iso" image or burning; the temporary folder), target,
// writer and speed, and the run with its progress and log. All authoring is
// done by the engine's Authoring object (IAuthoring, IBurnSession).
#ifndef KIV_APP_FORMS_AUTHOR_H
#define KIV_APP_FORMS_AUTHOR_H

#include <functional>
#include <vector>

#include "app/components/event_handler.h"
#include "app/components/form_placement.h"
#include "app/forms/author_rules.h"
#include "app/forms/windows.h"
#include "platform/forms/actions.h"
#include "platform/forms/views.h"

namespace kiv::app {

// The analogue TV standard of the configuration (an AnalogVideoStandard bit
// value), or 0 when none is known. It reads the recorder's video controls,
// whose standard is the one the configuration's standard list shows; the
// configuration window may set its own reader here.
extern std::function<long()> ConfiguredTvStandard;

// The text of b, which is freed.
std::string TakeBstrText(BSTR b);

class TfKivAuthor : public forms::Form {
 public:
  // Opens the wizard on authoring (one reference taken), which must have had
  // OpenEngine. Use Create, which makes the engine's object.
  TfKivAuthor(forms::Component* owner, IAuthoring* authoring);
  ~TfKivAuthor() override;

  // The wizard, or null (silently) when the program holds no film archive or
  // the engine's Authoring object cannot be made and opened.
  static TfKivAuthor* Create(forms::Component* owner);

  // Page flow.
  void GoToPage(int index);
  int PageIndex() const { return PageControl->ActivePageIndex(); }
  void btnNextClick();
  void btnBackClick();
  void btnCloseClick() { Close(); }

  // Films page.
  void ReloadFilmTree();
  void tvFilmsClick(HTREEITEM node);
  void tvFilmsChange();
  void tvFilmsKeyPress(char key);
  void sbCheckClick();
  void sbUncheckClick();
  bool ChooseNode(HTREEITEM node);
  void UnchooseNode(HTREEITEM node);
  void RefreshSelectionLine();
  uint64_t SelectedKilobytes() const { return selected_size_; }
  int SelectedCount() const { return selected_count_; }
  // Film nodes in tree order (shelves left out).
  std::vector<HTREEITEM> FilmNodes() const;

  // Order page.
  void sbSortUpClick();
  void sbSortDownClick();
  void sbSortDeleteClick();
  void DragRows(int from, int to);
  void FillTemplates();
  void BuildPreview();
  void FitPreview();

  // Method and target pages.
  void sbTempPathDlgCallClick();
  void sbPathChoiceDlgClick();
  bool CheckTarget();
  author::DiscType Disc() const { return static_cast<author::DiscType>(rgAuthorType->ItemIndex()); }
  author::TvStandard Standard() const { return static_cast<author::TvStandard>(rgTvStandard->ItemIndex()); }
  author::Method GetMethod() const { return static_cast<author::Method>(rgAuthoringMethod->ItemIndex()); }

  // Writer and run pages.
  void FillWriters();
  void cbRecorderChange();
  void btnStartAuthoringClick();
  void TimerStartAuthoringTimer();
  void btnAbortProcessClick();
  void TimerLogTimer();
  HRESULT RunAuthoring();
  bool Busy() const { return busy_; }
  bool CancelRequested() const { return cancel_request_; }

  // The remembered values (for the whole run of the program).
  struct Remembered {
    std::string temp_folder;
    std::string targets[6];
  };
  static Remembered& Stored();

  // Questions and messages go through these (the skinned boxes by default).
  std::function<bool(const std::string& text)> Ask;
  std::function<void(const std::string& text)> Inform;

  forms::PageControl* PageControl;
  forms::Panel *tsIntro, *tsFilmArchive, *tsSortFiles, *tsAuthoringMethod, *tsTargetPath, *tsRecorderSetup, *tsBurn;
  forms::Button *btnBack, *btnNext, *btnClose;
  forms::Label *lIntro010, *lFilmArchive, *lSelectedInfo, *lSort, *lMenuTemplate, *lAuthMethod, *lTempFolder,
      *lTargetPath, *lSelectRecorder, *lWriteSpeed, *lProcess;
  forms::RadioGroup *rgAuthorType, *rgTvStandard, *rgAuthoringMethod;
  forms::TreeView* tvFilms;
  forms::SpeedButton *sbExpandAll, *sbCollapseAll, *sbUncheck, *sbCheck, *sbSortUp, *sbSortDown, *sbSortDelete,
      *sbTempPathDlgCall, *sbPathChoiceDlg;
  forms::ListView* lvFilesToAuthor;
  forms::ComboBox *cbMenuTemplate, *cbRecorder, *cbWriteSpeed;
  forms::Panel *pImageHolder, *gbProgress;
  forms::Image* ImagePreview;
  forms::Edit *eTempFolder, *eOutPath;
  forms::Button *btnStartAuthoring, *btnAbortProcess;
  forms::ProgressBar* ProgressBarAuthoring;
  forms::ListBox* lbAutoringLog;
  forms::Timer *TimerLog, *TimerStartAuthoring;
  TKivEventHandler* KivEventHandler;
  TFormPlacement* FormPlacement;
  HIMAGELIST ImageListFilms = nullptr;

  // Log line kinds: 0 info, 1 warning, 2 error.
  struct LogLine {
    std::string text;
    int kind;
  };
  // The log list's lines with their kinds (what the owner-drawn list shows).
  const std::vector<LogLine>& LogLines() const { return log_; }

 private:
  void BuildPages();
  void ApplyTexts();
  void PageControlChange();
  void SetDefaultStandard();
  void FillShelf(IArchiveShelf* shelf, HTREEITEM root);
  void MoveRows(bool down);
  HTREEITEM NodeOfFilm(IFilmBox* film) const;
  void AppendLog(const std::string& text, int kind);
  void ClearLog();
  void EndRun(HRESULT hr);
  void StateLoad(TRegistryEx& reg);
  void StateSave(TRegistryEx& reg);
  void DrawLogLine(int index, HDC dc, const RECT& r);
  void FormCloseQuery(bool& can_close);

  IAuthoring* authoring_ = nullptr;
  CRITICAL_SECTION log_lock_;
  std::vector<LogLine> pending_;
  std::vector<LogLine> log_;
  uint64_t selected_size_ = 0;
  int selected_count_ = 0;
  bool cancel_request_ = false;
  bool busy_ = false;
  bool building_preview_ = false;
  int previous_page_ = 0;
  HBITMAP preview_ = nullptr;  // the last menu preview, unscaled
  std::string close_text_, next_text_, default_text_, retrieving_text_, file_exists_, overwrite_file_,
      folders_exist_, overwrite_folders_, completed_text_, aborted_text_, cancel_question_, selection_format_;
};

// The one wizard while it exists.
extern TfKivAuthor* fKivAuthor;

// Shows the one wizard (made on first use, owner the main window); null
// when it cannot be made. Closing the wizard frees it.
TfKivAuthor* ShowAuthorWizard(forms::Component* owner);

// The start-up actions' "Prepare and burn CD or DVD" (its index in the list).
constexpr int kStartActionBurnDisc = 4;
// Carries out the start-up action of that index when it is the wizard's;
// false for the other actions, which the main window carries out.
bool PerformAuthoringStartAction(forms::Component* main, int action);

}  // namespace kiv::app

#endif
