#include "crossbar_filter.h"

#include <uuids.h>

#include "card_guids.h"
#include "card_state.h"

namespace card {
namespace {

struct CrossbarPinInfo {
  const wchar_t* name;
  bool video;
  long type;
  long related;
};

// Inputs first, then outputs, in index order.
const CrossbarPinInfo kInputs[kCrossbarInputs] = {
    {L"0: Video Tuner In", true, PhysConn_Video_Tuner, kInAudioTuner},
    {L"1: Video Composite In", true, PhysConn_Video_Composite, kInAudioLine},
    {L"2: Video SVideo In", true, PhysConn_Video_SVideo, kInAudioLine},
    {L"3: Audio Tuner In", false, PhysConn_Audio_Tuner, kInVideoTuner},
    {L"4: Audio Line In", false, PhysConn_Audio_Line, kInVideoComposite},
};
const CrossbarPinInfo kOutputs[kCrossbarOutputs] = {
    {L"0: Video Decoder Out", true, PhysConn_Video_VideoDecoder, kOutAudioDecoder},
    {L"1: Audio Decoder Out", false, PhysConn_Audio_AudioDecoder, kOutVideoDecoder},
};

}  // namespace

CrossbarFilter::CrossbarFilter(IUnknown* outer, CardState* card)
    : CBaseFilter(L"Kiv Card Crossbar", outer, &lock_, CLSID_KivCardCrossbar), card_(card) {
  int p = 0;
  for (const CrossbarPinInfo& i : kInputs)
    pins_[p++] = new AnalogPin(this, &lock_, i.name, PINDIR_INPUT, i.video ? MEDIATYPE_AnalogVideo : MEDIATYPE_AnalogAudio);
  for (const CrossbarPinInfo& o : kOutputs)
    pins_[p++] = new AnalogPin(this, &lock_, o.name, PINDIR_OUTPUT, o.video ? MEDIATYPE_AnalogVideo : MEDIATYPE_AnalogAudio);
}

CrossbarFilter::~CrossbarFilter() {
  for (AnalogPin* p : pins_) delete p;
}

STDMETHODIMP CrossbarFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMCrossbar)) return GetInterface(static_cast<IAMCrossbar*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CrossbarFilter::GetPin(int n) { return n >= 0 && n < kPins ? pins_[n] : nullptr; }

STDMETHODIMP CrossbarFilter::get_PinCounts(long* outputs, long* inputs) {
  if (!outputs || !inputs) return E_POINTER;
  *outputs = kCrossbarOutputs;
  *inputs = kCrossbarInputs;
  return S_OK;
}

STDMETHODIMP CrossbarFilter::CanRoute(long output, long input) {
  if (output < 0 || output >= kCrossbarOutputs || input < -1 || input >= kCrossbarInputs) return E_INVALIDARG;
  if (input == -1) return S_OK;
  return kInputs[input].video == kOutputs[output].video ? S_OK : S_FALSE;
}

STDMETHODIMP CrossbarFilter::Route(long output, long input) {
  HRESULT hr = CanRoute(output, input);
  if (FAILED(hr)) return hr;
  if (hr != S_OK) return E_FAIL;
  card_->SetRoute(output, input);
  return S_OK;
}

STDMETHODIMP CrossbarFilter::get_IsRoutedTo(long output, long* input) {
  if (!input) return E_POINTER;
  if (output < 0 || output >= kCrossbarOutputs) return E_INVALIDARG;
  *input = card_->Route(output);
  return S_OK;
}

STDMETHODIMP CrossbarFilter::get_CrossbarPinInfo(BOOL is_input, long index, long* related, long* type) {
  if (!related || !type) return E_POINTER;
  const CrossbarPinInfo* table = is_input ? kInputs : kOutputs;
  long n = is_input ? static_cast<long>(kCrossbarInputs) : static_cast<long>(kCrossbarOutputs);
  if (index < 0 || index >= n) return E_INVALIDARG;
  *related = table[index].related;
  *type = table[index].type;
  return S_OK;
}

}  // namespace card
