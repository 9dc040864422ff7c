// Which interfaces the card's objects expose and which not, their reference
// counts, and aggregation as COM clients see them.
#include <gtest/gtest.h>

#include "card_in_graph.h"

#include "card_guids.h"
#include "remote_interfaces.h"

namespace {

using cardtest::Ref;

ULONG Count(IUnknown* u) {
  u->AddRef();
  return u->Release();
}

struct Expect {
  const char* name;
  const IID* iid;
  bool exposed;
};

void CheckInterfaces(IUnknown* object, const Expect* table, size_t n, const char* what) {
  for (size_t i = 0; i < n; ++i) {
    void* p = reinterpret_cast<void*>(0x1234);
    HRESULT hr = object->QueryInterface(*table[i].iid, &p);
    if (table[i].exposed) {
      EXPECT_EQ(hr, S_OK) << what << " " << table[i].name;
      if (SUCCEEDED(hr)) static_cast<IUnknown*>(p)->Release();
    } else {
      EXPECT_EQ(hr, E_NOINTERFACE) << what << " " << table[i].name;
      EXPECT_EQ(p, nullptr) << what << " " << table[i].name;
    }
  }
}

TEST(CardInterfaces, FiltersExposeTheirControls) {
  cardtest::CardInGraph card;
  ASSERT_EQ(card.Open(card::kFirstCard.path), S_OK);
  const Expect capture[] = {
      {"IBaseFilter", &IID_IBaseFilter, true},           {"IMediaFilter", &IID_IMediaFilter, true},
      {"IPersist", &IID_IPersist, true},                 {"IAMVideoProcAmp", &IID_IAMVideoProcAmp, true},
      {"IAMAnalogVideoDecoder", &IID_IAMAnalogVideoDecoder, true},
      {"IPersistPropertyBag", &IID_IPersistPropertyBag, true},
      {"IAMFilterMiscFlags", &IID_IAMFilterMiscFlags, true},
      {"IAMCrossbar", &IID_IAMCrossbar, false},          {"IAMTVTuner", &IID_IAMTVTuner, false},
      {"IAMStreamConfig", &IID_IAMStreamConfig, false},  {"IKsPropertySet", &IID_IKsPropertySet, false},
  };
  CheckInterfaces(card.capture.get(), capture, sizeof capture / sizeof capture[0], "capture");
  const Expect crossbar[] = {
      {"IBaseFilter", &IID_IBaseFilter, true},
      {"IAMCrossbar", &IID_IAMCrossbar, true},
      {"IAMTVTuner", &IID_IAMTVTuner, false},
      {"IAMVideoProcAmp", &IID_IAMVideoProcAmp, false},
  };
  CheckInterfaces(card.crossbar.get(), crossbar, sizeof crossbar / sizeof crossbar[0], "crossbar");
  const Expect tuner[] = {
      {"IBaseFilter", &IID_IBaseFilter, true},  {"IAMTVTuner", &IID_IAMTVTuner, true},
      {"IAMTuner", &IID_IAMTuner, true},        {"IKsPropertySet", &IID_IKsPropertySet, true},
      {"IAMCrossbar", &IID_IAMCrossbar, false},
  };
  CheckInterfaces(card.tuner.get(), tuner, sizeof tuner / sizeof tuner[0], "tuner");
  Ref<IPin> pin;
  ASSERT_EQ(card.capture->FindPin(L"Capture", &pin), S_OK);
  const Expect capture_pin[] = {
      {"IPin", &IID_IPin, true},
      {"IAMStreamConfig", &IID_IAMStreamConfig, true},
      {"IKsPropertySet", &IID_IKsPropertySet, true},
      {"IMemInputPin", &IID_IMemInputPin, false},
      {"IAMVideoProcAmp", &IID_IAMVideoProcAmp, false},
  };
  CheckInterfaces(pin.get(), capture_pin, sizeof capture_pin / sizeof capture_pin[0], "capture pin");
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
  const Expect remote[] = {
      {"IVampDeviceEnum", &card::IID_IVampDeviceEnum, true},
      {"IDispatch", &IID_IDispatch, true},
      {"IVampDevice", &card::IID_IVampDevice, false},
      {"IBaseFilter", &IID_IBaseFilter, false},
  };
  CheckInterfaces(e.get(), remote, sizeof remote / sizeof remote[0], "enumerator");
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
