/*
 * Wraps a single month calendar in a window and passes its clicks on through FOnDatePicked. Double
 * click and deactivation both end in Close, and OnClose answers kFree, so a pointer to the window
 * must not be kept past that.
 */
#include "app/forms/calendar.h"

namespace kiv::app {

TfKivCalendar* fKivCalendar = nullptr;

TfKivCalendar::TfKivCalendar(forms::Component* owner) : forms::Form(owner, "TfKivCalendar") {
  SetName("fKivCalendar");
  SetCaption("Calendar");
  SetBorderStyle(forms::BorderStyle::kNone);
  SetStayOnTop(true);
  MonthCalendar = new forms::MonthCalendar(this);
  MonthCalendar->SetName("MonthCalendar");
  MonthCalendar->SetBounds(0, 0, 180, 160);
  MonthCalendar->SetParent(this);
  MonthCalendar->OnClick = [this](forms::Control* c) { MonthCalendarClick(c); };
  MonthCalendar->OnDblClick = [this](forms::Control* c) { MonthCalendarDblClick(c); };
  OnShow = [this](forms::Form* f) { FormShow(f); };
  OnClose = [](forms::Form*, forms::CloseAction& a) { a = forms::CloseAction::kFree; };
  // A click elsewhere takes the activation away: the drop-down goes.
  Messages[WM_ACTIVATE] = [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (LOWORD(wp) == WA_INACTIVE) FormDeactivate();
    return DefWindowProcA(Handle(), WM_ACTIVATE, wp, lp);
  };
  Create();
  fKivCalendar = this;
}

TfKivCalendar::~TfKivCalendar() {
  RaiseDestroy();
  // Leaves the pointer alone if a newer drop-down has already taken it over.
  if (fKivCalendar == this) fKivCalendar = nullptr;
}

void TfKivCalendar::FormShow(forms::Form*) {
  // The 180x160 from the constructor is provisional: the control finds its own size first, pending
  // messages are handled, and only then does the window take that size.
  MonthCalendar->AutoSize();
  forms::Application::Instance().ProcessMessages();
  SetClientSize(MonthCalendar->Width(), MonthCalendar->Height());
}

void TfKivCalendar::MonthCalendarClick(forms::Control*) {
  if (FOnDatePicked) FOnDatePicked(this, MonthCalendar->Date());
}

void TfKivCalendar::MonthCalendarDblClick(forms::Control*) { Close(); }

void TfKivCalendar::FormDeactivate() { Close(); }

}  // namespace kiv::app
