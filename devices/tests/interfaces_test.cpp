// Which interfaces the card's objects expose and which not, their reference
// counts, and aggregation as COM clients see them.
#include <gtest/gtest.h>

#include "card_in_graph.h"

#include "card_guids.h"
#include "com_testing.h"
#include "remote_interfaces.h"

namespace {

using cardtest::Ref;

ULONG Count(IUnknown* u) {
  u->AddRef();
  return u->Release();
}

using kiv::test::ExpectInterfaces;
using kiv::test::QiCase;

// The object's interface table; every check runs on the references the test
// holds (a pin's reference counts on its filter).
template <size_t N>
void CheckInterfaces(IUnknown* object, const QiCase (&table)[N], const char* what) {
  SCOPED_TRACE(what);
  ExpectInterfaces(object, table, Count(object));
}

TEST(CardInterfaces, FiltersExposeTheirControls) {
  cardtest::CardInGraph card;
  ASSERT_EQ(card.Open(card::kFirstCard.path), S_OK);
  const QiCase capture[] = {
      {&IID_IBaseFilter, "IBaseFilter", S_OK},           {&IID_IMediaFilter, "IMediaFilter", S_OK},
      {&IID_IPersist, "IPersist", S_OK},                 {&IID_IAMVideoProcAmp, "IAMVideoProcAmp", S_OK},
      {&IID_IAMAnalogVideoDecoder, "IAMAnalogVideoDecoder", S_OK},
      {&IID_IPersistPropertyBag, "IPersistPropertyBag", S_OK},
      {&IID_IAMFilterMiscFlags, "IAMFilterMiscFlags", S_OK},
      {&IID_IAMCrossbar, "IAMCrossbar", E_NOINTERFACE},          {&IID_IAMTVTuner, "IAMTVTuner", E_NOINTERFACE},
      {&IID_IAMStreamConfig, "IAMStreamConfig", E_NOINTERFACE},  {&IID_IKsPropertySet, "IKsPropertySet", E_NOINTERFACE},
  };
  CheckInterfaces(card.capture.get(), capture, "capture");
  const QiCase crossbar[] = {
      {&IID_IBaseFilter, "IBaseFilter", S_OK},
      {&IID_IAMCrossbar, "IAMCrossbar", S_OK},
      {&IID_IAMTVTuner, "IAMTVTuner", E_NOINTERFACE},
      {&IID_IAMVideoProcAmp, "IAMVideoProcAmp", E_NOINTERFACE},
  };
  CheckInterfaces(card.crossbar.get(), crossbar, "crossbar");
  const QiCase tuner[] = {
      {&IID_IBaseFilter, "IBaseFilter", S_OK},  {&IID_IAMTVTuner, "IAMTVTuner", S_OK},
      {&IID_IAMTuner, "IAMTuner", S_OK},        {&IID_IKsPropertySet, "IKsPropertySet", S_OK},
      {&IID_IAMCrossbar, "IAMCrossbar", E_NOINTERFACE},
  };
  CheckInterfaces(card.tuner.get(), tuner, "tuner");
  Ref<IPin> pin;
  ASSERT_EQ(card.capture->FindPin(L"Capture", &pin), S_OK);
  const QiCase capture_pin[] = {
      {&IID_IPin, "IPin", S_OK},
      {&IID_IAMStreamConfig, "IAMStreamConfig", S_OK},
      {&IID_IKsPropertySet, "IKsPropertySet", S_OK},
      {&IID_IMemInputPin, "IMemInputPin", E_NOINTERFACE},
      {&IID_IAMVideoProcAmp, "IAMVideoProcAmp", E_NOINTERFACE},
  };
  CheckInterfaces(pin.get(), capture_pin, "capture pin");
}

TEST(CardInterfaces, PinsCountOnTheirFilter) {
  Ref<IBaseFilter> f;
  ASSERT_EQ(CoCreateInstance(card::CLSID_KivCardVideoCapture, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, f.Out()),
            S_OK);
  EXPECT_EQ(Count(f.get()), 1u);
  Ref<IPin> pin;
  ASSERT_EQ(f->FindPin(L"Preview", &pin), S_OK);
  EXPECT_EQ(Count(f.get()), 2u) << "a pin holds its filter";
  pin.Reset();
  EXPECT_EQ(Count(f.get()), 1u);
  Ref<IPin> none;
  EXPECT_EQ(f->FindPin(L"VBI", &none), VFW_E_NOT_FOUND);
}

TEST(CardInterfaces, RemoteObjectsCountAndAggregate) {
  Ref<IUnknown> e;
  ASSERT_EQ(CoCreateInstance(card::CLSID_VampDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, card::IID_IVampDeviceEnum,
                             e.Out()),
            S_OK);
  EXPECT_EQ(Count(e.get()), 1u);
  Ref<IUnknown> disp;
  ASSERT_EQ(e->QueryInterface(IID_IDispatch, disp.Out()), S_OK);
  EXPECT_EQ(Count(e.get()), 2u);
  disp.Reset();
  const QiCase remote[] = {
      {&card::IID_IVampDeviceEnum, "IVampDeviceEnum", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&card::IID_IVampDevice, "IVampDevice", E_NOINTERFACE},
      {&IID_IBaseFilter, "IBaseFilter", E_NOINTERFACE},
  };
  CheckInterfaces(e.get(), remote, "enumerator");
  // Aggregation: only IUnknown may be asked for with an outer object.
  struct Outer : IUnknown {
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
  } outer;
  void* p = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(CoCreateInstance(card::CLSID_VampDeviceEnum, &outer, CLSCTX_INPROC_SERVER, card::IID_IVampDeviceEnum, &p),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);
  Ref<IUnknown> inner;
  ASSERT_EQ(CoCreateInstance(card::CLSID_VampDeviceEnum, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, inner.Out()), S_OK);
  Ref<IUnknown> via_inner;
  ASSERT_EQ(inner->QueryInterface(card::IID_IVampDeviceEnum, via_inner.Out()), S_OK);
  // The aggregated object hands its IUnknown calls to the outer object.
  Ref<IUnknown> back;
  EXPECT_EQ(via_inner->QueryInterface(IID_IDispatch, back.Out()), E_NOINTERFACE);
}

}  // namespace
