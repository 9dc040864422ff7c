/*
 * Wraps the native month calendar and keeps its selected day in date_. The day is stored before
 * the window exists and selected by HandleCreated; later SetDate changes it from code and Reflect
 * from the user's picks. WndProc works out double clicks itself from the time and place of the
 * last press.
 */
#include "platform/forms/month_calendar.h"

#include <commctrl.h>

#include <cstdlib>

namespace kiv::forms {
namespace {

SYSTEMTIME ToSystemTime(const CalendarDate& d) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(d.year);
  st.wMonth = static_cast<WORD>(d.month);
  st.wDay = static_cast<WORD>(d.day);
  return st;
}

}  // namespace

MonthCalendar::MonthCalendar(Component* owner) : Control(owner) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_DATE_CLASSES};
  InitCommonControlsEx(&icc);
}

const char* MonthCalendar::WindowClass() const { return MONTHCAL_CLASSA; }

void MonthCalendar::HandleCreated() {
  SYSTEMTIME st = ToSystemTime(date_);
  SendMessageA(Handle(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

// The control decides whether a day is acceptable, and date_ changes only after it agrees, so a
// refusal keeps the old day.
bool MonthCalendar::SetDate(const CalendarDate& d) {
  if (!Handle()) {
    date_ = d;
    return true;
  }
  SYSTEMTIME st = ToSystemTime(d);
  if (!SendMessageA(Handle(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st))) return false;
  date_ = d;
  return true;
}

SIZE MonthCalendar::AutoSize() {
  // Without a window the present size stands in as the answer.
  RECT r = {0, 0, Width(), Height()};
  if (Handle()) SendMessageA(Handle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
  SetBounds(Left(), Top(), r.right - r.left, r.bottom - r.top);
  return {r.right - r.left, r.bottom - r.top};
}

bool MonthCalendar::Reflect(UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
  if (msg != WM_NOTIFY) return false;
  auto* hdr = reinterpret_cast<NMHDR*>(lp);
  if (hdr->code != MCN_SELECT) return false;
  const SYSTEMTIME& st = reinterpret_cast<NMSELCHANGE*>(lp)->stSelStart;
  date_ = {st.wYear, st.wMonth, st.wDay};
  if (OnClick) OnClick(this);
  *result = 0;
  return true;
}

LRESULT MonthCalendar::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK) return Control::WndProc(msg, wp, lp);
  // The click selects (and reports) first; a second one soon after at the
  // same place is the double click.
  const POINT at = {(short)LOWORD(lp), (short)HIWORD(lp)};
  const DWORD now = GetTickCount();
  // Unsigned subtraction keeps the interval right when the tick count wraps. The system's
  // double-click width is halved because it spans both sides of the first press.
  const bool twice = msg == WM_LBUTTONDBLCLK ||
                     (now - last_down_ <= GetDoubleClickTime() &&
                      std::abs(at.x - last_point_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(at.y - last_point_.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2);
  LRESULT r = CallOriginal(msg, wp, lp);
  // A double click wipes the remembered press, so a quick third click starts a new pair.
  last_down_ = twice ? 0 : now;
  last_point_ = twice ? POINT{-1000, -1000} : at;
  if (twice && OnDblClick) OnDblClick(this);
  return r;
}

}  // namespace kiv::forms
