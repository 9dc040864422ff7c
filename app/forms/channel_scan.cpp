/*
 * Lets the user pick a tune mode and a range, then runs the engine's scan inside the Start
 * button's click handler. The mode sets the limits of the two spin edits, and their values go to
 * Scan, which returns only when the scan is over. Meanwhile the list's events reach this window
 * through ehChannels, and Progress pumps messages so that the button still answers. The tag of
 * btnStart is the only running flag, shared by the click handler, Progress and ApplyLanguage.
 */
#include "app/forms/channel_scan.h"

#include "app/components/globals.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::RadioGroup>, "rgScanMode", nullptr, 8, 8, 284, 86, "Tune mode"},
    // A captioned frame without choices of its own.
    {forms::Make<forms::RadioGroup>, "gbScanRange", nullptr, 8, 100, 284, 56, "Scan range"},
    {forms::Make<forms::Label>, "lLowValue", "gbScanRange", 8, 26, 72, 18, "From channel"},
    {forms::Make<forms::SpinEdit>, "udLowValue", "gbScanRange", 82, 24, 52, 21},
    {forms::Make<forms::Label>, "lHiValue", "gbScanRange", 148, 26, 72, 18, "To channel"},
    {forms::Make<forms::SpinEdit>, "udHiValue", "gbScanRange", 222, 24, 52, 21},
    {forms::Make<forms::CheckBox>, "cbClearListBeforeScanning", nullptr, 8, 164, 284, 20},
    {forms::Make<forms::ProgressBar>, "ProgressBar", nullptr, 8, 190, 284, 16},
    {forms::Make<forms::Button>, "btnStart", nullptr, 8, 214, 100, 25, "Start"},
    {forms::Make<forms::Button>, "btnClose", nullptr, 192, 214, 100, 25, "Close"},
};

// Limits of the frequency mode. They are staggered by one between the two fields: the low one
// takes 35 to 899, the high one 36 to 900.
constexpr int kFirstMHz = 35, kLastMHz = 900;

}  // namespace

TfKivChannelsScan::TfKivChannelsScan(forms::Component* owner, IChannels* channels)
    : forms::Form(owner, "TfKivChannelsScan") {
  SetName("fKivChannelsScan");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  // The Find calls below look the controls up by the names in kLayout, so a renamed control must
  // be changed in both places.
  forms::BuildLayout(*this, kLayout);
  rgScanMode = Find<forms::RadioGroup>("rgScanMode");
  gbScanRange = Find<forms::Panel>("gbScanRange");
  lLowValue = Find<forms::Label>("lLowValue");
  lHiValue = Find<forms::Label>("lHiValue");
  udLowValue = Find<forms::SpinEdit>("udLowValue");
  udHiValue = Find<forms::SpinEdit>("udHiValue");
  cbClearListBeforeScanning = Find<forms::CheckBox>("cbClearListBeforeScanning");
  ProgressBar = Find<forms::ProgressBar>("ProgressBar");
  btnStart = Find<forms::Button>("btnStart");
  btnClose = Find<forms::Button>("btnClose");
  btnClose->SetModalResult(forms::mrCancel);
  rgScanMode->SetItems({"Cable channels grid", "Aerial channels grid", "Continues frequencies interval"});
  ehChannels = new TKivEventHandler(this);
  ehChannels->SetName("ehChannels");
  // The three callbacks are in place before Activate connects the handler, so no report can arrive
  // without a receiver.
  ehChannels->OnProgressBegin = [this](TKivEventHandler*, long b, long e, long p) { ProgressBegin(b, e, p); };
  ehChannels->OnProgress = [this](TKivEventHandler*, long pos, HRESULT& hr) { Progress(pos, hr); };
  ehChannels->OnProgressEnd = [this](TKivEventHandler*) { ProgressEnd(); };
  rgScanMode->OnClick = [this](forms::RadioGroup*) { rgScanModeClick(); };
  btnStart->OnClick = [this](forms::Control*) { btnStartClick(); };
  OnClose = [this](forms::Form*, forms::CloseAction&) {
    if (SaveRecorderSettings) SaveRecorderSettings();
  };

  SetClientSize(300, 248);
  Create();
  // EM_LIMITTEXT needs the edit's window, so this has to follow Create. Three digits are enough
  // for 900.
  for (forms::SpinEdit* s : {udLowValue, udHiValue}) SendMessageA(s->EditHandle(), EM_LIMITTEXT, 3, 0);
  CenterOnScreen();
  ApplyLanguage();
  FChannels = channels;
  if (FChannels) {
    FChannels->AddRef();
    ehChannels->Activate(FChannels);
    rgScanMode->SetItemIndex(stCable);
    // Called outright so that the range and labels fit the first mode whether or not SetItemIndex
    // raises OnClick.
    rgScanModeClick();
  }
}

// The event handler is disconnected while the list it listens to is still held; only then is the
// reference given back.
TfKivChannelsScan::~TfKivChannelsScan() {
  RaiseDestroy();
  ehChannels->Deactivate();
  if (FChannels) FChannels->Release();
  FChannels = nullptr;
}

// Can run again at any time: the button and range captions are chosen from the running flag and
// the current mode. The texts kept in members are reused by the click handlers.
void TfKivChannelsScan::ApplyLanguage() {
  SetCaption(Localize(1900, "AUTOTUNE"));
  FStart = Localize(1901, "Start");
  FStop = Localize(1902, "Stop");
  FFromChannel = Localize(1903, "From channel");
  FToChannel = Localize(1904, "To channel");
  FBeginFreq = Localize(1905, "Begin freq");
  FEndFreq = Localize(1906, "End freq");
  rgScanMode->SetCaption(Localize(1907, "Tune mode"));
  rgScanMode->SetItemText(0, Localize(1908, "Cable channels grid"));
  rgScanMode->SetItemText(1, Localize(1909, "Aerial channels grid"));
  rgScanMode->SetItemText(2, Localize(1910, "Continues frequencies interval"));
  gbScanRange->SetCaption(Localize(1911, "Scan range"));
  btnClose->SetCaption(Localize(1912, "Close"));
  rgScanMode->SetHint(Localize(1913, "Search mode"));
  udLowValue->SetHint(Localize(1916, "Start scanning at particular channel number"));
  cbClearListBeforeScanning->SetHint(Localize(1917, "Clear channel list before scanning process"));
  btnStart->SetHint(Localize(1918, "Start scanning process"));
  btnClose->SetHint(Localize(1919, "Close Autotune window"));
  udHiValue->SetHint(Localize(1920, "End scanning at particular channel number"));
  cbClearListBeforeScanning->SetCaption(Localize(1921, "Clear the channels list before scanning"));
  btnStart->SetCaption(Scanning() ? FStop : FStart);
  const bool frequency = rgScanMode->ItemIndex() == stFrequency;
  lLowValue->SetCaption(frequency ? FBeginFreq : FFromChannel);
  lHiValue->SetCaption(frequency ? FEndFreq : FToChannel);
}

// Resets both fields to the full range of the new mode, so values typed earlier are lost. With
// nothing selected it changes nothing.
void TfKivChannelsScan::rgScanModeClick() {
  const int type = rgScanMode->ItemIndex();
  if (type < 0) return;
  if (type == stFrequency) {
    udLowValue->SetRange(kFirstMHz, kLastMHz - 1);
    udLowValue->SetValue(kFirstMHz);
    udHiValue->SetRange(kFirstMHz + 1, kLastMHz);
    udHiValue->SetValue(kLastMHz);
    lLowValue->SetCaption(FBeginFreq);
    lHiValue->SetCaption(FEndFreq);
    return;
  }
  LONG min = 1, max = 99;
  // Both limits are set again after a failure, in case the call changed one of them first.
  if (!FChannels || FAILED(FChannels->GetMinMax(type, &min, &max))) min = 1, max = 99;
  udLowValue->SetRange(min, max);
  udLowValue->SetValue(min);
  udHiValue->SetRange(min, max);
  udHiValue->SetValue(max);
  lLowValue->SetCaption(FFromChannel);
  lHiValue->SetCaption(FToChannel);
}

// Runs nested when Stop is clicked: the first call is still inside Scan, and the second only
// clears the tag and returns.
void TfKivChannelsScan::btnStartClick() {
  if (Scanning()) {
    // The running scan ends at its next progress report.
    btnStart->SetTag(0);
    btnStart->SetCaption(FStart);
    return;
  }
  if (!FChannels || rgScanMode->ItemIndex() < 0) return;
  // Must precede Scan, because Progress answers E_ABORT as soon as it finds the tag at 0.
  btnStart->SetTag(1);
  btnStart->SetCaption(FStop);
  FChannels->Scan(rgScanMode->ItemIndex(), udLowValue->Value(), udHiValue->Value(),
                  cbClearListBeforeScanning->Checked() ? 1 : 0);
  btnStart->SetTag(0);
  btnStart->SetCaption(FStart);
}

void TfKivChannelsScan::ProgressBegin(long begin, long end, long pos) {
  ProgressBar->SetRange(begin, end);
  ProgressBar->SetPosition(pos);
}

void TfKivChannelsScan::Progress(long pos, HRESULT& answer) {
  ProgressBar->SetPosition(pos);
  // Pumped before the flag is read, so a Stop click handled here already counts for this report.
  forms::Application::Instance().ProcessMessages();
  if (!Scanning()) answer = E_ABORT;
}

// Rewinds the bar to its lower end, which need not be 0, before telling the owner.
void TfKivChannelsScan::ProgressEnd() {
  ProgressBar->SetPosition(ProgressBar->Min());
  if (OnListChanged) OnListChanged();
}

}  // namespace kiv::app
