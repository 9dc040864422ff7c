#include "app/forms/shut_down.h"

#include "app/components/globals.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "pTop", nullptr, 0, 0, 260, 34, "", 0, forms::kAlignTop, "HeaderPanel"},
    {forms::Make<forms::Label>, "lTitle", "pTop", 0, 9, 260, 16, "", 0, forms::kCentre | forms::kTransparent},
    {forms::Make<forms::Panel>, "pBottom", nullptr, 0, 98, 260, 38, "", 0, forms::kAlignBottom, "Panel"},
    {forms::Make<forms::Button>, "btnAbortProcess", "pBottom", 90, 7, 80, 24, "Cancel"},
    {forms::Make<forms::Panel>, "pMiddle", nullptr, 0, 34, 260, 64, "", 0, forms::kAlignClient},
    {forms::Make<forms::Label>, "lInfo", "pMiddle", 0, 10, 260, 16, "", 0, forms::kCentre | forms::kTransparent},
    {forms::Make<forms::Label>, "lTime", "pMiddle", 0, 34, 260, 18, "", 0, forms::kCentre | forms::kTransparent},
};

}  // namespace

PowerCalls& CurrentPowerCalls() {
  static PowerCalls calls;
  return calls;
}

void EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES tp = {};
  if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

bool PowerOff(bool forced) {
  EnableShutdownPrivilege();
  // Forced means hung applications are closed without waiting; the others
  // are still asked, so that none loses unsaved work.
  UINT flags = EWX_SHUTDOWN | EWX_POWEROFF | (forced ? EWX_FORCEIFHUNG : 0);
  return CurrentPowerCalls().exit_windows(flags, 0) != FALSE;
}

bool HibernateSystem() {
  EnableShutdownPrivilege();
  return CurrentPowerCalls().set_power_state(FALSE, FALSE) != FALSE;
}

TfShutDownForm::TfShutDownForm(forms::Component* owner) : forms::Form(owner, "TfShutDownForm") {
  SetName("fShutDownForm");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  SetStayOnTop(true);
  forms::BuildLayout(*this, kLayout);
  pTop = Find<forms::Panel>("pTop");
  pMiddle = Find<forms::Panel>("pMiddle");
  pBottom = Find<forms::Panel>("pBottom");
  lTitle = Find<forms::Label>("lTitle");
  lInfo = Find<forms::Label>("lInfo");
  lTime = Find<forms::Label>("lTime");
  btnAbortProcess = Find<forms::Button>("btnAbortProcess");
  btnAbortProcess->SetModalResult(forms::mrCancel);
  btnAbortProcess->OnClick = [this](forms::Control* c) { btnAbortProcessClick(c); };
  lTime->GetFont().bold = true;
  lTime->GetFont().points = 10;
  Timer = new forms::Timer(this, 1000);
  Timer->SetName("Timer");
  Timer->OnTimer = [this](forms::Timer* t) { TimerTimer(t); };
  SetClientSize(260, 136);
  Create();
  CenterOnScreen();
  ApplyLanguage();
}

TfShutDownForm::~TfShutDownForm() {
  RaiseDestroy();
  Timer->SetEnabled(false);
}

void TfShutDownForm::ApplyLanguage() {
  SetCaption(Localize(3100, "System"));
  lTitle->SetCaption(Localize(3101, "The system will be"));
  lInfo->SetCaption(Localize(3102, "Time before"));
  FShutDownWord = Localize(3103, "shut down");
  FHibernateWord = Localize(3104, "hibernate");
  btnAbortProcess->SetCaption(Localize(3105, "Cancel"));
  FSecondsSuffix = " " + Localize(3106, "sec.");
}

bool TfShutDownForm::RunCountDown(int mode, int seconds) {
  std::string word = " " + (mode == 3 ? FHibernateWord : FShutDownWord);
  lTitle->SetCaption(lTitle->Caption() + word);
  lInfo->SetCaption(lInfo->Caption() + word);
  SetCaption(Caption() + word);
  seconds_left_ = seconds;
  Timer->SetEnabled(true);
  TimerTimer(Timer);
  return ShowModal() == forms::mrOk;
}

void TfShutDownForm::TimerTimer(forms::Timer*) {
  --seconds_left_;
  lTime->SetCaption(" " + std::to_string(seconds_left_) + FSecondsSuffix);
  if (seconds_left_ <= 0) {
    Timer->SetEnabled(false);
    SetModalResult(forms::mrOk);
  }
}

void TfShutDownForm::btnAbortProcessClick(forms::Control*) {
  Timer->SetEnabled(false);
  SetModalResult(forms::mrCancel);
}

}  // namespace kiv::app
