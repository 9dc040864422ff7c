#include "timeshift_player.h"

#include <evcode.h>

#include <new>

#include "timeshift_cleanup.h"

namespace kiv {

namespace {

// The wait before a new segment is opened, so that it holds data by then.
constexpr DWORD kNewSegmentWaitMs = 3000;

TimeshiftGraph* NewTimeshiftGraph(EngineListener* listener) {
  TimeshiftGraph* graph = new (std::nothrow) TimeshiftGraph();
  if (!graph) return nullptr;
  if (FAILED(graph->CreateGraph())) {
    delete graph;
    return nullptr;
  }
  graph->SetListener(listener);
  graph->SetLiveFile(1);
  return graph;
}

}  // namespace

bool IsPlaybackErrorEvent(LONG code) {
  switch (code) {
    case EC_ERRORABORT:
    case EC_ERRORABORTEX:
    case EC_STREAM_ERROR_STOPPED:
    case EC_STREAM_ERROR_STILLPLAYING:
    case EC_ERROR_STILLPLAYING:
    case EC_FILE_CLOSED:
    case EC_DEVICE_LOST:
      return true;
    default:
      return false;
  }
}

TimeshiftPlayer::TimeshiftPlayer() {
  for (auto& g : graphs_) g.reset(NewTimeshiftGraph(this));
}

TimeshiftPlayer::~TimeshiftPlayer() {
  // Stop both first: a graph must not report into a player that is half
  // gone.
  for (auto& g : graphs_)
    if (g) {
      g->SetListener(nullptr);
      g->ShutDown();
    }
  for (auto& g : graphs_) g.reset();
}

HRESULT TimeshiftPlayer::LoadSettings(ConfigFile*) { return S_OK; }
HRESULT TimeshiftPlayer::SaveSettings(ConfigFile*) { return S_OK; }

HRESULT TimeshiftPlayer::FlipTimeshift(const std::string& name, bool deletable) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!ready()) return E_FAIL;
  const int now = current_;
  TimeshiftGraph* shown = graphs_[now].get();
  if (shown->built()) {
    // The shown file is complete: it plays to its end and ends with
    // EC_COMPLETE, at which the graphs swap.
    shown->SetLiveFile(0);
    const int next = now ^ 1;
    graphs_[next]->SetLiveFile(1);
    Sleep(kNewSegmentWaitMs);
    deletable_[next] = deletable;
    return graphs_[next]->OpenFileName(name, 0);
  }
  shown->SetLiveFile(1);
  deletable_[now] = deletable;
  return shown->OpenFileName(name, 1);
}

HRESULT TimeshiftPlayer::Stop() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!ready()) return S_OK;
  HRESULT hr = S_OK;
  for (int i : {current_ ^ 1, current_.load()}) {
    TimeshiftGraph* g = graphs_[i].get();
    if (g->IsRunning()) g->SetLiveFile(0);
    const HRESULT stopped = g->Stop();
    if (i == current_) hr = stopped;
  }
  return hr;
}

HRESULT TimeshiftPlayer::Pause() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() ? Current()->Pause() : E_FAIL;
}

HRESULT TimeshiftPlayer::Continue() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() ? Current()->Continue() : E_FAIL;
}

HRESULT TimeshiftPlayer::SetPosition(LONG ms) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() ? Current()->SetPosition(ms) : E_FAIL;
}

bool TimeshiftPlayer::IsRunning() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() && Current()->IsRunning();
}

HRESULT TimeshiftPlayer::GetVideoWindowVisible(LONG* visible) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() ? Current()->GetVideoWindowVisible(visible) : E_FAIL;
}

HRESULT TimeshiftPlayer::SetVideoWindowVisible(LONG visible) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() ? Current()->SetVideoWindowVisible(visible) : E_FAIL;
}

HRESULT TimeshiftPlayer::HandleParentSizeChanged() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (ready()) Current()->HandleParentSizeChanged();
  return S_OK;
}

HRESULT TimeshiftPlayer::GetTrueWindowSize(LONG* width, LONG* height) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() ? Current()->GetTrueWindowSize(width, height) : E_FAIL;
}

HRESULT TimeshiftPlayer::HideCursor(LONG hide) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ready() ? Current()->HideCursor(hide) : E_FAIL;
}

HRESULT TimeshiftPlayer::SetParentHwnd(HWND window) {
  if (!ready()) return E_FAIL;
  return graphs_[0]->SetParentHwnd(window) | graphs_[1]->SetParentHwnd(window);
}

HRESULT TimeshiftPlayer::SetPreviewDeinterlace(LONG value) {
  for (auto& g : graphs_)
    if (g) g->SetPreviewDeinterlace(value);
  return S_OK;
}

void TimeshiftPlayer::SwapToNext() {
  int old = 0;
  {
    // Waits for a FlipTimeshift that is preparing the next graph (its 3 s
    // included). Only the index changes under the lock: running and stopping
    // graphs talks to video windows of other threads, which must be free to
    // take the client's calls (and so this lock) meanwhile.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    old = current_;
    // Nothing prepared (its open failed): the old segment stays at its end.
    if (!graphs_[old ^ 1]->built()) return;
    current_ = old ^ 1;
  }
  TimeshiftGraph* finished = graphs_[old].get();
  TimeshiftGraph* prepared = graphs_[old ^ 1].get();
  prepared->Run();
  prepared->SetVideoWindowVisible(kOaTrue);
  finished->SetVideoWindowVisible(kOaFalse);
  const std::string played = finished->GetFileName();
  const bool deletable = deletable_[old];
  deletable_[old] = false;
  finished->Stop();
  // Only what the recorder named: a recording being shown while it is
  // written is the user's, with its cut list beside it.
  if (deletable && !played.empty()) {
    std::lock_guard<std::mutex> hold(played_lock_);
    played_.push_back(played);
  }
  DeletePlayedSegments();
}

void TimeshiftPlayer::DeletePlayedSegments() {
  std::lock_guard<std::mutex> hold(played_lock_);
  for (size_t i = 0; i < played_.size();)
    if (DeleteTimeshiftSegment(played_[i]) == S_FALSE)
      ++i;
    else
      played_.erase(played_.begin() + i);
}

HRESULT TimeshiftPlayer::OnState(LONG state, EngineObject* sender) {
  EngineListener* l = listener();
  return l ? l->OnState(state, sender) : 0;
}

HRESULT TimeshiftPlayer::OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) {
  if (code == EC_COMPLETE) {
    if (ready() && sender == Current()) SwapToNext();
    return 0;
  }
  // A failed playback must not be silent.
  if (IsPlaybackErrorEvent(code)) {
    EngineListener* l = listener();
    if (l) l->OnDsEvent(code, param1, param2, sender);
  }
  return 0;
}

HRESULT TimeshiftPlayer::OnMessage(LONG kind, const char* text, EngineObject* sender) {
  EngineListener* l = listener();
  return l ? l->OnMessage(kind, text, sender) : 0;
}

HRESULT TimeshiftPlayer::OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) {
  EngineListener* l = listener();
  if (!l) return 0;
  bool from_current = false;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    from_current = ready() && sender == Current();
  }
  if (!from_current) return 0;
  DeletePlayedSegments();
  return l->OnProgress(begin, end, pos, this);
}

}  // namespace kiv
