// The main window's behaviour in its operating modes: the mode switch and its
// control matrix, the common stop, file playback through the player, the
// shuttle, the scrubber, sound, the window buttons and the toolbox, the slide
// over the full-screen picture, and the units' media events.
#include <cmath>

#include <windows.h>
#include <evcode.h>

#include <strmif.h>
#include <uuids.h>
#include <amvideo.h>

#include "app/components/form_utils.h"
#include "app/components/frame_convert.h"
#include "app/components/playback_rules.h"
#include "app/forms/play_list.h"
#include "app/forms/preview.h"
#include "app/main/main_window.h"

namespace kiv::app {
namespace {

// Runs fn with the wait cursor, which ends also when fn raises.
template <class F>
void WithWaitCursor(F fn) {
  // Called before the guard object exists: if BeginWait itself raises, there is no EndWait without
  // its partner.
  forms::Application::Instance().BeginWait();
  struct End {
    ~End() { forms::Application::Instance().EndWait(); }
  } end;
  fn();
}

}  // namespace

// Connects buttons, timers and player events to their handlers. The controls, timers and event
// handlers must exist already, since they are used here without a check. The actions are made
// before the SetAction calls, which take the pointer at once; the lambdas for sbStop and sbMute
// read theirs at the click.
void TfKivMain::BindPlaybackControls() {
  aPlayStop = forms::MakeAction(this, "aPlayStop", "Stop", "Player", [this](forms::Action*) {
    if (gPlayer) gPlayer->Stop();
    C<forms::SpeedButton>("sbPlay")->SetDown(false);
    C<forms::CheckBox>("bcbPlay")->SetChecked(false);
  });
  aPlayNextClip = forms::MakeAction(this, "aPlayNextClip", "Next", "Player", [](forms::Action*) {
    if (fKivPlayList) fKivPlayList->aNextTrack->Execute();
  });
  aPlayPreviousClip = forms::MakeAction(this, "aPlayPreviousClip", "Previous", "Player", [](forms::Action*) {
    if (fKivPlayList) fKivPlayList->aPreviousTrack->Execute();
  });
  // Stepping ends a running rewind and returns to normal speed first. Otherwise the rewind timer
  // would go on moving the position away from the frame just reached.
  auto step = [this](bool next) {
    if (!gPlayer) return;
    TimerBwEmulation->SetEnabled(false);
    TimerBwEmulation->SetTag(0);
    gPlayer->put_PlaybackRate(1.0);
    if (next) gPlayer->StepNextFrame();
    else gPlayer->StepPreviousFrame();
  };
  aPlayStepFrameNext = forms::MakeAction(this, "aPlayStepFrameNext", "Frame forward", "Player",
                                 [step](forms::Action*) { step(true); });
  aPlayStepFramePrevious = forms::MakeAction(this, "aPlayStepFramePrevious", "Frame backward", "Player",
                                     [step](forms::Action*) { step(false); });
  aInputsMute = forms::MakeAction(this, "aInputsMute", "Mute", "Inputs", [this](forms::Action*) { aInputsMuteExecute(); });
  aWindowsControlTogglePlayList = forms::MakeAction(this, "aWindowsControlTogglePlayList", "PL", "WindowsControl",
                                            [](forms::Action* a) { a->SetChecked(!a->Checked()); });

  C<forms::SpeedButton>("sbRecorderToggle")->OnClick = [this](forms::Control*) { sbRecorderToggleClick(); };
  C<forms::SpeedButton>("sbPlayerToggle")->OnClick = [this](forms::Control*) { sbPlayerToggleClick(); };
  C<forms::SpeedButton>("sbPlay")->OnClick = [this](forms::Control*) { sbPlayClick(); };
  C<forms::SpeedButton>("sbNext")->SetAction(aPlayNextClip);
  C<forms::SpeedButton>("sbPrevious")->SetAction(aPlayPreviousClip);
  C<forms::SpeedButton>("sbFrameStepForward")->SetAction(aPlayStepFrameNext);
  C<forms::SpeedButton>("sbFrameStepBackward")->SetAction(aPlayStepFramePrevious);
  C<forms::SpeedButton>("sbLoop")->OnClick = [this](forms::Control*) { sbLoopClick(); };
  C<forms::SpeedButton>("sbFastForward")->OnClick = [this](forms::Control*) { sbFastForwardClick(); };
  C<forms::SpeedButton>("sbFastBackward")->OnClick = [this](forms::Control*) { sbFastBackwardClick(); };
  C<forms::SpeedButton>("sbStop")->OnClick = [this](forms::Control*) { aCommonStop->Execute(); };
  C<forms::SpeedButton>("sbMute")->OnClick = [this](forms::Control*) { aInputsMute->Execute(); };
  for (const char* n : {"sbVolumeUp", "sbVolumeDown"}) {
    auto* b = C<forms::SpeedButton>(n);
    // Both buttons share one handler, so each passes itself; the sign of its tag tells louder from
    // softer.
    b->OnClick = [this, b](forms::Control*) { sbVolumeAnyClick(b); };
  }
  C<forms::SpeedButton>("sbScrollPanelLeft")->OnClick = [this](forms::Control*) { sbScrollPanelLeftClick(); };
  C<forms::SpeedButton>("sbScrollPanelRight")->OnClick = [this](forms::Control*) { sbScrollPanelRightClick(); };
  auto* toggle = C<forms::SpeedButton>("sbPlayListToggle");
  toggle->OnClick = [this](forms::Control*) { sbPlayListToggleClick(); };
  toggle->OnDblClick = [toggle](forms::Control*) {
    if (!fKivPlayList) return;
    if (toggle->Down()) fKivPlayList->Hide();
    else fKivPlayList->ShowForm();
  };
  auto* progress = C<forms::TrackBar>("tbProgress");
  progress->OnChange = [this](forms::TrackBar*) { tbProgressChange(); };
  progress->OnMouseDown = [this](forms::Control*, int button, int, int) {
    if (button == 0) tbProgressMouseDown();
  };
  progress->OnMouseUp = [this](forms::Control*, int button, int, int) {
    if (button == 0) tbProgressMouseUp();
  };
  TimerBwEmulation->OnTimer = [this](forms::Timer*) { TimerBwEmulationTimer(); };
  TimerService->OnTimer = [this](forms::Timer*) { TimerServiceTimer(); };

  // The player's events arrive on the graph's event thread inside the
  // bridge's lock: they only hand their work to the GUI thread.
  auto& app = forms::Application::Instance();
  // The values are copied into the posted work, because the event call has returned by the time it
  // runs. Capturing app by reference refers to the application object, not to the local name, so
  // it stays valid after this method ends.
  ehPlayer->OnProgressBegin = [this, &app](TKivEventHandler*, long b, long e, long p) {
    app.Post([this, b, e, p] { ehPlayerProgressBegin(b, e, p); });
  };
  ehPlayer->OnProgress = [this, &app](TKivEventHandler*, long p, HRESULT&) {
    app.Post([this, p] { ehPlayerProgress(p); });
  };
  ehPlayer->OnProgressEnd = [this, &app](TKivEventHandler*) { app.Post([this] { ehPlayerProgressEnd(); }); };
  // One handler serves both units; the sender goes along so that DsMediaEvent can tell the player
  // from the recorder.
  auto media = [this, &app](TKivEventHandler* h, long code, long p1, long p2) {
    app.Post([this, h, code, p1, p2] { DsMediaEvent(h, code, p1, p2); });
  };
  ehPlayer->OnDsMediaEvent = media;
  ehRecorder->OnDsMediaEvent = media;
}

// Gives the unit whose picture the current mode shows, or null when the mode is off or DVD or the
// unit is absent. The pointer is borrowed: no reference is added, so callers must not release it.
IUnitDs* TfKivMain::ActiveUnit() const {
  if (FMode == omVcr) return gRecorder;
  if (FMode == omFile) return gPlayer;
  return nullptr;
}

void TfKivMain::AttachVideo(bool attach, HWND window) {
  IUnitDs* unit = ActiveUnit();
  if (!unit) return;
  // The order matters both ways. The video window gets its parent before it is shown and is hidden
  // before it loses it, so it does not appear as a loose window on the desktop. Visibility is an
  // Automation boolean, where -1 means true.
  if (attach) {
    unit->put_ParentHwnd(static_cast<long>(reinterpret_cast<LONG_PTR>(window)));
    unit->put_VideoWindowVisible(-1);
  } else {
    unit->put_VideoWindowVisible(0);
    unit->put_ParentHwnd(0);
  }
}

void TfKivMain::ParentSizeChanged() {
  if (!Visible()) return;
  if (IUnitDs* unit = ActiveUnit()) unit->HandleParentSizeChanged();
}

void TfKivMain::SetVideoCursorHidden(bool hide) {
  if (IUnitDs* unit = ActiveUnit()) unit->HideCursor(hide ? -1 : 0);
}

void TfKivMain::SetPreviewDeinterlace(bool on) {
  // Both units are set, whichever is active, so the choice also holds after a mode switch.
  if (gRecorder) gRecorder->put_PreviewDeinterlace(on ? 1 : 0);
  if (gPlayer) gPlayer->put_PreviewDeinterlace(on ? 1 : 0);
}

void TfKivMain::SeekTo(long ms) {
  if (FMode == omFile && gPlayer) gPlayer->put_Position(ms);
  else if (FMode == omVcr && gRecorder) gRecorder->put_Position(ms);
}

bool TfKivMain::IsPathValid(const std::string& path) {
  if (!gEngine) return false;
  // The string belongs to this method and is freed before the result is looked at, so no path
  // leaks it.
  BSTR b = ToBstr(path);
  HRESULT hr = gEngine->CheckPathValid(b);
  SysFreeString(b);
  return SUCCEEDED(hr);
}

bool TfKivMain::RecordButtonDown() { return C<forms::SpeedButton>("sbRecord")->Down(); }

void TfKivMain::PressPlayButton() { C<forms::SpeedButton>("sbPlay")->SetDown(true); }

void TfKivMain::PlayListShown(bool shown) { C<forms::CheckBox>("bcbPlayList")->SetChecked(shown); }

void TfKivMain::PlayListClosed() {
  // The action flips its check mark instead of clearing it, so a second call for the same closing
  // would set the mark again.
  aWindowsControlTogglePlayList->Execute();
  C<forms::SpeedButton>("sbPlayListToggle")->SetDown(false);
}

void TfKivMain::ShowTime(long ms, forms::Label* label) {
  // A negative time leaves the last caption standing.
  if (ms < 0 || !label) return;
  label->SetCaption(FormatPlayTime(ms));
}

void TfKivMain::EndFullScreen() {
  if (!fKivPreview || !fKivPreview->FullScreen()) return;
  // DockFromFullScreen finishes by moving the window to these two values, so they are taken before
  // the full screen ends.
  FSavedLeft = Left();
  FSavedTop = Top();
  fKivPreview->aFullScreen->Execute();
}

// Switches the operating mode: stops the old one, enables the controls of the new one, then starts
// it. Does nothing once the program is quitting.
void TfKivMain::SetMode(TOperatingMode mode) {
  if (FQuitting) return;
  EndFullScreen();
  // Choosing the current mode again changes nothing beyond ending the full screen. Off is let
  // through even when already off, so that its reset of buttons and labels can be run again.
  if (mode == FMode && mode != omOff) return;
  // Must come before FMode changes: the stop uses FMode to decide which unit to halt.
  aCommonStop->Execute();
  FMode = mode;
  C<forms::SpeedButton>("sbConfigureToggle")->SetEnabled(true);
  const bool vcr = mode == omVcr, player = mode == omFile || mode == omDvd;
  // The common stop has just disabled sbPause, so this loop is also what makes it usable again in
  // VCR mode.
  for (const char* n : {"sbRecord", "sbPause", "sbTimeShift", "sbShowImageControls", "sbSnapShot", "sbAdDetector"})
    C<forms::Control>(n)->SetEnabled(vcr);
  C<forms::Control>("sbShowRightPanel")->SetEnabled(false);  // with the channel window
  for (const char* n : {"sbLoop", "sbPlay", "sbPrevious", "sbNext", "sbPlayListToggle", "sbFrameStepBackward",
                        "sbFrameStepForward", "sbFastForward", "sbFastBackward"})
    C<forms::Control>(n)->SetEnabled(player);
  WithWaitCursor([&] {
    C<forms::Label>("lFreeDiskTime")->SetCaption("00:00:00");
    switch (mode) {
      case omOff: {
        auto* vcr_button = C<forms::SpeedButton>("sbRecorderToggle");
        auto* file_button = C<forms::SpeedButton>("sbPlayerToggle");
        // The two mode buttons form one group in which one normally stays pressed. The group must
        // allow all buttons up for a moment, or the pressed one could not be released; the rule is
        // restored right after.
        vcr_button->SetAllowAllUp(true);
        vcr_button->SetDown(false);
        file_button->SetDown(false);
        vcr_button->SetAllowAllUp(false);
        C<forms::CheckBox>("sbIndicatorVcr")->SetChecked(false);
        C<forms::CheckBox>("sbIndicatorFile")->SetChecked(false);
        C<forms::SpeedButton>("sbAdDetector")->SetDown(false);
        C<forms::Label>("lMode")->SetCaption(Localize(1013, "OFF"));
        C<forms::Label>("lChannel")->SetCaption("");
        C<forms::Label>("lChannelName")->SetCaption("");
        C<forms::Label>("lChannelName")->SetHint("");
        break;
      }
      case omVcr: {
        C<forms::Label>("lChannel")->Show();
        C<forms::SpeedButton>("sbRecorderToggle")->SetDown(true);
        C<forms::Label>("lMode")->SetCaption(Localize(1010, "REC"));
        C<forms::CheckBox>("sbIndicatorVcr")->SetChecked(true);
        long active = 0;
        // The recorder knows whether detection is on, so the button follows it. If the query
        // fails, the button stays as it was.
        if (gRecorder && SUCCEEDED(gRecorder->get_AdDetectorActive(&active)))
          C<forms::SpeedButton>("sbAdDetector")->SetDown(active != 0);
        // A program started with a task goes straight to that task; otherwise the live picture
        // starts.
        if (FTask) {
          StartTask(FTask);
        } else {
          StartLivePicture();
        }
        aInputsMute->Execute();
        break;
      }
      case omDvd:
        C<forms::Label>("lMode")->SetCaption(Localize(1011, "DVD"));
        break;
      case omFile:
        C<forms::Label>("lMode")->SetCaption(Localize(1012, "FILE"));
        C<forms::CheckBox>("sbIndicatorFile")->SetChecked(true);
        break;
    }
  });
  // The mute button keeps its state over a switch, but each mode mutes a different line, so the
  // state is applied again once FMode has its new value.
  aInputsMute->Execute();
  if (Visible()) BringToFront();  // the configuration window, once it exists, is asked first
}

// Resets displays and timers in every mode, then halts the unit that FMode names. It reads FMode
// throughout, so the mode being ended must still be set.
void TfKivMain::aCommonStopExecute(forms::Action*) {
  WithWaitCursor([&] {
    ShowTime(0, C<forms::Label>("lTime1"));
    ShowTime(0, C<forms::Label>("lTime2"));
    C<forms::CheckBox>("bcbTimer")->SetChecked(false);
    C<forms::SpeedButton>("sbStop")->SetEnabled(false);
    C<forms::SpeedButton>("sbPause")->SetEnabled(false);
    // A rewind consists of the enabled timer and its speed in the tag; both are cleared, so the
    // next rewind starts slow.
    TimerBwEmulation->SetEnabled(false);
    TimerBwEmulation->SetTag(0);
    TimerRecord->SetEnabled(false);
    // The font is read back and changed in its colour alone, so the size and weight set by
    // BuildMainLayout survive.
    forms::Font f = C<forms::Label>("lMode")->GetFont();
    f.colour = 0x808080;
    C<forms::Label>("lMode")->SetFont(f);
    if (FMode == omVcr) {
      // A time-shift ends with the mode, as its button's release ends it: the
      // still picture goes and the video panel is in front again.
      auto* time_shift = C<forms::SpeedButton>("sbTimeShift");
      if (time_shift->Down()) {
        // Raised before its handler is called, so that the handler finds the button up and takes
        // it as switching off.
        RaiseSpeedButton(time_shift);
        sbTimeShiftClick();
      }
      if (gRecorder) {
        gRecorder->Stop();
        gRecorder->put_VideoWindowVisible(0);
      }
      RaiseSpeedButton(C<forms::SpeedButton>("sbRecord"));
      C<forms::SpeedButton>("sbShowRightPanel")->SetDown(false);
      if (fKivMultiView) fKivMultiView->Close();
    } else if (FMode == omFile) {
      if (gPlayer) {
        gPlayer->Stop();
        gPlayer->put_VideoWindowVisible(0);
      }
      if (fKivPlayList) fKivPlayList->Hide();
      C<forms::SpeedButton>("sbPlay")->SetDown(false);
    }
    if (fKivPreview) fKivPreview->HidePreview();
  });
}

void TfKivMain::sbRecorderToggleClick() { SetMode(omVcr); }

void TfKivMain::sbPlayerToggleClick() {
  // A click that leaves the button up is not a request for file mode.
  if (!C<forms::SpeedButton>("sbPlayerToggle")->Down()) return;
  PendingShutdownMode = 0;
  SetMode(omFile);
}

// Opens a file and shows its picture. Whatever the last clip left behind, such as a rewind or a
// changed speed, is undone first. A failed open returns its error before the preview is shown or a
// button pressed.
HRESULT TfKivMain::PlayFile(const std::string& path) {
  if (!gPlayer) return E_UNEXPECTED;
  TimerBwEmulation->SetEnabled(false);
  TimerBwEmulation->SetTag(0);
  gPlayer->Stop();
  gPlayer->put_PlaybackRate(1.0);
  gPlayer->put_PreviewDeinterlace(fKivPreview && fKivPreview->aDeinterlace->Checked() ? 1 : 0);
  // The parent window is given before the file is opened, so the picture has its place from the
  // start.
  if (fKivPreview) gPlayer->put_ParentHwnd(static_cast<long>(reinterpret_cast<LONG_PTR>(fKivPreview->GetVideoHandle())));
  BSTR b = ToBstr(path);
  HRESULT hr = gPlayer->OpenFileName(b);
  SysFreeString(b);
  if (FAILED(hr)) return hr;
  long w = 0, h = 0;
  // The preview learns the picture's size before it is shown. A file for which no size is given
  // still plays.
  if (fKivPreview && SUCCEEDED(gPlayer->GetTrueWindowSize(&w, &h))) fKivPreview->SetOriginalSize(w, h);
  // This result becomes the method's own: if the video window cannot be shown, the play button and
  // its indicator stay untouched.
  hr = gPlayer->put_VideoWindowVisible(-1);
  if (SUCCEEDED(hr)) {
    if (fKivPreview) fKivPreview->ShowPreview();
    C<forms::SpeedButton>("sbPlay")->SetDown(true);
    C<forms::CheckBox>("bcbPlay")->SetChecked(true);
  }
  return hr;
}

void TfKivMain::PausePlayback() {
  DsStateType s;
  // The pause bit is tested as well, since the play bit alone would also let an already paused
  // player through.
  if (gPlayer && SUCCEEDED(gPlayer->get_StateDs(&s)) && (s & dsStatePlay) && !(s & dsStatePause)) {
    gPlayer->Pause();
    C<forms::SpeedButton>("sbPlay")->SetDown(false);
  }
}

// Resumes a paused player; a stopped one is not started.
void TfKivMain::ContinuePlayback() {
  DsStateType s;
  if (gPlayer && SUCCEEDED(gPlayer->get_StateDs(&s)) && (s & dsStatePause)) {
    gPlayer->Continue();
    C<forms::SpeedButton>("sbPlay")->SetDown(true);
  }
}

void TfKivMain::TogglePlayback() {
  DsStateType s;
  if (!gPlayer || FAILED(gPlayer->get_StateDs(&s))) return;
  // Pause is tested before play, because both bits are set while paused. With neither set nothing
  // happens; starting from a stop is left to sbPlayClick.
  if (s & dsStatePause) {
    gPlayer->Continue();
    C<forms::SpeedButton>("sbPlay")->SetDown(true);
  } else if (s & dsStatePlay) {
    gPlayer->Pause();
    C<forms::SpeedButton>("sbPlay")->SetDown(false);
  }
}

// The click has already changed the button by itself, so each branch sets it again from what the
// player does.
void TfKivMain::sbPlayClick() {
  DsStateType s;
  if (!gPlayer || FAILED(gPlayer->get_StateDs(&s))) return;
  auto* play = C<forms::SpeedButton>("sbPlay");
  // The player keeps the play bit while paused.
  if (s & dsStatePause) {
    gPlayer->Continue();
    play->SetDown(true);
  } else if (s & dsStatePlay) {
    gPlayer->Pause();
    play->SetDown(false);
  } else {
    if (fKivPlayList) fKivPlayList->aPlayItem->Execute();
    // The state is read again after the start: if nothing began to play, the button comes up
    // instead of claiming playback.
    play->SetDown(SUCCEEDED(gPlayer->get_StateDs(&s)) && (s & dsStatePlay));
  }
  C<forms::CheckBox>("bcbPlay")->SetChecked(play->Down());
}

void TfKivMain::sbLoopClick() {
  if (fKivPlayList) fKivPlayList->Loop = C<forms::SpeedButton>("sbLoop")->Down();
}

void TfKivMain::sbFastForwardClick() {
  if (!gPlayer) return;
  // A running rewind holds the player paused, so it must be ended and the player continued before
  // a faster rate can show.
  if (TimerBwEmulation->Enabled()) {
    TimerBwEmulation->SetEnabled(false);
    TimerBwEmulation->SetTag(0);
    gPlayer->Continue();
  }
  double rate = 1.0;
  bool read = SUCCEEDED(gPlayer->get_PlaybackRate(&rate));
  // The rule is told whether the rate could be read, since rate is still 1.0 after a failed query.
  // A result of 0 means that the rate stays as it is.
  double next = NextFastForwardRate(rate, read);
  if (next != 0) gPlayer->put_PlaybackRate(next);
}

// The rewind is emulated: the player is paused and TimerBwEmulation sets the position back at each
// tick, by an amount that depends on its tag. The first click starts with tag 1, later clicks
// raise it until it reaches 16.
void TfKivMain::sbFastBackwardClick() {
  if (!gPlayer) return;
  if (!TimerBwEmulation->Enabled()) {
    gPlayer->put_PlaybackRate(0.01);
    // The timer starts only if the pause worked; otherwise playback and rewind would pull the
    // position in opposite directions.
    if (SUCCEEDED(gPlayer->Pause())) {
      TimerBwEmulation->SetTag(1);
      TimerBwEmulation->SetEnabled(true);
    }
  } else if (TimerBwEmulation->Tag() < 16) {
    TimerBwEmulation->SetTag(NextRewindTag(TimerBwEmulation->Tag()));
  }
}

void TfKivMain::TimerBwEmulationTimer() {
  if (FMode != omFile || !gPlayer) {
    TimerBwEmulation->SetEnabled(false);
    return;
  }
  long pos = 0;
  if (FAILED(gPlayer->get_Position(&pos))) {
    // The tag may keep its value here, since the next rewind sets it to 1 before starting the
    // timer.
    TimerBwEmulation->SetEnabled(false);
    return;
  }
  long next = RewindPosition(pos, TimerBwEmulation->Tag());
  // The beginning has been reached: playback stops and the rewind ends, instead of seeking to zero
  // or below.
  if (next < 1) {
    aPlayStop->Execute();
    TimerBwEmulation->SetEnabled(false);
    TimerBwEmulation->SetTag(0);
    return;
  }
  gPlayer->put_Position(next);
  // Gives up the rest of the time slice, so that other ready threads get to run between two seeks.
  Sleep(0);
}

// Fetches the recorder's mixer. AttachMixer takes a reference of its own, so the one received here
// is released afterwards; without a mixer, the null passed on drops the old one.
void TfKivMain::LoadMixer() {
  IAudioMixer* mixer = nullptr;
  if (!gRecorder || FAILED(gRecorder->get_AudioMixer(&mixer))) mixer = nullptr;
  AttachMixer(mixer);
  if (mixer) mixer->Release();
}

void TfKivMain::AttachMixer(IAudioMixer* mixer) {
  // The old mixer goes first. If the same one is attached again, the caller's reference keeps it
  // alive until AddRef.
  ReleaseAndClear(FMixer);
  if (!mixer) return;
  mixer->AddRef();
  FMixer = mixer;
  // Both mute states are read before this window changes them, so the saved values are those found
  // at attachment.
  FMixer->get_GeneralMute(&FSavedGeneralMute);
  FMixer->get_WaveMute(&FSavedWaveMute);
  long min = 0, max = 0, step = 0, volume = 0;
  auto* meter = C<forms::ProgressBar>("pbVolumeMeter");
  // The range is set before the position, which would otherwise be measured against the old
  // limits.
  if (SUCCEEDED(FMixer->GetMasterVolumeRange(&min, &max, &step))) meter->SetRange(min, max);
  if (SUCCEEDED(FMixer->get_MasterVolume(&volume))) meter->SetPosition(volume);
  // The step is derived from the range and stored with opposite signs: a step of 5 gives tags 5
  // and -5, and sbVolumeAnyClick needs no test for the direction.
  long s = VolumeStep(meter->Min(), meter->Max());
  C<forms::SpeedButton>("sbVolumeUp")->SetTag(s);
  C<forms::SpeedButton>("sbVolumeDown")->SetTag(-s);
}

void TfKivMain::sbVolumeAnyClick(forms::SpeedButton* sender) {
  long volume = 0;
  // The volume is read from the mixer and not from the meter, so a change made elsewhere is the
  // starting point of the click.
  if (!FMixer || !sender || FAILED(FMixer->get_MasterVolume(&volume))) return;
  auto* meter = C<forms::ProgressBar>("pbVolumeMeter");
  volume = VolumeAfterClick(volume, sender->Tag(), meter->Min(), meter->Max());
  FMixer->put_MasterVolume(volume);
  meter->SetPosition(volume);
}

// Applies the button's state to the line of the current mode: the general mute for the recorder,
// the wave mute alone for file playback. In other modes the mixer is left alone.
void TfKivMain::aInputsMuteExecute() {
  if (!FMixer) return;
  long mute = C<forms::SpeedButton>("sbMute")->Down() ? -1 : 0;
  if (FMode == omVcr && gRecorder) FMixer->put_GeneralMute(mute);
  else if (FMode == omFile) FMixer->put_WaveMute(mute);
}

void TfKivMain::SetCaptureLineMute(bool mute) {
  if (FMode == omVcr && FMixer) FMixer->put_DstCaptureLineMute(mute ? -1 : 0);
}

// Writes the recorder's current frame to the stream as a BMP image. The recorder is asked twice:
// first without a buffer, for size and format, then for the pixels. S_FALSE means that the frame
// had no usable format and nothing was written, so callers must compare with S_OK and not merely
// test for failure.
HRESULT TfKivMain::GrabFrameToStream(IStream* stream) {
  if (!stream) return E_POINTER;
  if (!gRecorder) return E_FAIL;
  long size = 0;
  AM_MEDIA_TYPE mt = {};
  HRESULT hr = gRecorder->GrabFrame(&size, nullptr, reinterpret_cast<_AMMediaType*>(&mt));
  if (FAILED(hr)) {
    LogError("GrabFrame failed", hr);
    return hr;
  }
  // From here on every return frees the format block and the object that came with the media type.
  // It is declared after the failure check, so it exists only once the call has filled them in.
  struct FreeType {
    AM_MEDIA_TYPE& mt;
    ~FreeType() {
      if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
      if (mt.pUnk) mt.pUnk->Release();
    }
  } free_type{mt};
  // The format block is read as a VIDEOINFOHEADER below, so both its kind and its length are
  // checked first.
  if (!IsEqualGUID(mt.formattype, FORMAT_VideoInfo) || size <= 0 || !mt.pbFormat ||
      mt.cbFormat < sizeof(VIDEOINFOHEADER))
    return S_FALSE;
  // Refers into the format block, which stays allocated until free_type goes out of scope.
  const BITMAPINFOHEADER& bih = reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
  std::vector<uint8_t> image;
  const DWORD yuy2 = MAKEFOURCC('Y', 'U', 'Y', '2'), uyvy = MAKEFOURCC('U', 'Y', 'V', 'Y');
  if (bih.biCompression == BI_RGB) {
    // Room for the two headers, 14 + 40 = 54 bytes, in front of the pixels.
    image.assign(size_t(size) + kBmpHeaderSize, 0);
    BITMAPFILEHEADER fh = {};
    // Stored low byte first, this is "BM", the two letters that GrabSnapshot looks for.
    fh.bfType = 0x4D42;
    fh.bfSize = DWORD(image.size());
    fh.bfOffBits = kBmpHeaderSize;
    memcpy(image.data(), &fh, sizeof fh);
    memcpy(image.data() + sizeof fh, &bih, sizeof bih);
    // The pixels go straight behind the headers; a failure is caught after the format branches.
    hr = gRecorder->GrabFrame(&size, reinterpret_cast<long*>(image.data() + kBmpHeaderSize), nullptr);
  } else if (bih.biCompression == yuy2 || bih.biCompression == uyvy) {
    std::vector<uint8_t> frame(size_t(size), 0);
    hr = gRecorder->GrabFrame(&size, reinterpret_cast<long*>(frame.data()), nullptr);
    if (SUCCEEDED(hr)) {
      // A negative height marks rows stored from the top down; the converters get the plain count,
      // so -576 becomes 576.
      const int h = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
      image = bih.biCompression == yuy2 ? ConvertYuy2ToBmp(frame.data(), frame.size(), bih.biWidth, h)
                                        : ConvertUyvyToBmp(frame.data(), frame.size(), bih.biWidth, h);
      if (image.empty()) return S_FALSE;
    }
  } else {
    return S_FALSE;
  }
  if (FAILED(hr)) return hr;
  ULARGE_INTEGER length;
  length.QuadPart = image.size();
  LARGE_INTEGER zero = {};
  // Setting the size first cuts off the rest of a longer earlier content, and it lets GrabSnapshot
  // learn the image's length from the stream.
  HRESULT write = stream->SetSize(length);
  if (SUCCEEDED(write)) write = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  if (SUCCEEDED(write)) write = stream->Write(image.data(), ULONG(image.size()), nullptr);
  return FAILED(write) ? write : hr;
}

// Grabs a frame through a memory stream and turns it into a bitmap for the caller, who then owns
// it. A bitmap passed in is replaced on success and left untouched on failure.
HRESULT TfKivMain::GrabSnapshot(HBITMAP* bitmap) {
  if (!bitmap) return E_POINTER;
  if (!gRecorder) return E_FAIL;
  IStream* stream = nullptr;
  // TRUE makes the stream free its memory with its last release, so the guard below is all the
  // cleanup needed.
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (FAILED(hr)) return hr;
  struct Release {
    IStream* s;
    ~Release() { s->Release(); }
  } release{stream};
  hr = GrabFrameToStream(stream);
  if (FAILED(hr)) return hr;
  // Load the image back; a grab that gave none is a failure, not a success.
  STATSTG st = {};
  std::vector<uint8_t> image;
  // S_FALSE passes the failure check above but brings no image, hence the exact comparison.
  if (hr == S_OK && SUCCEEDED(stream->Stat(&st, STATFLAG_NONAME)) && st.cbSize.QuadPart >= kBmpHeaderSize) {
    image.resize(size_t(st.cbSize.QuadPart));
    LARGE_INTEGER zero = {};
    ULONG read = 0;
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    // A short read empties the image, which sends it down the failure path below.
    if (FAILED(stream->Read(image.data(), ULONG(image.size()), &read)) || read != image.size()) image.clear();
  }
  HBITMAP loaded = nullptr;
  if (image.size() >= kBmpHeaderSize && image[0] == 'B' && image[1] == 'M') {
    BITMAPINFOHEADER bih;
    // Copied out because the header starts at byte 14, which is not aligned for reading it in
    // place.
    memcpy(&bih, image.data() + sizeof(BITMAPFILEHEADER), sizeof bih);
    // Rows are padded to whole groups of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 groups, so 16 bytes.
    const size_t stride = ((size_t(bih.biWidth) * bih.biBitCount + 31) / 32) * 4;
    const size_t rows = size_t(bih.biHeight < 0 ? -bih.biHeight : bih.biHeight);
    // From 16 bits up no colour table lies between header and pixels. The last test makes sure
    // that the copy below does not read past the end of the image.
    if (bih.biWidth > 0 && rows > 0 && bih.biBitCount >= 16 && stride * rows <= image.size() - kBmpHeaderSize) {
      void* bits = nullptr;
      BITMAPINFO bi = {};
      bi.bmiHeader = bih;
      bi.bmiHeader.biCompression = BI_RGB;
      loaded = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (loaded) memcpy(bits, image.data() + kBmpHeaderSize, stride * rows);
    }
  }
  if (!loaded) {
    LogError("The grabbed frame gives no picture", 0);
    return E_FAIL;
  }
  // The old bitmap is given up only now that its replacement exists.
  if (*bitmap) DeleteObject(*bitmap);
  *bitmap = loaded;
  return S_OK;
}

void TfKivMain::UpdateAdDetectorButton(long compression_type) {
  // Outside VCR mode the button stays disabled, as SetMode left it.
  if (FMode == omVcr) C<forms::SpeedButton>("sbAdDetector")->SetEnabled(compression_type != 0x415649);
}

// Shifts the toolbox buttons by dx, while the two arrows and the caption stay. A click on the
// right arrow moves by one button, -32 in the layout's measures: sbFilmArchive goes from 15 to -17
// and sbDvdAuthor from 111 to 79.
void TfKivMain::MoveToolbox(int dx) {
  auto* scroller = C<forms::Panel>("pScroller");
  for (forms::Control* c : scroller->Children()) {
    if (c->Name() == "sbScrollPanelLeft" || c->Name() == "sbScrollPanelRight" || c->Name() == "lCaptionToolbox")
      continue;
    c->SetBounds(c->Left() + dx, 15, c->Width(), c->Height());
    // Judged by the new position, so this also reveals buttons that the layout made hidden.
    c->SetVisible(ToolboxButtonVisible(c->Left()));
  }
}

void TfKivMain::sbScrollPanelLeftClick() {
  // The first button stands for the whole row: its left edge shows how far the row is scrolled and
  // its width is one step.
  if (ToolboxCanScrollLeft(C<forms::Control>("sbFilmArchive")->Left()))
    MoveToolbox(C<forms::Control>("sbFilmArchive")->Width());
}

void TfKivMain::sbScrollPanelRightClick() {
  if (ToolboxCanScrollRight(C<forms::Control>("sbFilmArchive")->Left()))
    MoveToolbox(-C<forms::Control>("sbFilmArchive")->Width());
}

void TfKivMain::sbPlayListToggleClick() {
  if (fKivPlayList) fKivPlayList->ShowForm();
}

// Runs fn while the scrubber has no change handler. Without this, moving the scrubber to show
// progress would call tbProgressChange and make the player seek to the place it reports.
void TfKivMain::WithScrubberDetached(const std::function<void()>& fn) {
  auto* progress = C<forms::TrackBar>("tbProgress");
  auto kept = std::move(progress->OnChange);
  // A moved-from function object has no guaranteed content, so it is cleared explicitly.
  progress->OnChange = nullptr;
  // Puts the handler back when the scope ends, also if fn raises; otherwise the scrubber would
  // stop seeking for good.
  struct Restore {
    forms::TrackBar* bar;
    std::function<void(forms::TrackBar*)>& kept;
    ~Restore() { bar->OnChange = std::move(kept); }
  } restore{progress, kept};
  fn();
}

void TfKivMain::ehPlayerProgressBegin(long begin, long end, long pos) {
  WithScrubberDetached([&] {
    auto* progress = C<forms::TrackBar>("tbProgress");
    progress->SetEnabled(true);
    // The range comes first, so that the position is judged by the new clip's limits.
    progress->SetRange(begin, end);
    progress->SetPosition(pos);
    auto* small = C<forms::Label>("lTime2");
    // The time goes to the small label when it is visible and to the large one otherwise.
    ShowTime(pos, small->Visible() ? small : C<forms::Label>("lTime1"));
  });
}

void TfKivMain::ehPlayerProgress(long pos) {
  auto* progress = C<forms::TrackBar>("tbProgress");
  if (progress->Tag() == 1) return;  // the user drags it
  WithScrubberDetached([&] {
    progress->SetPosition(pos);
    auto* small = C<forms::Label>("lTime2");
    ShowTime(pos, small->Visible() ? small : C<forms::Label>("lTime1"));
  });
}

void TfKivMain::ehPlayerProgressEnd() {
  WithScrubberDetached([&] {
    auto* progress = C<forms::TrackBar>("tbProgress");
    progress->SetEnabled(false);
    progress->SetPosition(progress->Min());
  });
}

// Seeks for the user's own moves; those made by the progress handlers do not get here, as they
// detach the handler.
void TfKivMain::tbProgressChange() { SeekTo(C<forms::TrackBar>("tbProgress")->Position()); }

// Tag 1 marks a drag, during which ehPlayerProgress leaves the scrubber alone. The unit is paused
// directly, so sbPlay and sbPause keep showing the state from before the drag.
void TfKivMain::tbProgressMouseDown() {
  C<forms::TrackBar>("tbProgress")->SetTag(1);
  if (FMode == omFile && gPlayer) gPlayer->Pause();
  else if (FMode == omVcr && gRecorder) gRecorder->Pause();
}

void TfKivMain::tbProgressMouseUp() {
  C<forms::TrackBar>("tbProgress")->SetTag(0);
  if (FMode == omFile && gPlayer) {
    // The buttons still tell what was going on before the drag, so a clip that was paused stays
    // paused at its new place.
    if (C<forms::SpeedButton>("sbPlay")->Down()) gPlayer->Continue();
  } else if (FMode == omVcr && gRecorder) {
    if (!C<forms::SpeedButton>("sbPause")->Down()) gRecorder->Continue();
  }
}

void TfKivMain::DsMediaEvent(TKivEventHandler* sender, long code, long param1, long) {
  if (sender == ehPlayer) {
    // The end of a clip moves the play list on to its next track.
    if (code == EC_COMPLETE && fKivPlayList) fKivPlayList->aNextTrack->Execute();
  } else if (sender == ehRecorder) {
    if (code == EC_ERRORABORT) {
      // For this event the first parameter is the error code that ended the graph.
      LogError("EC_ERRORABORT event raised", param1);
      TimerOff->SetEnabled(true);
      TimerRecord->SetEnabled(false);
    } else if (code == EC_DEVICE_LOST) {
      TimerRescanDevices->SetEnabled(true);
    }
  }
}

void TfKivMain::TimerServiceTimer() {
  // Works once for each time it is enabled.
  TimerService->SetEnabled(false);
  if (!fKivPreview) return;
  fKivPreview->ShowPreview();
  fKivPreview->aGoToOriginalSize->Execute();
}

// Slides the control bar in over the full-screen picture from beyond the lower left corner. The 13
// steps and the final shift add up to 13 * 31 + 11 = 414 pixels to the right and 13 * 9 = 117 up:
// on a screen 1080 high the top ends at 963.
void TfKivMain::FloatOverFullScreen() {
  // A second call must not get past here, or the floating place would overwrite the saved one.
  if (StayOnTop() || SkinForm->StayOnTop()) return;
  FSavedLeft = Left();
  FSavedTop = Top();
  const int screen_h = GetSystemMetrics(SM_CYSCREEN);
  SetBounds(-Width(), screen_h, Width(), Height());
  // Set before the slide, as the bar would otherwise move behind the picture.
  SkinForm->SetStayOnTop(true);
  for (int i = 0; i < 13; ++i) {
    SetBounds(Left() + 31, Top() - 9, Width(), Height());
    // Lets the window repaint between steps. Other waiting messages are handled here as well, so
    // handlers can run in the middle of the slide.
    forms::Application::Instance().ProcessMessages();
    Sleep(0);
  }
  SetBounds(Left() + 11, Top(), Width(), Height());
  SkinForm->Update();
}

// Takes the path of FloatOverFullScreen backwards: first the 11 pixels, then 13 steps left and
// down, which ends outside the screen if the bar was not moved meanwhile.
void TfKivMain::DockFromFullScreen() {
  if (!SkinForm->StayOnTop()) return;
  SetBounds(Left() - 11, Top(), Width(), Height());
  for (int i = 0; i < 13; ++i) {
    forms::Application::Instance().ProcessMessages();
    SetBounds(Left() - 31, Top() + 9, Width(), Height());
    Sleep(0);
  }
  SkinForm->SetStayOnTop(false);
  SendToBack();
  if (fKivPreview) fKivPreview->ShowPreview();
  // The return to the saved place comes last, when the bar no longer stays on top and has been
  // sent behind the other windows.
  SetBounds(FSavedLeft, FSavedTop, Width(), Height());
}

}  // namespace kiv::app
