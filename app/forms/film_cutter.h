// The film cutter: edits one MPEG recording through the engine's MpegCutter.
// The user steps through the clip with a still-frame preview, marks ranges
// of frames to remove (by hand or from the ad detection's cut list) on the
// time line, and saves the clip without them as a new file. TfKivProgress
// is the small window shown while the cut runs.
#ifndef KIV_APP_FORMS_FILM_CUTTER_H
#define KIV_APP_FORMS_FILM_CUTTER_H

#include <atomic>
#include <memory>
#include <optional>

#include "app/components/event_handler.h"
#include "app/components/form_placement.h"
#include "app/components/time_line.h"
#include "app/forms/windows.h"
#include "platform/forms/actions.h"
#include "platform/forms/edit.h"
#include "platform/forms/list_view.h"

namespace kiv::app {

class TfKivProgress : public forms::Form {
 public:
  explicit TfKivProgress(forms::Component* owner);
  void ApplyLanguage();
  void btnCancelClick();
  bool Cancelled() const { return cancel_; }
  void ClearCancel() { cancel_ = false; }

  forms::ProgressBar* pbProcess;
  forms::Button* btnCancel;

 private:
  std::atomic<bool> cancel_{false};
};

class TfKivCutter : public forms::Form {
 public:
  // Tells the film archive window, when it exists, that a cutter is open.
  explicit TfKivCutter(forms::Component* owner);
  ~TfKivCutter() override;

  // The one entry point for others: opens path. Negative: nothing usable
  // was opened (a file already open stays open). path is a copy: the
  // cutter reopens its own file name.
  HRESULT OpenFile(std::string path);
  void ApplyLanguage();

  const std::string& FileName() const { return file_name_; }
  int FramesCount() const { return frames_; }
  int64_t FrameDuration() const { return frame_duration_; }
  bool Cutting() const { return Progress->Visible(); }
  const std::optional<CutRange>& PendingCut() const { return pending_; }

  // Handlers.
  void aTimeLineSetCutStartPositionExecute(forms::Action*);
  void aTimeLineSetCutEndPositionExecute(forms::Action*);
  void aTimeLineCancelCurrentCutExecute(forms::Action*);
  void aFilesSaveResultExecute(forms::Action*);
  void aFilesOpenExecute(forms::Action*);
  void aTimeLineDeleteCutItemExecute(forms::Action*);
  void aPlaybackRunExecute(forms::Action*);
  void aPlaybackStopExecute(forms::Action*);
  void aPlaybackToNextFrameExecute(forms::Action*);
  void aPlaybackToPreviousFrameExecute(forms::Action*);
  void aPlaybackMuteExecute(forms::Action*);
  void aTimeLinePreviousCutExecute(forms::Action*);
  void aTimeLineNextCutExecute(forms::Action*);
  void aFilesRunAdDetectorExecute(forms::Action*);
  void sbStartCutClick();
  void tbPositionChange(forms::TrackBar*);
  void PanelTopResize();
  void PanelPreviewResize();
  void TimerPosTimer(forms::Timer*);
  void FormKeyDown(forms::Form*, WORD& key, int shift);
  void FormKeyUp();
  void FormClose(forms::Form*, forms::CloseAction& action);
  void FormCloseQuery(forms::Form*, bool& can_close);
  void ehPreviewProgressBegin(long begin, long end, long pos);
  void ehPreviewProgress(long pos, HRESULT& answer);
  void ehPreviewDsMediaEvent(long code);
  void ehPreviewInfo(const std::string& text);
  void ehPreviewWarning(const std::string& text);
  void ehPreviewError(long hr, const std::string& text);

  forms::Panel *PanelTop, *PanelPreview, *pTimeLineHolder, *pTimeLine, *pButtons, *pControls;
  forms::TrackBar* tbPosition;
  TKivTimeLine* TimeLine;
  forms::SpeedButton *sbStartPreview, *sbStopPreview, *sbPreviousFrame, *sbNextFrame, *sbStartCut, *sbEndCut;
  forms::SpeedButton *sbPreviousCut, *sbNextCut, *sbDeleteCut, *sbAdDetector, *sbSaveAs, *sbOpen, *sbMute;
  forms::Label *pInfo, *pTimeIndicator;
  forms::Action *aTimeLineSetCutStartPosition, *aTimeLineSetCutEndPosition, *aTimeLineCancelCurrentCut;
  forms::Action *aFilesSaveResult, *aFilesOpen, *aTimeLineDeleteCutItem, *aPlaybackMute, *aPlaybackRun;
  forms::Action *aPlaybackStop, *aPlaybackToNextFrame, *aPlaybackToPreviousFrame, *aTimeLinePreviousCut;
  forms::Action *aTimeLineNextCut, *aFilesRunAdDetector;
  forms::PopupMenu *pmTimeLine, *pmTlItem;
  forms::SaveDialog SaveDialog;
  std::string OpenDialogFileName;
  TKivEventHandler* ehPreview;
  forms::Timer* TimerPos;
  TFormPlacement* FormPlacement;
  TfKivProgress* Progress;

 private:
  void BuildLayout();
  void BindHandlers();
  void Arrange();
  void Seek(int frame);
  void UpdateCutActions(int frame);
  void ShowTime(int frame);
  // Moves the slider; seek_now clears the deferred seek for the move.
  void MoveSlider(int frame, bool seek_now);
  void SetSaveEnabled();
  void SyncButtons();
  void Say(const std::string& text);

  IMpegCutter* cutter_ = nullptr;
  std::string file_name_, caption_, invalid_file_text_;
  long frame_width_ = 0, frame_height_ = 0;
  int frames_ = 0;
  int key_repeat_ = 0;
  std::optional<CutRange> pending_;
  int64_t frame_duration_ = 0;
  bool deferred_seek_ = true;
  std::atomic<bool> abort_{false};
  DWORD gui_thread_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kiv::app

#endif
