// ScreenSaverGuard: a process-wide suspension of the screen saver. Every graph
// holds one guard, so the first guard alive in the process saves the
// screen-saver-active setting and the last one to go restores it. Suspend and
// Resume count suspensions across all guards; the setting is switched off on
// every Suspend and back to the saved state when the count drops to 0 (or at
// once with force). The counters are shared by all guards and kept under one
// process-wide lock, since a graph may stop itself on its event thread.
#ifndef KIV_ENGINE_MEDIA_GRAPH_SCREEN_SAVER_GUARD_H
#define KIV_ENGINE_MEDIA_GRAPH_SCREEN_SAVER_GUARD_H

#include <windows.h>

namespace kiv {

class ScreenSaverGuard {
 public:
  ScreenSaverGuard();
  ~ScreenSaverGuard();
  ScreenSaverGuard(const ScreenSaverGuard&) = delete;
  ScreenSaverGuard& operator=(const ScreenSaverGuard&) = delete;

  void Suspend();
  void Resume(bool force);

  // The shared counters, for diagnostics and tests.
  static LONG UseCount();
  static LONG SuspensionCount();
  static BOOL SavedState();
};

}  // namespace kiv

#endif
