// The bridge against an event source with real connection points, raising
// its events as an engine object does: directly on the raising thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/components/event_handler.h"
#include "platform/com/connection_point.h"

namespace kiv::app {
namespace {

// An event source that lives on the test's stack. It offers two connection points and counts
// references without acting on them. Each raising method fires at the sinks of one point and hands
// back the result, so a test can see what the bridge answered.
class Source : public com::ConnectionPointContainer {
 public:
  explicit Source(bool with_media) : common_(this, this, IID__ICommonEvents), media_(this, this, IID__IDsEvents) {
    AddPoint(&common_);
    // media_ is constructed either way, but unless it is added here a search of the container for
    // _IDsEvents finds nothing.
    if (with_media) AddPoint(&media_);
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPointContainer)) {
      *ppv = static_cast<IConnectionPointContainer*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, because the object belongs to the test's scope. The count
  // starts at 1 and must be back there once the bridge has let go.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }

  HRESULT Progress(long pos) {
    return common_.Fire<_ICommonEvents>([&](_ICommonEvents* s) { return s->OnProgress(pos); });
  }
  HRESULT Info(const wchar_t* text) {
    BSTR b = SysAllocString(text);
    HRESULT hr = common_.Fire<_ICommonEvents>([&](_ICommonEvents* s) { return s->OnInfo(b); });
    // The string stays the property of the raising side, as with any input BSTR, so a sink that
    // wants to keep the text has to copy it.
    SysFreeString(b);
    return hr;
  }
  HRESULT Error(long code, const wchar_t* text) {
    BSTR b = SysAllocString(text);
    HRESULT hr = common_.Fire<_ICommonEvents>([&](_ICommonEvents* s) { return s->OnError(code, b); });
    SysFreeString(b);
    return hr;
  }
  HRESULT Media(long code, long p1, long p2) {
    return media_.Fire<_IDsEvents>([&](_IDsEvents* s) { return s->OnDsMeidaEvent(code, p1, p2); });
  }

  std::atomic<long> refs{1};

 private:
  com::ConnectionPoint common_, media_;
};

TEST(EventBridge, ActivateResults) {
  Source both(true), common_only(false);
  TKivEventHandler h(nullptr);
  EXPECT_EQ(h.Activate(nullptr), E_POINTER);
  EXPECT_EQ(h.Activate(&both), S_OK);
  // An object without _IDsEvents fails, yet its common events are delivered.
  std::string text;
  h.OnInfo = [&](TKivEventHandler*, const std::string& t) { text = t; };
  // The value is CONNECT_E_NOCONNECTION. It reports the missing media point alone, so a caller
  // must not read it as "nothing is connected".
  EXPECT_EQ(h.Activate(&common_only), static_cast<HRESULT>(0x80040200));
  EXPECT_EQ(common_only.Info(L"Sch\u00e4rfe"), S_OK);
  EXPECT_EQ(text, "Sch\xe4rfe") << "BSTR arrives as ANSI text";
  // Raising with no sink left still succeeds, so the unchanged text is what proves the drop, not
  // the result.
  EXPECT_EQ(both.Info(L"old"), S_OK);
  EXPECT_EQ(text, "Sch\xe4rfe") << "the earlier connection was dropped";
  EXPECT_EQ(h.Deactivate(), 0);
  EXPECT_EQ(h.Deactivate(), 0) << "twice does nothing";
  EXPECT_EQ(common_only.Info(L"after"), S_OK);
  EXPECT_EQ(text, "Sch\xe4rfe");
  EXPECT_EQ(both.refs, 1);
  EXPECT_EQ(common_only.refs, 1) << "every point reference released";
  TKivEventHandler never(nullptr);
  EXPECT_EQ(never.Deactivate(), 0);
}

TEST(EventBridge, ArgumentsProgressAnswersAndRaisingHandlers) {
  Source s(true);  // outlives the bridge, which unadvises when destroyed
  TKivEventHandler h(nullptr);
  ASSERT_EQ(h.Activate(&s), S_OK);
  EXPECT_EQ(s.Progress(1), S_OK) << "nothing assigned: acknowledged";

  long code = 0, p1 = 0, p2 = 0;
  h.OnDsMediaEvent = [&](TKivEventHandler* sender, long c, long a, long b) {
    EXPECT_EQ(sender, &h);
    code = c, p1 = a, p2 = b;
  };
  EXPECT_EQ(s.Media(3, -5, 9), S_OK);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(p1, -5);
  EXPECT_EQ(p2, 9);

  long err = 0;
  std::string err_text;
  h.OnError = [&](TKivEventHandler*, long hr, const std::string& t) { err = hr, err_text = t; };
  // The code does not fit a positive 32-bit long and arrives as a negative number, hence the same
  // cast on both sides of the check.
  EXPECT_EQ(s.Error(static_cast<long>(0x80004005), L"broken"), S_OK);
  EXPECT_EQ(err, static_cast<long>(0x80004005));
  EXPECT_EQ(err_text, "broken");

  h.OnProgress = [](TKivEventHandler*, long, HRESULT&) {};
  EXPECT_EQ(s.Progress(5), S_OK) << "hr left untouched";
  h.OnProgress = [](TKivEventHandler*, long pos, HRESULT& hr) {
    if (pos > 10) hr = E_ABORT;
  };
  // The handler's hr becomes the result the source sees: 11 is above 10, so the source is told to
  // abort.
  EXPECT_EQ(s.Progress(11), E_ABORT);

  h.OnInfo = [](TKivEventHandler*, const std::string&) { throw std::runtime_error("handler failed"); };
  EXPECT_EQ(s.Info(L"x"), E_FAIL) << "the exception stays inside the sink";
  // The lock was released: another thread's event gets through.
  h.OnInfo = nullptr;
  HRESULT other = E_UNEXPECTED;
  // A recursive lock would let this same thread in again even while held, so a second thread has
  // to raise the event. If the lock were still taken, join would hang rather than fail.
  std::thread t([&] { other = s.Media(1, 0, 0); });
  t.join();
  EXPECT_EQ(other, S_OK);
}

TEST(EventBridge, TwoRaisingThreadsRunOneHandlerAtATime) {
  Source sa(true), sb(true);
  TKivEventHandler a(nullptr), b(nullptr);
  ASSERT_EQ(a.Activate(&sa), S_OK);
  ASSERT_EQ(b.Activate(&sb), S_OK);
  std::atomic<int> inside{0}, most{0}, calls{0};
  // inside counts the handlers running at this moment and most keeps the peak, which one shared
  // lock must hold at 1.
  auto handler = [&](TKivEventHandler*, long, HRESULT&) {
    int now = ++inside;
    if (now > most) most = now;
    // The pause keeps the handler occupied long enough for the other thread to arrive, so a lock
    // per bridge would show as a peak of 2.
    Sleep(2);
    ++calls;
    --inside;
  };
  a.OnProgress = handler;  // two bridges, two sources: still one lock
  b.OnProgress = handler;
  std::thread t1([&] {
    for (int i = 0; i < 40; ++i) sa.Progress(i);
  });
  std::thread t2([&] {
    for (int i = 0; i < 40; ++i) sb.Progress(i);
  });
  t1.join();
  t2.join();
  // Two threads raise 40 events each. An event that meets a taken lock has to wait, not get lost.
  EXPECT_EQ(calls, 80);
  EXPECT_EQ(most, 1);
}

}  // namespace
}  // namespace kiv::app
