// The task editor: the modal dialog in which the user makes or changes one
// scheduled recording (name, file, devices, channel, preset, when it runs,
// how long, three start-up flags and the action after the recording) on an
// engine task. OK hands everything to the engine and saves the task with the
// engine's scheduler back-end; a save the engine refuses is logged, shown,
// and keeps the dialog open. Cancel deletes a task the dialog created.
#ifndef KIV_APP_FORMS_TASK_EDIT_H
#define KIV_APP_FORMS_TASK_EDIT_H

#include "app/components/globals.h"
#include "app/forms/calendar.h"
#include "app/forms/task_trigger.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_list.h"
#include "platform/forms/edit.h"
#include "platform/forms/spin_edit.h"
#include "platform/forms/views.h"

namespace kiv::app {

// Raised by the constructor when a new task cannot be made: no dialog, no
// message.
struct TaskEditAbort {};

class TfKivTaskEdit : public forms::Form {
 public:
  // task null: a new task, created here with the engine's default name.
  // Holds one reference on task and scheduler while it lives.
  TfKivTaskEdit(forms::Component* owner, ISchedulerTask* task, IScheduler* scheduler, IKivComEngine* engine);
  ~TfKivTaskEdit() override;

  void ApplyLanguage();
  // Date and start time from start, end time from end (OLE dates).
  void SetDefaultTimes(double start, double end);
  // The controls from FTrigger and the task's duration and idle wait.
  void LoadTriggerControls();
  // The controls into FTrigger (and the idle wait into the task). False for
  // a date that never comes; FTrigger is then as it was.
  bool SaveTriggerControls();
  int DurationMinutes() const;
  // With the Windows Task Scheduler back-end: the account the task runs as.
  void SetRunAsAccount();
  void CalendarDatePicked(TfKivCalendar* calendar, const forms::CalendarDate& date);

  // OK: the task takes the dialog's values and is saved. A trigger or save
  // the engine refuses is logged with its HRESULT and shown, and the dialog
  // stays open (can_close false).
  void FormCloseQuery(forms::Form*, bool& can_close);
  // Cancel (or any result but OK) deletes a task this dialog created.
  void FormClose(forms::Form*, forms::CloseAction& action);
  void cbDevicesVideoChange(forms::ComboBox*);
  void sbFileSaveDlgClick(forms::Control*);
  void sbCallCalendarClick(forms::Control*);
  void cbScheduleModeChange(forms::ComboBox*);
  void rbNDayOfMonthClick(forms::Control*);

  // The spin edits, lists and choices as the trigger mapping sees them.
  TriggerControls ReadControls() const;
  void ShowControls(const TriggerControls& c);
  ISchedulerTask* Task() const { return FTask; }
  bool IsNew() const { return FIsNew; }

  forms::Panel *pHeader, *tsStartEnd, *tsDuration;
  forms::Edit *eTaskCaption, *eFileName;
  forms::SpeedButton *sbFileSaveDlg, *sbCallCalendar;
  forms::RadioGroup *gbSource, *gbTimer, *gbSystem, *rgAfterRecording;
  forms::ComboBox *cbDevicesVideo, *cbDevicesAudio, *cbChannel, *cbPresets, *cbScheduleMode, *cbMonthlyWeek,
      *cbMonthlyWDay;
  forms::PageControl *PageControl, *PageControlTime;
  forms::SpinEdit *sbDay, *sbMonth, *sbYear, *sbEveryDay, *sbWeekly, *sbMonthlyDays, *sbMinutesIdle, *seStartHour,
      *seStartMin, *seEndHour, *seEndMin, *seDurationHour, *seDurationMin;
  forms::CheckList *lbDaysOfWeek, *lbMonths;
  forms::CheckBox *rbMonthlyDay, *rbMonthlyThe, *cbStartWithActivePreview, *cbMuteMasterVolume, *cbWakeUpPc;
  forms::Label *lDay, *lMonth, *lYear;
  forms::Button *btnOk, *btnCancel;
  forms::SaveDialog SaveDialog;

 private:
  // The day edit keeps within the days of the month and year shown.
  void KeepDayInMonth(int year, int month);
  void FillFromTask(bool existing);
  void ApplyToTask();
  void ReportFailure(const std::string& what, HRESULT hr);

  ISchedulerTask* FTask = nullptr;
  IScheduler* FScheduler = nullptr;
  IKivComEngine* FEngine = nullptr;
  bool FIsNew = false;
  TASK_TRIGGER FTrigger = {};
  long FUseSystemService = 1;
  std::string FPasswordWarningCaption, FPasswordWarningLines[5], FSaveFailedText,
      FIdleWaitFailedText;
};

}  // namespace kiv::app

#endif
