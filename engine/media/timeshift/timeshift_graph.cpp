#include "timeshift_graph.h"

#include <algorithm>

namespace kiv {

TimeshiftGraph::~TimeshiftGraph() {
  // Our overrides must still be there while the graph stops.
  ShutDown();
}

LONG TimeshiftGraph::GetDuration() {
  if (IBcSplitterParams* splitter = splitter_params()) {
    LONGLONG length = 0;  // 100-ns units, written through the pointer-sized slot
    if (SUCCEEDED(splitter->GetParam(BC_SPLITTER_DURATION, reinterpret_cast<LONG_PTR*>(&length))))
      return static_cast<LONG>(length / 10000);
  }
  return PlaybackGraph::GetDuration();
}

void TimeshiftGraph::OnTick() {
  if (!listener() || !media_seeking()) return;
  const LONG length = std::max<LONG>(GetDuration() - kTimeshiftMarginMs, 0);
  const LONG position = std::min(GetPosition(), length);
  Progress(0, length, position);
}

}  // namespace kiv
