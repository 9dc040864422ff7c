// A month calendar (SysMonthCal32) with one selected day. OnClick follows
// every day the user picks (by mouse or keyboard) and OnDblClick a double
// click on the calendar, whether or not the class sends double clicks.
#ifndef KIV_PLATFORM_FORMS_MONTH_CALENDAR_H
#define KIV_PLATFORM_FORMS_MONTH_CALENDAR_H

#include "platform/forms/control.h"

namespace kiv::forms {

struct CalendarDate {
  int year = 2003, month = 1, day = 1;
  bool operator==(const CalendarDate&) const = default;
};

class MonthCalendar : public Control {
 public:
  explicit MonthCalendar(Component* owner);
  const char* WindowClass() const override;
  DWORD Style() const override { return WS_TABSTOP; }
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  CalendarDate Date() const { return date_; }
  // Selects the day (a day the calendar cannot show is refused: false).
  bool SetDate(const CalendarDate& d);
  // The smallest size that shows one whole month; the control takes it.
  SIZE AutoSize();

 private:
  CalendarDate date_;
  DWORD last_down_ = 0;
  POINT last_point_ = {-1000, -1000};
};

}  // namespace kiv::forms

#endif
