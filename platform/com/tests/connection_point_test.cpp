// Connection points as a source object uses them: advising, unadvising,
// firing in cookie order with the last sink's result, and firing on one thread
// while another thread advises and unadvises.
#include <windows.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/connection_point.h"
#include "platform/com/object.h"

// A vtable event interface of the tests.
// {6A1D5E40-3C1B-4D2A-9E51-7C0F3B2A1D01}
static const IID IID_ITestEvents = {0x6a1d5e40, 0x3c1b, 0x4d2a, {0x9e, 0x51, 0x7c, 0x0f, 0x3b, 0x2a, 0x1d, 0x01}};
struct ITestEvents : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnPing(LONG value) = 0;
};

namespace {

using kiv::com::ConnectionPoint;
using kiv::com::ConnectionPointContainer;

// The source: an object with one connection point.
class Source : public kiv::com::ObjectBase, public ConnectionPointContainer {
 public:
  Source() : ObjectBase(nullptr), point_(ControllingUnknown(), this, IID_ITestEvents) { AddPoint(&point_); }
  KIV_DELEGATING_IUNKNOWN
  HRESULT Ping(LONG v) {
    return point_.Fire<ITestEvents>([v](ITestEvents* s) { return s->OnPing(v); });
  }
  ConnectionPoint& Point() { return point_; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override {
    return kiv::com::QueryFromTable(riid, ppv, {kiv::com::Entry<IConnectionPointContainer>(this)});
  }

 private:
  ConnectionPoint point_;
};

// A sink that records its calls and answers with a fixed result. When its
// last reference goes it is marked dead instead of being freed, so that a
// call after the release is seen.
class Sink final : public ITestEvents {
 public:
  explicit Sink(HRESULT answer = S_OK) : answer_(answer) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITestEvents)) {
      *ppv = static_cast<ITestEvents*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = --refs;
    if (n == 0) dead = true;
    return static_cast<ULONG>(n);
  }
  STDMETHODIMP OnPing(LONG value) override {
    if (dead) ++calls_after_death;
    calls.push_back(value);
    return answer_;
  }
  std::atomic<LONG> refs{1};
  std::atomic<bool> dead{false};
  std::atomic<int> calls_after_death{0};
  std::vector<LONG> calls;

 private:
  HRESULT answer_;
};

// A sink of some other interface.
class Stranger : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
};

class ConnectionPointTest : public ::testing::Test {
 protected:
  void SetUp() override { source_->InnerUnknown()->AddRef(); }
  void TearDown() override { source_->InnerUnknown()->Release(); }
  IConnectionPoint* Find() {
    IConnectionPoint* cp = nullptr;
    EXPECT_EQ(source_->FindConnectionPoint(IID_ITestEvents, &cp), S_OK);
    return cp;
  }
  Source* source_ = new Source;
};

TEST_F(ConnectionPointTest, AdviseAndUnadviseFollowTheContract) {
  IConnectionPoint* cp = Find();
  ASSERT_NE(cp, nullptr);
  Sink a, b;
  Stranger stranger;
  DWORD cookie = 77;
  EXPECT_EQ(cp->Advise(&a, nullptr), E_POINTER);
  EXPECT_EQ(cp->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(cp->Advise(&stranger, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);

  DWORD ca = 0, cb = 0;
  ASSERT_EQ(cp->Advise(&a, &ca), S_OK);
  ASSERT_EQ(cp->Advise(&b, &cb), S_OK);
  EXPECT_NE(ca, 0u);
  EXPECT_NE(ca, cb);
  EXPECT_EQ(a.refs, 2) << "the point holds one reference";

  for (DWORD bad : {DWORD(0), DWORD(99)}) EXPECT_EQ(cp->Unadvise(bad), CONNECT_E_NOCONNECTION) << bad;
  EXPECT_EQ(cp->Unadvise(ca), S_OK);
  EXPECT_EQ(a.refs, 1);
  EXPECT_EQ(cp->Unadvise(ca), CONNECT_E_NOCONNECTION) << "twice";

  // The freed slot is used again; the other cookie stays valid.
  DWORD again = 0;
  ASSERT_EQ(cp->Advise(&a, &again), S_OK);
  EXPECT_EQ(again, ca);
  EXPECT_EQ(cp->Unadvise(cb), S_OK);
  EXPECT_EQ(cp->Unadvise(again), S_OK);

  IID iid{};
  EXPECT_EQ(cp->GetConnectionInterface(&iid), S_OK);
  EXPECT_TRUE(IsEqualIID(iid, IID_ITestEvents));
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(cp->GetConnectionPointContainer(&container), S_OK);
  EXPECT_EQ(container, static_cast<IConnectionPointContainer*>(source_));
  container->Release();
  cp->Release();

  IConnectionPoint* none = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(source_->FindConnectionPoint(IID_IDispatch, &none), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ConnectionPointTest, PointsShareTheSourcesLifetime) {
  LONG before = source_->RefCount();
  IConnectionPoint* cp = Find();
  EXPECT_EQ(source_->RefCount(), before + 1);
  cp->Release();
  EXPECT_EQ(source_->RefCount(), before);
}

TEST_F(ConnectionPointTest, FiringGivesTheLastSinksResult) {
  struct Case {
    const char* label;
    std::vector<HRESULT> answers;
    std::vector<bool> unadvised;
    HRESULT expected;
  } cases[] = {
      {"no sink", {}, {}, S_OK},
      {"second fails", {S_OK, E_FAIL}, {false, false}, E_FAIL},
      {"first fails, second succeeds", {E_FAIL, S_OK}, {false, false}, S_OK},
      {"last one unadvised is skipped", {S_OK, E_ABORT}, {false, true}, S_OK},
      {"gap in the middle", {E_FAIL, E_ABORT, S_FALSE}, {false, true, false}, S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    IConnectionPoint* cp = Find();
    std::vector<Sink*> sinks;
    std::vector<DWORD> cookies;
    for (HRESULT answer : c.answers) {
      sinks.push_back(new Sink(answer));
      DWORD cookie = 0;
      ASSERT_EQ(cp->Advise(sinks.back(), &cookie), S_OK);
      cookies.push_back(cookie);
    }
    for (size_t i = 0; i < sinks.size(); ++i)
      if (c.unadvised[i]) { ASSERT_EQ(cp->Unadvise(cookies[i]), S_OK); }

    EXPECT_EQ(source_->Ping(7), c.expected);
    for (size_t i = 0; i < sinks.size(); ++i) {
      EXPECT_EQ(sinks[i]->calls.size(), c.unadvised[i] ? 0u : 1u) << "sink " << i;
      if (!c.unadvised[i]) { EXPECT_EQ(cp->Unadvise(cookies[i]), S_OK); }
      EXPECT_EQ(sinks[i]->refs, 1) << "no reference is left behind";
      delete sinks[i];
    }
    cp->Release();
  }
}

TEST_F(ConnectionPointTest, EnumeratesItsConnectionsAndPoints) {
  IConnectionPoint* cp = Find();
  Sink a, b;
  DWORD ca = 0, cb = 0;
  ASSERT_EQ(cp->Advise(&a, &ca), S_OK);
  ASSERT_EQ(cp->Advise(&b, &cb), S_OK);
  ASSERT_EQ(cp->Unadvise(ca), S_OK);

  IEnumConnections* e = nullptr;
  ASSERT_EQ(cp->EnumConnections(&e), S_OK);
  CONNECTDATA data[3] = {};
  ULONG fetched = 0;
  EXPECT_EQ(e->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(data[0].dwCookie, cb);
  EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(&b));
  data[0].pUnk->Release();
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(2), S_FALSE);
  e->Release();
  EXPECT_EQ(b.refs, 2) << "only the point's reference is left";
  EXPECT_EQ(cp->Unadvise(cb), S_OK);
  cp->Release();

  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(source_->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* got[2] = {};
  fetched = 0;
  EXPECT_EQ(points->Next(2, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(got[0], static_cast<IConnectionPoint*>(&source_->Point()));
  got[0]->Release();
  points->Release();
}

// One thread fires without pause while another advises and unadvises fresh
// sinks. No sink may be called after the point let go of it and nobody else
// holds it any more.
TEST_F(ConnectionPointTest, FiringWhileAnotherThreadUnadvises) {
  IConnectionPoint* cp = Find();
  std::atomic<bool> stop{false};
  std::thread firer([&] {
    while (!stop) source_->Ping(1);
  });
  std::vector<Sink*> sinks;
  for (int i = 0; i < 3000; ++i) {
    Sink* s = new Sink;
    DWORD cookie = 0;
    ASSERT_EQ(cp->Advise(s, &cookie), S_OK);
    s->Release();  // the point's reference is the only one left
    if (i % 7 == 0) std::this_thread::yield();
    ASSERT_EQ(cp->Unadvise(cookie), S_OK);
    sinks.push_back(s);
  }
  stop = true;
  firer.join();
  int after_death = 0;
  for (Sink* s : sinks) {
    EXPECT_TRUE(s->dead);
    after_death += s->calls_after_death;
    delete s;
  }
  EXPECT_EQ(after_death, 0);
  cp->Release();
}

}  // namespace
