// The calendar drop-down: a borderless month calendar that opens under the
// task editor's calendar button, reports every clicked day at once and
// closes on a double click or when it loses the focus. At most one exists
// (fKivCalendar); it frees itself when closed.
#ifndef KIV_APP_FORMS_CALENDAR_H
#define KIV_APP_FORMS_CALENDAR_H

#include <functional>

#include "platform/forms/month_calendar.h"

namespace kiv::app {

class TfKivCalendar;
// The open drop-down, or null.
extern TfKivCalendar* fKivCalendar;

class TfKivCalendar : public forms::Form {
 public:
  explicit TfKivCalendar(forms::Component* owner);
  ~TfKivCalendar() override;

  void FormShow(forms::Form*);
  void MonthCalendarClick(forms::Control*);
  void MonthCalendarDblClick(forms::Control*);
  void FormDeactivate();

  forms::MonthCalendar* MonthCalendar;
  // Called with this window and the day for every click; empty at creation.
  std::function<void(TfKivCalendar*, const forms::CalendarDate&)> FOnDatePicked;
};

}  // namespace kiv::app

#endif
