// A small derived graph for the graph base's tests, a listener that records
// what reaches it, and helpers shared by the test files.
#ifndef KIV_ENGINE_MEDIA_GRAPH_TESTS_TEST_GRAPH_H
#define KIV_ENGINE_MEDIA_GRAPH_TESTS_TEST_GRAPH_H

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine_listener.h"
#include "graph_base.h"

// COM for the test thread, the host path set to a program in the program
// folder (so FilterModulePath names the modules there).
class ComScope {
 public:
  ComScope();
  ~ComScope();
};

std::string BinFile(const char* name);  // the program folder + name
bool ModuleLoaded(const char* file);    // the file is loaded in this process
// Number of filters in the graph.
int FilterCount(IGraphBuilder* graph);
bool HasFilter(IGraphBuilder* graph, IBaseFilter* filter);
// The filter's pin of one direction by index, with a reference; or null.
IPin* PinOf(IBaseFilter* filter, PIN_DIRECTION dir, int index);
// A stream that ffmpeg made for the tests (a Windows path): "mpeg1.mpg" is
// an MPEG-1 system stream, 176x144 at 25 fps, 2 s, with Layer II sound.
std::wstring StreamPath(const char* name);
// Waits until pred() is true or ms have passed; pred's last answer.
template <typename Pred>
bool WaitFor(Pred pred, DWORD ms) {
  DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > ms) return pred();
    Sleep(10);
  }
  return true;
}

struct RecordedEvent {
  LONG code, param1, param2;
  DWORD thread;
  kiv::EngineObject* sender;
};
struct RecordedMessage {
  LONG kind;
  std::string text;
};

class RecordingListener : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG code, LONG p1, LONG p2, kiv::EngineObject* sender) override;
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject*) override;
  HRESULT OnProgress(LONG, LONG, LONG, kiv::EngineObject*) override { return S_OK; }
  std::vector<RecordedEvent> events();
  std::vector<RecordedMessage> messages();
  bool HasEvent(LONG code);

 private:
  std::mutex lock_;
  std::vector<RecordedEvent> events_;
  std::vector<RecordedMessage> messages_;
};

// The graph under test. BuildCard renders the test card's capture pin into
// the system's video renderer; the public wrappers reach the protected parts.
class TestGraph : public kiv::GraphBase {
 public:
  ~TestGraph() override { ShutDown(); }
  HRESULT LoadSettings(kiv::ConfigFile*) override { return S_OK; }
  HRESULT SaveSettings(kiv::ConfigFile*) override { return S_OK; }

  // Reader -> splitter -> video decoder (all from their module files, which
  // join the module list) -> the system's video renderer, for file.
  HRESULT BuildPlayback(const wchar_t* file);
  // Creates clsid from the module file the factory names and adds it.
  HRESULT AddModuleFilter(REFCLSID clsid, IBaseFilter** filter, LPCWSTR name);
  HRESULT Connect(IBaseFilter* from, int out, IBaseFilter* to, bool direct);
  // Filters leave the graph before the base frees their modules.
  HRESULT ReleaseGraph() override;
  void OnTick() override;
  HRESULT OnGraphEvent(LONG code, LONG_PTR p1, LONG_PTR p2) override;
  HRESULT BeforeRun() override { return before_run_result; }

  IGraphBuilder* graph() const { return graph_builder(); }
  IMediaSeeking* seeking() const { return media_seeking(); }
  IVideoWindow* window() const { return video_window(); }
  using GraphBase::ReplaceMediaSeeking;
  using GraphBase::StartEventThread;

  IBaseFilter *reader = nullptr, *splitter = nullptr, *decoder = nullptr, *renderer = nullptr;
  HRESULT before_run_result = S_OK;
  std::atomic<int> ticks{0};
  std::atomic<DWORD> tick_thread{0};
  // Run on the event thread for one event code (set before the event).
  LONG hook_code = 0;
  void (*hook)(TestGraph*) = nullptr;
};

#endif
