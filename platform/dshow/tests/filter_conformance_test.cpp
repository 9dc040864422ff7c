// COM conformance of the base filter and pins: exposed interfaces, reference
// counts, aggregation, pin information and the results of an unconnected pin.
#include <string.h>

#include "com_test_util.h"
#include "dshow/passthru.h"
#include "test_filters.h"

namespace {

// Never dereferenced. Output pointers start with this value, so a null after a call proves that
// the call wrote it.
void* const kSentinel = reinterpret_cast<void*>(0xdeadbeef);

using kiv::test::ExpectInterfaces;
using kiv::test::QiCase;

// Filters start with a count of zero; the AddRef in SetUp gives the test the one reference that
// TearDown drops, which deletes them. A test must therefore release every pin and enumerator it
// obtains.
class FilterConformance : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    sink = new TestSink();
    sink->AddRef();
    // Three RGB24 frames of 32 x 16 x 3 = 1536 bytes, 40 ms each. The fill function can be null
    // because no test here starts the source.
    source = new TestPushSource(MakeVideoType(MEDIASUBTYPE_RGB24, 32, 16, 24, 400000), 3, 32 * 16 * 3, 400000,
                                nullptr);
    source->AddRef();
  }
  void TearDown() override {
    source->Release();
    sink->Release();
    ComTest::TearDown();
  }
  TestSink* sink = nullptr;
  TestPushSource* source = nullptr;
};

TEST_F(FilterConformance, FilterAndPinsExposeTheirInterfacesOnly) {
  // The pins are members of the filter object but separate COM identities, so the filter must
  // refuse the pin interfaces, and the input pin must refuse IBaseFilter in turn.
  const QiCase filter_cases[] = {
      {&IID_IUnknown, "IUnknown", S_OK},          {&IID_IBaseFilter, "IBaseFilter", S_OK},
      {&IID_IMediaFilter, "IMediaFilter", S_OK},  {&IID_IPersist, "IPersist", S_OK},
      {&IID_IPin, "IPin", E_NOINTERFACE},         {&IID_IMemInputPin, "IMemInputPin", E_NOINTERFACE},
      {&IID_IMediaSeeking, "IMediaSeeking", E_NOINTERFACE},
      {&IID_IQualityControl, "IQualityControl", E_NOINTERFACE},
  };
  ExpectInterfaces(static_cast<IBaseFilter*>(sink), filter_cases, RefCount(static_cast<IBaseFilter*>(sink)));

  IPin* in = PinOf(sink, 0);
  ASSERT_NE(in, nullptr);
  const QiCase input_cases[] = {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IPin, "IPin", S_OK},
      {&IID_IMemInputPin, "IMemInputPin", S_OK},
      {&IID_IQualityControl, "IQualityControl", S_OK},
      {&IID_IBaseFilter, "IBaseFilter", E_NOINTERFACE},
      {&IID_IMediaSeeking, "IMediaSeeking", E_NOINTERFACE},
  };
  ExpectInterfaces(in, input_cases, RefCount(in));
  in->Release();

  IPin* out = PinOf(source, 0);
  ASSERT_NE(out, nullptr);
  // Only the receiving side offers IMemInputPin, while quality control is found on pins of both
  // directions.
  const QiCase output_cases[] = {
      {&IID_IPin, "IPin", S_OK},
      {&IID_IQualityControl, "IQualityControl", S_OK},
      {&IID_IMemInputPin, "IMemInputPin", E_NOINTERFACE},
  };
  ExpectInterfaces(out, output_cases, RefCount(out));
  out->Release();
}

TEST_F(FilterConformance, PinsAndEnumeratorsHoldTheFilter) {
  IBaseFilter* f = sink;
  EXPECT_EQ(RefCount(f), 1u);
  IPin* pin = PinOf(f, 0);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(RefCount(f), 2u);  // a pin's reference is its filter's
  // AddRef on the pin returns the filter's count: the test's reference, the one from PinOf and
  // this one.
  EXPECT_EQ(pin->AddRef(), 3u);
  pin->Release();
  IEnumPins* pins = nullptr;
  ASSERT_EQ(f->EnumPins(&pins), S_OK);
  EXPECT_EQ(RefCount(f), 3u);
  IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(pin->EnumMediaTypes(&types), S_OK);
  // The pin enumerator raised the count to 3 and the media type enumerator raises it to 4, so
  // either of them keeps the filter alive on its own.
  EXPECT_EQ(RefCount(f), 4u);
  types->Release();
  pins->Release();
  pin->Release();
  // The three releases above take the count from 4 back to the test's own reference.
  EXPECT_EQ(RefCount(f), 1u);
}

TEST_F(FilterConformance, PinEnumerationWalksEveryPinOnce) {
  IEnumPins* e = nullptr;
  ASSERT_EQ(sink->EnumPins(&e), S_OK);
  IPin* pins[2] = {};
  ULONG got = 99;
  // Two pins are asked for and one exists: S_FALSE still delivers that pin with a reference, and
  // the count tells how many entries are valid.
  EXPECT_EQ(e->Next(2, pins, &got), S_FALSE);
  EXPECT_EQ(got, 1u);
  pins[0]->Release();
  EXPECT_EQ(e->Next(1, pins, nullptr), S_FALSE);
  // The count pointer may be null only when a single pin is requested, since a partial result
  // could not be told otherwise.
  EXPECT_EQ(e->Next(2, pins, nullptr), E_INVALIDARG);
  EXPECT_EQ(e->Reset(), S_OK);
  // The first Skip lands exactly at the end, which still counts as success; only the second has
  // nothing left to skip.
  EXPECT_EQ(e->Skip(1), S_OK);
  EXPECT_EQ(e->Skip(1), S_FALSE);
  IEnumPins* clone = nullptr;
  // A clone starts at the position of its original, so the original is moved back to the first pin
  // beforehand.
  EXPECT_EQ(e->Reset(), S_OK);
  ASSERT_EQ(e->Clone(&clone), S_OK);
  EXPECT_EQ(clone->Next(1, pins, &got), S_OK);
  EXPECT_EQ(got, 1u);
  pins[0]->Release();
  clone->Release();
  e->Release();
}

TEST_F(FilterConformance, PinInformation) {
  IPin* pin = PinOf(sink, 0);
  ASSERT_NE(pin, nullptr);
  PIN_INFO info = {};
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"In");
  EXPECT_EQ(info.dir, PINDIR_INPUT);
  EXPECT_EQ(info.pFilter, static_cast<IBaseFilter*>(sink));
  EXPECT_EQ(RefCount(sink), 3u);  // ours, the pin's, the info's
  // QueryPinInfo returns the filter with a reference that belongs to the caller.
  info.pFilter->Release();

  LPWSTR id = nullptr;
  ASSERT_EQ(pin->QueryId(&id), S_OK);
  EXPECT_STREQ(id, L"In");
  // The id string is task memory owned by the caller.
  CoTaskMemFree(id);

  IPin* found = reinterpret_cast<IPin*>(kSentinel);
  EXPECT_EQ(sink->FindPin(L"In", &found), S_OK);
  EXPECT_EQ(found, pin);
  found->Release();
  // Set back to the marker, as the pointer still holds the pin from the successful search.
  found = reinterpret_cast<IPin*>(kSentinel);
  EXPECT_EQ(sink->FindPin(L"Out", &found), VFW_E_NOT_FOUND);
  EXPECT_EQ(found, nullptr);

  PIN_DIRECTION dir;
  EXPECT_EQ(pin->QueryDirection(&dir), S_OK);
  EXPECT_EQ(dir, PINDIR_INPUT);
  EXPECT_EQ(pin->QueryDirection(nullptr), E_POINTER);
  pin->Release();

  CLSID clsid;
  EXPECT_EQ(sink->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_TestSink));
  EXPECT_EQ(sink->GetClassID(nullptr), E_POINTER);
  FILTER_INFO fi;
  ASSERT_EQ(sink->QueryFilterInfo(&fi), S_OK);
  // The filter was never added to a graph, so there is no graph reference to release either.
  EXPECT_EQ(fi.pGraph, nullptr);
}

TEST_F(FilterConformance, UnconnectedPinAnswers) {
  IPin* pin = PinOf(sink, 0);
  ASSERT_NE(pin, nullptr);
  IPin* peer = reinterpret_cast<IPin*>(kSentinel);
  EXPECT_EQ(pin->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(peer, nullptr);
  AM_MEDIA_TYPE mt;
  // Filled with junk so that GUID_NULL afterwards shows that the failing call cleared the
  // structure.
  memset(&mt, 0xcc, sizeof mt);
  EXPECT_EQ(pin->ConnectionMediaType(&mt), VFW_E_NOT_CONNECTED);
  EXPECT_TRUE(IsEqualGUID(mt.majortype, GUID_NULL));
  // Nothing to disconnect is reported as S_FALSE, which SUCCEEDED still accepts.
  EXPECT_EQ(pin->Disconnect(), S_FALSE);
  EXPECT_EQ(pin->ConnectedTo(nullptr), E_POINTER);
  pin->Release();

  IPin* out = PinOf(source, 0);
  ASSERT_NE(out, nullptr);
  // Calls that only an input pin receives.
  EXPECT_EQ(out->EndOfStream(), E_UNEXPECTED);
  EXPECT_EQ(out->BeginFlush(), E_UNEXPECTED);
  EXPECT_EQ(out->EndFlush(), E_UNEXPECTED);
  out->Release();
}

TEST_F(FilterConformance, StatesWithoutConnections) {
  // Starts as a state other than the expected one, so the check cannot pass on an untouched
  // variable.
  FILTER_STATE s = State_Running;
  EXPECT_EQ(sink->GetState(0, &s), S_OK);
  EXPECT_EQ(s, State_Stopped);
  EXPECT_EQ(sink->Pause(), S_OK);
  // The timeout of 0 allows no waiting: S_OK means that the change was already complete when Pause
  // returned.
  EXPECT_EQ(sink->GetState(0, &s), S_OK);
  EXPECT_EQ(s, State_Paused);
  EXPECT_EQ(sink->Run(0), S_OK);
  EXPECT_EQ(sink->GetState(0, &s), S_OK);
  EXPECT_EQ(s, State_Running);
  EXPECT_EQ(sink->Stop(), S_OK);
  EXPECT_EQ(sink->GetState(0, nullptr), E_POINTER);
  IReferenceClock* clock = reinterpret_cast<IReferenceClock*>(kSentinel);
  // Having no clock is not an error; the call succeeds and returns null.
  EXPECT_EQ(sink->GetSyncSource(&clock), S_OK);
  EXPECT_EQ(clock, nullptr);
}

// A controlling unknown that counts its references and hands every other
// request to the aggregated inner object.
class FakeOuter : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // IUnknown has to be answered here, because a COM object has one identity and for an aggregate
    // that is the outer object.
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(riid, ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Only counts and never deletes, since the object lives on the test's stack.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
  // Not counted. It must be set before anything but IUnknown is requested.
  IUnknown* inner = nullptr;
};

TEST_F(FilterConformance, AggregatedObjectDelegatesToItsOuter) {
  FakeOuter outer;
  IPin* pin = PinOf(sink, 0);
  HRESULT hr = S_OK;
  auto* seeking = new CPosPassThru(L"test", &outer, &hr, pin);
  ASSERT_EQ(hr, S_OK);
  // The non-delegating interface has the same three slots as IUnknown, so calls through this
  // pointer reach the object's own methods instead of being forwarded to the outer one.
  auto* inner = reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(seeking));
  outer.inner = inner;
  EXPECT_EQ(inner->AddRef(), 1u);  // the inner unknown counts for itself

  IUnknown* unk = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
  EXPECT_EQ(unk, inner);  // never the outer
  EXPECT_EQ(outer.refs, 1u);
  unk->Release();

  IMediaSeeking* ms = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&ms)), S_OK);
  EXPECT_EQ(outer.refs, 2u);  // interfaces count on the outer object
  IUnknown* back = nullptr;
  ASSERT_EQ(ms->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
  // Asked through an aggregated interface, IUnknown leads to the outer object; asked through the
  // inner unknown above, it led to the inner one.
  EXPECT_EQ(back, static_cast<IUnknown*>(&outer));
  back->Release();
  // The input pin is not connected: nothing upstream to ask.
  LONGLONG duration = 0;
  EXPECT_EQ(ms->GetDuration(&duration), E_NOTIMPL);
  ms->Release();
  EXPECT_EQ(outer.refs, 1u);
  // The only direct reference to the inner object; dropping it to zero ends the object, while the
  // outer count stays at 1.
  EXPECT_EQ(inner->Release(), 0u);
  pin->Release();
}

}  // namespace
