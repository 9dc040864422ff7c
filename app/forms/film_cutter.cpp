/*
 * Lets the user mark ranges of frames in an MPEG film and has the engine write a new file from
 * them. OpenFile builds a fresh engine object for a film and connects ehPreview to it; the slider,
 * keys and jumps go through MoveSlider and tbPositionChange to Seek, at once or after a short
 * delay. Actions hold the enabled states, which SyncButtons copies to the buttons. Progress events
 * serve both playback and saving: a visible Progress window means that a cut is running, and keys,
 * closing and event handling depend on it.
 */
#include "app/forms/film_cutter.h"

#include <commdlg.h>

#include <fstream>
#include <sstream>

#include "app/components/form_utils.h"
#include "app/forms/cutter_rules.h"
#include "app/forms/file_processor.h"
#include "app/forms/film_archive.h"
#include "app/forms/messages_log.h"
#include "app/forms/video_panel.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

using forms::Make;

// The names in both tables are the keys for Find in the constructor and BuildLayout, so a name
// changed here must change there too.
const forms::ControlDef kProgressLayout[] = {
    {Make<forms::ProgressBar>, "pbProcess", nullptr, 12, 12, 296, 18},
    {Make<forms::Button>, "btnCancel", nullptr, 120, 40, 80, 24, "Abort"},
};

// Places are set by Arrange.
const forms::ControlDef kLayout[] = {
    {MakeVideoPanel, "PanelTop", nullptr, 0, 0, 10, 10},
    {MakeVideoPanel, "PanelPreview", "PanelTop", 0, 0, 10, 10},
    {Make<forms::Panel>, "pTimeLineHolder", nullptr, 0, 0, 10, 52},
    {Make<forms::TrackBar>, "tbPosition", "pTimeLineHolder", 0, 0, 10, 26},
    {Make<forms::Panel>, "pTimeLine", "pTimeLineHolder", 0, 28, 10, 22},
    {Make<forms::Panel>, "pButtons", nullptr, 0, 0, 10, 32},
    {Make<forms::SpeedButton>, "sbStartPreview", "pButtons", 4, 3, 40, 26, "Play"},
    {Make<forms::SpeedButton>, "sbStopPreview", "pButtons", 46, 3, 40, 26, "Stop"},
    {Make<forms::SpeedButton>, "sbPreviousFrame", "pButtons", 92, 3, 30, 26, "<", 0, forms::kAutoRepeat},
    {Make<forms::SpeedButton>, "sbNextFrame", "pButtons", 124, 3, 30, 26, ">", 0, forms::kAutoRepeat},
    {Make<forms::SpeedButton>, "sbStartCut", "pButtons", 160, 3, 36, 26, "[", 0, forms::kAllowAllUp},
    {Make<forms::SpeedButton>, "sbEndCut", "pButtons", 198, 3, 36, 26, "]", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbPreviousCut", "pButtons", 240, 3, 36, 26, "|<"},
    {Make<forms::SpeedButton>, "sbNextCut", "pButtons", 278, 3, 36, 26, ">|"},
    {Make<forms::SpeedButton>, "sbDeleteCut", "pButtons", 320, 3, 36, 26, "Del"},
    {Make<forms::SpeedButton>, "sbAdDetector", "pButtons", 362, 3, 40, 26, "Ads"},
    {Make<forms::Label>, "pInfo", "pButtons", 0, 8, 110, 18, "", 0, forms::kRight | forms::kTransparent},
    {Make<forms::Label>, "pTimeIndicator", "pButtons", 0, 8, 90, 18, "", 0, forms::kRight | forms::kTransparent},
    {Make<forms::Panel>, "pControls", nullptr, 0, 0, 10, 32},
    {Make<forms::SpeedButton>, "sbSaveAs", "pControls", 4, 3, 60, 26, "Save", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbOpen", "pControls", 66, 3, 60, 26, "Open"},
    {Make<forms::SpeedButton>, "sbMute", "pControls", 0, 3, 44, 26, "Mute", 0, forms::kAllowAllUp},
};

// DirectShow's codes for a film that played to its end and for playback that broke off;
// ehPreviewDsMediaEvent stops the preview on either.
constexpr long kEcComplete = 1, kEcErrorAbort = 3;

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// ---- TfKivProgress

TfKivProgress::TfKivProgress(forms::Component* owner) : forms::Form(owner, "TfKivProgress") {
  SetName("fKivProgress");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kProgressLayout);
  pbProcess = Find<forms::ProgressBar>("pbProcess");
  btnCancel = Find<forms::Button>("btnCancel");
  btnCancel->OnClick = [this](forms::Control*) { btnCancelClick(); };
  // Refuses every close. aFilesSaveResultExecute shows and hides this window, and its visibility
  // tells the cutter that a cut is running.
  OnCloseQuery = [](forms::Form*, bool& can_close) { can_close = false; };
  SetClientSize(320, 74);
  Create();
  CenterOnScreen();
  ApplyLanguage();
}

void TfKivProgress::ApplyLanguage() {
  SetCaption(Localize(2118, "Progress"));
  btnCancel->SetCaption(Localize(3001, "Abort"));
}

// Just sets a flag. The cut ends when ehPreviewProgress sees it at the engine's next progress
// report.
void TfKivProgress::btnCancelClick() { cancel_ = true; }

// ---- TfKivCutter

TfKivCutter::TfKivCutter(forms::Component* owner)
    : forms::Form(owner, "TfKivCutter"), gui_thread_(GetCurrentThreadId()) {
  SetName("fKivCutter");
  new skins::SkinForm(this, "Form");
  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  FormPlacement->RestoreSize = true;
  ehPreview = new TKivEventHandler(this);
  ehPreview->SetName("ehPreview");
  TimerPos = new forms::Timer(this, 150);
  TimerPos->OnTimer = [this](forms::Timer* t) { TimerPosTimer(t); };
  // The order counts: BindHandlers hooks controls made by BuildLayout, and ApplyLanguage needs the
  // actions, the menus and Progress to exist.
  BuildLayout();
  BindHandlers();
  SetClientSize(720, 560);
  Create();
  Progress = new TfKivProgress(this);
  SaveDialog.default_ext = "mpeg";
  SaveDialog.filter = "mpeg|*.mpeg";
  ApplyLanguage();
  ShowTime(0);
  // Keeps the archive window from starting its own preview meanwhile; FormClose takes this back.
  if (fKivFilmArchive) fKivFilmArchive->SetCutterOpen(true);
}

// Taken down in order: work already posted to the GUI is made void through alive_, then the events
// are disconnected, and then playback stops and the engine object goes. Otherwise an event could
// reach a window that is half destroyed.
TfKivCutter::~TfKivCutter() {
  *alive_ = false;
  ehPreview->Deactivate();
  if (cutter_) cutter_->StopPreview();
  ReleaseAndClear(cutter_);
  RaiseDestroy();
}

void TfKivCutter::BuildLayout() {
  forms::BuildLayout(*this, kLayout);
  PanelTop = Find<forms::Panel>("PanelTop");
  PanelPreview = Find<forms::Panel>("PanelPreview");
  pTimeLineHolder = Find<forms::Panel>("pTimeLineHolder");
  pTimeLine = Find<forms::Panel>("pTimeLine");
  pButtons = Find<forms::Panel>("pButtons");
  pControls = Find<forms::Panel>("pControls");
  tbPosition = Find<forms::TrackBar>("tbPosition");
  tbPosition->SetRange(0, 0);
  pInfo = Find<forms::Label>("pInfo");
  pTimeIndicator = Find<forms::Label>("pTimeIndicator");
  auto sb = [this](const char* n) { return Find<forms::SpeedButton>(n); };
  sbStartPreview = sb("sbStartPreview");
  sbStopPreview = sb("sbStopPreview");
  sbPreviousFrame = sb("sbPreviousFrame");
  sbNextFrame = sb("sbNextFrame");
  sbStartCut = sb("sbStartCut");
  sbEndCut = sb("sbEndCut");
  sbPreviousCut = sb("sbPreviousCut");
  sbNextCut = sb("sbNextCut");
  sbDeleteCut = sb("sbDeleteCut");
  sbAdDetector = sb("sbAdDetector");
  sbSaveAs = sb("sbSaveAs");
  sbOpen = sb("sbOpen");
  sbMute = sb("sbMute");
  TimeLine = new TKivTimeLine(this);
  TimeLine->SetName("TimeLine");
  TimeLine->SetParent(pTimeLine);
  TimeLine->SetAlign(forms::Align::kClient);
  TimeLine->Colour = RGB(0xAB, 0xAB, 0xB1);  // the COLORREF 0xB1ABAB
  pmTimeLine = new forms::PopupMenu(this);
  pmTlItem = new forms::PopupMenu(this);
  TimeLine->ItemPopupMenu = pmTlItem;

  // One row per action: the member to fill, the method to run and the button tied to it, if there
  // is one. The start action has no button here because sbStartCut is a toggle with its own click
  // handler.
  struct ActionRow {
    forms::Action** action;
    const char* name;
    const char* caption;
    void (TfKivCutter::*execute)(forms::Action*);
    forms::SpeedButton* button;
    bool enabled;
  };
  const ActionRow actions[] = {
      {&aTimeLineSetCutStartPosition, "aTimeLineSetCutStartPosition", "Set Cut Begin Position",
       &TfKivCutter::aTimeLineSetCutStartPositionExecute, nullptr, true},
      {&aTimeLineSetCutEndPosition, "aTimeLineSetCutEndPosition", "Set Cut End Position",
       &TfKivCutter::aTimeLineSetCutEndPositionExecute, sbEndCut, false},
      {&aTimeLineCancelCurrentCut, "aTimeLineCancelCurrentCut", "Cancel", &TfKivCutter::aTimeLineCancelCurrentCutExecute,
       nullptr, false},
      {&aFilesSaveResult, "aFilesSaveResult", "Save result", &TfKivCutter::aFilesSaveResultExecute, sbSaveAs, false},
      {&aFilesOpen, "aFilesOpen", "Open file", &TfKivCutter::aFilesOpenExecute, sbOpen, true},
      {&aTimeLineDeleteCutItem, "aTimeLineDeleteCutItem", "Delete Cut", &TfKivCutter::aTimeLineDeleteCutItemExecute,
       sbDeleteCut, true},
      {&aPlaybackMute, "aPlaybackMute", "Mute", &TfKivCutter::aPlaybackMuteExecute, sbMute, true},
      {&aPlaybackRun, "aPlaybackRun", "Play", &TfKivCutter::aPlaybackRunExecute, sbStartPreview, true},
      {&aPlaybackStop, "aPlaybackStop", "Stop", &TfKivCutter::aPlaybackStopExecute, sbStopPreview, true},
      {&aPlaybackToNextFrame, "aPlaybackToNextFrame", ">", &TfKivCutter::aPlaybackToNextFrameExecute, sbNextFrame,
       true},
      {&aPlaybackToPreviousFrame, "aPlaybackToPreviousFrame", "<", &TfKivCutter::aPlaybackToPreviousFrameExecute,
       sbPreviousFrame, true},
      {&aTimeLinePreviousCut, "aTimeLinePreviousCut", "|<", &TfKivCutter::aTimeLinePreviousCutExecute, sbPreviousCut,
       true},
      {&aTimeLineNextCut, "aTimeLineNextCut", ">|", &TfKivCutter::aTimeLineNextCutExecute, sbNextCut, true},
      {&aFilesRunAdDetector, "aFilesRunAdDetector", "Ads", &TfKivCutter::aFilesRunAdDetectorExecute, sbAdDetector,
       true},
  };
  for (const ActionRow& a : actions) {
    *a.action = new forms::Action(this);
    (*a.action)->SetName(a.name);
    (*a.action)->SetCaption(a.caption);
    (*a.action)->SetEnabled(a.enabled);
    // Copied out of the row because the lambda outlives this table.
    auto execute = a.execute;
    (*a.action)->OnExecute = [this, execute](forms::Action* act) {
      (this->*execute)(act);
      // A method may enable or disable any of the actions, so the buttons are brought into line
      // after each run.
      SyncButtons();
    };
    if (a.button) {
      // The buttons keep their short signs; the actions' captions are the menus'.
      std::string sign = a.button->Caption();
      a.button->SetAction(*a.action);
      a.button->SetCaption(sign);
    }
  }
  // ApplyLanguage rewrites these captions by index, so the order must match there.
  pmTimeLine->Items = {{"Set Cut Begin Position", aTimeLineSetCutStartPosition},
                       {"Set Cut End Position", aTimeLineSetCutEndPosition},
                       {"Cancel", aTimeLineCancelCurrentCut}};
  pmTlItem->Items = {{"Delete Cut", aTimeLineDeleteCutItem}};
}

void TfKivCutter::BindHandlers() {
  // The form sees keys before the focused control does, so the shortcuts work wherever the focus
  // is.
  SetKeyPreview(true);
  OnKeyDown = [this](forms::Form* f, WORD& key, int shift) { FormKeyDown(f, key, shift); };
  Messages[WM_KEYUP] = [this](WPARAM, LPARAM) -> LRESULT {
    FormKeyUp();
    return 0;
  };
  OnClose = [this](forms::Form* f, forms::CloseAction& a) { FormClose(f, a); };
  OnCloseQuery = [this](forms::Form* f, bool& c) { FormCloseQuery(f, c); };
  Messages[WM_SIZE] = [this](WPARAM, LPARAM) -> LRESULT {
    Arrange();
    return 0;
  };
  // Sends the slider's frame to the engine again so that the picture is drawn at the window's new
  // place.
  auto redraw = [this](WPARAM, LPARAM) -> LRESULT {
    if (cutter_ && IsWindowVisible(Handle())) cutter_->put_PositionF(tbPosition->Position());
    return 0;
  };
  Messages[WM_MOVE] = redraw;
  Messages[WM_MOVING] = [this, redraw](WPARAM wp, LPARAM lp) -> LRESULT {
    redraw(wp, lp);
    return TRUE;
  };
  sbStartCut->OnClick = [this](forms::Control*) { sbStartCutClick(); };
  tbPosition->OnChange = [this](forms::TrackBar* t) { tbPositionChange(t); };
  tbPosition->OnMouseDown = [this](forms::Control*, int button, int, int) {
    if (button != 1) return;
    POINT p;
    GetCursorPos(&p);
    pmTimeLine->Popup(Handle(), p.x, p.y);
  };
  // Engine events: during a cut they come on this thread inside CutOut2;
  // the preview's playback reports come from the graph's thread.
  std::weak_ptr<bool> alive = alive_;
  // Runs fn at once on the GUI thread and posts it from any other. A posted call may run after the
  // window has gone, so it first checks alive_ through a weak pointer and does nothing if the
  // window is no longer there.
  auto on_gui = [this, alive](std::function<void()> fn) {
    if (GetCurrentThreadId() == gui_thread_) {
      fn();
      return;
    }
    forms::Application::Instance().Post([alive, fn] {
      if (auto a = alive.lock(); a && *a) fn();
    });
  };
  ehPreview->OnProgressBegin = [this, on_gui](TKivEventHandler*, long b, long e, long p) {
    on_gui([this, b, e, p] { ehPreviewProgressBegin(b, e, p); });
  };
  ehPreview->OnProgress = [this, on_gui](TKivEventHandler*, long p, HRESULT& answer) {
    // answer is valid just for the length of this call. During a cut the event comes on the GUI
    // thread, so an abort can be written into it; a playback report is posted and its answer
    // dropped.
    if (GetCurrentThreadId() == gui_thread_) {
      ehPreviewProgress(p, answer);
      return;
    }
    on_gui([this, p] {
      HRESULT ignored = S_OK;
      ehPreviewProgress(p, ignored);
    });
  };
  ehPreview->OnDsMediaEvent = [this, on_gui](TKivEventHandler*, long code, long, long) {
    on_gui([this, code] { ehPreviewDsMediaEvent(code); });
  };
  // The log takes lines from any thread.
  ehPreview->OnInfo = [this](TKivEventHandler*, const std::string& t) { ehPreviewInfo(t); };
  ehPreview->OnWarning = [this](TKivEventHandler*, const std::string& t) { ehPreviewWarning(t); };
  ehPreview->OnError = [this](TKivEventHandler*, long hr, const std::string& t) { ehPreviewError(hr, t); };
}

// Stacks the strips from the bottom edge up and leaves the rest to the picture. With a client
// height of 560 the controls start at 528, the buttons at 496 and the time line at 444, so
// PanelTop is 444 high. The max calls keep a very small window from giving negative sizes.
void TfKivCutter::Arrange() {
  RECT c = ClientRect();
  int W = c.right, H = c.bottom;
  int bottom = H;
  pControls->SetBounds(0, bottom - 32, W, 32);
  bottom -= 32;
  pButtons->SetBounds(0, bottom - 32, W, 32);
  bottom -= 32;
  pTimeLineHolder->SetBounds(0, bottom - 52, W, 52);
  bottom -= 52;
  tbPosition->SetBounds(0, 0, W, 26);
  pTimeLine->SetBounds(4, 28, std::max(0, W - 8), 22);
  PanelTop->SetBounds(0, 0, W, std::max(0, bottom));
  pTimeIndicator->SetBounds(W - 94, 8, 90, 18);
  pInfo->SetBounds(W - 94 - 116, 8, 110, 18);
  sbMute->SetBounds(W - 48, 3, 44, 26);
  // Comes last because it fits the picture into PanelTop's new size.
  PanelTopResize();
}

void TfKivCutter::ApplyLanguage() {
  caption_ = Localize(2800, "FILM CUTTER");
  invalid_file_text_ = Localize(2822, "Invalid file format. File can not be opened");
  // Keeps the open film's name in the title when the language changes.
  SetCaption(file_name_.empty() ? caption_ : caption_ + " - " + file_name_);
  struct Hint { forms::Control* c; int id; const char* text; };
  const Hint hints[] = {
      {sbStartPreview, 2801, "Play"}, {sbStopPreview, 2802, "Stop"},
      {sbPreviousFrame, 2803, "One frame backward"}, {sbNextFrame, 2804, "One frame forward"},
      {sbStartCut, 2805, "Set Mark-In point"}, {sbEndCut, 2806, "Set Mark-Out point"},
      {sbPreviousCut, 2807, "Jump to previous Mark-In/Out point"}, {sbNextCut, 2808, "Jump to next Mark-In/Out point"},
      {sbDeleteCut, 2809, "Delete selected area"}, {sbOpen, 2810, "Load new clip into Film Cutter"},
      {sbSaveAs, 2811, "Save edited clip"}, {sbMute, 2812, "Toggle sound on/off"},
      {pTimeIndicator, 2813, "Current slider position (hours:minutes:seconds:frames)"},
      {tbPosition, 2814, "Slider for quickly moving through the clip"},
      {sbAdDetector, 2817, "Start automatic offline ad detection"},
  };
  for (const Hint& h : hints) h.c->SetHint(Localize(h.id, h.text));
  SaveDialog.title = Localize(2816, "Save edited clip to new file");
  aTimeLineSetCutStartPosition->SetCaption(Localize(2818, "Set Cut Begin Position"));
  aTimeLineSetCutEndPosition->SetCaption(Localize(2819, "Set Cut End Position"));
  aTimeLineCancelCurrentCut->SetCaption(Localize(2820, "Cancel"));
  aTimeLineDeleteCutItem->SetCaption(Localize(2821, "Delete Cut"));
  // The menu rows hold their own copies of the captions, so they are refreshed after the actions.
  pmTimeLine->Items[0].caption = aTimeLineSetCutStartPosition->Caption();
  pmTimeLine->Items[1].caption = aTimeLineSetCutEndPosition->Caption();
  pmTimeLine->Items[2].caption = aTimeLineCancelCurrentCut->Caption();
  pmTlItem->Items[0].caption = aTimeLineDeleteCutItem->Caption();
  Progress->ApplyLanguage();
}

void TfKivCutter::Say(const std::string& text) { skins::SkinMessage(this, text, caption_); }

// path is taken by value because aFilesRunAdDetectorExecute passes file_name_ itself, which is
// cleared below before path is used again.
HRESULT TfKivCutter::OpenFile(std::string path) {
  BSTR b = nullptr;
  // With a film already loaded, the present engine object checks the new file first, so a rejected
  // file leaves the loaded film and its cuts as they are. On the first opening there is no object
  // to ask.
  if (cutter_) {
    b = ToBstr(path);
    HRESULT valid = cutter_->CheckFileValid(b);
    SysFreeString(b);
    if (FAILED(valid)) {
      Say(invalid_file_text_);
      return valid;
    }
  }
  ehPreview->Deactivate();
  if (cutter_) cutter_->StopPreview();
  ReleaseAndClear(cutter_);
  HRESULT hr = CoCreateInstance(CLSID_MpegCutter, nullptr, CLSCTX_INPROC_SERVER, IID_IMpegCutter,
                                reinterpret_cast<void**>(&cutter_));
  if (FAILED(hr)) {
    cutter_ = nullptr;
    return hr;
  }
  // From here on the old film's state is gone. If EnablePreview fails, the window is left without
  // a file name, and ad detection then does nothing.
  TimeLine->CutList().Clear();
  file_name_.clear();
  pending_.reset();
  TimeLine->HideMarker();
  MoveSlider(0, false);
  // Zero also makes ehPreviewProgress ignore playback reports until the new film's value is known.
  frame_duration_ = 0;
  ShowTime(0);
  b = ToBstr(path);
  hr = cutter_->EnablePreview(b, static_cast<long>(reinterpret_cast<LONG_PTR>(PanelPreview->Handle())));
  SysFreeString(b);
  if (FAILED(hr)) return hr;
  file_name_ = path;
  SaveDialog.file_name = CleanFileName(path);
  OpenDialogFileName = path;
  long count = 0;
  // A count that cannot be read is treated as zero frames, which ends below as an invalid file.
  if (FAILED(cutter_->get_FramesCount(&count))) count = 0;
  __int64 duration = 0;
  if (FAILED(cutter_->get_TimePerFrame(&duration))) duration = 0;
  frame_duration_ = duration;
  frames_ = static_cast<int>(count);
  // Connected after the frame duration is set, because playback reports are converted with it.
  ehPreview->Activate(cutter_);
  SetCaption(caption_ + " - " + path);
  if (count != 0) {
    // Frames count from 0, so a film of 1000 frames gets the slider range 0 to 999.
    tbPosition->SetRange(0, frames_ - 1);
    TimeLine->SetFramesCount(frames_);
    // A cut list lying beside the film is put on the time line. The result of ad detection gets in
    // this way too, by opening the same film again.
    std::string side = CutListSidePath(path);
    if (FileExists(side)) {
      std::ifstream in(side, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      for (const CutRange& r : ParseCutListText(text.str())) TimeLine->CutList().Add(r);
    }
    SetSaveEnabled();
  } else {
    Say(invalid_file_text_);
    hr = E_FAIL;
  }
  cutter_->GetTrueFrameSize(&frame_width_, &frame_height_);
  pInfo->SetCaption(PictureInfoText(frame_width_, frame_height_, frame_duration_));
  // Needs the frame size read just above; while either side is 0 it leaves the picture alone.
  PanelTopResize();
  UpdateCutActions(tbPosition->Position());
  // From now on slider moves seek after the timer's delay; MoveSlider with seek_now goes round it.
  deferred_seek_ = true;
  SyncButtons();
  return hr;
}

void TfKivCutter::PanelTopResize() {
  if (frame_width_ == 0 || frame_height_ == 0) return;
  int W = PanelTop->Width(), H = PanelTop->Height();
  // Tries the full width first and falls back to the full height if the picture gets too tall. A
  // 720 x 576 film in a 720 x 444 panel would need a height of 576, so it becomes 555 x 444 with
  // its left edge at 82. The products are 64-bit so that large sizes do not overflow.
  int w = W, h = static_cast<int>(static_cast<int64_t>(W) * frame_height_ / frame_width_);
  if (h > H) {
    h = H;
    w = static_cast<int>(static_cast<int64_t>(H) * frame_width_ / frame_height_);
  }
  PanelPreview->SetBounds((W - w) / 2, (H - h) / 2, w, h);
  PanelPreviewResize();
}

void TfKivCutter::PanelPreviewResize() {
  if (cutter_) cutter_->AdjustPreview();
}

// ---- Moving through the clip

void TfKivCutter::ShowTime(int frame) { pTimeIndicator->SetCaption(FrameTimeText(frame, frame_duration_)); }

// Clamps the frame to the slider's range, so callers may pass positions beyond either end.
// seek_now suspends the delay for this one move, and the previous setting is put back afterwards.
void TfKivCutter::MoveSlider(int frame, bool seek_now) {
  frame = std::max(tbPosition->Min(), std::min(frame, tbPosition->Max()));
  bool keep = deferred_seek_;
  if (seek_now) deferred_seek_ = false;
  // A new position reaches Seek through the slider's change event. If the slider is already there,
  // no change is reported, so the handler is called directly when a seek is wanted, as for
  // Ctrl+Home at frame 0.
  if (frame != tbPosition->Position()) tbPosition->SetPosition(frame);
  else if (seek_now) tbPositionChange(tbPosition);
  deferred_seek_ = keep;
}

void TfKivCutter::tbPositionChange(forms::TrackBar* t) {
  int frame = t->Position();
  if (deferred_seek_) {
    // Switching the timer off and on restarts its 150 ms, and the tag keeps the latest frame.
    // Dragging quickly over 10, 20 and 30 gives one seek, to 30, while the time text and the time
    // line follow each step.
    TimerPos->SetEnabled(false);
    TimerPos->SetTag(frame);
    TimerPos->SetEnabled(true);
  } else {
    Seek(frame);
  }
  ShowTime(frame);
  TimeLine->SetPosition(frame);
}

void TfKivCutter::TimerPosTimer(forms::Timer* t) {
  // Switched off first, so each slider move leads to one seek at most.
  t->SetEnabled(false);
  if (deferred_seek_) Seek(static_cast<int>(t->Tag()));
}

void TfKivCutter::Seek(int frame) {
  if (!cutter_) return;
  // Playback stops first; otherwise its next report would move the slider away from the frame just
  // chosen.
  aPlaybackStop->Execute();
  cutter_->put_PositionF(frame);
  UpdateCutActions(frame);
}

// Exactly one of two states holds. With a start mark pending, the end can be set on a free frame
// after it: with the start at 100, frame 100 is refused and 101 is the earliest. Without one, a
// start is allowed on any frame outside the existing cuts. sbStartCut is not touched while a mark
// is pending, so that a second click can cancel it.
void TfKivCutter::UpdateCutActions(int frame) {
  if (pending_) {
    aTimeLineSetCutStartPosition->SetEnabled(false);
    aTimeLineCancelCurrentCut->SetEnabled(true);
    aTimeLineSetCutEndPosition->SetEnabled(TimeLine->CutList().IsFree(frame) && frame > pending_->start);
  } else {
    bool free = TimeLine->CutList().IsFree(frame);
    aTimeLineSetCutStartPosition->SetEnabled(free);
    sbStartCut->SetEnabled(free);
    aTimeLineSetCutEndPosition->SetEnabled(false);
    aTimeLineCancelCurrentCut->SetEnabled(false);
  }
  SyncButtons();
}

void TfKivCutter::aPlaybackToPreviousFrameExecute(forms::Action*) { MoveSlider(tbPosition->Position() - 1, true); }
void TfKivCutter::aPlaybackToNextFrameExecute(forms::Action*) { MoveSlider(tbPosition->Position() + 1, true); }

void TfKivCutter::aTimeLinePreviousCutExecute(forms::Action*) {
  // No immediate seek is asked for, so several quick jumps end in a single seek once the delay is
  // on.
  MoveSlider(TimeLine->CutList().PreviousBoundary(tbPosition->Position()), false);
}

void TfKivCutter::aTimeLineNextCutExecute(forms::Action*) {
  MoveSlider(TimeLine->CutList().NextBoundary(tbPosition->Position()), false);
}

// ---- Marking

void TfKivCutter::aTimeLineSetCutStartPositionExecute(forms::Action*) {
  if (pending_) return;
  int f = tbPosition->Position();
  // The end is a placeholder one frame on; setting the end mark replaces it. The end action stays
  // disabled until the slider moves and UpdateCutActions allows it.
  pending_ = CutRange{f, f + 1};
  aTimeLineSetCutStartPosition->SetEnabled(false);
  aTimeLineCancelCurrentCut->SetEnabled(true);
  // The action can also come from the menu, so the toggle is pressed here to match.
  sbStartCut->SetDown(true);
  TimeLine->ShowMarker();
}

// The button has already changed over when this runs, so Down is the new state: pressed begins a
// cut, released cancels it.
void TfKivCutter::sbStartCutClick() {
  if (sbStartCut->Down()) aTimeLineSetCutStartPosition->Execute();
  else aTimeLineCancelCurrentCut->Execute();
}

void TfKivCutter::aTimeLineSetCutEndPositionExecute(forms::Action*) {
  if (pending_) {
    pending_->end = tbPosition->Position();
    TimeLine->CutList().Add(*pending_);
    pending_.reset();
    aTimeLineSetCutStartPosition->SetEnabled(true);
    sbStartCut->SetEnabled(true);
    aTimeLineSetCutEndPosition->SetEnabled(false);
    aTimeLineCancelCurrentCut->SetEnabled(false);
    sbStartCut->SetDown(false);
    TimeLine->HideMarker();
  }
  SetSaveEnabled();
}

// Drops the pending start and leaves finished cuts alone. With nothing pending it just restores
// the idle state.
void TfKivCutter::aTimeLineCancelCurrentCutExecute(forms::Action*) {
  pending_.reset();
  aTimeLineSetCutStartPosition->SetEnabled(true);
  sbStartCut->SetEnabled(true);
  sbStartCut->SetDown(false);
  aTimeLineSetCutEndPosition->SetEnabled(false);
  aTimeLineCancelCurrentCut->SetEnabled(false);
  TimeLine->HideMarker();
}

void TfKivCutter::aTimeLineDeleteCutItemExecute(forms::Action*) {
  TimeLine->Delete();
  SetSaveEnabled();
  // The slider may have stood inside the deleted cut, so its frame can now be free for a new
  // start.
  UpdateCutActions(tbPosition->Position());
}

void TfKivCutter::SetSaveEnabled() { aFilesSaveResult->SetEnabled(TimeLine->CutList().Count() > 0); }

// sbStartCut is missing from the list because it has no action; the marking methods set its state
// directly.
void TfKivCutter::SyncButtons() {
  for (forms::SpeedButton* b : {sbStartPreview, sbStopPreview, sbPreviousFrame, sbNextFrame, sbEndCut, sbPreviousCut,
                                sbNextCut, sbDeleteCut, sbAdDetector, sbSaveAs, sbOpen, sbMute})
    if (b->GetAction()) b->SetEnabled(b->GetAction()->Enabled());
}

// ---- Playback

void TfKivCutter::aPlaybackRunExecute(forms::Action*) {
  if (!cutter_) return;
  // Mute pressed before a film was loaded changed just the button, so its state is passed on
  // before each start. The engine takes -1 for true.
  cutter_->SetPreviewMute(sbMute->Down() ? -1 : 0);
  cutter_->PlayPreview();
}

void TfKivCutter::aPlaybackStopExecute(forms::Action*) {
  if (cutter_) cutter_->StopPreview();
}

void TfKivCutter::aPlaybackMuteExecute(forms::Action*) {
  if (cutter_) cutter_->SetPreviewMute(sbMute->Down() ? -1 : 0);
}

// ---- Saving

void TfKivCutter::aFilesSaveResultExecute(forms::Action*) {
  if (!cutter_ || !CanSaveCut(TimeLine->CutList().Ranges(), frames_)) return;
  if (!SaveDialog.Execute(Handle())) return;
  // The engine refuses to write over its source, but the result of the cut is
  // not examined here: say so before anything starts.
  if (SamePath(SaveDialog.file_name, file_name_)) {
    Say(Localize(2823, "The edited clip cannot be saved over the clip itself. Choose another file name."));
    return;
  }
  WaitCursor wait;
  ICutList* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_CutList, nullptr, CLSCTX_INPROC_SERVER, IID_ICutList,
                              reinterpret_cast<void**>(&list))))
    return;
  list->Clear();
  // The engine gets its own copy of the ranges, in the order in which the time line holds them.
  for (const CutRange& r : TimeLine->CutList().Ranges().Items()) list->AppendItem(r.start, r.end);
  // ehPreviewProgress pumps messages while CutOut2 is still running, so a click on these controls
  // could start another action in the middle of the cut.
  for (forms::Control* c : {static_cast<forms::Control*>(pButtons), static_cast<forms::Control*>(tbPosition),
                            static_cast<forms::Control*>(pControls)})
    EnableWindow(c->Handle(), FALSE);
  Progress->pbProcess->SetPosition(Progress->pbProcess->Min());
  // Must be visible before CutOut2 starts: the progress handlers tell a cut from playback by this
  // window, and FormKeyDown and FormCloseQuery block input by it.
  Progress->ShowForm();
  BSTR src = ToBstr(file_name_), dst = ToBstr(SaveDialog.file_name);
  // Exceptions are swallowed so that hiding the window, enabling the controls and releasing the
  // list below still happen.
  try {
    cutter_->CutOut2(src, dst, list);  // failures arrive as OnError events
  } catch (...) {
  }
  SysFreeString(src);
  SysFreeString(dst);
  Progress->Hide();
  for (forms::Control* c : {static_cast<forms::Control*>(pButtons), static_cast<forms::Control*>(tbPosition),
                            static_cast<forms::Control*>(pControls)})
    EnableWindow(c->Handle(), TRUE);
  list->Release();
}

void TfKivCutter::ehPreviewProgressBegin(long begin, long end, long pos) {
  // Playback also sends this event, but its slider range comes from OpenFile. For a cut both abort
  // flags are cleared, so an earlier Escape does not stop the new run.
  if (!Progress->Visible()) return;
  abort_ = false;
  Progress->ClearCancel();
  Progress->pbProcess->SetRange(begin, end);
  Progress->pbProcess->SetPosition(pos);
}

void TfKivCutter::ehPreviewProgress(long pos, HRESULT& answer) {
  if (Progress->Visible()) {
    Progress->pbProcess->SetPosition(pos);
    // CutOut2 occupies the GUI thread, so this is where the Abort button and Escape get through
    // and the bar is redrawn.
    forms::Application::Instance().ProcessMessages();
    if (abort_ || Progress->Cancelled()) {
      // The failure code is how the engine learns, on return from the event, that the cut is to
      // stop.
      answer = E_FAIL;
      abort_ = false;
    }
    return;
  }
  // Playback: the position in milliseconds moves the slider without seeking.
  if (frame_duration_ == 0) return;
  // The frame duration is in units of 100 ns, and a millisecond has 10000 of them. At 25 frames
  // per second it is 400000, so position 2000 gives frame 50. A 32-bit product would overflow
  // after about three and a half minutes of film.
  int frame = static_cast<int>(static_cast<int64_t>(pos) * 10000 / frame_duration_);
  // With the handler attached, each report would cause a seek, and Seek stops playback. That is
  // why the time text and the time line are updated by hand below.
  auto keep = tbPosition->OnChange;
  tbPosition->OnChange = nullptr;
  tbPosition->SetPosition(frame);
  tbPosition->OnChange = keep;
  ShowTime(tbPosition->Position());
  TimeLine->SetPosition(tbPosition->Position());
}

void TfKivCutter::ehPreviewDsMediaEvent(long code) {
  if (code == kEcComplete || code == kEcErrorAbort) aPlaybackStop->Execute();
}

// Like the two methods after it, drops the text if there is no log window.
void TfKivCutter::ehPreviewInfo(const std::string& text) {
  if (fKivMessagesLog) fKivMessagesLog->LogInfo(text);
}

void TfKivCutter::ehPreviewWarning(const std::string& text) {
  if (fKivMessagesLog) fKivMessagesLog->LogWarning(text);
}

void TfKivCutter::ehPreviewError(long hr, const std::string& text) {
  if (fKivMessagesLog) fKivMessagesLog->LogError(text, hr);
}

// ---- Keys, files, closing

void TfKivCutter::FormKeyDown(forms::Form*, WORD& key, int shift) {
  if (key == VK_ESCAPE) {
    // Takes effect at the next progress report of a running cut. Outside a cut it changes nothing,
    // since ehPreviewProgressBegin clears the flag.
    abort_ = true;
    return;
  }
  if (Progress->Visible()) {
    key = 0;  // nothing else acts while a cut runs
    return;
  }
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shifted = GetKeyState(VK_SHIFT) < 0;
  auto press = [](forms::SpeedButton* b) {
    if (b->Enabled()) b->Click();
  };
  auto arrow = [&](int step) {
    // The first press seeks at once, while the repeats of a held key leave the seek to the timer.
    // Holding Right from frame 100 shows 101 immediately, then moves the slider on and seeks again
    // when it rests. FormKeyUp starts the count anew.
    bool first = key_repeat_++ == 0;
    MoveSlider(tbPosition->Position() + step, first);
    key = 0;
  };
  switch (key) {
    case VK_HOME:
      if (ctrl) MoveSlider(0, true);
      else press(sbPreviousCut);
      // Clearing the key keeps the focused control from acting on it as well.
      key = 0;
      break;
    case VK_END:
      if (ctrl) MoveSlider(tbPosition->Max(), true);
      else press(sbNextCut);
      key = 0;
      break;
    case VK_LEFT: arrow(ctrl ? -100 : shifted ? -10 : -1); break;
    case VK_RIGHT: arrow(ctrl ? 100 : shifted ? 10 : 1); break;
    case VK_SPACE: press(sbStartPreview); break;
    case VK_DELETE: press(sbDeleteCut); break;
    case 'I':
      if (sbStartCut->Enabled() && !sbStartCut->Down()) {
        sbStartCut->SetDown(true);
        sbStartCutClick();
      }
      break;
    case 'M':
      if (sbMute->Enabled()) {
        // The action reads the button's state, so the button is toggled before it runs.
        sbMute->SetDown(!sbMute->Down());
        aPlaybackMute->Execute();
      }
      break;
    // O alone sets the end mark and Ctrl+O opens a file; S alone stops playback and Ctrl+S saves.
    case 'O': press(ctrl ? sbOpen : sbEndCut); break;
    case 'S': press(ctrl ? sbSaveAs : sbStopPreview); break;
    default: break;
  }
}

void TfKivCutter::FormKeyUp() { key_repeat_ = 0; }

void TfKivCutter::aFilesOpenExecute(forms::Action*) {
  char path[MAX_PATH] = {};
  // copy adds no terminator; the zeroed buffer and the limit of MAX_PATH - 1 leave one in place.
  // The dialog thus starts with the last film opened.
  OpenDialogFileName.copy(path, MAX_PATH - 1);
  std::string title = Localize(2815, "Open file");
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Handle();
  ofn.lpstrFilter = "MPEG files\0*.mpeg;*.mpg\0\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
  if (GetOpenFileNameA(&ofn)) OpenFile(path);
}

void TfKivCutter::aFilesRunAdDetectorExecute(forms::Action*) {
  // The global pointer doubles as a sign that a detection is already under way, so a second one
  // cannot start beside it.
  if (fKivFileProcessor || file_name_.empty()) return;
  fKivFileProcessor = new TfKivFileProcessor(this);
  DetectionOutcome outcome = DetectionOutcome::kNotStarted;
  // After an exception outcome is still kNotStarted, so neither branch below acts, but the
  // processor is deleted and the pointer cleared for the next run.
  try {
    outcome = fKivFileProcessor->Run(file_name_, 2);
  } catch (...) {
  }
  delete fKivFileProcessor;
  fKivFileProcessor = nullptr;
  if (outcome == DetectionOutcome::kUnfinished) {
    // An aborted or failed scan leaves no cut list worth loading.
    if (fKivMessagesLog)
      fKivMessagesLog->LogWarning(Localize(2824, "The advertisement detection did not finish; no cut list was loaded."));
    return;
  }
  // Opening the film again loads the new cut list and replaces the cuts marked by hand so far.
  if (outcome == DetectionOutcome::kCompleted && FileExists(CutListSidePath(file_name_))) OpenFile(file_name_);
}

void TfKivCutter::FormCloseQuery(forms::Form*, bool& can_close) {
  // During a cut this runs from the messages pumped inside CutOut2; closing now would free the
  // window while its own method is still running.
  if (Progress->Visible()) {
    can_close = false;
    MessageBeep(MB_ICONEXCLAMATION);
  }
}

void TfKivCutter::FormClose(forms::Form*, forms::CloseAction& action) {
  // The archive window creates the cutter with new and keeps no pointer to it, so closing has to
  // free it.
  action = forms::CloseAction::kFree;
  try {
    if (fKivFilmArchive) fKivFilmArchive->SetCutterOpen(false);
  } catch (...) {
  }
}

}  // namespace kiv::app
