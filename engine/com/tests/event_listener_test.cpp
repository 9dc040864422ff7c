// Engine reports become connection-point events, as every event-carrying
// wrapper uses it: one case per report kind, results of the sinks, and a
// source without a _IDsEvents point.
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_object.h"
#include "engine/comsupport/event_listener.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "com_testing.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace {

using kiv::com::ConnectionPoint;
using kiv::engine::EventListener;

// A source with both points, or only _ICommonEvents.
class Source : public kiv::com::ObjectBase, public kiv::com::ConnectionPointContainer {
 public:
  // Both points are always built, but without with_ds the second is neither listed in the
  // container nor given to the listener, which receives null in its place.
  explicit Source(bool with_ds)
      : ObjectBase(nullptr),
        common_(ControllingUnknown(), this, IID__ICommonEvents),
        ds_(ControllingUnknown(), this, IID__IDsEvents),
        listener_(&common_, with_ds ? &ds_ : nullptr) {
    AddPoint(&common_);
    if (with_ds) AddPoint(&ds_);
  }
  KIV_DELEGATING_IUNKNOWN
  ConnectionPoint common_;
  ConnectionPoint ds_;
  // Declared after the points because it is given their addresses: members are built in this order
  // and destroyed in reverse, so the points outlive the listener.
  EventListener listener_;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override {
    return kiv::com::QueryFromTable(riid, ppv, {kiv::com::Entry<IConnectionPointContainer>(this)});
  }
};

// Records every event as one line of text and answers with a fixed result.
class Sink : public kiv::test::UnitEventSink {
 public:
  explicit Sink(HRESULT answer = S_OK) : answer_(answer) {}
  // Sinks live on the test's stack, so the count is only recorded and reaching 0 deletes nothing.
  // It starts at 1 for the test itself.
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP OnStateChange(LONG s) override { return Log("state " + std::to_string(s)); }
  STDMETHODIMP OnProgressBegin(LONG b, LONG e, LONG p) override {
    return Log("begin " + std::to_string(b) + " " + std::to_string(e) + " " + std::to_string(p));
  }
  STDMETHODIMP OnProgress(LONG p) override { return Log("progress " + std::to_string(p)); }
  STDMETHODIMP OnProgressEnd() override { return Log("end"); }
  STDMETHODIMP OnError(LONG hr, BSTR m) override {
    // Eight hex digits and the terminator need 9 of the 12 bytes. The zero padding keeps the width
    // fixed, so 2 is logged as 00000002.
    char code[12];
    snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(hr));
    return Log(std::string("error ") + code + " " + kiv::test::Narrow(m));
  }
  STDMETHODIMP OnInfo(BSTR m) override { return Log("info " + kiv::test::Narrow(m)); }
  STDMETHODIMP OnWarning(BSTR m) override { return Log("warning " + kiv::test::Narrow(m)); }
  STDMETHODIMP OnDsMeidaEvent(LONG c, LONG p1, LONG p2) override {
    return Log("ds " + std::to_string(c) + " " + std::to_string(p1) + " " + std::to_string(p2));
  }
  // The line is stored before the answer is returned, so a sink set up to fail still shows that it
  // was called.
  HRESULT Log(const std::string& line) {
    log.push_back(line);
    return answer_;
  }
  ULONG refs = 1;
  std::vector<std::string> log;

 private:
  HRESULT answer_;
};

class EventListenerTest : public kiv::test::ComTest {
 protected:
  // The ds flag decides whether the sink also joins the media event point. That point is handed
  // the same _ICommonEvents pointer and has to query the sink for the interface it needs.
  void Advise(Source& src, Sink& sink, bool ds) {
    DWORD cookie = 0;
    ASSERT_EQ(src.common_.Advise(static_cast<_ICommonEvents*>(&sink), &cookie), S_OK);
    if (ds) {
      ASSERT_EQ(src.ds_.Advise(static_cast<_ICommonEvents*>(&sink), &cookie), S_OK);
    }
  }
};

TEST_F(EventListenerTest, EachReportBecomesItsEvent) {
  Source src(true);
  Sink sink;
  Advise(src, sink, true);
  kiv::EngineObject obj;
  obj.SetListener(&src.listener_);
  // The last cases fix the limits of Progress(begin, end, position). A position at or below begin
  // opens, one at or past end closes, and one between them moves. For (4, 4, 4) both limits apply
  // and opening wins, so no end event follows.
  struct Case {
    const char* label;
    HRESULT (*report)(kiv::EngineObject&);
    const char* event;
  } cases[] = {
      {"state", [](kiv::EngineObject& o) { return o.State(18); }, "state 18"},
      {"ds event", [](kiv::EngineObject& o) { return o.DsEvent(1, 2, 3); }, "ds 1 2 3"},
      {"info", [](kiv::EngineObject& o) { return o.Info("fine"); }, "info fine"},
      {"warning", [](kiv::EngineObject& o) { return o.Warning("careful"); }, "warning careful"},
      {"warning with hr", [](kiv::EngineObject& o) { return o.WarningHr(E_FAIL, "Render call"); },
       "warning Render call (80004005)"},
      {"error", [](kiv::EngineObject& o) { return o.Error(E_INVALIDARG, "bad"); }, "error 80070057 bad"},
      {"error 0 is information", [](kiv::EngineObject& o) { return o.Error(0, "zero"); }, "info zero"},
      {"error 1 is a warning", [](kiv::EngineObject& o) { return o.Error(1, "one"); }, "warning one"},
      {"error 2 stays an error", [](kiv::EngineObject& o) { return o.Error(2, "two"); }, "error 00000002 two"},
      {"progress opens", [](kiv::EngineObject& o) { return o.Progress(0, 10, 0); }, "begin 0 10 0"},
      {"progress below begin opens", [](kiv::EngineObject& o) { return o.Progress(5, 10, 1); }, "begin 5 10 1"},
      {"progress moves", [](kiv::EngineObject& o) { return o.Progress(0, 10, 9); }, "progress 9"},
      {"progress closes", [](kiv::EngineObject& o) { return o.Progress(0, 10, 10); }, "end"},
      {"progress past the end closes", [](kiv::EngineObject& o) { return o.Progress(0, 10, 11); }, "end"},
      {"empty progress only opens", [](kiv::EngineObject& o) { return o.Progress(4, 4, 4); }, "begin 4 4 4"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so comparing with a one-element list proves that the report caused
    // exactly one event, with nothing left over from the case before.
    sink.log.clear();
    EXPECT_EQ(c.report(obj), S_OK) << c.label;
    EXPECT_EQ(sink.log, std::vector<std::string>{c.event}) << c.label;
  }
  // One reference is the sink's starting count and one comes from each of the two Advise calls.
  // More than 3 would mean that sending events leaks references.
  EXPECT_EQ(sink.refs, 3u) << "the two points hold one reference each, no more";
}

TEST_F(EventListenerTest, ResultIsTheLastSinks) {
  struct Case {
    const char* label;
    HRESULT first, second, expected;
  } cases[] = {
      {"second fails", S_OK, E_ABORT, E_ABORT},
      {"first fails", E_ABORT, S_OK, S_OK},
  };
  for (const Case& c : cases) {
    Source src(true);
    Sink a(c.first), b(c.second);
    // The order of these two calls sets the order of delivery, and so decides whose answer counts
    // as the last.
    Advise(src, a, false);
    Advise(src, b, false);
    kiv::EngineObject obj;
    obj.SetListener(&src.listener_);
    // Position 50 lies between 0 and 100, so each sink gets a single progress event. With E_ABORT
    // from the first and S_OK from the second, the caller sees S_OK.
    EXPECT_EQ(obj.Progress(0, 100, 50), c.expected) << c.label;
    EXPECT_EQ(a.log.size(), 1u) << c.label << ": a failing sink does not stop the others";
    EXPECT_EQ(b.log.size(), 1u) << c.label;
  }
  Source empty(true);
  kiv::EngineObject obj;
  obj.SetListener(&empty.listener_);
  // With no sink to answer, the report succeeds. The E_FAIL passed in is the content of the
  // report, not its result.
  EXPECT_EQ(obj.Error(E_FAIL, "nobody listens"), S_OK);
}

TEST_F(EventListenerTest, WithoutDsPointMediaEventsAreDropped) {
  Source src(false);
  // The failing answer makes the two outcomes distinct: S_OK from the media event means the sink
  // was never asked, while E_ABORT from the state report shows that it is connected and does get
  // common events.
  Sink sink(E_ABORT);
  Advise(src, sink, false);
  kiv::EngineObject obj;
  obj.SetListener(&src.listener_);
  EXPECT_EQ(obj.DsEvent(1, 2, 3), S_OK);
  EXPECT_TRUE(sink.log.empty());
  EXPECT_EQ(obj.State(2), E_ABORT);
}

}  // namespace
