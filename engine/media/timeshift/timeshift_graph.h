// TimeshiftGraph: a playback graph that follows a file still being written
// (live-file mode, set by the time-shift player). Its length is the
// splitter's length of the data written so far when the splitter follows
// the file through its index files, else the playback graph's; the progress
// tick reports that length less a 3 s margin, so the reported end trails
// the written data and the reported position never passes it.
//
// Threads: OnTick runs on the graph's event thread, as every graph's.
#ifndef KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_GRAPH_H
#define KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_GRAPH_H

#include "playback_graph.h"

namespace kiv {

// What the reported length trails the written data by, in milliseconds.
inline constexpr LONG kTimeshiftMarginMs = 3000;

class TimeshiftGraph : public PlaybackGraph {
 public:
  ~TimeshiftGraph() override;

  // Milliseconds: the splitter's length (parameter 25) while it is held,
  // else (and when it fails) the playback graph's duration.
  LONG GetDuration() override;
  // OnProgress(0, length - margin (not below 0), position (not past that end)).
  // Unlike the playback graph's tick, in any state.
  void OnTick() override;
};

}  // namespace kiv

#endif
