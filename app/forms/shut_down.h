// The power actions after a task's recording, and the count-down that lets
// the user stop them.
#ifndef KIV_APP_FORMS_SHUT_DOWN_H
#define KIV_APP_FORMS_SHUT_DOWN_H

#include "platform/forms/actions.h"
#include "platform/forms/controls.h"

namespace kiv::app {

// The platform's power calls. Tests put their own in, so that no test run
// switches the machine off.
struct PowerCalls {
  BOOL(WINAPI* exit_windows)(UINT flags, DWORD reason) = ExitWindowsEx;
  BOOL(WINAPI* set_power_state)(BOOL suspend, BOOL force) = SetSystemPowerState;
};
PowerCalls& CurrentPowerCalls();

// Enables the shut-down privilege of this process's token; a step that fails
// ends it silently.
void EnableShutdownPrivilege();
// Shuts Windows down and switches the computer off; forced closes the
// applications that do not answer without waiting for them.
bool PowerOff(bool forced);
// Puts the computer into hibernation.
bool HibernateSystem();

class TfShutDownForm : public forms::Form {
 public:
  explicit TfShutDownForm(forms::Component* owner);
  ~TfShutDownForm() override;

  void ApplyLanguage();
  // mode 3 hibernates, any other shuts down. True when the count ran out,
  // false when the user cancelled. Start above 1 (the main window gives 20).
  bool RunCountDown(int mode, int seconds);
  void TimerTimer(forms::Timer* sender);
  void btnAbortProcessClick(forms::Control* sender);

  forms::Panel *pTop, *pMiddle, *pBottom;
  forms::Label *lTitle, *lInfo, *lTime;
  forms::Button* btnAbortProcess;
  forms::Timer* Timer;
  int SecondsLeft() const { return seconds_left_; }

 private:
  std::string FShutDownWord, FHibernateWord, FSecondsSuffix;
  int seconds_left_ = 0;  // the timer's tag
};

}  // namespace kiv::app

#endif
