#include "card_in_graph.h"

namespace cardtest {

HRESULT CardInGraph::Open(const wchar_t* device_path) {
  Ref<IMoniker> moniker;
  HRESULT hr = FindDevice(CLSID_VideoInputDeviceCategory, device_path, nullptr, &moniker);
  if (FAILED(hr)) return hr;
  hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, capture.Out());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = g.Create())) return hr;
  if (FAILED(hr = g.graph->AddFilter(capture.get(), L"Video Capture"))) return hr;
  hr = g.builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture.get(), IID_IAMCrossbar, crossbar.Out());
  if (FAILED(hr)) return hr;
  hr = g.builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture.get(), IID_IAMTVTuner, tuner.Out());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = tuner->QueryInterface(IID_IKsPropertySet, tuner_props.Out()))) return hr;
  if (FAILED(hr = capture->QueryInterface(IID_IAMVideoProcAmp, procamp.Out()))) return hr;
  return capture->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.Out());
}

HRESULT CardInGraph::TuneHz(ULONG hz, ULONG country) {
  KSPROPERTY_TUNER_FREQUENCY_S f{};
  f.Property.Set = PROPSETID_TUNER;
  f.Property.Id = KSPROPERTY_TUNER_FREQUENCY;
  f.Property.Flags = KSPROPERTY_TYPE_SET;
  f.Frequency = hz;
  f.Country = country;
  return tuner_props->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, reinterpret_cast<BYTE*>(&f) + sizeof(KSPROPERTY),
                          sizeof f - sizeof(KSPROPERTY), &f, sizeof f);
}

HRESULT CardInGraph::Status(KSPROPERTY_TUNER_STATUS_S* s) {
  *s = KSPROPERTY_TUNER_STATUS_S{};
  DWORD got = 0;
  return tuner_props->Get(PROPSETID_TUNER, KSPROPERTY_TUNER_STATUS, reinterpret_cast<BYTE*>(s) + sizeof(KSPROPERTY),
                          sizeof *s - sizeof(KSPROPERTY), s, sizeof *s, &got);
}

}  // namespace cardtest
