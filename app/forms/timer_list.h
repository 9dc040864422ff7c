// The timer list: every recording task the engine's scheduler knows (name,
// channel, when it starts, how long it records), with Add, Edit and Delete
// through the task editor. Not modal; at most one exists (fKivEpgTimer), and
// it frees itself when closed. The scheduler's messages go to the log.
#ifndef KIV_APP_FORMS_TIMER_LIST_H
#define KIV_APP_FORMS_TIMER_LIST_H

#include "app/components/event_handler.h"
#include "app/components/form_placement.h"
#include "platform/forms/actions.h"
#include "platform/forms/list_view.h"
#include "platform/skins/skins.h"

namespace kiv::app {

class TfKivEpgTimer;
// The open timer list, or null.
extern TfKivEpgTimer* fKivEpgTimer;

// Raised by the constructor when the engine gives no scheduler: no window,
// nothing reported.
struct TimerListAbort {};

class TfKivEpgTimer : public forms::Form {
 public:
  TfKivEpgTimer(forms::Component* owner, IKivComEngine* engine);
  ~TfKivEpgTimer() override;

  void ApplyLanguage();
  // Rebuilds the rows; a task that cannot be read is left out.
  void FillTaskList();

  void aTaskAddExecute(forms::Action*);
  void aTaskEditExecute(forms::Action*);
  void aTaskDeleteExecute(forms::Action*);
  void lvTaskDblClick(forms::Control*);
  void lvTaskKeyDown(forms::ListView*, WORD key);
  void lvTaskSelectItem(forms::ListView*);
  void FormKeyDown(forms::Form*, WORD& key, int shift);
  void EventHandlerError(TKivEventHandler*, long code, const std::string& text);
  void EventHandlerInfo(TKivEventHandler*, const std::string& text);
  void EventHandlerWarning(TKivEventHandler*, const std::string& text);

  IScheduler* Scheduler() const { return FScheduler; }
  // The selected row's task (not added to), or null.
  ISchedulerTask* SelectedTask() const;

  forms::Panel *pHeader, *pBottom;
  forms::ListView* lvTask;
  forms::SpeedButton *sbTaskAdd, *sbTaskEdit, *sbTaskDelete;
  forms::Action *aTaskAdd, *aTaskEdit, *aTaskDelete;
  forms::PopupMenu* PopupMenu;
  TFormPlacement* FormPlacement;
  skins::SkinForm* SkinForm;
  TKivEventHandler* EventHandler;

 private:
  IKivComEngine* FEngine = nullptr;
  IScheduler* FScheduler = nullptr;
  std::string FDeleteQuestion;
};

// Shows the timer list, making it first when there is none; null when the
// engine gives no scheduler.
TfKivEpgTimer* ShowTimerList(forms::Component* owner, IKivComEngine* engine);

}  // namespace kiv::app

#endif
