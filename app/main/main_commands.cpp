// The main window's remote commands, keyboard shortcuts and window messages,
// the channel number typed on the remote, the docking of the channel window
// and what the multi-channel view asks of the main window.
#include <cstdint>

#include "app/components/form_utils.h"
#include "app/forms/channels.h"
#include "app/forms/multi_view.h"
#include "app/forms/preview.h"
#include "app/main/main_window.h"

namespace kiv::app {

// Guards against re-entry. Both handlers pump messages before they return, so a further command or
// key can arrive in the middle of one; it is dropped, not queued. The flags are separate, so a key
// can still run while a command is being handled.
bool CommandBusy = false, KeyBusy = false;

namespace {

static_assert(omOff == 0 && omVcr == 1 && omDvd == 2 && omFile == 3, "the command table's mode bits");

// Sets a busy flag for the scope, cleared also when the handler raises.
class Busy {
 public:
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
};

// Lets the multi-channel view work on the main window, the preview and the channel window without
// knowing them. The windows are looked up at each call, because they may be absent; a query then
// gives null, zero or false and an action does nothing.
class MainMultiViewHost : public TKivMultiViewHost {
 public:
  TfKivMain* main = nullptr;

  bool MuteDown() override { return Mute() && Mute()->Down(); }
  void ClickMute() override {
    if (forms::SpeedButton* b = Mute()) PressSpeedButton(b, !b->Down());
  }
  HRESULT GrabSnapshot(HBITMAP* bitmap) override { return main->GrabSnapshot(bitmap); }
  void HidePreview() override {
    if (fKivPreview) fKivPreview->HidePreview();
  }
  void ShowPreview() override {
    if (fKivPreview) fKivPreview->ShowPreview();
  }
  void PreviewVideoSize(int* width, int* height) override {
    *width = fKivPreview ? fKivPreview->OriginalWidth() : 0;
    *height = fKivPreview ? fKivPreview->OriginalHeight() : 0;
  }
  void ActivatePreset(int index) override {
    if (main->ActivateCapturePreset) main->ActivateCapturePreset(index);
  }
  IChannel* SelectedChannel() override { return fKivChannels ? fKivChannels->SelectedChannel() : nullptr; }
  void ShowCurrentChannel() override {
    if (fKivChannels) fKivChannels->ShowCurrentChannel();
  }

 private:
  forms::SpeedButton* Mute() { return main->Find<forms::SpeedButton>("sbMute"); }
};

}  // namespace

void TfKivMain::BindCommands() {
  Messages[WM_COMMAND] = [this](WPARAM w, LPARAM l) { return WMCommand(w, l); };
  Messages[WM_POWERBROADCAST] = [this](WPARAM w, LPARAM l) { return WMPowerBroadcast(w, l); };
  // WM_MOVING comes while the user drags the window and WM_MOVE after a move, so the channel
  // window follows during the drag as well. The form's own handling still runs afterwards.
  for (UINT msg : {UINT(WM_MOVE), UINT(WM_MOVING)}) {
    Messages[msg] = [this, msg](WPARAM w, LPARAM l) {
      DockChannelsWindow();
      return forms::Container::WndProc(msg, w, l);
    };
  }
  OnKeyDown = [this](forms::Form*, WORD& key, int shift) { FormKeyDown(key, shift); };
  TimerSetChannel->OnTimer = [this](forms::Timer*) { TimerSetChannelTimer(); };
}

LRESULT TfKivMain::WMCommand(WPARAM wp, LPARAM lp) {
  // A control's notification (lParam is its window) is the form's as before;
  // only the launcher's commands (lParam 0) are remote commands.
  if (lp != 0) return forms::Container::WndProc(WM_COMMAND, wp, lp);
  if (CommandBusy) return 0;
  Busy busy(CommandBusy);
  // The mode is passed along because the same command can have a different effect in each
  // operating mode.
  RunCommand(RemoteCommandEffect(static_cast<uint32_t>(wp), FMode));
  // Runs while CommandBusy is still set, so a command delivered by this pumping meets the guard
  // above.
  forms::Application::Instance().ProcessMessages();
  return 0;
}

void TfKivMain::FormKeyDown(WORD& key, int shift) {
  if (KeyBusy) return;
  Busy busy(KeyBusy);
  const CommandEffect effect = KeyEffect(key, shift, FMode);
  RunCommand(effect);
  // The key is a reference: zeroing it tells the caller that the key has been used up.
  if (effect.consume) key = 0;
  forms::Application::Instance().ProcessMessages();
}

LRESULT TfKivMain::WMPowerBroadcast(WPARAM, LPARAM) {
  // The suspend query is granted (TRUE, as the system's default handling
  // answers); every other notification is taken without any action.
  return TRUE;
}

// Carries out one effect, whether it came from the remote or the keyboard. Buttons are found by
// name, and a missing button or window turns the effect into nothing.
void TfKivMain::RunCommand(const CommandEffect& e) {
  // Speed button names start with "s", action names such as aFullScreen with "a", so the first
  // letter decides whether a button is looked up at all.
  forms::SpeedButton* button = e.target && e.target[0] == 's' ? Find<forms::SpeedButton>(e.target) : nullptr;
  switch (e.kind) {
    case CommandKind::kNothing:
      break;
    case CommandKind::kClick:
      // A button that SetMode has disabled ignores the remote too.
      if (button && button->Enabled()) button->Click();
      break;
    case CommandKind::kPressDown:
      PressSpeedButton(button, true);
      break;
    case CommandKind::kRaise:
      PressSpeedButton(button, false);
      break;
    case CommandKind::kToggle:
      if (button) PressSpeedButton(button, !button->Down());
      break;
    case CommandKind::kCloseMain:
      Close();
      break;
    case CommandKind::kPreviewAction:
      if (fKivPreview) {
        const std::string name = e.target;
        if (name == "aFullScreen") fKivPreview->aFullScreen->Execute();
        if (name == "aAlwaysOnTop") fKivPreview->aAlwaysOnTop->Execute();
      }
      break;
    case CommandKind::kChannelDigit:
      // The digits gather in FChannelDigits, which gets the tick count to judge the time between
      // them. The channel is switched later, when TimerSetChannel fires.
      if (FChannelDigits.Digit(e.arg, GetTickCount())) TimerSetChannel->SetEnabled(true);
      TimerSetChannel->SetTag(FChannelDigits.Number());
      break;
    case CommandKind::kLastChannel:
      if (fKivChannels) fKivChannels->ActivateLastChannel();
      break;
    case CommandKind::kChannelPrefix:
      FChannelDigits.SetPrefix();
      FChannelPrefix = FChannelDigits.Prefix();
      break;
    case CommandKind::kMultiView:
      if (fKivMultiView)
        fKivMultiView->Close();
      else if (fKivChannels)
        fKivChannels->sbMultiview->Click();
      break;
    case CommandKind::kPlayStop:
      aPlayStop->Execute();
      break;
    case CommandKind::kTogglePlayback:
      TogglePlayback();
      break;
    case CommandKind::kPausePlayback:
      PausePlayback();
      break;
    case CommandKind::kContinuePlayback:
      ContinuePlayback();
      break;
    case CommandKind::kSeekStart:
      SeekTo(0);
      break;
    case CommandKind::kStepFrames:
      // The sign of the argument gives the direction and its size the count: -3 steps back three
      // frames. A disabled button blocks stepping, as it blocks a click.
      if (gPlayer && button && button->Enabled())
        for (int i = 0; i < (e.arg < 0 ? -e.arg : e.arg); ++i)
          e.arg < 0 ? gPlayer->StepPreviousFrame() : gPlayer->StepNextFrame();
      break;
  }
}

void TfKivMain::TimerSetChannelTimer() {
  // Stopped first, so that each typed number is acted on once.
  TimerSetChannel->SetEnabled(false);
  TimerSetChannel->SetTag(0);
  const int n = FChannelDigits.Finish(FMode == omVcr && fKivChannels);
  FChannelPrefix = FChannelDigits.Prefix();
  // Channels are typed from 1 but indexed from 0: typing 5 activates index 4. A result of 0
  // activates nothing.
  if (n > 0 && fKivChannels) fKivChannels->ActivateChannel(n - 1);
}

// Puts the channel window's left edge on the main window's right edge, with the tops level, and
// leaves its size alone.
void TfKivMain::DockChannelsWindow() {
  if (!fKivChannels) return;
  RECT r = {};
  GetWindowRect(Handle(), &r);
  fKivChannels->SetBounds(r.right, r.top, fKivChannels->Width(), fKivChannels->Height());
  // Not raised during full screen, where it would come up over the picture.
  if (!(fKivPreview && fKivPreview->FullScreen())) fKivChannels->BringToFront();
}

TKivMultiViewHost* TfKivMain::MultiViewHost() {
  // One host serves every call and is pointed at this window each time. It belongs to this
  // function, so the caller must not delete it.
  static MainMultiViewHost host;
  host.main = this;
  return &host;
}

}  // namespace kiv::app
