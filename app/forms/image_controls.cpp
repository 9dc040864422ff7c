/*
 * Gives each of four picture properties a row whose track bar and spin edit stay in step with the
 * video engine. SetupControl asks the engine for a property's range and, when there is one,
 * records the row in links_ and stores its place there in both controls' Tag. The change handlers
 * use that tag to find the property, write the new value to the engine and mirror it in the row's
 * other control. The shared writing_ flag is set around such mirroring, so the second control's
 * notification is not treated as another user change.
 */
#include "app/forms/image_controls.h"

#include <commctrl.h>

#include "app/components/form_placement.h"
#include "app/components/globals.h"
#include "app/forms/windows.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

// The names are the keys the constructor passes to Find, so a control renamed here must be renamed
// there too. Rows are 32 pixels apart (tops 10, 42, 74, 106), and the bottom panel ends at 138 +
// 30 = 168, the client height the constructor sets.
const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Image>, "iBrightness", nullptr, 8, 10, 20, 20},
    {forms::Make<forms::TrackBar>, "tbBrightness", nullptr, 32, 8, 196, 26},
    {forms::Make<forms::SpinEdit>, "seBrightness", nullptr, 234, 10, 53, 21},
    {forms::Make<forms::Image>, "iContrast", nullptr, 8, 42, 20, 20},
    {forms::Make<forms::TrackBar>, "tbContrast", nullptr, 32, 40, 196, 26},
    {forms::Make<forms::SpinEdit>, "seContrast", nullptr, 234, 42, 53, 21},
    {forms::Make<forms::Image>, "iSaturation", nullptr, 8, 74, 20, 20},
    {forms::Make<forms::TrackBar>, "tbSaturation", nullptr, 32, 72, 196, 26},
    {forms::Make<forms::SpinEdit>, "seSaturation", nullptr, 234, 74, 53, 21},
    {forms::Make<forms::Image>, "iHue", nullptr, 8, 106, 20, 20},
    {forms::Make<forms::TrackBar>, "tbHue", nullptr, 32, 104, 196, 26},
    {forms::Make<forms::SpinEdit>, "seHue", nullptr, 234, 106, 53, 21},
    {forms::Make<forms::Panel>, "pBottom", nullptr, 0, 138, 296, 30, "", 0, forms::kAlignBottom, "Panel"},
    {forms::Make<forms::SpeedButton>, "sbReset", "pBottom", 206, 4, 82, 22, "RESET"},
};

// Our own 20 x 20 pictures of the four properties: a sun (brightness), a
// half-dark disc (contrast), a colour wheel of three (saturation) and a
// rainbow bar (hue).
HBITMAP MakePicture(int kind) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC because a fresh memory DC holds a monochrome bitmap, and
  // one made compatible with that would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 20, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all = {0, 0, 20, 20};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  auto disc = [&](COLORREF c, int l, int t, int r, int b) {
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ ob = SelectObject(dc, brush);
    Ellipse(dc, l, t, r, b);
    SelectObject(dc, ob);
    // GDI does not delete a brush that is still selected into a DC, so the old one goes back
    // first.
    DeleteObject(brush);
  };
  switch (kind) {
    case 0:
      for (int i = 0; i < 8; ++i) {
        static const POINT ends[8] = {{10, 0}, {17, 3}, {20, 10}, {17, 17}, {10, 20}, {3, 17}, {0, 10}, {3, 3}};
        MoveToEx(dc, 10, 10, nullptr);
        LineTo(dc, ends[i].x, ends[i].y);
      }
      // Drawn after the rays, so it hides their inner parts and leaves only the tips showing
      // around the sun.
      disc(RGB(255, 210, 0), 4, 4, 16, 16);
      break;
    case 1: {
      disc(RGB(255, 255, 255), 2, 2, 18, 18);
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      HGDIOBJ ob = SelectObject(dc, black);
      // Pie runs counterclockwise from the first radial point to the second: from the bottom (10,
      // 18) by way of the right side to the top (10, 2), which blackens the right half of the
      // white disc.
      Pie(dc, 2, 2, 18, 18, 10, 18, 10, 2);
      SelectObject(dc, ob);
      break;
    }
    case 2:
      disc(RGB(230, 30, 30), 1, 1, 13, 13);
      disc(RGB(30, 180, 30), 7, 1, 19, 13);
      disc(RGB(40, 60, 230), 4, 7, 16, 19);
      break;
    default: {
      const COLORREF bands[6] = {RGB(230, 30, 30), RGB(240, 150, 0), RGB(230, 230, 0),
                                 RGB(30, 180, 30), RGB(40, 60, 230), RGB(150, 40, 200)};
      for (int i = 0; i < 6; ++i) {
        // FillRect leaves out the right and bottom edges, so neighbouring bands meet without
        // overlapping: band 0 covers x 1 to 3, band 1 covers 4 to 6, and band 5 ends at 18.
        RECT band = {1 + i * 3, 3, 4 + i * 3, 17};
        HBRUSH b = CreateSolidBrush(bands[i]);
        FillRect(dc, &band, b);
        DeleteObject(b);
      }
      break;
    }
  }
  SelectObject(dc, old_pen);
  // The finished bitmap has to leave the DC before it is handed out, as a bitmap can be selected
  // into only one DC at a time. It is not deleted here; the caller receives it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

}  // namespace

// Handlers are connected while FVideoControls is still null, so a notification raised while the
// window is being built returns early and reaches no engine. The engine is attached only after
// Create, when the rows can be given their ranges and then their values.
TfKivImageControls::TfKivImageControls(forms::Component* owner, IVideoControls* controls)
    : forms::Form(owner, "TfKivImageControls") {
  SetName("fKivImageControls");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kSingle);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kLayout);
  iBrightness = Find<forms::Image>("iBrightness");
  iContrast = Find<forms::Image>("iContrast");
  iSaturation = Find<forms::Image>("iSaturation");
  iHue = Find<forms::Image>("iHue");
  tbBrightness = Find<forms::TrackBar>("tbBrightness");
  tbContrast = Find<forms::TrackBar>("tbContrast");
  tbSaturation = Find<forms::TrackBar>("tbSaturation");
  tbHue = Find<forms::TrackBar>("tbHue");
  seBrightness = Find<forms::SpinEdit>("seBrightness");
  seContrast = Find<forms::SpinEdit>("seContrast");
  seSaturation = Find<forms::SpinEdit>("seSaturation");
  seHue = Find<forms::SpinEdit>("seHue");
  sbReset = Find<forms::SpeedButton>("sbReset");
  forms::Image* pictures[] = {iBrightness, iContrast, iSaturation, iHue};
  // The index doubles as MakePicture's kind, so the order of the array must match the cases there:
  // 0 brightness, 1 contrast, 2 saturation, 3 hue.
  for (int i = 0; i < 4; ++i) pictures[i]->SetBitmap(MakePicture(i));
  for (forms::TrackBar* t : {tbBrightness, tbContrast, tbSaturation, tbHue})
    t->OnChange = [this](forms::TrackBar* track) { tbPropertyChange(track); };
  for (forms::SpinEdit* s : {seBrightness, seContrast, seSaturation, seHue}) {
    s->OnChanging = [this](forms::SpinEdit* spin, const std::string& text, bool& allow) {
      sePropertyChanging(spin, text, allow);
    };
    s->OnExit = [this](forms::SpinEdit* spin) { sePropertyExit(spin); };
  }
  sbReset->OnClick = [this](forms::Control*) { sbResetClick(); };

  auto* placement = new TFormPlacement(this);
  placement->CompanyName = "Brindlecast";
  SetClientSize(296, 168);
  Create();
  SetKeyPreview(true);
  OnKeyDown = [](forms::Form*, WORD& key, int shift) { ForwardKeyToMain(key, shift); };
  ApplyLanguage();

  FVideoControls = controls;
  if (FVideoControls) {
    // Matched by the Release in the destructor.
    FVideoControls->AddRef();
    SetupControl(vcpBrightness, tbBrightness, seBrightness);
    SetupControl(vcpContrast, tbContrast, seContrast);
    SetupControl(vcpSaturation, tbSaturation, seSaturation);
    SetupControl(vcpHue, tbHue, seHue);
    RefreshValues();
  } else {
    for (forms::Control* c : std::initializer_list<forms::Control*>{tbBrightness, tbContrast, tbSaturation, tbHue,
                                                                   seBrightness, seContrast, seSaturation, seHue})
      c->SetEnabled(false);
  }
}

TfKivImageControls::~TfKivImageControls() {
  RaiseDestroy();
  // With links_ empty, LinkOf returns null for every tag, so a late change from a control is
  // ignored before the engine is let go.
  links_.clear();
  if (FVideoControls) FVideoControls->Release();
  FVideoControls = nullptr;
}

void TfKivImageControls::ApplyLanguage() {
  SetCaption(Localize(1400, "IMAGE CONTROLS"));
  sbReset->SetCaption(Localize(1401, "RESET"));
  iBrightness->SetHint(Localize(1402, "Brightness"));
  iContrast->SetHint(Localize(1403, "Contrast"));
  iSaturation->SetHint(Localize(1404, "Saturation"));
  iHue->SetHint(Localize(1405, "Hue"));
  sbReset->SetHint(Localize(1406, "Reset to default settings"));
}

void TfKivImageControls::SetupControl(tagVideoControlProperty property, forms::TrackBar* track,
                                      forms::SpinEdit* spin) {
  LONG min = 0, max = 0, step = 0;
  const HRESULT hr = FVideoControls->GetRange(property, &min, &max, &step);
  // A property that cannot be read, or whose range is a single value, gets no link: both controls
  // are disabled and tag 0 makes the handlers, RefreshValues and RESET pass over the row.
  if (FAILED(hr) || min == max) {
    track->SetEnabled(false);
    spin->SetEnabled(false);
    track->SetTag(0);
    spin->SetTag(0);
    return;
  }
  track->SetEnabled(true);
  spin->SetEnabled(true);
  // The lower end is 1 whatever the engine says.
  writing_ = true;
  track->SetRange(1, max);
  // The tick spacing is sent straight to the native track bar and therefore needs its window
  // handle. A step of zero or less becomes 1.
  if (track->Handle()) SendMessageA(track->Handle(), TBM_SETTICFREQ, step > 0 ? step : 1, 0);
  spin->SetRange(1, max);
  spin->SetIncrement(step);
  writing_ = false;
  // The link is added before the size is read, so the tag is index + 1. If contrast has no range,
  // saturation becomes the second link and gets tag 2. Adding a link may move the earlier ones in
  // memory, so pointers from LinkOf must not be kept across this call.
  links_.push_back({track, spin, property});
  track->SetTag(static_cast<int>(links_.size()));
  spin->SetTag(static_cast<int>(links_.size()));
}

const TfKivImageControls::ControlLink* TfKivImageControls::LinkOf(const forms::Control* c) const {
  const int tag = c->Tag();
  // Tags start at 1, so tag 1 means links_[0]. Zero, negative and too large tags give null, which
  // callers must check.
  return tag > 0 && tag <= static_cast<int>(links_.size()) ? &links_[tag - 1] : nullptr;
}

void TfKivImageControls::RefreshValues() {
  if (!FVideoControls) return;
  for (forms::TrackBar* t : {tbBrightness, tbContrast, tbSaturation, tbHue}) {
    const ControlLink* link = LinkOf(t);
    if (!link) {
      t->SetEnabled(false);
      continue;
    }
    LONG value = 0;
    // A failed read leaves the row showing its previous value and goes on to the next property.
    if (FAILED(FVideoControls->get_Property(link->property, &value))) continue;
    // Showing the engine's own value writes nothing back.
    writing_ = true;
    link->track->SetPosition(value);
    link->spin->SetValue(value);
    writing_ = false;
  }
}

// The engine is written first, then the spin edit follows. Setting the spin edit can call
// sePropertyChanging, which sees writing_ and returns without a second write.
void TfKivImageControls::tbPropertyChange(forms::TrackBar* track) {
  const ControlLink* link = LinkOf(track);
  if (!FVideoControls || !link || writing_) return;
  FVideoControls->put_Property(link->property, track->Position());
  writing_ = true;
  link->spin->SetValue(track->Position());
  writing_ = false;
}

void TfKivImageControls::sePropertyChanging(forms::SpinEdit* spin, const std::string& text, bool& allow) {
  const ControlLink* link = LinkOf(spin);
  if (!FVideoControls || !link || writing_) return;
  int value = 0;
  // The value is taken from the proposed text, since the edit has not been accepted yet. Text that
  // is not a number is rejected through allow and reaches neither the engine nor the track bar.
  if (!forms::SpinEdit::ParseInt(text, &value)) {
    allow = false;
    return;
  }
  // A value the engine refuses leaves the controls where the user put them.
  FVideoControls->put_Property(link->property, value);
  writing_ = true;
  link->track->SetPosition(value);
  writing_ = false;
}

// Leaving the field empty puts the spin edit's current value back as text. writing_ is held
// meanwhile so that this repair is not sent to the engine, and is then returned to its earlier
// state instead of simply being cleared.
void TfKivImageControls::sePropertyExit(forms::SpinEdit* spin) {
  if (spin->Text().empty()) {
    const bool was = writing_;
    writing_ = true;
    spin->SetText(std::to_string(spin->Value()));
    writing_ = was;
  }
}

void TfKivImageControls::sbResetClick() {
  if (!FVideoControls) return;
  for (forms::TrackBar* t : {tbBrightness, tbContrast, tbSaturation, tbHue}) {
    const ControlLink* link = LinkOf(t);
    if (!link) continue;
    LONG min = 0, max = 0, step = 0;
    if (FAILED(FVideoControls->GetRange(link->property, &min, &max, &step)) || min == max) continue;
    // The middle comes from the engine's range, not the track bar's, whose lower end is forced to
    // 1. For 0 to 255 this gives 127, where 1 to 255 would give 128.
    const int middle = static_cast<int>((min + max) / 2);
    if (t->Position() == middle) {
      // The track bar raises no change for its own position: write it here.
      tbPropertyChange(t);
    } else {
      // writing_ stays clear here on purpose: the move has to raise tbPropertyChange, which writes
      // the engine and updates the spin edit.
      t->SetPosition(middle);
    }
  }
}

}  // namespace kiv::app
