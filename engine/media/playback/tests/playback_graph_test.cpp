// The playback graph under Wine: ffmpeg-made program streams through the
// maker's filters loaded from their module files into the system's audio
// renderer (the prefix's silent sound device) and the system's Video
// Renderer, which BeforeRender puts into the graph.
#include <windows.h>
#include <uuids.h>
#include <gtest/gtest.h>

#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "engine_listener.h"
#include "engine_state.h"
#include "module_loader.h"
#include "outside_filters.h"
#include "playback_graph.h"
#include "station_recording.h"
#include "test_filters.h"

namespace {

// The value of DirectShow's EC_COMPLETE, the event code sent once the streams have played out.
constexpr LONG kEcComplete = 1;

// Wine maps drive Z: to the Unix root, so a stream folder "/a/b" and the name "x.mpg" become
// "Z:\a\b\x.mpg", a path the Windows file calls accept.
std::string StreamFile(const char* name) {
  std::string s = "Z:";
  for (const char* c = KIV_STREAM_FOLDER; *c; ++c) s += *c == '/' ? '\\' : *c;
  return s + "\\" + name;
}

// A scratch folder of its own, emptied on destruction.
class ScratchFolder {
 public:
  // The process id in the name keeps test processes that run side by side apart. Two instances
  // inside one process would share the folder, and the first to go would empty it for the other.
  // GetTempPathA ends its result with a backslash, so the name is simply appended.
  ScratchFolder() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    path_ = std::string(tmp) + "kiv_playback_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    // Files go first because RemoveDirectoryA takes only an empty folder. A name touched twice is
    // listed twice; its second delete fails without harm. As a local of the test body the folder
    // goes before TearDown shuts the graph down, so a test closes the graph first if it may still
    // hold a file open.
    for (const std::string& f : files_) DeleteFileA(f.c_str());
    RemoveDirectoryA(path_.c_str());
  }
  // A copy of a stream under name.
  std::string Copy(const char* stream, const std::string& name) {
    std::string to = path_ + name;
    // FALSE lets the copy replace a file of the same name.
    CopyFileA(StreamFile(stream).c_str(), to.c_str(), FALSE);
    files_.push_back(to);
    return to;
  }
  // Makes an empty file, or empties an existing one, and lists it for deletion. Tests also use it
  // to register a name that other code then fills.
  std::string Touch(const std::string& name) {
    std::string to = path_ + name;
    HANDLE h = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    files_.push_back(to);
    return to;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// The thread id tells a tick's report, sent on the event thread, from one that a call such as Run
// or SetPosition makes on the test's own thread.
struct Report {
  LONG begin, end, pos;
  DWORD thread;
};

// Records what the graph tells its listener. Calls arrive on the event thread as well as on the
// test's thread, so the three lists are touched only under the lock.
class Listener : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG code, LONG, LONG, kiv::EngineObject*) override {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(code);
    return S_OK;
  }
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject*) override {
    std::lock_guard<std::mutex> hold(lock_);
    // A std::string must not be built from a null pointer, so a missing text is stored as an empty
    // one.
    messages_.push_back({kind, text ? text : ""});
    return S_OK;
  }
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, kiv::EngineObject*) override {
    std::lock_guard<std::mutex> hold(lock_);
    reports_.push_back({begin, end, pos, GetCurrentThreadId()});
    return S_OK;
  }
  // Returns a copy, so a test can walk through the reports while the event thread adds more.
  std::vector<Report> reports() {
    std::lock_guard<std::mutex> hold(lock_);
    return reports_;
  }
  bool HasEvent(LONG code) {
    std::lock_guard<std::mutex> hold(lock_);
    for (LONG c : events_)
      if (c == code) return true;
    return false;
  }
  bool HasMessage(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& m : messages_)
      if (m.second == text) return true;
    return false;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    reports_.clear();
    events_.clear();
    messages_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<LONG> events_;
  std::vector<std::pair<LONG, std::string>> messages_;
  std::vector<Report> reports_;
};

// The graph under test, with a hook to refuse one filter class and with probes that look into the
// built filter graph.
class TestPlayback : public kiv::PlaybackGraph {
 public:
  // Shuts down while this class's overrides are still in place; once the base destructor runs,
  // virtual calls reach PlaybackGraph's versions. With TearDown and the base destructor, ShutDown
  // runs up to three times on one object, so it has to bear repeated calls.
  ~TestPlayback() override { ShutDown(); }

  HRESULT CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char* module_path, HMODULE* module) override {
    if (!filter) return E_POINTER;
    // Plays the part of a filter that cannot be made. The comma expression clears the output
    // pointer before E_FAIL is returned, so the caller is not left with a stale filter pointer.
    if (IsEqualCLSID(clsid, refused)) return *filter = nullptr, E_FAIL;
    return PlaybackGraph::CreateFilter(clsid, filter, module_path, module);
  }
  HRESULT BeforeRender() override {
    ++before_render_calls;
    // Counted before the renderer is added, so 0 shows that BuildGraph calls this hook before its
    // first connection.
    connected_before_render = ConnectedPins();
    IBaseFilter* renderer = nullptr;
    // The graph keeps its own reference, so the one handed back is dropped at once and the
    // renderer stays. Being in the graph already, it is there for the graph manager to pick when
    // the decoder's output is rendered without a named sink.
    if (with_video_renderer && SUCCEEDED(AddFilter(CLSID_VideoRenderer, &renderer, L"Video Renderer")))
      renderer->Release();
    return PlaybackGraph::BeforeRender();
  }

  // The filter of that name in the graph, with a reference; or null.
  IBaseFilter* Find(const wchar_t* name) {
    IBaseFilter* f = nullptr;
    // The names searched for are those BuildGraph gives to AddFilter; renaming a filter there
    // makes these probes come back empty.
    if (!graph_builder() || FAILED(graph_builder()->FindFilterByName(name, &f))) return nullptr;
    return f;
  }
  bool Has(const wchar_t* name) {
    IBaseFilter* f = Find(name);
    if (f) f->Release();
    // Only the pointer's value is looked at after Release, not the filter behind it.
    return f != nullptr;
  }
  int FilterCount() {
    // A missing graph gives -1, so it cannot pass for an empty one in the checks for 0 filters.
    if (!graph_builder()) return -1;
    IEnumFilters* e = nullptr;
    graph_builder()->EnumFilters(&e);
    int n = 0;
    IBaseFilter* f = nullptr;
    while (e->Next(1, &f, nullptr) == S_OK) {
      ++n;
      f->Release();
    }
    e->Release();
    return n;
  }
  // Counts connected pins, not links: a link between two filters counts twice, once from either
  // end.
  int ConnectedPins() {
    IEnumFilters* e = nullptr;
    if (!graph_builder() || FAILED(graph_builder()->EnumFilters(&e))) return 0;
    int n = 0;
    IBaseFilter* f = nullptr;
    while (e->Next(1, &f, nullptr) == S_OK) {
      IEnumPins* pins = nullptr;
      if (SUCCEEDED(f->EnumPins(&pins))) {
        IPin* p = nullptr;
        while (pins->Next(1, &p, nullptr) == S_OK) {
          IPin* to = nullptr;
          if (SUCCEEDED(p->ConnectedTo(&to)) && to) {
            ++n;
            to->Release();
          }
          p->Release();
        }
        pins->Release();
      }
      f->Release();
    }
    e->Release();
    return n;
  }
  LONG DecoderParam(LONG code) {
    // Stays -1 when the decoder or its parameter interface is missing. The tests expect 0 or 1, so
    // a missing decoder fails them.
    LONG value = -1;
    if (IBaseFilter* f = Find(L"BC MPEG Video Decoder")) {
      IBcVideoDecoderParams* p = nullptr;
      if (SUCCEEDED(f->QueryInterface(IID_IBcVideoDecoderParams, reinterpret_cast<void**>(&p)))) {
        p->GetParam(code, &value);
        p->Release();
      }
      f->Release();
    }
    return value;
  }
  std::string SplitterPath(LONG code) {
    std::string path = "<none>";
    if (IBaseFilter* f = Find(L"BC MPEG Splitter")) {
      IBcSplitterParams* p = nullptr;
      if (SUCCEEDED(f->QueryInterface(IID_IBcSplitterParams, reinterpret_cast<void**>(&p)))) {
        LONG_PTR v = 0;
        // The text is copied into the string while the splitter is still held; the pointer itself
        // is not kept beyond the Release below.
        if (SUCCEEDED(p->GetParam(code, &v)) && v) path = reinterpret_cast<const char*>(v);
        p->Release();
      }
      f->Release();
    }
    return path;
  }
  IMediaSeeking* seeking() { return media_seeking(); }
  // The frame count that the splitter's video pin gives in the frame format
  // itself (what a graph manager that takes frames would pass on); -1 when
  // there is no such pin. The pin is left in media time.
  LONGLONG SplitterFrames() {
    LONGLONG frames = -1;
    IBaseFilter* f = Find(L"BC MPEG Splitter");
    if (!f) return frames;
    IEnumPins* pins = nullptr;
    if (SUCCEEDED(f->EnumPins(&pins))) {
      IPin* p = nullptr;
      while (frames < 0 && pins->Next(1, &p, nullptr) == S_OK) {
        IMediaSeeking* ms = nullptr;
        GUID frame_format = TIME_FORMAT_FRAME, media_format = TIME_FORMAT_MEDIA_TIME;
        if (SUCCEEDED(p->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&ms)))) {
          // A pin that refuses the frame format is passed over, and the loop goes on until one
          // gives a count of 0 or more.
          if (ms->SetTimeFormat(&frame_format) == S_OK) {
            ms->GetDuration(&frames);
            // The time format is a lasting state of the pin. Left in frames, a later position
            // meant as media time could be taken for a frame number.
            ms->SetTimeFormat(&media_format);
          }
          ms->Release();
        }
        p->Release();
      }
      pins->Release();
    }
    f->Release();
    return frames;
  }
  using PlaybackGraph::audio_output_pin;
  using PlaybackGraph::audio_renderer_pin;

  // The class that CreateFilter refuses; CLSID_NULL refuses none of the filters the graph asks
  // for.
  CLSID refused = CLSID_NULL;
  bool with_video_renderer = true;
  int before_render_calls = 0;
  // Starts at -1 so that a 0 proves the hook has run.
  int connected_before_render = -1;
};

class PlaybackGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The maker's filters are loaded from module files in the host program's folder, so the path
    // has to be set before the first file is opened.
    kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
    ASSERT_EQ(g_.CreateGraph(), S_OK);
    g_.SetListener(&listener_);
  }
  void TearDown() override {
    // The listener is taken off first because shutting down can still send reports. It also
    // matters for destruction: listener_ is declared after g_ and so is destroyed before it, and
    // g_'s destructor must not find a pointer to it.
    g_.SetListener(nullptr);
    // The filters and the graph have to be released while COM is still initialized; g_ itself is
    // destroyed only after CoUninitialize.
    g_.ShutDown();
    CoUninitialize();
  }
  // Waits until the position has moved past ms.
  bool PlayedPast(LONG ms) {
    // Gives up after 5 seconds. The unsigned difference stays right even when the tick count wraps
    // to 0 during the wait.
    DWORD start = GetTickCount();
    while (g_.GetPosition() <= ms)
      if (GetTickCount() - start > 5000) return false;
      else Sleep(20);
    return true;
  }

  TestPlayback g_;
  Listener listener_;
};

TEST_F(PlaybackGraphTest, ExtensionChoosesTheMakersFiltersOrTheGraphManager) {
  ScratchFolder folder;
  struct Case {
    const char* name;
    bool makers_filters;
  } cases[] = {{"clip.mpg", true}, {"CLIP.MPEG", true}, {"clip.Mpg", true},
               {"clip.mpe", false}, {"clip.m2v", false}, {"clip.avi", false}};
  for (const Case& c : cases) {
    // The same MPEG-1 stream is copied under each name, so a difference in the filters can come
    // from the extension alone.
    std::string file = folder.Copy("mpeg1.mpg", c.name);
    // The result is checked only for the maker's filters; for other names it depends on what the
    // graph manager finds registered.
    HRESULT hr = g_.OpenFileName(file, 0);
    EXPECT_EQ(g_.Has(L"BC asinc reader"), c.makers_filters) << c.name;
    if (c.makers_filters) {
      // Other files go to the graph manager, which may pick the registered
      // splitter by itself; only an MPEG recording gets it from its module.
      EXPECT_TRUE(g_.Has(L"BC MPEG Splitter")) << c.name;
      EXPECT_EQ(hr, S_OK) << c.name;
      EXPECT_EQ(g_.GetFileName(), file);
      EXPECT_EQ(g_.before_render_calls, 1) << c.name;
      EXPECT_EQ(g_.connected_before_render, 0) << "BeforeRender runs before anything is connected";
    }
    g_.Close();
    EXPECT_EQ(g_.FilterCount(), 0) << c.name;
    // BuildGraph calls the hook once per open for either kind of file, so the count starts again
    // for the next name.
    g_.before_render_calls = 0;
  }
}

TEST_F(PlaybackGraphTest, PlaysPausesContinuesAndStopsWithItsReports) {
  std::string file = StreamFile("mpeg1.mpg");
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(file, 1));
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);
  EXPECT_EQ(g_.GetTimePerFrame(), 400000) << "25 frames a second";
  EXPECT_NE(g_.audio_output_pin(), nullptr);
  EXPECT_NE(g_.audio_renderer_pin(), nullptr);
  LONG duration = g_.duration();
  EXPECT_NEAR(duration, 2000, 100);
  std::vector<Report> r = listener_.reports();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.front().begin, 0);
  EXPECT_EQ(r.front().end, duration);
  EXPECT_EQ(r.front().pos, 0) << "the start opens the progress";

  ASSERT_TRUE(PlayedPast(100));
  EXPECT_HRESULT_SUCCEEDED(g_.Pause());
  EXPECT_EQ(g_.state(), kiv::kPlayRunning | kiv::kPlayPaused);
  EXPECT_HRESULT_SUCCEEDED(g_.Pause()) << "a second Pause changes nothing";
  EXPECT_EQ(g_.state(), kiv::kPlayRunning | kiv::kPlayPaused);
  EXPECT_HRESULT_SUCCEEDED(g_.Continue());
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);
  EXPECT_HRESULT_SUCCEEDED(g_.Continue()) << "Continue when not paused changes nothing";
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);

  // Drops the opening report and the ticks so far, leaving the list for what Stop sends.
  listener_.Clear();
  EXPECT_EQ(g_.Stop(), S_OK);
  EXPECT_EQ(g_.state(), 0);
  EXPECT_EQ(g_.FilterCount(), 0) << "every filter leaves with Stop";
  EXPECT_EQ(g_.loaded_module_count(), 0u);
  // Stop reports the duration as the position wherever playback stood, here after little more than
  // 100 ms of a 2 s file.
  r = listener_.reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].pos, duration) << "the stop closes the progress";
  EXPECT_EQ(r[0].end, duration);

  // A new open builds afresh.
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg2.mpg"), 1));
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);
}

// The prefix's sound device gives the system audio renderer; it clocks the
// graph, so the file takes its own duration to play, not as long as the
// decoders need.
TEST_F(PlaybackGraphTest, PlaysToTheEndThroughTheSystemAudioRendererInRealTime) {
  // Taken before the open, so the time to build the graph counts as elapsed too.
  const DWORD start = GetTickCount();
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  IBaseFilter* renderer = g_.Find(L"Audio Renderer");
  ASSERT_NE(renderer, nullptr);
  CLSID clsid = CLSID_NULL;
  EXPECT_EQ(renderer->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_DSoundRender));
  PIN_INFO info = {};
  ASSERT_NE(g_.audio_renderer_pin(), nullptr);
  // QueryPinInfo hands back the owning filter with a reference, which is released below.
  ASSERT_EQ(g_.audio_renderer_pin()->QueryPinInfo(&info), S_OK);
  EXPECT_EQ(info.pFilter, renderer) << "the audio decoder feeds the system renderer";
  if (info.pFilter) info.pFilter->Release();

  IReferenceClock* clock = nullptr;
  IMediaFilter* graph_filter = nullptr;
  ASSERT_EQ(g_.QueryGraphInterface(IID_IMediaFilter, reinterpret_cast<void**>(&graph_filter)), S_OK);
  EXPECT_EQ(graph_filter->GetSyncSource(&clock), S_OK);
  graph_filter->Release();
  IReferenceClock* renderer_clock = nullptr;
  ASSERT_EQ(renderer->QueryInterface(IID_IReferenceClock, reinterpret_cast<void**>(&renderer_clock)), S_OK);
  EXPECT_EQ(clock, renderer_clock) << "the audio renderer is the graph's clock";
  if (clock) clock->Release();
  renderer_clock->Release();
  renderer->Release();

  while (!listener_.HasEvent(kEcComplete) && GetTickCount() - start < 10000) Sleep(10);
  const DWORD elapsed = GetTickCount() - start;
  ASSERT_TRUE(listener_.HasEvent(kEcComplete)) << "played to its end";
  // Allows 100 ms of slack: a 2000 ms file must take at least 1900 ms. Adding to the elapsed time
  // rather than subtracting from the duration keeps the unsigned arithmetic from going below 0.
  EXPECT_GE(elapsed + 100, static_cast<DWORD>(g_.duration())) << "the sound device paces the playback";
}

TEST_F(PlaybackGraphTest, PauseAndContinueOnAStoppedGraphDoNothing) {
  // Without kPlayRunning in the state word both calls return S_OK before they reach the media
  // control.
  EXPECT_HRESULT_SUCCEEDED(g_.Pause());
  EXPECT_HRESULT_SUCCEEDED(g_.Continue());
  EXPECT_EQ(g_.state(), 0);
  EXPECT_EQ(g_.Stop(), S_OK);
  EXPECT_TRUE(listener_.reports().empty()) << "no duration known: no closing report";
}

TEST_F(PlaybackGraphTest, TicksReportThePositionFromTheEventThreadAndTheEndRaisesComplete) {
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  ASSERT_TRUE(g_.event_thread() != nullptr);
  DWORD event_thread = g_.event_thread_id();
  // Run's opening report has position 0 and comes from the test's thread, so asking for the event
  // thread and a position above 0 picks out a real tick.
  auto tick_seen = [&] {
    for (const Report& r : listener_.reports())
      if (r.thread == event_thread && r.pos > 0) return true;
    return false;
  };
  // Both waits count from here: up to 4 s for a tick, then until 8 s in total for the end of a 2 s
  // file.
  DWORD start = GetTickCount();
  while (!tick_seen() && GetTickCount() - start < 4000) Sleep(20);
  EXPECT_TRUE(tick_seen());
  while (!listener_.HasEvent(kEcComplete) && GetTickCount() - start < 8000) Sleep(20);
  EXPECT_TRUE(listener_.HasEvent(kEcComplete));
  // Completion is only an event to the listener; the state and the filters remain until somebody
  // calls Stop.
  EXPECT_EQ(g_.state(), kiv::kPlayRunning) << "the graph does not stop itself at the end";
}

TEST_F(PlaybackGraphTest, SeeksInMillisecondsAndFrames) {
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  ASSERT_HRESULT_SUCCEEDED(g_.Pause());
  // OnTick reports only while the state is exactly kPlayRunning, so with the graph paused the
  // single report expected below is SetPosition's own.
  listener_.Clear();
  EXPECT_EQ(g_.SetPosition(1000), S_OK);
  EXPECT_NEAR(g_.GetPosition(), 1000, 40);
  std::vector<Report> r = listener_.reports();
  ASSERT_EQ(r.size(), 1u);
  // The report carries the clamped target, not a position read back, so it is exact where
  // GetPosition is allowed to be a frame off.
  EXPECT_EQ(r[0].pos, 1000);

  // Frames work whether or not the graph's seeking takes the frame format
  // (Wine's graph manager refuses it: then they go through media time).
  EXPECT_EQ(g_.GetFramesCount(), g_.SplitterFrames()) << "the splitter's own count";
  EXPECT_NEAR(g_.GetFramesCount(), 50, 1) << "2 s at 25 frames a second";
  // Through media time, frame 10 is 10 x 400000 = 4000000 units, or 400 ms. Reading back adds 1 ms
  // of slack and divides: 4010000 / 400000 gives 10 again.
  EXPECT_EQ(g_.SetPositionFrames(10), S_OK);
  EXPECT_EQ(g_.GetPositionFrames(), 10);
  EXPECT_EQ(g_.GetPosition(), 400);
  // The frame calls may have left seeking in the frame format; SetPosition switches it back before
  // it seeks, or 400 ms would be taken for a frame number.
  EXPECT_EQ(g_.SetPosition(400), S_OK);
  EXPECT_NEAR(g_.GetPosition(), 400, 40) << "millisecond seeks go on in media time";
}

// A recording of the test card's station, as the cutter opens it: paused,
// without sound. Frame seeks, positions and the count agree with the
// millisecond ones at the stream's 25 frames a second.
TEST_F(PlaybackGraphTest, FramePositionsOfAStationRecording) {
  ScratchFolder folder;
  std::string rec = folder.Touch("station.mpeg"), why;
  // Registers the index names beside the recording, so that the scratch folder deletes them with
  // it.
  for (const char* ext : {".adx", ".vdx"}) folder.Touch("station" + std::string(ext));
  ASSERT_TRUE(kiv::muxpress::test::RecordStation(175250000, 4.0, rec, &why)) << why;
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(rec, 1));
  ASSERT_HRESULT_SUCCEEDED(g_.Pause());
  // The cut stops the graph to disconnect the pins, then puts it back into the state it found,
  // here paused.
  ASSERT_HRESULT_SUCCEEDED(g_.SetBreakAudio(1));
  EXPECT_EQ(g_.GetTimePerFrame(), 400000);
  // The count is the splitter's, from the stream's time stamps: it may
  // differ from the pictures in the file by one.
  EXPECT_EQ(g_.GetFramesCount(), g_.SplitterFrames()) << "the splitter's own count";
  EXPECT_NEAR(g_.GetFramesCount(), 100, 1) << "4 s";
  // At 40 ms a frame, 37 lands on 1480 ms and 99 on 3960 ms, which needs a duration of at least
  // that length. Frame -5 becomes a negative position, which SeekTo raises to 0. The order takes
  // in seeks backward as well as forward.
  const struct {
    const char* label;
    LONG frame, expected_frame, expected_ms;
  } cases[] = {
      {"the first frame", 0, 0, 0},       {"one inside", 37, 37, 1480},  {"the last frame", 99, 99, 3960},
      {"back to an early one", 3, 3, 120}, {"before the start", -5, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g_.SetPositionFrames(c.frame), S_OK) << c.label;
    EXPECT_EQ(g_.GetPositionFrames(), c.expected_frame) << c.label;
    EXPECT_EQ(g_.GetPosition(), c.expected_ms) << c.label;
  }
  // Frame 50 is at 2000 ms; one step forward and two back go through 51 and 50 to 49.
  ASSERT_EQ(g_.SetPositionFrames(50), S_OK);
  EXPECT_HRESULT_SUCCEEDED(g_.StepNextFrame());
  EXPECT_EQ(g_.GetPositionFrames(), 51) << "a step is one frame";
  EXPECT_HRESULT_SUCCEEDED(g_.StepPreviousFrame());
  EXPECT_HRESULT_SUCCEEDED(g_.StepPreviousFrame());
  EXPECT_EQ(g_.GetPositionFrames(), 49);
  // In media time 2019 ms is 20190000 units; with the 1 ms slack 20200000 / 400000 is 50.5, so
  // frame 50. At 2039 ms the slack would reach 20400000 and give frame 51.
  ASSERT_EQ(g_.SetPosition(2019), S_OK);
  EXPECT_EQ(g_.GetPositionFrames(), 50) << "a millisecond position inside frame 50";
  g_.Close();
}

TEST_F(PlaybackGraphTest, FrameStepsMoveOneFrameAndNeverBeforeTheStart) {
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  ASSERT_EQ(g_.SetPosition(800), S_OK);
  listener_.Clear();
  EXPECT_HRESULT_SUCCEEDED(g_.StepNextFrame());
  EXPECT_EQ(g_.state(), kiv::kPlayRunning | kiv::kPlayPaused) << "a step pauses";
  LONG after_next = g_.GetPosition();
  EXPECT_EQ(listener_.reports().size(), 1u);
  EXPECT_HRESULT_SUCCEEDED(g_.StepPreviousFrame());
  // One frame of 400000 units is 40 ms. The first step paused the graph, so the difference comes
  // from the second step alone.
  EXPECT_EQ(after_next - g_.GetPosition(), 40);

  // A step back from 200000 units would land on -200000, so StepBy neither seeks nor reports and
  // returns the success of its Pause.
  ASSERT_EQ(g_.SetPosition(20), S_OK);  // half a frame
  listener_.Clear();
  EXPECT_HRESULT_SUCCEEDED(g_.StepPreviousFrame());
  EXPECT_EQ(g_.GetPosition(), 20) << "no seek before the start";
  EXPECT_TRUE(listener_.reports().empty());
}

// Seeks outside the file land at its start or its end; a frame step from
// there stays inside as well, and every report carries a real position.
TEST_F(PlaybackGraphTest, PositionsAreClampedToTheMedia) {
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  ASSERT_HRESULT_SUCCEEDED(g_.Pause());
  LONGLONG length = 0;
  ASSERT_EQ(g_.seeking()->GetDuration(&length), S_OK);
  // The end in whole milliseconds, rounded down; hence the tolerance of 1 ms in the comparisons
  // below.
  const LONG end = static_cast<LONG>(length / 10000);
  // LONG_MAX ms is widened to 64 bits before it is multiplied by 10000, then cut to the duration;
  // a step forward from there is cut to the duration again. LONG_MIN becomes 0, where a step back
  // does not seek. -1000 also becomes 0, so a step forward gives 40.
  struct Case {
    LONG set;
    bool step_forward;
    LONG expected;
  } cases[] = {
      {LONG_MAX, true, end},  {LONG_MAX, false, end - 40}, {end + 1, true, end},
      {LONG_MIN, false, 0},   {-1000, true, 40},           {1000, true, 1040},
  };
  for (const Case& c : cases) {
    listener_.Clear();
    EXPECT_EQ(g_.SetPosition(c.set), S_OK) << c.set;
    EXPECT_HRESULT_SUCCEEDED(c.step_forward ? g_.StepNextFrame() : g_.StepPreviousFrame()) << c.set;
    EXPECT_NEAR(g_.GetPosition(), c.expected, 1) << c.set << (c.step_forward ? " then a step forward" : " then back");
    for (const Report& r : listener_.reports()) {
      EXPECT_GE(r.pos, 0) << c.set;
      EXPECT_LE(r.pos, end) << c.set;
    }
  }
}

TEST_F(PlaybackGraphTest, RateCutsTheAudioAwayAndRestoresIt) {
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  // Kept without a reference of its own, just to compare addresses; it must not be used once the
  // cut has released the pin.
  IPin* renderer_pin = g_.audio_renderer_pin();
  ASSERT_NE(renderer_pin, nullptr);

  // Rate 0 returns before SetBreakAudio and SetRate, so neither the audio branch nor the rate is
  // touched.
  EXPECT_EQ(g_.SetPlaybackRate(0.0), S_OK);
  EXPECT_EQ(g_.break_audio(), 0) << "rate 0 changes nothing";
  EXPECT_EQ(g_.audio_renderer_pin(), renderer_pin);
  EXPECT_DOUBLE_EQ(g_.GetPlaybackRate(), 1.0);

  EXPECT_EQ(g_.SetPlaybackRate(2.0), S_OK);
  EXPECT_EQ(g_.break_audio(), 1);
  EXPECT_EQ(g_.audio_renderer_pin(), nullptr);
  EXPECT_FALSE(g_.Has(L"Audio Renderer")) << "the audio renderer leaves the graph";
  // Pins can be disconnected only in a stopped graph, so the cut stops it and, having found it
  // running, runs it again.
  EXPECT_TRUE(g_.IsRunning()) << "the graph runs on after the cut";

  // The restore renders the audio output again: the graph manager makes a
  // new system audio renderer.
  EXPECT_EQ(g_.SetPlaybackRate(1.0), S_OK);
  EXPECT_DOUBLE_EQ(g_.GetPlaybackRate(), 1.0);
  EXPECT_EQ(g_.break_audio(), 0);
  EXPECT_NE(g_.audio_renderer_pin(), nullptr);
  EXPECT_TRUE(g_.IsRunning()) << "the graph runs on after the restore";

  // The result is left unchecked, as filters may refuse to play backward. The audio is cut before
  // the rate is handed on, so the flag is 1 either way.
  g_.SetPlaybackRate(-1.0);
  EXPECT_EQ(g_.break_audio(), 1) << "a negative rate cuts the audio too";

  // A restore that cannot render the audio output (here another filter has
  // taken it) leaves the audio cut.
  TestSink* taker = new TestSink([](const CMediaType& mt) { return *mt.Type() == MEDIATYPE_Audio; });
  // The test's own reference, held to the end, keeps the sink alive whatever the graph does with
  // it.
  taker->AddRef();
  IGraphBuilder* graph = nullptr;
  ASSERT_EQ(g_.QueryGraphInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&graph)), S_OK);
  ASSERT_EQ(graph->AddFilter(taker, L"Taker"), S_OK);
  IPin* taker_pin = nullptr;
  IEnumPins* pins = nullptr;
  ASSERT_EQ(taker->EnumPins(&pins), S_OK);
  ASSERT_EQ(pins->Next(1, &taker_pin, nullptr), S_OK);
  pins->Release();
  IMediaControl* control = nullptr;
  ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  // The pins must be connected in a stopped graph. This goes to the media control because
  // g_.Stop() would also remove the filters.
  control->Stop();
  // With the audio output taken and no renderer pin held, SetBreakAudio(0) enters its restore
  // branch, where rendering an already connected pin fails. It then sets the flag back to 1.
  ASSERT_EQ(graph->ConnectDirect(g_.audio_output_pin(), taker_pin, nullptr), S_OK);
  EXPECT_TRUE(FAILED(g_.SetBreakAudio(0)));
  EXPECT_EQ(g_.break_audio(), 1) << "a failed restore leaves the audio cut";
  EXPECT_EQ(g_.audio_renderer_pin(), nullptr);
  control->Release();
  taker_pin->Release();
  graph->Release();
  taker->Release();
}

TEST_F(PlaybackGraphTest, BreakAudioBeforeOpeningBuildsWithoutTheAudioRenderer) {
  // With no audio pins held yet this merely stores the flag. BuildGraph still connects the
  // renderer, then sees the flag and cuts the branch away again.
  EXPECT_EQ(g_.SetBreakAudio(1), S_OK);
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  EXPECT_EQ(g_.break_audio(), 1);
  EXPECT_EQ(g_.audio_renderer_pin(), nullptr);
  EXPECT_FALSE(g_.Has(L"Audio Renderer"));
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);
}

TEST_F(PlaybackGraphTest, DeinterlaceSwitchReachesTheVideoDecoder) {
  EXPECT_EQ(g_.SetPreviewDeinterlace(1), S_OK) << "not built: only stored";
  ASSERT_EQ(g_.OpenFileName(StreamFile("mpeg2.mpg"), 0), S_OK);
  EXPECT_EQ(g_.DecoderParam(BC_VDEC_DEINTERLACE), 1);
  // BuildGraph sets this parameter and the next to fixed values, whatever the deinterlace switch
  // says.
  EXPECT_EQ(g_.DecoderParam(BC_VDEC_PARAM_10), 0);
  EXPECT_EQ(g_.DecoderParam(BC_VDEC_PARAM_41), 1);
  // The decoder's parameter interface is held while the graph is built, so the switch takes effect
  // without a new open.
  EXPECT_EQ(g_.SetPreviewDeinterlace(0), S_OK);
  EXPECT_EQ(g_.DecoderParam(BC_VDEC_DEINTERLACE), 0);
  EXPECT_EQ(g_.GetPreviewDeinterlace(), 0);
}

TEST_F(PlaybackGraphTest, IndexFilesAreHandedOnOnlyForALiveFileWithBoth) {
  ScratchFolder folder;
  std::string file = folder.Copy("mpeg1.mpg", "rec.mpg");
  struct Case {
    bool live, adx, vdx, handed;
  } cases[] = {{false, true, true, false}, {true, true, false, false}, {true, false, true, false}, {true, true, true, true}};
  for (const Case& c : cases) {
    // A missing index is played by a file of another name, so the folder holds two side files in
    // each case and just the matching names count.
    std::string adx = folder.Touch(c.adx ? "rec.adx" : "other.adx");
    std::string vdx = folder.Touch(c.vdx ? "rec.vdx" : "other.vdx");
    // Has to come before the open: BuildGraph reads the flag to set up the reader and to decide
    // whether to look for index files.
    g_.SetLiveFile(c.live ? 1 : 0);
    ASSERT_EQ(g_.OpenFileName(file, 0), S_OK);
    if (c.handed) {
      EXPECT_EQ(g_.SplitterPath(BC_SPLITTER_AUDIO_INDEX), adx);
      EXPECT_EQ(g_.SplitterPath(BC_SPLITTER_VIDEO_INDEX), vdx);
    } else {
      EXPECT_EQ(g_.SplitterPath(BC_SPLITTER_AUDIO_INDEX), "") << c.live << c.adx << c.vdx;
      EXPECT_EQ(g_.SplitterPath(BC_SPLITTER_VIDEO_INDEX), "");
    }
    g_.SetLiveFile(0);  // the reader of a growing file would wait at its end
    // Comes after the live flag is cleared, because Close releases the reader's parameter
    // interface and the reader could then no longer be told.
    g_.Close();
    // Removed in each round, or the next case would find index files it is meant to lack.
    DeleteFileA(adx.c_str());
    DeleteFileA(vdx.c_str());
  }
}

TEST_F(PlaybackGraphTest, MakersFilterThatCannotBeMadeIsReported) {
  struct Case {
    CLSID clsid;
    const char* text;
    bool plays;
  } cases[] = {
      // Without the reader the graph manager renders the file itself; the
      // other filters then stay unconnected.
      {CLSID_BcAsyncReader, "AsyncReader can not be created", false},
      {CLSID_BcMpegSplitter, "MPEG Splitter can not be created", false},
      {CLSID_BcMpegVideoDecoder, "MPEG Video Decoder can not be created", false},
      {CLSID_BcMpegAudioDecoder, "MPEG Audio Decoder can not be created", false},
  };
  for (const Case& c : cases) {
    listener_.Clear();
    g_.refused = c.clsid;
    HRESULT hr = g_.OpenFileName(StreamFile("mpeg1.mpg"), 1);
    EXPECT_TRUE(listener_.HasMessage(c.text)) << c.text;
    // The message is certain, the outcome of the open is not: the graph manager may still render
    // the file. The checks for an empty graph therefore apply to a failed open.
    if (FAILED(hr)) {
      EXPECT_EQ(g_.state() & kiv::kPlayError, kiv::kPlayError) << c.text;
      EXPECT_EQ(g_.FilterCount(), 0) << "a failed open leaves the graph empty";
      EXPECT_EQ(g_.loaded_module_count(), 0u) << c.text;
    }
    // Clears the error bit as well, so the next round starts from state 0.
    g_.Stop();
    EXPECT_EQ(g_.FilterCount(), 0);
    EXPECT_EQ(g_.state(), 0);
  }
  g_.refused = CLSID_NULL;
  listener_.Clear();
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1)) << "the error bit is cleared on the next open";
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);
}

TEST_F(PlaybackGraphTest, MissingFileFailsWithTheErrorBit) {
  HRESULT hr = g_.OpenFileName("Z:\\no\\such\\file.mpg", 1);
  EXPECT_TRUE(FAILED(hr));
  // Exactly the error bit: a failed open empties the graph through the base's Stop and then sets
  // kPlayError, without reaching Run.
  EXPECT_EQ(g_.state(), kiv::kPlayError);
  g_.Stop();
  EXPECT_EQ(g_.state(), 0);
}

// The head of a recording (what a copy that stopped early leaves), an empty
// file and a missing one fail to open; whatever the first open left, the next
// open of the short file fails as cleanly, with and without a sound card (no
// audio renderer: the graph manager has to choose one).
TEST_F(PlaybackGraphTest, ShortEmptyOrMissingFilesFailCleanlyOneAfterAnother) {
  ScratchFolder folder;
  std::string rec = folder.Touch("rec.mpg"), why;
  ASSERT_TRUE(kiv::muxpress::test::RecordStation(175250000, 1.0, rec, &why)) << why;
  std::vector<char> bytes(6 * 1024);
  HANDLE in = CreateFileA(rec.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD got = 0;
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(in);
  // The recording has to be longer than 6 KB, or head.mpg would be a whole file and not a cut one.
  ASSERT_EQ(got, bytes.size());
  std::string head = folder.Touch("head.mpg");
  HANDLE out = CreateFileA(head.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(out, bytes.data(), got, &put, nullptr);
  CloseHandle(out);
  const std::string empty = folder.Touch("empty.mpg");
  // Index files beside the recording are not on the folder's list; left there, they would keep its
  // directory from being removed.
  for (const char* ext : {".adx", ".vdx"}) DeleteFileA((rec.substr(0, rec.size() - 4) + ext).c_str());

  struct Case {
    const char* label;
    std::string first;
  } cases[] = {{"short, short", head}, {"empty, short", empty}, {"missing, short", "Z:\\no\\such\\rec.mpg"}};
  for (bool sound_card : {false, true}) {
    // Refusing the system audio renderer leaves BuildGraph without a sink for the audio branch,
    // which then has to pass the check for an offered media type.
    g_.refused = sound_card ? CLSID_NULL : CLSID_DSoundRender;
    for (const Case& c : cases) {
      // No Stop between the two opens: the second must cope with whatever the first one left.
      for (const std::string& file : {c.first, head}) {
        EXPECT_TRUE(FAILED(g_.OpenFileName(file, 1))) << c.label << " " << file;
        EXPECT_EQ(g_.state(), kiv::kPlayError) << c.label;
        EXPECT_EQ(g_.FilterCount(), 0) << c.label << ": a failed open leaves the graph empty";
        EXPECT_EQ(g_.loaded_module_count(), 0u) << c.label;
      }
    }
  }
  // The last round had a sound card, so no class is refused here. After twelve failed opens, a
  // success shows that they left nothing in the way.
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(rec, 1)) << "the whole recording plays";
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);
  g_.Close();
}

TEST_F(PlaybackGraphTest, OpeningWhilePlayingReplacesTheOldFile) {
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg1.mpg"), 1));
  // Both streams go through the same set of filters, so an equal count later means that none of
  // the old ones stayed.
  int filters = g_.FilterCount();
  ASSERT_HRESULT_SUCCEEDED(g_.OpenFileName(StreamFile("mpeg2.mpg"), 1));
  EXPECT_EQ(g_.FilterCount(), filters) << "the old file's filters left first";
  EXPECT_EQ(g_.GetFileName(), StreamFile("mpeg2.mpg"));
  EXPECT_EQ(g_.state(), kiv::kPlayRunning);
  EXPECT_TRUE(PlayedPast(100));
  // Opened without running, so kPlayRunning is not set and the second open has to notice the old
  // graph by its being built or having filters.
  ASSERT_EQ(g_.OpenFileName(StreamFile("mpeg1.mpg"), 0), S_OK);
  ASSERT_EQ(g_.OpenFileName(StreamFile("mpeg1.mpg"), 0), S_OK);
  EXPECT_EQ(g_.FilterCount(), filters) << "a built graph is emptied before the next build";
}

TEST(PlaybackGraphWithoutGraph, OperationsFailOrGiveNeutralValues) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // CreateGraph is not called, so there is no graph, seeking or media control. The inner scope
    // destroys the object before CoUninitialize.
    TestPlayback g;
    EXPECT_EQ(g.BuildGraph(), E_FAIL);
    EXPECT_EQ(g.SetPositionFrames(3), E_FAIL);
    EXPECT_EQ(g.SetPlaybackRate(2.0), E_FAIL);
    EXPECT_EQ(g.StepNextFrame(), E_FAIL);
    EXPECT_EQ(g.StepPreviousFrame(), E_FAIL);
    // Unlike the frame seeks, a millisecond seek reports S_OK even when there is nothing to seek.
    EXPECT_EQ(g.SetPosition(100), S_OK);
    EXPECT_DOUBLE_EQ(g.GetPlaybackRate(), 1.0);
    EXPECT_EQ(g.GetFramesCount(), 0);
    EXPECT_EQ(g.GetPositionFrames(), -1);
    EXPECT_EQ(g.OpenFileName("Z:\\x.mpg", 1), E_FAIL);
    EXPECT_EQ(g.state(), kiv::kPlayError);
  }
  CoUninitialize();
}

TEST(NewPlayerGraph, GivesAGraphReadyToOpen) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
  kiv::PlaybackGraph* g = kiv::NewPlayerGraph();
  ASSERT_NE(g, nullptr);
  // A thread here shows that the graph came back with CreateGraph already done.
  EXPECT_NE(g->event_thread(), nullptr);
  EXPECT_EQ(g->state(), 0);
  EXPECT_EQ(g->GetFileName(), "");
  // The caller owns the graph and has to delete it while COM is still initialized.
  delete g;
  CoUninitialize();
}

}  // namespace
