/*
 * Turns the Windows screen saver setting off and on for guards that hold no data themselves and
 * share one static GuardState. The constructor saves the setting when the use count leaves 0,
 * Suspend and Resume switch it, and the destructor restores it at 0. The lock is held across the
 * system call too, so the counts and the setting change together.
 */
#include "screen_saver_guard.h"

#include <mutex>

namespace kiv {
namespace {

struct GuardState {
  std::mutex lock;
  LONG use_count = 0;
  LONG suspension_count = 0;
  BOOL saved_active = FALSE;
};

GuardState& State() {
  static GuardState state;
  return state;
}

void SetScreenSaverActive(BOOL active) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, active ? TRUE : FALSE, nullptr, SPIF_SENDCHANGE);
}

}  // namespace

ScreenSaverGuard::ScreenSaverGuard() {
  GuardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.use_count == 0) {
    BOOL active = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0)) active = FALSE;
    s.saved_active = active;
    s.suspension_count = 0;
  }
  ++s.use_count;
}

ScreenSaverGuard::~ScreenSaverGuard() {
  GuardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (--s.use_count == 0) SetScreenSaverActive(s.saved_active);
}

void ScreenSaverGuard::Suspend() {
  GuardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  ++s.suspension_count;
  SetScreenSaverActive(FALSE);
}

void ScreenSaverGuard::Resume(bool force) {
  GuardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  // After two Suspends, Resume(false) takes the count from 2 to 1 and returns. An unmatched Resume
  // reaches -1, restores, and the reset gives 0 again.
  --s.suspension_count;
  if (!force && s.suspension_count > 0) return;
  SetScreenSaverActive(s.saved_active);
  s.suspension_count = 0;
}

LONG ScreenSaverGuard::UseCount() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().use_count;
}
LONG ScreenSaverGuard::SuspensionCount() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().suspension_count;
}
BOOL ScreenSaverGuard::SavedState() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().saved_active;
}

}  // namespace kiv
