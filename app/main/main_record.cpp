// VCR mode's recording side: recording by hand into the film archive's
// capture shelf (or a file the user names), a scheduled task's recording,
// the one-second status tick (elapsed and disk time, the buttons that become
// usable), every way a recording stops, pause, and time-shift with its still
// picture and two times. The buttons are the state: whether sbRecord,
// sbTimeShift and sbPause are down and whether sbStop is enabled is what the
// handlers below test.
#include <windows.h>

#include "app/components/form_utils.h"
#include "app/components/frame_rules.h"
#include "app/forms/film_archive.h"
#include "app/forms/preview.h"
#include "app/main/main_window.h"
#include "app/main/settings_rules.h"

namespace kiv::app {
namespace {

// COLORREF holds its bytes as 0x00BBGGRR, so 0x000080 is a dark red, not a dark blue.
constexpr COLORREF kRecordingColour = 0x000080, kIdleColour = 0x808080;

// Takes a copy of the label's font, changes the colour and sets it back, so size and style stay as
// they were.
void SetLabelColour(forms::Label* label, COLORREF colour) {
  forms::Font f = label->GetFont();
  f.colour = colour;
  label->SetFont(f);
}

// "Now" as the short date and time of the user's locale.
std::string NowText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Both buffers start zeroed, so a format call that fails leaves its part empty instead of
  // undefined. The separators follow the locale and may not be allowed in a file name, which is
  // why the caller passes the text through MakeFileNameSafe.
  char date[64] = {}, time[64] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, sizeof date);
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, sizeof time);
  return std::string(date) + " " + time;
}

}  // namespace

void TfKivMain::BindRecordControls() {
  // Wraps a member function pointer in a callback bound to this window, so each handler below
  // needs one line and all share the "RecControl" category.
  auto action = [this](const char* name, const char* caption, void (TfKivMain::*fn)(forms::Action*)) {
    return forms::MakeAction(this, name, caption, "RecControl", [this, fn](forms::Action* a) { (this->*fn)(a); });
  };
  aRecCtlRecord = action("aRecCtlRecord", "Rec", &TfKivMain::aRecCtlRecordExecute);
  aRecCtlRecordStop = action("aRecCtlRecordStop", "Stop Record", &TfKivMain::aRecCtlRecordStopExecute);
  aRecCtlPause = action("aRecCtlPause", "Pause", &TfKivMain::aRecCtlPauseExecute);
  aRecCtlContinue = action("aRecCtlContinue", "Continue", &TfKivMain::aRecCtlContinueExecute);
  aRecCtlTimeShiftStart = action("aRecCtlTimeShiftStart", "Start Timeshift", &TfKivMain::aRecCtlTimeShiftStartExecute);
  aRecCtlTimeShiftStop = action("aRecCtlTimeShiftStop", "Stop Timeshift", &TfKivMain::aRecCtlTimeShiftStopExecute);
  aRecCtlMakeSnapshot = forms::MakeAction(this, "aRecCtlMakeSnapshot", "Snapshot", "RecControl");
  SaveDialog.default_ext = "mpeg";
  SaveDialog.filter = "MPEG files (*.mpeg;*.mpg)|*.mpeg;*.mpg|All files (*.*)|*.*";

  C<forms::SpeedButton>("sbRecord")->OnClick = [this](forms::Control*) { sbRecordClick(); };
  // In VCR mode Stop ends the recording; in the other modes it is the common stop.
  C<forms::SpeedButton>("sbStop")->OnClick = [this](forms::Control* c) {
    if (FMode == omVcr) sbStopClick(c);
    else aCommonStop->Execute();
  };
  C<forms::SpeedButton>("sbPause")->OnClick = [this](forms::Control*) { sbPauseClick(); };
  C<forms::SpeedButton>("sbTimeShift")->OnClick = [this](forms::Control*) { sbTimeShiftClick(); };
  C<forms::SpeedButton>("sbAdDetector")->OnClick = [this](forms::Control*) { sbAdDetectorClick(); };
  TimerRecord->OnTimer = [this](forms::Timer*) { TimerRecordTimer(); };
  TimerOff->OnTimer = [this](forms::Timer*) { TimerOffTimer(); };

  // The recorder's events arrive on the engine's thread inside the bridge's
  // lock: they hand their work to the GUI thread, where the timers live.
  auto& app = forms::Application::Instance();
  // The state is captured by value because the posted lambda runs after the event handler has
  // returned.
  ehRecorder->OnStateChange = [this, &app](TKivEventHandler*, long state) {
    app.Post([this, state] { ehRecorderStateChange(state); });
  };
  ehRecorder->OnProgressBegin = [this, &app](TKivEventHandler*, long b, long e, long p) {
    app.Post([this, b, e, p] { ehRecorderProgressBegin(b, e, p); });
  };
}

// Acts on the press alone. Releasing the button does not end a recording; that goes through
// sbStop.
void TfKivMain::sbRecordClick() {
  if (C<forms::SpeedButton>("sbRecord")->Down()) aRecCtlRecord->Execute();
}

// Finds a path first, from the archive or else from the save dialog, and gives it to the recorder
// before StartRecording, which takes no file name itself. The guard also refuses while a
// time-shift runs alone, because that uses TimerRecord too.
void TfKivMain::aRecCtlRecordExecute(forms::Action*) {
  // A recording runs: Stop is usable, or it is in its first second (the
  // timer counts, Stop not yet usable); a second start would replace it.
  if (C<forms::SpeedButton>("sbStop")->Enabled() || TimerRecord->Enabled()) return;
  const std::string prefix = Localize(1014, "Recorded");
  const std::string stamp = MakeFileNameSafe(NowText());
  std::string path;
  if (gFilmArchive) {
    // All four strings are freed here. SysFreeString accepts null, so this also holds when the
    // call fails and out was never set.
    BSTR p = ToBstr(prefix), m = ToBstr(stamp), e = ToBstr(""), out = nullptr;
    if (SUCCEEDED(gFilmArchive->ConstructPathToCapture(p, m, e, &out))) path = FromBstr(out);
    SysFreeString(p);
    SysFreeString(m);
    SysFreeString(e);
    SysFreeString(out);
  }
  if (path.empty()) {
    SaveDialog.file_name = prefix + "~" + stamp + ".mpeg";
    if (SaveDialog.Execute(Handle())) path = SaveDialog.file_name;
  }
  // A cancelled dialog leaves the path empty. The click has already put sbRecord down, and other
  // handlers read that as a running recording, so it must come up again.
  if (path.empty() || !gRecorder) {
    RaiseSpeedButton(C<forms::SpeedButton>("sbRecord"));
    return;
  }
  BSTR b = ToBstr(path);
  HRESULT hr = gRecorder->put_FileName(b);
  SysFreeString(b);
  if (SUCCEEDED(hr) && SUCCEEDED(StartRecording(-1))) C<forms::SpeedButton>("sbTimeShift")->SetEnabled(false);
}

// Shared by the manual start and StartTask. The flags are -1 for yes and 0 for no; show asks for
// the picture, and the second argument of Run is -1 here to record, where the live picture passes
// 0. The buttons change to the recording state only after Run has succeeded.
HRESULT TfKivMain::StartRecording(long show) {
  if (!gRecorder) return E_FAIL;
  delete fKivFilmArchive;  // the archive must not change under a recording
  // Sent before Run because sbAdDetectorClick does not change the setting while sbRecord is down.
  gRecorder->put_AdDetectorActive(C<forms::SpeedButton>("sbAdDetector")->Down() ? -1 : 0);
  HRESULT hr = gRecorder->Run(show, -1);
  if (FAILED(hr)) {
    LogError("The recording cannot start", hr);
    RaiseSpeedButton(C<forms::SpeedButton>("sbRecord"));
    C<forms::SpeedButton>("sbStop")->SetEnabled(false);
    SetMode(omOff);
    return hr;
  }
  C<forms::Control>("sbFilmArchive")->SetEnabled(false);
  C<forms::Control>("sbTimeShift")->SetEnabled(false);
  // Tag counts the timer's ticks since the start. It must be back at 0, or TimerRecordTimer would
  // miss tick 1 and never enable Stop and Pause.
  TimerRecord->SetTag(0);
  TimerRecord->SetEnabled(true);
  SetLabelColour(C<forms::Label>("lMode"), kRecordingColour);
  C<forms::SpeedButton>("sbRecord")->SetDown(true);
  C<forms::Control>("sbStop")->SetEnabled(false);
  C<forms::Control>("sbPause")->SetEnabled(false);
  C<forms::CheckBox>("bcbRecord")->SetChecked(true);
  C<forms::Control>("sbConfigureToggle")->SetEnabled(false);
  if (show != 0) return gRecorder->put_VideoWindowVisible(-1);
  return hr;
}

// The recorder needs its parent window before StartRecording, so the task's preview wish is read
// first. The timer mark is set only once the recording has started.
void TfKivMain::StartTask(IPersistTask* task) {
  if (!task || !gRecorder) return;
  // Cleared first, so that a shutdown mode left by an earlier task does not carry over.
  PendingShutdownMode = 0;
  task->get_ShutdownMode(&PendingShutdownMode);
  long mute = 0;
  if (SUCCEEDED(task->get_GeneralMute(&mute))) {
    C<forms::SpeedButton>("sbMute")->SetDown(mute != 0);
    aInputsMute->Execute();
  }
  long need_preview = 0;
  if (FAILED(task->get_NeedPreview(&need_preview))) need_preview = 0;
  if (need_preview && fKivPreview)
    gRecorder->put_ParentHwnd(static_cast<long>(reinterpret_cast<LONG_PTR>(fKivPreview->GetVideoHandle())));
  if (FAILED(StartRecording(need_preview ? -1 : 0))) return;
  C<forms::CheckBox>("bcbTimer")->SetChecked(true);
  if (need_preview) {
    C<forms::SpeedButton>("sbRecorderToggle")->SetDown(true);
    C<forms::SpeedButton>("sbRecord")->SetDown(true);
    long w = 0, h = 0;
    if (fKivPreview && SUCCEEDED(gRecorder->GetTrueWindowSize(&w, &h))) fKivPreview->SetOriginalSize(w, h);
    TimerService->SetEnabled(true);
  }
}

// Tag is the tick number, and buttons are released at fixed ticks. In a plain recording, tick 1
// enables Stop and Pause, and tick 10 enables sbTimeShift, which StartRecording had disabled. In a
// time-shift started alone, sbTimeShift is down: tick 1 gives that button back so it can be
// released, and tick 3 enables Pause.
void TfKivMain::TimerRecordTimer() {
  if (!gRecorder) return;
  const int tick = TimerRecord->Tag() + 1;
  TimerRecord->SetTag(tick);
  auto* time_shift = C<forms::SpeedButton>("sbTimeShift");
  if (tick == 1) {
    if (!time_shift->Down()) {
      C<forms::Control>("sbStop")->SetEnabled(true);
      C<forms::Control>("sbPause")->SetEnabled(true);
    } else {
      time_shift->SetEnabled(true);
    }
  }
  if (tick == 3 && time_shift->Down()) C<forms::Control>("sbPause")->SetEnabled(true);
  if (tick == 10 && !time_shift->Enabled()) time_shift->SetEnabled(true);
  long pos = 0;
  if (SUCCEEDED(gRecorder->get_Position(&pos))) ShowTime(pos, C<forms::Label>("lTime1"));
  long disk = 0;
  // A failed read is shown as no disk time left, while a failed position read above leaves the old
  // time standing.
  if (FAILED(gRecorder->get_AvailableDiskTime(&disk))) disk = 0;
  C<forms::Label>("lFreeDiskTime")->SetCaption(DiskTimeText(disk));
}

// A null sender marks a stop made by the program. The Enabled test makes a second stop harmless,
// and also means nothing happens in a recording's first second.
void TfKivMain::sbStopClick(forms::Control* sender) {
  if (!C<forms::Control>("sbStop")->Enabled()) return;
  if (sender) PendingShutdownMode = 0;  // the user's stop cancels the after-recording action
  aRecCtlRecordStop->Execute();
}

void TfKivMain::aRecCtlRecordStopExecute(forms::Action*) {
  // This comes while sbRecord is still down, because sbTimeShiftClick uses that button to tell a
  // time-shift inside a recording from one running alone.
  PressSpeedButton(C<forms::SpeedButton>("sbTimeShift"), false);  // ends a shown time-shift
  // The timer, sbStop and sbRecord are all reset before the recorder is stopped. An inactive state
  // reported because of Stop then fails the test in ehRecorderStateChange and does not start
  // TimerOff.
  TimerRecord->SetEnabled(false);
  C<forms::Control>("sbStop")->SetEnabled(false);
  C<forms::SpeedButton>("sbPause")->SetDown(false);
  RaiseSpeedButton(C<forms::SpeedButton>("sbRecord"));
  SetLabelColour(C<forms::Label>("lMode"), kIdleColour);
  // Without a recorder the buttons are still reset; only the return to the live picture is left
  // out.
  HRESULT r = gRecorder ? gRecorder->Stop() : E_FAIL;
  if (gRecorder) gRecorder->put_CaptureDuration(0);
  for (const char* n : {"sbFilmArchive", "sbTimeShift", "sbConfigureToggle"}) C<forms::Control>(n)->SetEnabled(true);
  aRecCtlMakeSnapshot->SetEnabled(true);
  C<forms::CheckBox>("bcbRecord")->SetChecked(false);
  C<forms::CheckBox>("bcbTimer")->SetChecked(false);
  if (!fKivPreview || !gRecorder) return;
  // Back to the live picture.
  if (fKivPreview->Visible()) {
    if (SUCCEEDED(r) && SUCCEEDED(gRecorder->Run(-1, 0))) gRecorder->put_VideoWindowVisible(-1);
  } else {
    StartLivePicture();
  }
}

// Parent window first, then Run, then the size and visibility of the running picture. If Run
// fails, the preview is not shown.
void TfKivMain::StartLivePicture() {
  if (!gRecorder || !fKivPreview) return;
  gRecorder->put_ParentHwnd(static_cast<long>(reinterpret_cast<LONG_PTR>(fKivPreview->GetVideoHandle())));
  if (FAILED(gRecorder->Run(-1, 0))) return;
  long w = 0, h = 0;
  if (SUCCEEDED(gRecorder->GetTrueWindowSize(&w, &h))) fKivPreview->SetOriginalSize(w, h);
  gRecorder->put_VideoWindowVisible(-1);
  fKivPreview->ShowPreview();
}

// Catches a recording that ended by itself: sbRecord is still down and sbStop still enabled. The
// stop is left to TimerOff's next tick.
void TfKivMain::ehRecorderStateChange(long state) {
  if (state == dsStateInactive && C<forms::SpeedButton>("sbRecord")->Down() && C<forms::Control>("sbStop")->Enabled()) {
    TimerOff->SetEnabled(true);
    TimerRecord->SetEnabled(false);
  }
}

// One shot: the timer is switched off before the stop. If the user presses Stop before this tick,
// PendingShutdownMode is already 0 and sbStop is disabled, so sbStopClick returns at once and the
// window stays open.
void TfKivMain::TimerOffTimer() {
  if (!TimerOff->Enabled()) return;
  TimerOff->SetEnabled(false);
  sbStopClick(nullptr);  // the after-recording action stays
  if (PendingShutdownMode != 0) Close();
}

// Down already shows the new position when the click arrives: down means pause, up means continue.
void TfKivMain::sbPauseClick() {
  if (C<forms::SpeedButton>("sbPause")->Down()) aRecCtlPause->Execute();
  else aRecCtlContinue->Execute();
}

void TfKivMain::aRecCtlPauseExecute(forms::Action*) {
  if (gRecorder) gRecorder->Pause();
}

// Does two jobs, chosen by whether the still picture from aRecCtlTimeShiftStartExecute is showing.
// Without it, this just resumes the recorder.
void TfKivMain::aRecCtlContinueExecute(forms::Action*) {
  if (!gRecorder) return;
  if (!fKivPreview || !fKivPreview->ImageStatic->Visible()) {
    gRecorder->Continue();
    return;
  }
  // The still picture stands in for live video: show the time-shift from here.
  HRESULT hr;
  {
    WaitCursor wait;
    hr = gRecorder->ShowTimeshift();
  }
  fKivPreview->pScreenHolder->Show();
  fKivPreview->ImageStatic->Hide();
  if (FAILED(hr)) {
    LogError("ShowTimeshift failed", hr);
    // Raised here because aRecCtlTimeShiftStopExecute does not raise sbTimeShift itself.
    C<forms::SpeedButton>("sbTimeShift")->SetDown(false);
    aRecCtlTimeShiftStop->Execute();
  } else {
    ShowSecondTime(true);
  }
}

// Two buttons give four cases. Pressed during a recording, it shows that recording delayed;
// pressed alone, it starts a time-shift. Released during a recording, it returns to live; released
// alone, it stops the time-shift.
void TfKivMain::sbTimeShiftClick() {
  WaitCursor wait;
  auto* time_shift = C<forms::SpeedButton>("sbTimeShift");
  const bool recording = C<forms::SpeedButton>("sbRecord")->Down();
  if (time_shift->Down() && recording) {
    // Watch the running recording from behind.
    if (gRecorder && SUCCEEDED(gRecorder->ShowTimeshift())) {
      C<forms::SpeedButton>("sbPause")->SetDown(true);
      C<forms::CheckBox>("bcbTimeShift")->SetChecked(true);
      ShowSecondTime(true);
    } else {
      time_shift->SetDown(false);
    }
  } else if (time_shift->Down()) {
    aRecCtlTimeShiftStart->Execute();
  } else if (recording) {
    WithScrubberDetached([&] {
      auto* progress = C<forms::TrackBar>("tbProgress");
      progress->SetEnabled(false);
      progress->SetPosition(progress->Min());
    });
    ShowSecondTime(false);
    if (gRecorder) {
      gRecorder->CancelTimeshift(-1);  // back to live, the recording goes on
      C<forms::CheckBox>("bcbTimeShift")->SetChecked(false);
      C<forms::SpeedButton>("sbPause")->SetDown(false);
    }
  } else {
    aRecCtlTimeShiftStop->Execute();
  }
}

// The still is grabbed before the time-shift starts, and its visibility later tells
// aRecCtlContinueExecute to show the time-shift. A failed grab is only logged; the start goes on
// with the screen holder left as it was.
void TfKivMain::aRecCtlTimeShiftStartExecute(forms::Action*) {
  if (!gRecorder) return;
  if (fKivPreview) {
    HBITMAP still = nullptr;
    HRESULT grab = GrabSnapshot(&still);
    if (FAILED(grab)) {
      LogError("Snapshot making fail", grab);
    } else {
      fKivPreview->ImageStatic->SetBitmap(still);
      fKivPreview->ImageStatic->Show();
      fKivPreview->pScreenHolder->Hide();
    }
  }
  BSTR b = ToBstr(TimeShiftFolder);
  HRESULT hr = gRecorder->put_TimeShiftFolder(b);
  SysFreeString(b);
  if (FAILED(hr)) {
    LogError("put_TimeShiftFolder: " + TimeShiftFolder, hr);
  } else {
    hr = gRecorder->StartTimeshift();
    if (FAILED(hr)) LogError("StartTimeshift failed", hr);
  }
  if (FAILED(hr)) {
    C<forms::SpeedButton>("sbTimeShift")->SetDown(false);
    // The still picture stays a moment, so the user sees what was refused.
    for (DWORD start = GetTickCount(); GetTickCount() - start < TimeShiftRetreatDelay;) {
      forms::Application::Instance().ProcessMessages();
      Sleep(20);
    }
    aRecCtlTimeShiftStop->Execute();
    return;
  }
  C<forms::Control>("sbRecord")->SetEnabled(false);
  auto* pause = C<forms::SpeedButton>("sbPause");
  // The time-shift begins paused, so Pause is shown down but locked until tick 3. Releasing it
  // then starts the delayed picture.
  pause->SetDown(true);
  pause->SetEnabled(false);
  for (const char* n : {"sbTimeShift", "sbChannelUp", "sbChannelDown", "sbConfigureToggle"})
    C<forms::Control>(n)->SetEnabled(false);
  C<forms::CheckBox>("bcbTimeShift")->SetChecked(true);
  TimerRecord->SetTag(0);
  TimerRecord->SetEnabled(true);
}

void TfKivMain::aRecCtlTimeShiftStopExecute(forms::Action*) {
  C<forms::SpeedButton>("sbPause")->SetDown(false);
  C<forms::Control>("sbRecord")->SetEnabled(true);
  TimerRecord->SetEnabled(false);
  WithScrubberDetached([&] {
    auto* progress = C<forms::TrackBar>("tbProgress");
    progress->SetEnabled(false);
    progress->SetPosition(progress->Min());
  });
  if (fKivPreview) {
    fKivPreview->pScreenHolder->Show();
    fKivPreview->ImageStatic->Hide();
  }
  if (!gRecorder) return;
  // The destructor runs on return, after CancelTimeshift. As restore is declared before the wait
  // cursor, it is also destroyed after it.
  struct Restore {
    TfKivMain* w;
    ~Restore() {
      for (const char* n : {"sbChannelUp", "sbChannelDown", "sbConfigureToggle", "sbSnapShot"})
        w->Find<forms::Control>(n)->SetEnabled(true);
      w->Find<forms::CheckBox>("bcbTimeShift")->SetChecked(false);
      w->ShowSecondTime(false);
    }
  } restore{this};
  WaitCursor wait;
  gRecorder->CancelTimeshift(-1);
}

// Progress counts only while sbTimeShift is down, and a Tag of 1 on the scrubber holds updates
// off.
void TfKivMain::ehRecorderProgressBegin(long begin, long end, long pos) {
  if (!C<forms::SpeedButton>("sbTimeShift")->Down() || C<forms::TrackBar>("tbProgress")->Tag() == 1) return;
  ehPlayerProgressBegin(begin, end, pos);  // the same scrubber and time display as the player's
}

void TfKivMain::ShowSecondTime(bool on) {
  auto* big = C<forms::Label>("lTime1");
  forms::Font f = big->GetFont();
  f.points = on ? 9 : 18;
  big->SetFont(f);
  // The second time takes the lower part of the big time's box, clear of
  // the disk time below it.
  auto* second = C<forms::Label>("lTime2");
  // With lTime1 at top 10 and lTime2 at top 40 with height 20, the big label is 30 high while both
  // times show, and 50 when it stands alone.
  big->SetHeight((on ? second->Top() : second->Top() + second->Height()) - big->Top());
  second->SetVisible(on);
}

void TfKivMain::sbAdDetectorClick() {
  auto* button = C<forms::SpeedButton>("sbAdDetector");
  if (!gRecorder) return;
  if (C<forms::SpeedButton>("sbRecord")->Down()) {
    long active = 0;
    // The click has already flipped the button, so during a recording it is set back to what the
    // recorder reports.
    if (SUCCEEDED(gRecorder->get_AdDetectorActive(&active))) button->SetDown(active != 0);
  } else {
    gRecorder->put_AdDetectorActive(button->Down() ? -1 : 0);
  }
}

}  // namespace kiv::app
