// TimeshiftPlayer: plays consecutive segment files of a time-shift
// recording without a gap. Two time-shift graphs take turns: the current one
// shows a segment while the other is prepared with the next (built, not
// started); at the current one's end (EC_COMPLETE) the prepared one runs and
// becomes current, and the played segment's files are deleted when the
// recorder made its name.
//
// Reports: states and messages of the graphs go on to the listener (the
// recorder) with the graph as sender; progress only from the current graph
// and with the player as sender; of the graphs' media events only the error
// events go on (EC_COMPLETE is the player's own business, the rest is
// dropped).
//
// Threads: the client's calls, FlipTimeshift on the capture graph's event
// thread, the swap on the finishing graph's event thread, progress on both
// graphs' event threads. One recursive lock guards the index of the current
// graph and every call the client makes on a graph (FlipTimeshift holds it
// through its 3 s wait); the swap changes the index under it and runs and
// stops the graphs outside it. The video windows belong to the threads that
// opened the files (the client's, the capture graph's event thread), which
// must pump messages while they wait: the swap's graph calls talk to them.
#ifndef KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_PLAYER_H
#define KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_PLAYER_H

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine_listener.h"
#include "engine_object.h"
#include "timeshift_graph.h"

namespace kiv {

class TimeshiftPlayer : public EngineObject, public EngineListener {
 public:
  // Makes both graphs (each CreateGraph; a graph that cannot be made stays
  // null, see ready()), each in live-file mode with this player as listener.
  TimeshiftPlayer();
  ~TimeshiftPlayer() override;

  // Both graphs exist; a player that is not ready must not be used.
  bool ready() const { return graphs_[0] && graphs_[1]; }

  // The player stores nothing: S_OK.
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;

  // Opens the segment or recording `name`. With the current graph holding a
  // file: that file is complete now (its live mode ends, so it plays to its
  // end), the other graph is built with `name` after a 3 s wait and not
  // started. Otherwise the current graph opens and runs it. `deletable`: the
  // recorder named this file itself, so it is deleted once it was played.
  HRESULT FlipTimeshift(const std::string& name, bool deletable);
  // Stops and releases both graphs (nothing stays open, a prepared segment
  // included); the result of the current graph's Stop.
  HRESULT Stop();
  HRESULT Pause();
  HRESULT Continue();
  HRESULT SetPosition(LONG ms);
  bool IsRunning();
  HRESULT GetVideoWindowVisible(LONG* visible);
  HRESULT SetVideoWindowVisible(LONG visible);
  HRESULT HandleParentSizeChanged();
  HRESULT GetTrueWindowSize(LONG* width, LONG* height);
  HRESULT HideCursor(LONG hide);
  // Both graphs; the two results combined by bitwise OR.
  HRESULT SetParentHwnd(HWND window);
  // Both graphs; S_OK.
  HRESULT SetPreviewDeinterlace(LONG value);

  // 0 or 1; the graphs themselves for tests and the recorder's checks.
  int current() const { return current_; }
  TimeshiftGraph* graph(int index) const { return graphs_[index & 1].get(); }

  // EngineListener (the two graphs report here).
  HRESULT OnState(LONG state, EngineObject* sender) override;
  HRESULT OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) override;
  HRESULT OnMessage(LONG kind, const char* text, EngineObject* sender) override;
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) override;

 private:
  TimeshiftGraph* Current() const { return graphs_[current_].get(); }
  // At EC_COMPLETE of the current graph: the prepared graph runs and
  // becomes current, the old one stops, its files go when they may.
  void SwapToNext();
  // Deletes played segments whose files were still in use at the swap (a
  // reader lets go of an index file a moment later); on every progress tick.
  void DeletePlayedSegments();

  std::unique_ptr<TimeshiftGraph> graphs_[2];
  // Whether each graph's file was named by the recorder (deleted after play).
  bool deletable_[2] = {false, false};
  std::atomic<int> current_{0};
  std::recursive_mutex lock_;
  std::mutex played_lock_;
  std::vector<std::string> played_;
};

// Whether a graph event reports a failure of the playback that the client
// must hear of.
bool IsPlaybackErrorEvent(LONG code);

}  // namespace kiv

#endif
