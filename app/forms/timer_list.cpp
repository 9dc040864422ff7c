/*
 * Shows the engine's scheduled tasks as list rows and lets the user add, edit or delete them. The
 * window holds one scheduler reference for its lifetime, and each row carries a task pointer as
 * its data, which is how a selected row leads back to its task. Buttons, menu items, keys and
 * double-clicks reach the same three actions. After a change the whole list is read again from the
 * scheduler, so rows are not patched one by one. Scheduler messages arrive through an event
 * handler that is activated last and stopped before the scheduler is released.
 */
#include "app/forms/timer_list.h"

#include <cstdio>
#include <memory>

#include "app/components/form_utils.h"
#include "app/forms/messages_log.h"
#include "app/forms/player_host.h"
#include "app/forms/task_edit.h"
#include "app/forms/windows.h"
#include "platform/forms/layout.h"

namespace kiv::app {

TfKivEpgTimer* fKivEpgTimer = nullptr;

namespace {

using forms::Make;

// clang-format off
const forms::ControlDef kLayout[] = {
    {Make<forms::Panel>, "pHeader", nullptr, 0, 0, 480, 8, "", 0, forms::kAlignTop, "HeaderPanel"},
    {Make<forms::Panel>, "pBottom", nullptr, 0, 272, 480, 28, "", 0, forms::kAlignBottom, "HeaderPanel"},
    {Make<forms::SpeedButton>, "sbTaskAdd", "pBottom", 336, 3, 44, 22, "Add", 0, 0, "Button"},
    {Make<forms::SpeedButton>, "sbTaskEdit", "pBottom", 382, 3, 44, 22, "Edit", 0, 0, "Button"},
    {Make<forms::SpeedButton>, "sbTaskDelete", "pBottom", 428, 3, 48, 22, "Delete", 0, 0, "Button"},
    {Make<forms::ListView>, "lvTask", nullptr, 0, 8, 480, 264, "", 0, forms::kAlignClient},
};
// clang-format on

std::string Narrow(BSTR b) { return FromBstr(b); }

}  // namespace

// The order matters: controls and callbacks exist before the event handler is activated, and the
// captions and the time format are set before the first fill reads the tasks.
TfKivEpgTimer::TfKivEpgTimer(forms::Component* owner, IKivComEngine* engine) : forms::Form(owner, "TfKivEpgTimer") {
  SetName("fKivEpgTimer");
  IScheduler* scheduler = nullptr;
  // Throwing here comes before any AddRef. The destructor does not run for a constructor that
  // throws, so a reference taken earlier would have no one to release it.
  if (!engine || FAILED(engine->get_Scheduler(&scheduler)) || !scheduler) throw TimerListAbort{};
  engine->AddRef();
  FEngine = engine;
  // Takes over the reference that get_Scheduler returned, hence no AddRef; the destructor releases
  // it.
  FScheduler = scheduler;

  SkinForm = new skins::SkinForm(this, "Form");
  SkinForm->SetSizeable(true);
  aTaskAdd = forms::MakeAction(this, "aTaskAdd", "Add...", "tasks", [this](forms::Action* a) { aTaskAddExecute(a); });
  aTaskEdit = forms::MakeAction(this, "aTaskEdit", "Edit...", "tasks", [this](forms::Action* a) { aTaskEditExecute(a); });
  aTaskDelete =
      forms::MakeAction(this, "aTaskDelete", "Delete...", "tasks", [this](forms::Action* a) { aTaskDeleteExecute(a); });
  PopupMenu = new forms::PopupMenu(this);
  PopupMenu->SetName("PopupMenu");
  // ApplyLanguage sets these captions by index, so the order Add, Edit, Delete must stay the same
  // in both places.
  PopupMenu->Items = {{"Add...", aTaskAdd}, {"Edit...", aTaskEdit}, {"Delete...", aTaskDelete}};
  // Creates the controls in kLayout; the Find calls below look them up by the names in that table,
  // so a renamed entry must be changed here too.
  forms::BuildLayout(*this, kLayout);
  pHeader = Find<forms::Panel>("pHeader");
  pBottom = Find<forms::Panel>("pBottom");
  lvTask = Find<forms::ListView>("lvTask");
  sbTaskAdd = Find<forms::SpeedButton>("sbTaskAdd");
  sbTaskEdit = Find<forms::SpeedButton>("sbTaskEdit");
  sbTaskDelete = Find<forms::SpeedButton>("sbTaskDelete");
  sbTaskAdd->SetAction(aTaskAdd);
  sbTaskEdit->SetAction(aTaskEdit);
  sbTaskDelete->SetAction(aTaskDelete);
  // The columns start without captions because ApplyLanguage fills them in.
  for (int i = 0; i < 4; ++i) lvTask->AddColumn("", i == 0 ? 150 : i == 1 ? 110 : i == 2 ? 170 : 70);
  lvTask->OnDblClick = [this](forms::Control* c) { lvTaskDblClick(c); };
  lvTask->OnKeyDown = [this](forms::ListView* l, WORD key) { lvTaskKeyDown(l, key); };
  lvTask->OnChange = [this](forms::ListView* l) { lvTaskSelectItem(l); };
  lvTask->OnMouseUp = [this](forms::Control*, int button, int x, int y) {
    if (button != 1) return;
    // The mouse position is relative to the list, while the menu is placed in screen coordinates.
    POINT p = {x, y};
    ClientToScreen(lvTask->Handle(), &p);
    PopupMenu->Popup(Handle(), p.x, p.y);
  };
  OnKeyDown = [this](forms::Form* f, WORD& key, int shift) { FormKeyDown(f, key, shift); };
  // Closing destroys the form, which clears fKivEpgTimer, so the next ShowTimerList builds a new
  // window.
  OnClose = [](forms::Form*, forms::CloseAction& a) { a = forms::CloseAction::kFree; };

  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  FormPlacement->RestoreSize = true;
  EventHandler = new TKivEventHandler(this);
  EventHandler->SetName("EventHandler");
  EventHandler->OnError = [this](TKivEventHandler* h, long hr, const std::string& t) { EventHandlerError(h, hr, t); };
  EventHandler->OnInfo = [this](TKivEventHandler* h, const std::string& t) { EventHandlerInfo(h, t); };
  EventHandler->OnWarning = [this](TKivEventHandler* h, const std::string& t) { EventHandlerWarning(h, t); };
  SetClientSize(480, 300);
  Create();
  fKivEpgTimer = this;
  EventHandler->Activate(FScheduler);
  ApplyLanguage();
  FillTaskList();
}

TfKivEpgTimer::~TfKivEpgTimer() {
  RaiseDestroy();
  if (fKivEpgTimer == this) fKivEpgTimer = nullptr;
  // Events stop first, then the rows go, then the scheduler and the engine, so nothing is released
  // while something here still uses it.
  EventHandler->Deactivate();
  ClearObjectListItems(lvTask);
  ReleaseAndClear(FScheduler);
  ReleaseAndClear(FEngine);
}

void TfKivEpgTimer::ApplyLanguage() {
  SetCaption(Localize(1700, "TIMER"));
  lvTask->SetColumnCaption(0, Localize(1701, "Name"));
  lvTask->SetColumnCaption(1, Localize(1702, "Channel"));
  lvTask->SetColumnCaption(2, Localize(1704, "Start"));
  lvTask->SetColumnCaption(3, Localize(1705, "Duration"));
  FDeleteQuestion = Localize(1706, "Are you sure you want to delete the %s task?");
  aTaskAdd->SetCaption(Localize(1707, "Add..."));
  aTaskEdit->SetCaption(Localize(1708, "Edit..."));
  aTaskDelete->SetCaption(Localize(1709, "Delete..."));
  sbTaskAdd->SetHint(Localize(1710, "Add new task"));
  sbTaskEdit->SetHint(Localize(1711, "Edit selected task"));
  sbTaskDelete->SetHint(Localize(1712, "Delete selected task"));
  // The buttons show their hints, not their actions' captions.
  sbTaskAdd->SetCaption("+");
  sbTaskEdit->SetCaption("...");
  sbTaskDelete->SetCaption("X");
  PopupMenu->Items[0].caption = aTaskAdd->Caption();
  PopupMenu->Items[1].caption = aTaskEdit->Caption();
  PopupMenu->Items[2].caption = aTaskDelete->Caption();
  // Japanese texts need the Shift-JIS character set in the message boxes.
  GetFont().charset = CurrentLocaleName().find("JAPAN") != std::string::npos ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
  if (FScheduler) {
    // The string stays ours after the call and is freed here.
    BSTR format = ToBstr(Localize(1713, "At %s on %s"));
    FScheduler->put_TimeFormatString(format);
    SysFreeString(format);
  }
}

// Rows do not keep the scheduler's numbering, since an unreadable task is skipped; code that needs
// a row's task must use the row's data, not its index. Every refill moves the selection to the
// first row.
void TfKivEpgTimer::FillTaskList() {
  lvTask->BeginUpdate();
  ClearObjectListItems(lvTask);
  LONG count = 0;
  if (FScheduler && SUCCEEDED(FScheduler->get_Count(&count))) {
    for (LONG i = 0; i < count; ++i) {
      ISchedulerTask* task = nullptr;
      if (FAILED(FScheduler->get_Task(i, &task)) || !task) continue;
      forms::ListViewItem row;
      BSTR text = nullptr;
      if (SUCCEEDED(task->get_Name(&text))) row.caption = Narrow(text);
      SysFreeString(text);
      // Cleared after each free: if the next getter failed without touching text, the old string
      // would be freed twice.
      text = nullptr;
      std::string channel_caption;
      IChannel* channel = nullptr;
      if (SUCCEEDED(task->get_Channel(&channel)) && channel) {
        if (SUCCEEDED(channel->get_Caption(&text))) channel_caption = Narrow(text);
        SysFreeString(text);
        text = nullptr;
        channel->Release();
      }
      // Pushed even when empty, because sub-items fill the columns by position; without it the
      // start time would land under Channel.
      row.sub_items.push_back(channel_caption);
      // The engine hands the text over; it is ours to free.
      std::string start;
      if (SUCCEEDED(task->get_TriggerString(&text))) start = Narrow(text);
      SysFreeString(text);
      row.sub_items.push_back(start);
      LONG seconds = 0;
      if (SUCCEEDED(task->get_Duration(&seconds))) {
        // Leftover seconds are dropped and hours do not wrap at 24: 5459 seconds give 90 minutes,
        // shown as "01:30", and 360000 seconds give "100:00".
        const long minutes = seconds / 60;
        char duration[32];
        snprintf(duration, sizeof duration, "%02ld:%02ld", minutes / 60, minutes % 60);
        row.sub_items.push_back(duration);
      }
      row.data = task;  // the row's reference
      lvTask->Add(row);
    }
  }
  lvTask->EndUpdate();
  if (lvTask->Count() > 0) {
    lvTask->SetSelected(0, true);
    lvTask->SetFocusedRow(0);
  }
  // Called directly so that Edit and Delete are also set correctly when the list is empty and no
  // row was selected above.
  lvTaskSelectItem(lvTask);
}

// Prefers the focused row if it is also selected, otherwise takes the first selected one. The
// pointer is borrowed from the row, so do not use it after FillTaskList has cleared the rows.
ISchedulerTask* TfKivEpgTimer::SelectedTask() const {
  const int row = lvTask->FocusedRow() >= 0 && lvTask->Selected(lvTask->FocusedRow()) ? lvTask->FocusedRow() : -1;
  if (row >= 0) return static_cast<ISchedulerTask*>(lvTask->Data(row));
  for (int i = 0; i < lvTask->Count(); ++i)
    if (lvTask->Selected(i)) return static_cast<ISchedulerTask*>(lvTask->Data(i));
  return nullptr;
}

void TfKivEpgTimer::aTaskAddExecute(forms::Action*) {
  // Declared outside the try so that the editor outlives it; the catch covers just the
  // construction, not the modal run.
  std::unique_ptr<TfKivTaskEdit> editor;
  try {
    editor = std::make_unique<TfKivTaskEdit>(this, nullptr, FScheduler, FEngine);
  } catch (const TaskEditAbort&) {
    return;
  }
  const int result = editor->ShowModal();
  // The editor is gone before the list is rebuilt.
  editor.reset();
  if (result != forms::mrCancel) FillTaskList();
}

void TfKivEpgTimer::aTaskEditExecute(forms::Action*) {
  ISchedulerTask* task = SelectedTask();
  if (!task) return;
  try {
    TfKivTaskEdit editor(this, task, FScheduler, FEngine);
    editor.ShowModal();
  } catch (const TaskEditAbort&) {
  }
  // Unlike Add, this refills after a cancelled or aborted edit as well.
  FillTaskList();
}

void TfKivEpgTimer::aTaskDeleteExecute(forms::Action*) {
  ISchedulerTask* task = SelectedTask();
  if (!task) return;
  std::string caption;
  // SelectedTask returns no row number, so the name for the question is found by comparing task
  // pointers.
  for (int i = 0; i < lvTask->Count(); ++i)
    if (lvTask->Data(i) == task) caption = lvTask->Caption(i);
  char question[512];
  snprintf(question, sizeof question, FDeleteQuestion.c_str(), caption.c_str());
  if (!skins::SkinQuestion(this, question, Caption())) return;
  FScheduler->DeleteTask(task);
  FillTaskList();
}

void TfKivEpgTimer::lvTaskDblClick(forms::Control*) { aTaskEdit->Execute(); }

void TfKivEpgTimer::lvTaskKeyDown(forms::ListView*, WORD key) {
  if (key == VK_RETURN) aTaskEdit->Execute();
  else if (key == VK_INSERT) aTaskAdd->Execute();
  else if (key == VK_DELETE) aTaskDelete->Execute();
}

// Runs on each list change and at the end of FillTaskList. Add is left alone, as it needs no
// selection.
void TfKivEpgTimer::lvTaskSelectItem(forms::ListView*) {
  const bool selected = lvTask->SelectedCount() > 0;
  aTaskEdit->SetEnabled(selected);
  aTaskDelete->SetEnabled(selected);
  sbTaskEdit->SetEnabled(selected);
  sbTaskDelete->SetEnabled(selected);
}

void TfKivEpgTimer::FormKeyDown(forms::Form*, WORD& key, int shift) {
  // The cast yields null when there is no main window or it is not a player host, and the key is
  // then left as it is. Passing key by reference lets the host change it for the caller.
  if (auto* host = dynamic_cast<TKivPlayerHost*>(fKivMain)) host->FormKeyDown(key, shift);
}

void TfKivEpgTimer::EventHandlerError(TKivEventHandler*, long code, const std::string& text) {
  // Without an open log the message is dropped.
  if (fKivMessagesLog) fKivMessagesLog->LogError(text, code);
}

void TfKivEpgTimer::EventHandlerInfo(TKivEventHandler*, const std::string& text) {
  if (fKivMessagesLog) fKivMessagesLog->LogInfo(text);
}

void TfKivEpgTimer::EventHandlerWarning(TKivEventHandler*, const std::string& text) {
  if (fKivMessagesLog) fKivMessagesLog->LogWarning(text);
}

TfKivEpgTimer* ShowTimerList(forms::Component* owner, IKivComEngine* engine) {
  if (!fKivEpgTimer) {
    try {
      // The result is not stored because the constructor sets fKivEpgTimer itself. If it throws,
      // the global is still null. When a window already exists, owner and engine are ignored.
      new TfKivEpgTimer(owner, engine);
    } catch (const TimerListAbort&) {
      return nullptr;
    }
  }
  fKivEpgTimer->ShowForm();
  return fKivEpgTimer;
}

}  // namespace kiv::app
