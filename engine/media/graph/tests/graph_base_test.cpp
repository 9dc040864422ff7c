// The graph base's life cycle, event thread, tick, filters and modules.
#include "com_testing.h"
#include "test_graph.h"

#include <gtest/gtest.h>
#include <uuids.h>
#include <evcode.h>
#include <vfwmsgs.h>

#include "encoder_config.h"
#include "filter_factory.h"
#include "outside_filters.h"
#include "test_filters.h"

namespace {

class GraphBaseTest : public ::testing::Test {
 protected:
  ComScope com;
  // Each test's graph is a local of the test body and is destroyed before this member, so events
  // sent during shutdown still find a live listener.
  RecordingListener listener;
};

using kiv::test::RefCount;

// Covers the pairing of graph and event thread: CreateGraph makes both, a repeated call keeps the
// existing graph, and DestroyGraph ends both, after which the cycle can start again.
TEST_F(GraphBaseTest, CreateAndDestroyHoldTheInterfacesAndTheEventThread) {
  TestGraph g;
  EXPECT_EQ(g.event_thread(), nullptr);
  ASSERT_EQ(g.CreateGraph(), S_OK);
  ASSERT_NE(g.graph(), nullptr);
  EXPECT_NE(g.seeking(), nullptr);
  ASSERT_NE(g.event_thread(), nullptr);
  // DestroyGraph clears the graph's own thread handle, so a duplicate is needed to ask afterwards
  // whether the thread has really ended.
  HANDLE thread = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), g.event_thread(), GetCurrentProcess(), &thread, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  // With a timeout of 0 the wait only polls; WAIT_TIMEOUT means that the thread is still running.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  // A second CreateGraph keeps the graph it has.
  IGraphBuilder* first = g.graph();
  EXPECT_EQ(g.CreateGraph(), S_OK);
  EXPECT_EQ(g.graph(), first);

  // IID_IGraphBuilder is the graph manager itself, with one reference added.
  ULONG before = RefCount(first);
  IGraphBuilder* queried = nullptr;
  ASSERT_EQ(g.QueryGraphInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&queried)), S_OK);
  EXPECT_EQ(queried, first);
  EXPECT_EQ(RefCount(first), before + 1);
  queried->Release();
  IMediaFilter* media_filter = nullptr;
  EXPECT_EQ(g.QueryGraphInterface(IID_IMediaFilter, reinterpret_cast<void**>(&media_filter)), S_OK);
  if (media_filter) media_filter->Release();
  EXPECT_EQ(g.QueryGraphInterface(IID_IMediaFilter, nullptr), E_POINTER);

  EXPECT_EQ(g.DestroyGraph(), S_OK);
  EXPECT_EQ(g.event_thread(), nullptr);
  EXPECT_EQ(g.graph(), nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "DestroyGraph joins the event thread";
  CloseHandle(thread);

  // The graph can be made again.
  ASSERT_EQ(g.CreateGraph(), S_OK);
  EXPECT_NE(g.event_thread(), nullptr);
  EXPECT_EQ(g.DestroyGraph(), S_OK);
  // A second call finds nothing to destroy and still reports success, so callers need not track
  // whether the graph exists.
  EXPECT_EQ(g.DestroyGraph(), S_OK);
}

// Without a graph, operations that need one return an error, queries return neutral values, and
// calls whose goal is already met, such as Stop, return S_OK. None of them may crash.
TEST_F(GraphBaseTest, WithoutAGraphOperationsFailCleanly) {
  TestGraph g;
  // This is no real object, so AddFilter must treat the slot purely as output and must not release
  // what it held. RemoveFilter works the other way and takes a slot that owns a reference.
  IBaseFilter* f = reinterpret_cast<IBaseFilter*>(1);
  void* p = nullptr;
  // A failed GetBytePosition must leave this value as it is.
  LONGLONG bytes = 77;
  // The 5 in visible must be replaced by 0, because GetVideoWindowVisible succeeds and writes an
  // answer even without a window.
  LONG w = 0, h = 0, code = 0, visible = 5;
  EXPECT_EQ(g.Run(), E_FAIL);
  EXPECT_EQ(g.Pause(), E_FAIL);
  EXPECT_EQ(g.AddFilter(CLSID_VideoRenderer, &f, nullptr), E_FAIL);
  EXPECT_EQ(g.AddFilter(CLSID_VideoRenderer, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(g.RemoveAllFilters(), E_FAIL);
  EXPECT_EQ(g.QueryGraphInterface(IID_IGraphBuilder, &p), E_FAIL);
  EXPECT_EQ(g.HideCursor(1), E_FAIL);
  EXPECT_EQ(g.GetTrueWindowSize(&w, &h), E_FAIL);
  EXPECT_EQ(g.InitVideoWindow(), E_UNEXPECTED);
  EXPECT_EQ(g.GetBytePosition(&bytes), E_UNEXPECTED);
  EXPECT_EQ(bytes, 77);
  EXPECT_EQ(g.WaitForCompletion(0, &code), E_UNEXPECTED);
  EXPECT_EQ(g.GetPosition(), 0);
  EXPECT_EQ(g.GetDuration(), 0);
  // The frame query fails with -1 rather than 0, which could be a real frame number.
  EXPECT_EQ(g.GetPositionFrames(), -1);
  EXPECT_FALSE(g.IsRunning());
  EXPECT_EQ(g.GetVideoWindowVisible(&visible), S_OK);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(g.SetVideoWindowVisible(kiv::kOaTrue), S_OK);
  EXPECT_EQ(g.HandleParentSizeChanged(), S_OK);
  EXPECT_EQ(g.OnGraphEvent(EC_USER, 1, 2), E_NOINTERFACE) << "no listener";
  EXPECT_EQ(g.Stop(), S_OK);
  IBaseFilter* empty = nullptr;
  EXPECT_EQ(g.RemoveFilter(&empty), S_OK);
  EXPECT_EQ(g.RemoveDownstream(nullptr), S_OK);
  // A filter outside any graph: nothing to walk without the graph.
  IBaseFilter* sink = new TestSink([](const CMediaType&) { return true; });
  sink->AddRef();
  IPin* in = PinOf(sink, PINDIR_INPUT, 0);
  EXPECT_EQ(g.RemoveDownstream(sink), E_FAIL);
  EXPECT_EQ(g.RemoveDownstreamOfPin(in), E_FAIL);
  in->Release();
  IBaseFilter* slot = sink;
  // The slot gets its own reference beside the test's. RemoveFilter takes the count from 2 to 1,
  // and the Release below brings it to 0.
  sink->AddRef();
  EXPECT_EQ(g.RemoveFilter(&slot), S_OK) << "without a graph the slot is only released";
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(sink->Release(), 0u);
}

// StartEventThread is called without CreateGraph, so there are no media events to wait for and the
// thread returns by itself. Its handle stays open until DestroyGraph, which must also cope with a
// thread that has already ended.
TEST_F(GraphBaseTest, TheEventThreadEndsAtOnceWithoutMediaEvents) {
  TestGraph g;
  ASSERT_EQ(g.StartEventThread(), S_OK);
  ASSERT_NE(g.event_thread(), nullptr);
  EXPECT_EQ(WaitForSingleObject(g.event_thread(), 2000), WAIT_OBJECT_0);
  EXPECT_EQ(g.DestroyGraph(), S_OK);
  EXPECT_EQ(g.event_thread(), nullptr);
}

TEST_F(GraphBaseTest, MediaEventsReachTheListenerOnTheEventThread) {
  TestGraph g;
  g.SetListener(&listener);
  ASSERT_EQ(g.CreateGraph(), S_OK);
  IMediaEventSink* sink = nullptr;
  ASSERT_EQ(g.QueryGraphInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)), S_OK);
  // Notify puts the event in the graph manager's queue, from which the event thread fetches it.
  // The test's own code in the EC_USER range keeps it apart from events the graph raises itself.
  ASSERT_EQ(sink->Notify(EC_USER + 0x33, 7, -9), S_OK);
  sink->Release();
  ASSERT_TRUE(WaitFor([&] { return listener.HasEvent(EC_USER + 0x33); }, 3000));
  for (const RecordedEvent& e : listener.events()) {
    // The graph may have sent other events too; they are skipped, as their parameters are not
    // known here.
    if (e.code != EC_USER + 0x33) continue;
    EXPECT_EQ(e.param1, 7);
    EXPECT_EQ(e.param2, -9);
    EXPECT_EQ(e.sender, &g);
    EXPECT_EQ(e.thread, g.event_thread_id());
    EXPECT_NE(e.thread, GetCurrentThreadId());
  }
}

// Made on the event thread by an event hook; its window procedure counts the
// messages that the thread's pump dispatches.
std::atomic<int> g_pumped{0};
// Written on the event thread and polled by the test thread, hence atomic.
std::atomic<HWND> g_thread_window{nullptr};
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP + 5) ++g_pumped;
  return DefWindowProcA(w, m, wp, lp);
}
// A window belongs to the thread that creates it, and messages posted to it go to that thread's
// queue. Running this as an event hook therefore ties the window to the event thread. HWND_MESSAGE
// makes it a message-only window that is not shown.
void MakeThreadWindow(TestGraph*) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KivGraphTestPump";
  RegisterClassA(&wc);
  g_thread_window = CreateWindowA("KivGraphTestPump", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

TEST_F(GraphBaseTest, TheEventThreadPumpsItsMessages) {
  TestGraph g;
  g.hook_code = EC_USER + 0x44;
  g.hook = MakeThreadWindow;
  ASSERT_EQ(g.CreateGraph(), S_OK);
  IMediaEventSink* sink = nullptr;
  ASSERT_EQ(g.QueryGraphInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)), S_OK);
  sink->Notify(EC_USER + 0x44, 0, 0);
  sink->Release();
  ASSERT_TRUE(WaitFor([] { return g_thread_window.load() != nullptr; }, 3000));
  // A posted message waits in the queue until its thread retrieves and dispatches it, so the
  // counter reaches 2 only if the event thread runs a message loop beside its wait for media
  // events.
  PostMessageA(g_thread_window, WM_APP + 5, 0, 0);
  PostMessageA(g_thread_window, WM_APP + 5, 0, 0);
  EXPECT_TRUE(WaitFor([] { return g_pumped.load() == 2; }, 3000)) << g_pumped.load();
  g.DestroyGraph();
}

TEST_F(GraphBaseTest, TicksComeOnlyWhileTheGraphIsPausedOrRunning) {
  TestGraph g;
  g.SetListener(&listener);
  ASSERT_EQ(g.CreateGraph(), S_OK);
  ASSERT_EQ(g.BuildPlayback(StreamPath("mpeg1.mpg").c_str()), S_OK);
  // Longer than the one-second tick interval, so a tick on a stopped graph would have shown up by
  // now.
  Sleep(1300);
  EXPECT_EQ(g.ticks.load(), 0) << "a stopped graph has no tick";

  ASSERT_TRUE(SUCCEEDED(g.Pause()));
  EXPECT_TRUE(g.IsRunning()) << "a paused graph counts as running";
  // The last tick was not advanced while stopped, so the first one comes at once.
  EXPECT_TRUE(WaitFor([&] { return g.ticks.load() >= 1; }, 600));
  EXPECT_EQ(g.tick_thread.load(), g.event_thread_id());
  ASSERT_TRUE(SUCCEEDED(g.Run()));
  EXPECT_TRUE(g.IsRunning());
  int at_run = g.ticks.load();
  // At one tick a second, 2.3 seconds should bring about two ticks; the limits of 1 and 3 allow
  // for where the interval starts and for a slow machine.
  Sleep(2300);
  int during = g.ticks.load() - at_run;
  EXPECT_GE(during, 1);
  EXPECT_LE(during, 3) << "at most one tick a second";

  EXPECT_EQ(g.Stop(), S_OK);
  EXPECT_FALSE(g.IsRunning());
  EXPECT_FALSE(g.built());
  // The event thread is still alive after Stop, as the graph was not destroyed, so an unchanged
  // count shows that the state of the graph holds the ticks back.
  int at_stop = g.ticks.load();
  Sleep(1300);
  EXPECT_EQ(g.ticks.load(), at_stop);
}

// The refusing row expects the window message as well: Run reports the window set-up even when the
// hook then makes the call fail. The hook's own error code must come back unchanged.
TEST_F(GraphBaseTest, RunReportsTheVideoWindowAndStopsOnAFailingHook) {
  struct Case {
    const char* label;
    bool with_renderer;
    HRESULT before_run;
    LONG expected_kind;
  } cases[] = {
      {"renderer: window ready", true, S_OK, kiv::kMessageInfo},
      {"no filters: the window set-up still succeeds", false, S_OK, kiv::kMessageInfo},
      {"hook refuses", true, E_ACCESSDENIED, kiv::kMessageInfo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new listener for each case keeps the count of messages at one. It is declared before the
    // graph and so is destroyed after it.
    RecordingListener heard;
    TestGraph g;
    g.SetListener(&heard);
    ASSERT_EQ(g.CreateGraph(), S_OK);
    if (c.with_renderer) {
      ASSERT_EQ(g.BuildPlayback(StreamPath("mpeg1.mpg").c_str()), S_OK);
    }
    g.before_run_result = c.before_run;
    HRESULT hr = g.Run();
    if (FAILED(c.before_run)) {
      EXPECT_EQ(hr, c.before_run);
      EXPECT_FALSE(g.IsRunning());
    } else {
      // Run may return S_FALSE while the filters are still changing state, so any success code is
      // accepted.
      EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    }
    std::vector<RecordedMessage> m = heard.messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, c.expected_kind);
    EXPECT_EQ(m[0].text, "Video Window initialization success");
    g.Stop();
  }
}

}  // namespace
