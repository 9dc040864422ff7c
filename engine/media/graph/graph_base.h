// GraphBase: the base of every DirectShow graph of the engine. It owns the
// filter graph manager and its control interfaces, runs one event thread per
// graph (media events to the listener, a once-a-second tick while the graph
// is paused or running, a message pump), attaches the video renderer's window
// to a client window, keeps the screen saver and power management quiet while
// video is shown, and creates filters through COM or from filter module files.
//
// Threads: everything is called from the client's thread except OnGraphEvent
// and OnTick (and what derived graphs do in them), which run on the event
// thread. The event thread reads only the stop flag, the media event and the
// media control; DestroyGraph stops and joins it before releasing anything.
// The object must not be destroyed from inside its own OnGraphEvent/OnTick.
//
// Filter modules: a filter made from a module file (CreateFilter with a
// module path and no handle out) keeps its module loaded in the graph's
// module list until FreeFilterModules, which ReleaseGraph and ShutDown call;
// derived graphs remove their filters before calling the base's ReleaseGraph.
#ifndef KIV_ENGINE_MEDIA_GRAPH_GRAPH_BASE_H
#define KIV_ENGINE_MEDIA_GRAPH_GRAPH_BASE_H

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include <atomic>
#include <list>

#include "owned_object.h"
#include "screen_saver_guard.h"

namespace kiv {

// The automation booleans of IVideoWindow.
constexpr long kOaTrue = -1;
constexpr long kOaFalse = 0;

class GraphBase : public OwnedObject {
 public:
  GraphBase();
  // ShutDown, then the guard's release (the last graph restores the
  // screen-saver setting). A derived destructor may call ShutDown first.
  ~GraphBase() override;

  // Stop, DestroyGraph, the lock deleted, FreeFilterModules. Harmless when
  // run again.
  virtual void ShutDown();
  // Removes (and releases) every filter of the graph. E_FAIL without graph,
  // the failure of EnumFilters, else S_OK.
  virtual HRESULT RemoveAllFilters();
  // A media event from the event thread: the listener's OnDsEvent with this
  // graph as sender and its result; E_NOINTERFACE without a listener.
  virtual HRESULT OnGraphEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
  // Removes every filter downstream of filter (depth first), disconnecting
  // the pins on the way. A null filter is ignored (S_OK); E_FAIL without graph.
  virtual HRESULT RemoveDownstream(IBaseFilter* filter);
  // The same behind one output pin. S_OK, E_FAIL without graph.
  virtual HRESULT RemoveDownstreamOfPin(IPin* pin);
  // Creates the filter (CreateFilter without module path) and adds it to the
  // graph under name (may be null). *filter holds it with a reference for the
  // caller. E_POINTER for a null filter pointer, E_FAIL without graph, else
  // the failure of the creation or of IFilterGraph::AddFilter (*filter null).
  virtual HRESULT AddFilter(REFCLSID clsid, IBaseFilter** filter, LPCWSTR name);
  // Without module path: CoCreateInstance. With module path and a module
  // out pointer: CreateObjectFromModule, the caller owns the module. With
  // module path and no module out pointer: the module joins the graph's
  // module list. The creation's result.
  virtual HRESULT CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char* module_path, HMODULE* module);
  // Called by Run after the video window set-up, before the graph runs; a
  // failure stops the run. S_OK here.
  virtual HRESULT BeforeRun();
  // Attaches the renderer's window to the parent window (hidden unless the
  // owner word is set) or detaches it. E_UNEXPECTED without graph; the
  // failure to get IVideoWindow; else the result of querying IBasicVideo2.
  virtual HRESULT InitVideoWindow();
  // Filter graph manager, capture graph builder, control interfaces, event
  // thread. S_OK at once when the graph exists. A failure returns at once and
  // leaves what was obtained held (DestroyGraph releases it); a graph without
  // IMediaSeeking is no error.
  virtual HRESULT CreateGraph();
  // Stops and joins the event thread, then releases every interface. S_OK.
  virtual HRESULT DestroyGraph();
  // Marks the graph built (derived graphs add their filters first). S_OK.
  virtual HRESULT BuildGraph();
  // Frees the filter modules and clears the built flag (derived graphs
  // remove their filters first). S_OK.
  virtual HRESULT ReleaseGraph();
  // Frees the loaded filter modules. A module whose DllCanUnloadNow says it
  // still has live objects stays loaded (and listed) rather than being
  // unloaded under them; a later call frees it.
  virtual void FreeFilterModules();
  // Milliseconds; 0 on failure or without seeking.
  virtual LONG GetPosition();
  virtual LONG GetDuration();
  // Frame number (low 32 bits); -1 on failure or without seeking.
  virtual LONG GetPositionFrames();
  // The current position when the seeking time format is bytes; with any
  // other format S_OK and *position unchanged. E_POINTER, E_UNEXPECTED
  // without seeking, the failure of reading the format or the position.
  virtual HRESULT GetBytePosition(LONGLONG* position);
  // Once a second on the event thread while the graph is paused or running.
  virtual void OnTick();
  // IID_IGraphBuilder gives the graph manager itself; other interfaces its
  // QueryInterface. E_FAIL without graph, E_POINTER for a null pointer.
  virtual HRESULT QueryGraphInterface(REFIID riid, void** object);
  // Fits the video window to the owner's client area. S_OK without video
  // window or when the client area cannot be read.
  virtual HRESULT HandleParentSizeChanged();
  virtual HRESULT Pause();
  // Ends the power and screen-saver suspension, stops the graph, ReleaseGraph
  // (its result).
  virtual HRESULT Stop();
  // InitVideoWindow (reported, not fatal), BeforeRun, IMediaControl::Run.
  virtual HRESULT Run();
  // The native video size. E_FAIL without basic video, E_POINTER for a null
  // pointer.
  virtual HRESULT GetTrueWindowSize(LONG* width, LONG* height);
  // A new window attaches the video window to it (InitVideoWindow's result);
  // the same window only refits it (S_OK).
  virtual HRESULT SetParentHwnd(HWND window);
  // OATRUE (-1) or OAFALSE (0); 0 and S_OK without video window.
  virtual HRESULT GetVideoWindowVisible(LONG* visible);
  // Shows or hides the video window; showing it (OATRUE) suspends the screen
  // saver and power management once until Stop. S_OK without video window
  // or when nothing changes.
  virtual HRESULT SetVideoWindowVisible(LONG visible);
  virtual HRESULT SetPreviewDeinterlace(LONG value);
  virtual LONG GetPreviewDeinterlace();
  // IMediaEvent::WaitForCompletion. E_UNEXPECTED without graph, E_POINTER
  // for a null code pointer.
  virtual HRESULT WaitForCompletion(LONG milliseconds, LONG* event_code);

  // Paused or running (GetState with a 300 ms time-out).
  bool IsRunning();
  // Removes *filter from the graph (when there is one), releases it and
  // clears the slot. S_OK for an empty slot or without graph, else the
  // result of IFilterGraph::RemoveFilter.
  HRESULT RemoveFilter(IBaseFilter** filter);
  // E_FAIL without video window.
  HRESULT HideCursor(LONG hide);

  // The event thread while it runs (null otherwise) and its id.
  HANDLE event_thread() const { return event_thread_; }
  DWORD event_thread_id() const { return event_thread_id_; }
  bool built() const { return built_ != 0; }
  HWND parent_window() const { return parent_window_; }
  size_t loaded_module_count() const { return modules_.size(); }

 protected:
  IGraphBuilder* graph_builder() const { return graph_builder_; }
  ICaptureGraphBuilder2* capture_builder() const { return capture_builder_; }
  IMediaControl* media_control() const { return media_control_; }
  IMediaEventEx* media_event() const { return media_event_; }
  IMediaSeeking* media_seeking() const { return media_seeking_; }
  IVideoWindow* video_window() const { return video_window_; }
  IBasicVideo2* basic_video() const { return basic_video_; }
  // Takes over seeking (adds a reference; null clears it).
  void ReplaceMediaSeeking(IMediaSeeking* seeking);
  void ReleaseVideoWindow();
  // The graph's lock for derived state; a no-op once ShutDown deleted it.
  void Lock();
  void Unlock();
  // Lock without waiting; false when another thread holds it.
  bool TryLock();
  // Starts the event thread; S_OK or the failure to create it.
  HRESULT StartEventThread();

 private:
  static DWORD WINAPI EventThreadMain(void* graph);
  void EventLoop();

  HANDLE event_thread_ = nullptr;
  DWORD event_thread_id_ = 0;
  HWND parent_window_ = nullptr;
  std::atomic<LONG> stop_flag_{0};
  LONG built_ = 0;
  LONG screen_saver_suspended_ = 0;
  IGraphBuilder* graph_builder_ = nullptr;
  ICaptureGraphBuilder2* capture_builder_ = nullptr;
  IMediaControl* media_control_ = nullptr;
  IMediaEventEx* media_event_ = nullptr;
  IMediaSeeking* media_seeking_ = nullptr;
  IVideoWindow* video_window_ = nullptr;
  IBasicVideo2* basic_video_ = nullptr;
  std::list<HMODULE> modules_;
  CRITICAL_SECTION lock_;
  bool lock_alive_ = false;
  ScreenSaverGuard screen_saver_;
  LONG preview_deinterlace_ = 0;
};

}  // namespace kiv

#endif
