/*
 * Builds the preview window, shows the video in it through the host, and keeps the window's
 * proportions. Resize requests pass through FormCanResize, which hands the measured window and the
 * ratio from AspectRatio to AspectResize; the resulting WM_SIZE realigns the children and ends in
 * pScreenHolderResize, which moves the still picture and informs the host. Full screen bypasses
 * docking of the panel and places it with FullScreenLayout. The checked states of the actions hold
 * the user's options, and LoadState and SaveState carry them between runs, so code that changes an
 * option has to keep action, window and current_aspect_ in step.
 */
#include "app/forms/preview.h"

#include <cstdio>

#include "app/components/globals.h"
#include "app/forms/video_panel.h"
#include "platform/forms/layout.h"

namespace kiv::app {
namespace {

using forms::Make;

// clang-format off
const forms::ControlDef kLayout[] = {
    {Make<forms::Panel>, "pControls", nullptr, 0, 265, 352, 23, "", 0, forms::kAlignBottom, "HeaderPanel"},
    {Make<forms::Label>, "LabelInfo", "pControls", 2, 4, 200, 15, "", 0, forms::kTransparent},
    {Make<forms::SpeedButton>, "sbFullScreen", "pControls", 326, 1, 24, 21, "[ ]", 0, 0, "Button"},
    {MakeVideoPanel, "pBottomIndicator", nullptr, 0, 264, 352, 1, "", 0, forms::kAlignBottom | forms::kHidden, "VideoPanel"},
    {MakeVideoPanel, "pScreenHolder", nullptr, 0, 0, 352, 265, "", 0, forms::kAlignClient, "VideoPanel"},
    {Make<TqoMoveForm>, "epMoveForm", "pScreenHolder", 0, 0, 352, 265, "", 0, forms::kAlignClient},
    // Behind the video panel: the still picture, where the video panel is.
    {MakeVideoPanel, "PanelBack", nullptr, 0, 0, 352, 265, "", 0, forms::kAlignClient, "VideoPanel"},
    {Make<TqoMoveForm>, "epMoveFormBack", "PanelBack", 0, 0, 352, 265, "", 0, forms::kAlignClient},
    {Make<forms::Image>, "ImageStatic", "PanelBack", 0, 0, 352, 265, "", 0, forms::kHidden},
};
// clang-format on

struct AspectPreset {
  // Component name of the action; the constructor and AspectActions look it up with Find, so a
  // spelling here must match those lookups.
  const char* name;
  const char* caption;
  // Zero marks the entry without a fixed ratio: AspectRatio skips it and falls back to the
  // recorded original size.
  int w, h;
};
// The presets in the order their checked state is looked at.
const AspectPreset kPresets[] = {
    {"aAspectRatio4_3", "4:3", 4, 3},     {"aAspectRatio3_2", "3:2", 3, 2},
    {"aAspectRatio16_9", "16:9", 16, 9},  {"aAspectRatio5_4", "5:4", 5, 4},
    {"aAspectRatio14_9", "14:9", 14, 9},  {"aAspectRatioOriginal", "Original", 0, 0},
    {"aAspectRatio11_9", "11:9", 11, 9},
};

}  // namespace

// The order matters: actions exist before the layout's button is tied to one, the layout is built
// before its controls are looked up, and handlers are attached before Create makes the window.
TfKivPreview::TfKivPreview(forms::Component* owner, TKivPlayerHost* host)
    : forms::Form(owner, "TfKivPreview"), host_(host) {
  SetName("fKivPreview");
  SetCaption("PREVIEW");
  SetKeyPreview(true);
  SetBorderStyle(forms::BorderStyle::kSizeable);
  SkinForm = new skins::SkinForm(this, "Form");
  SkinForm->SetSizeable(true);
  aFullScreen = forms::MakeAction(this, "aFullScreen", "Full Screen");
  aAlwaysOnTop = forms::MakeAction(this, "aAlwaysOnTop", "Always On Top");
  aKeepAspectRatio = forms::MakeAction(this, "aKeepAspectRatio", "Keep Aspect Ratio");
  aKeepAspectRatio->SetChecked(true);
  aGoToOriginalSize = forms::MakeAction(this, "aGoToOriginalSize", "Original Size");
  aDeinterlace = forms::MakeAction(this, "aDeinterlace", "Deinterlace");
  for (const AspectPreset& p : kPresets) {
    forms::Action* a = forms::MakeAction(this, p.name, p.caption, "AspectRatio");
    // One handler serves the whole group; it tells the presets apart by the sender and rejects a
    // sender of another category.
    a->OnExecute = [this](forms::Action* s) { aAspectRatioExecute(s); };
  }
  aAspectRatio4_3 = Find<forms::Action>("aAspectRatio4_3");
  aAspectRatio3_2 = Find<forms::Action>("aAspectRatio3_2");
  aAspectRatio16_9 = Find<forms::Action>("aAspectRatio16_9");
  aAspectRatio5_4 = Find<forms::Action>("aAspectRatio5_4");
  aAspectRatio14_9 = Find<forms::Action>("aAspectRatio14_9");
  aAspectRatioOriginal = Find<forms::Action>("aAspectRatioOriginal");
  aAspectRatio11_9 = Find<forms::Action>("aAspectRatio11_9");
  current_aspect_ = aAspectRatioOriginal;  // unchecked: until a value is loaded
  aFullScreen->OnExecute = [this](forms::Action* a) { aFullScreenExecute(a); };
  aAlwaysOnTop->OnExecute = [this](forms::Action* a) { aAlwaysOnTopExecute(a); };
  aKeepAspectRatio->OnExecute = [this](forms::Action* a) { aKeepAspectRatioExecute(a); };
  aGoToOriginalSize->OnExecute = [this](forms::Action* a) { aGoToOriginalSizeExecute(a); };
  aDeinterlace->OnExecute = [this](forms::Action* a) { aDeinterlaceExecute(a); };
  PopupMenu = new forms::PopupMenu(this);
  PopupMenu->SetName("PopupMenu");
  TimerCursorHide = new forms::Timer(this, 2500);
  TimerCursorHide->SetName("TimerCursorHide");
  // Works as a one-shot: it switches itself off, and the next mouse movement over the picture arms
  // it again.
  TimerCursorHide->OnTimer = [this](forms::Timer* t) {
    t->SetEnabled(false);
    host_->SetVideoCursorHidden(true);
    POINT p;
    GetCursorPos(&p);
    SetCursorPos(p.x, p.y);  // so that the change shows at once
  };

  forms::BuildLayout(*this, kLayout);
  pScreenHolder = Find<forms::Panel>("pScreenHolder");
  PanelBack = Find<forms::Panel>("PanelBack");
  ImageStatic = Find<forms::Image>("ImageStatic");
  ImageStatic->SetStretch(true);
  epMoveFormBack = Find<TqoMoveForm>("epMoveFormBack");
  pControls = Find<forms::Panel>("pControls");
  pBottomIndicator = Find<forms::Panel>("pBottomIndicator");
  epMoveForm = Find<TqoMoveForm>("epMoveForm");
  LabelInfo = Find<forms::Label>("LabelInfo");
  sbFullScreen = Find<forms::SpeedButton>("sbFullScreen");
  sbFullScreen->SetAction(aFullScreen);
  // Set after the action is attached, so the button reads "[ ]" whatever caption the action
  // carries.
  sbFullScreen->SetCaption("[ ]");
  pScreenHolder->SetThemeObject("VideoPanel");

  auto popup = [this](forms::Control* c, int button, int x, int y) {
    if (button != 1) return;
    POINT p = {x, y};
    // The mouse position is relative to the control that was clicked, while the menu is placed in
    // screen coordinates.
    ClientToScreen(c->Handle(), &p);
    PopupMenu->Popup(Handle(), p.x, p.y);
  };
  auto move = [this](forms::Control*, int, int) {
    host_->SetVideoCursorHidden(false);
    // Off and then on starts the wait afresh, so the cursor disappears only after 2500 ms without
    // movement.
    TimerCursorHide->SetEnabled(false);
    TimerCursorHide->SetEnabled(true);
  };
  auto dbl = [this](forms::Control*) { aFullScreen->Execute(); };
  auto click = [this](forms::Control*) {
    if (FullScreen()) host_->DockFromFullScreen();
  };
  // The dragging areas cover the panels and are hidden in full screen, so both layers need the
  // same handlers for the mouse to act alike in either state.
  for (forms::Control* c : std::initializer_list<forms::Control*>{pScreenHolder, epMoveForm, PanelBack, epMoveFormBack}) {
    c->OnMouseUp = popup;
    c->OnMouseMove = move;
    c->OnDblClick = dbl;
    c->OnClick = click;
  }
  // The strip is one pixel high and hidden until full screen is entered; touching it there asks
  // the host to float over the picture, and a click on the picture docks again.
  pBottomIndicator->OnMouseMove = [this](forms::Control*, int, int) {
    if (FullScreen()) host_->FloatOverFullScreen();
  };
  Messages[WM_SIZE] = [this](WPARAM wp, LPARAM lp) -> LRESULT {
    // Realigning comes first because pScreenHolderResize reads the panel's new size.
    RealignChildren();
    pScreenHolderResize();
    return 0;
  };

  // Alt+Enter while the window itself has the focus (the key preview sees the children's keys).
  Messages[WM_SYSKEYDOWN] = [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (wp == VK_RETURN) {
      aFullScreen->Execute();
      return 0;
    }
    // Other system keys keep their standard meaning, Alt+F4 for instance.
    return DefWindowProcA(Handle(), WM_SYSKEYDOWN, wp, lp);
  };
  // What the panel leaves free (full screen letter-boxing) is black.
  OnPaint = [](forms::Control*, HDC dc, const RECT& r) { FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); };
  OnCanResize = [this](forms::Form* f, int& w, int& h, bool& ok) { FormCanResize(f, w, h, ok); };
  OnShow = [this](forms::Form*) {
    ReFit();
    // Showing the window puts it back among the topmost ones if the option is on.
    if (aAlwaysOnTop->Checked()) {
      SetForegroundWindow(Handle());
      SetTopMost(true);
    }
  };
  // Closing is refused in full screen and while the host's record button is down.
  OnCloseQuery = [this](forms::Form*, bool& can) { can = !FullScreen() && !host_->RecordButtonDown(); };
  OnClose = [this](forms::Form*, forms::CloseAction& a) {
    // The form is hidden and not destroyed, so its state survives until it is shown again.
    a = forms::CloseAction::kHide;
    host_->SwitchModeOff();
  };
  OnKeyDown = [this](forms::Form*, WORD& key, int shift) { KeyDown(key, shift); };

  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  FormPlacement->RestoreSize = true;
  FormPlacement->OnStateLoad = [this](TFormPlacement*, TRegistryEx& r) { LoadState(r); };
  FormPlacement->OnStateSave = [this](TFormPlacement*, TRegistryEx& r) { SaveState(r); };
  SetClientSize(352, 288);
  Create();
  // Siblings overlap here: the video panel in front of the background, the
  // dragging area in front of the still.
  SetWindowPos(PanelBack->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(epMoveFormBack->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ApplyLanguage();
}

// RaiseDestroy runs while this class's members still exist. The global pointer is cleared only if
// it refers to this instance, so another preview's pointer is left alone.
TfKivPreview::~TfKivPreview() {
  RaiseDestroy();
  if (fKivPreview == this) fKivPreview = nullptr;
}

std::vector<forms::Action*> TfKivPreview::AspectActions() const {
  std::vector<forms::Action*> v;
  for (const AspectPreset& p : kPresets) v.push_back(Find<forms::Action>(p.name));
  return v;
}

// Captions are set before the menu is built because the menu items copy their text from the
// actions. The numeric ratios read the same in every language and are not looked up.
void TfKivPreview::ApplyLanguage() {
  SetCaption(Localize(1200, "PREVIEW"));
  aFullScreen->SetCaption(Localize(1201, "Full Screen"));
  aAlwaysOnTop->SetCaption(Localize(1202, "Always On Top"));
  aKeepAspectRatio->SetCaption(Localize(1203, "Keep Aspect Ratio"));
  aGoToOriginalSize->SetCaption(Localize(1204, "Original Size"));
  sbFullScreen->SetHint(Localize(1205, "Switch to full screen preview"));
  aDeinterlace->SetCaption(Localize(1206, "Deinterlace"));
  aAspectRatioOriginal->SetCaption(Localize(1208, "Original"));
  forms::MenuItem aspect;
  aspect.caption = Localize(1207, "Aspect Ratio");
  aspect.sub = {{aKeepAspectRatio->Caption(), aKeepAspectRatio},
                {"-"},
                {aAspectRatioOriginal->Caption(), aAspectRatioOriginal},
                {"4:3", aAspectRatio4_3},
                {"16:9", aAspectRatio16_9},
                {"11:9", aAspectRatio11_9},
                {"14:9", aAspectRatio14_9},
                {"3:2", aAspectRatio3_2},
                {"5:4", aAspectRatio5_4}};
  PopupMenu->Items = {
      {aAlwaysOnTop->Caption(), aAlwaysOnTop},
      aspect,
      {aDeinterlace->Caption(), aDeinterlace},
      {aGoToOriginalSize->Caption(), aGoToOriginalSize},
      {"-"},
      {aFullScreen->Caption(), aFullScreen},
  };
}

// Only records the size; the window keeps its shape until the next resize or ReFit.
void TfKivPreview::SetOriginalSize(int width, int height) {
  original_w_ = width;
  original_h_ = height;
}

// With 16:9 checked the result is AspectInUse(16, 9, 0, 0). With no fixed ratio checked, and a
// 720x576 source, it is AspectInUse(0, 0, 720, 576).
Aspect TfKivPreview::AspectRatio() const {
  for (const AspectPreset& p : kPresets)
    if (p.w && Find<forms::Action>(p.name)->Checked()) return AspectInUse(p.w, p.h, 0, 0);
  return AspectInUse(0, 0, original_w_, original_h_);
}

// Width and height carry the request in and the adjusted size out; resize tells whether it is
// granted. During a layout step under in_layout_ the request passes unchanged.
void TfKivPreview::FormCanResize(forms::Form*, int& width, int& height, bool& resize) {
  if (in_layout_) return;
  // The window as it stands (the form's recorded bounds may already hold the request).
  RECT window, client, panel;
  GetWindowRect(Handle(), &window);
  GetClientRect(Handle(), &client);
  GetClientRect(pScreenHolder->Handle(), &panel);
  const int now_w = window.right - window.left, now_h = window.bottom - window.top;
  ResizeRequest r;
  r.hidden = !IsWindowVisible(Handle());
  r.full_screen = FullScreen();
  r.keep_aspect = aKeepAspectRatio->Checked();
  r.width = now_w;
  r.height = now_h;
  // Chrome is what surrounds the video panel, frame only what surrounds the client area. With a
  // 352x288 client area and a 352x265 panel, chrome_h exceeds frame_h by the 23 pixels of the
  // control bar.
  r.chrome_w = now_w - panel.right;
  r.chrome_h = now_h - panel.bottom;
  r.frame_w = now_w - client.right;
  r.frame_h = now_h - client.bottom;
  r.screen_w = GetSystemMetrics(SM_CXSCREEN);
  r.screen_h = GetSystemMetrics(SM_CYSCREEN);
  r.control_bar_h = kControlBarHeight;
  resize = AspectResize(r, AspectRatio(), &width, &height);
  if (!resize && !r.hidden) {
    pControls->Invalidate();
    sbFullScreen->Invalidate();
  }
}

// Changing the width by one and back, say 400 to 399 to 400, provokes the resize check without a
// lasting change of width.
void TfKivPreview::ReFit() {
  // The proportion rule recomputes the height from the width.
  SetWidth(Width() - 1);
  SetWidth(Width() + 1);
}

void TfKivPreview::ApplyFullScreenLayout() {
  MONITORINFO mi = {sizeof mi};
  GetMonitorInfoA(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &mi);
  PanelRect p = FullScreenLayout(mi.rcMonitor.right - mi.rcMonitor.left, mi.rcMonitor.bottom - mi.rcMonitor.top,
                                 AspectRatio());
  // Explicit bounds hold only while the panel's alignment is kNone, which aFullScreenExecute sets
  // before calling here.
  pScreenHolder->SetBounds(p.left, p.top, p.width, p.height);
  pScreenHolderResize();
}

// Swaps the window between its framed, skinned look and a bare one, without moving or resizing it.
void TfKivPreview::SetFrame(bool bordered) {
  SetBorderStyle(bordered ? forms::BorderStyle::kSizeable : forms::BorderStyle::kNone);
  SetSkinned(bordered);
  // Only the visible bit is kept from the present style, so the switch neither shows nor hides the
  // window.
  SetWindowLongA(Handle(), GWL_STYLE, (GetWindowLongA(Handle(), GWL_STYLE) & WS_VISIBLE) | Style());
  // Windows caches frame measurements; SWP_FRAMECHANGED makes it apply the new style.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Toggles full screen. In both directions the video is detached before the frame and bounds change
// and attached again once the panel has its final place. A hidden window is left as it is.
void TfKivPreview::aFullScreenExecute(forms::Action*) {
  if (!Visible()) return;
  if (!FullScreen()) {
    aFullScreen->SetChecked(true);
    // The last two fields hold width and height, not right and bottom edges; the restore below
    // reads them that way.
    saved_ = {Left(), Top(), Width(), Height()};
    pBottomIndicator->Show();
    host_->AttachVideo(false, GetVideoHandle());
    SetFrame(false);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT whole = {0, 0, sw, sh};
    // The work area belongs to the whole desktop, not to this window, which is why the way back
    // has its own call for it.
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &whole, 0);
    // The extra height pushes the control bar below the screen's lower edge, leaving the full
    // screen height for the picture.
    SetBounds(0, 0, sw, sh + kControlBarHeight);
    pScreenHolder->SetAlign(forms::Align::kNone);
    ApplyFullScreenLayout();
    host_->AttachVideo(true, GetVideoHandle());
    // Without the dragging areas the full screen window cannot be pulled away, and the mouse
    // reaches the panels directly.
    epMoveForm->Hide();
    epMoveFormBack->Hide();
    pBottomIndicator->SetAlign(forms::Align::kBottom);
    return;
  }
  aFullScreen->SetChecked(false);
  SystemParametersInfoA(SPI_SETWORKAREA, 0, nullptr, 0);
  host_->DockFromFullScreen();
  // SetFrame(false) removed the skin on the way in, so a skinned window already has its normal
  // frame and needs no rebuilding.
  if (Skinned()) return;
  // The rebuilding happens out of sight; ShowForm brings the window back when the bounds are
  // settled.
  SetVisible(false);
  forms::Application::Instance().ProcessMessages();
  pBottomIndicator->Hide();
  pScreenHolder->SetAlign(forms::Align::kClient);
  host_->AttachVideo(false, GetVideoHandle());
  SetFrame(true);
  SetBounds(saved_.left, saved_.top, Width(), Height());
  epMoveForm->Show();
  epMoveFormBack->Show();
  host_->SetVideoCursorHidden(false);
  forms::Application::Instance().ProcessMessages();
  SkinForm->Update();
  SkinForm->Update();
  in_layout_ = true;  // the saved size, before the rule runs on the width
  // With the ratio kept, only the width is restored and the height follows from it; otherwise the
  // saved height is used too.
  SetBounds(saved_.left, saved_.top, saved_.right, aKeepAspectRatio->Checked() ? Height() : saved_.bottom);
  in_layout_ = false;
  ShowForm();  // re-fits the height from the width
  host_->AttachVideo(true, GetVideoHandle());
}

void TfKivPreview::aGoToOriginalSizeExecute(forms::Action*) {
  if (FullScreen()) aFullScreen->Execute();
  // The original ratio is chosen first, or the resize rule would bend the new size to another
  // preset.
  if (aKeepAspectRatio->Checked()) aAspectRatioOriginal->Execute();
  RECT c = ClientRect();
  // Adds the panel's shortfall to the client area. For a 352x288 client, a 352x265 panel and a
  // 720x576 source, the height becomes 288 + 576 - 265 = 599.
  SetClientSize(c.right, c.bottom + OriginalHeight() - pScreenHolder->Height());
  // Read again because the resize rule may have changed the width along with the height.
  c = ClientRect();
  SetClientSize(c.right + OriginalWidth() - pScreenHolder->Width(), c.bottom);
  SkinForm->Update();
}

// Moves the check mark from the previous preset to the sender, so one at most stays checked. With
// the ratio not kept, the choice is remembered but the window is not refitted.
void TfKivPreview::aAspectRatioExecute(forms::Action* sender) {
  if (!sender || sender->Category() != "AspectRatio") return;
  if (current_aspect_) current_aspect_->SetChecked(false);
  sender->SetChecked(true);
  current_aspect_ = sender;
  if (!aKeepAspectRatio->Checked()) return;
  if (FullScreen()) ApplyFullScreenLayout();
  else ReFit();
}

void TfKivPreview::aKeepAspectRatioExecute(forms::Action*) {
  aKeepAspectRatio->SetChecked(!aKeepAspectRatio->Checked());
  if (aKeepAspectRatio->Checked()) ReFit();
  // The presets can be chosen only while the proportion is kept; their check marks stay as they
  // were.
  for (forms::Action* a : AspectActions()) a->SetEnabled(aKeepAspectRatio->Checked());
}

void TfKivPreview::aAlwaysOnTopExecute(forms::Action*) {
  aAlwaysOnTop->SetChecked(!aAlwaysOnTop->Checked());
  SetTopMost(aAlwaysOnTop->Checked());
}

// A request to go on top is ignored unless the option is checked, so callers can use it to restore
// the state. Switching off works regardless and leaves the option alone. Without a window handle
// nothing happens.
void TfKivPreview::SetTopMost(bool on) {
  if (on && !aAlwaysOnTop->Checked()) return;
  if (Handle())
    SetWindowPos(Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TfKivPreview::aDeinterlaceExecute(forms::Action*) {
  aDeinterlace->SetChecked(!aDeinterlace->Checked());
  host_->SetPreviewDeinterlace(aDeinterlace->Checked());
}

void TfKivPreview::pScreenHolderResize() {
  // A 352 pixel bar and a 24 pixel button give 352 - 24 - 2 = 326.
  sbFullScreen->SetLeft(pControls->Width() - sbFullScreen->Width() - 2);  // at the bar's right
  // The still picture covers what the video covers (letter-boxed in full screen).
  ImageStatic->SetBounds(pScreenHolder->Left() - PanelBack->Left(), pScreenHolder->Top() - PanelBack->Top(),
                         pScreenHolder->Width(), pScreenHolder->Height());
  if (Visible()) host_->ParentSizeChanged();
  char text[48];
  std::snprintf(text, sizeof text, "  %dx%d", pScreenHolder->Width(), pScreenHolder->Height());
  LabelInfo->SetCaption(text);
}

void TfKivPreview::HidePreview() { SetVisible(false); }

// The window is shown first, so OnShow has fitted it before the video is attached to the panel.
void TfKivPreview::ShowPreview() {
  ShowForm();
  host_->AttachVideo(true, GetVideoHandle());
}

// Setting key to 0 marks it as used up. Escape leaves full screen but never enters it, and is
// swallowed either way; other keys go on to the host.
void TfKivPreview::KeyDown(WORD& key, int shift) {
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if (key == VK_RETURN && alt) {
    aFullScreen->Execute();
    key = 0;
  } else if (key == VK_ESCAPE) {
    if (FullScreen()) aFullScreen->Execute();
    key = 0;
  } else {
    host_->FormKeyDown(key, shift);
  }
}

void TfKivPreview::LoadState(TRegistryEx& reg) {
  // Null marks "nothing matched yet" for the fallback below.
  current_aspect_ = nullptr;
  aKeepAspectRatio->SetChecked(ReadBoolDef(reg, "KeepAspectRatio", true));
  aAlwaysOnTop->SetChecked(ReadBoolDef(reg, "AlwaysOnTop", true));
  // Presets are stored by caption, "16:9" for example, and matched against the captions now in
  // use.
  std::string aspect = ReadStringDef(reg, "AspectRatio", aAspectRatioOriginal->Caption());
  for (forms::Action* a : AspectActions())
    if (a->Caption() == aspect) {
      a->SetChecked(true);
      current_aspect_ = a;
      break;
    }
  // The fallback is not checked, but with no fixed ratio checked AspectRatio uses the original
  // size anyway.
  if (!current_aspect_) current_aspect_ = aAspectRatioOriginal;
  // The stored value is the inverse of the state: toggling it back applies it.
  aAlwaysOnTop->Execute();
  for (forms::Action* a : AspectActions()) a->SetEnabled(aKeepAspectRatio->Checked());
}

void TfKivPreview::SaveState(TRegistryEx& reg) {
  reg.WriteInteger("KeepAspectRatio", aKeepAspectRatio->Checked() ? 1 : 0);
  // Written inverted to match the toggle in LoadState; changing one side alone would flip the
  // option at every start.
  reg.WriteInteger("AlwaysOnTop", aAlwaysOnTop->Checked() ? 0 : 1);
  if (current_aspect_) reg.WriteString("AspectRatio", current_aspect_->Caption());
}

}  // namespace kiv::app
