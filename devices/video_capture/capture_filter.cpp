#include "capture_filter.h"

#include <new>

#include <dshow.h>

#include "card_guids.h"
#include "card_state.h"
#include "crossbar_filter.h"
#include "tuner_filter.h"

namespace card {

const long kDecoderStandards = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_PAL_B | AnalogVideo_PAL_D |
                               AnalogVideo_PAL_G | AnalogVideo_PAL_H | AnalogVideo_PAL_I | AnalogVideo_PAL_M |
                               AnalogVideo_PAL_N | AnalogVideo_SECAM_B | AnalogVideo_SECAM_D | AnalogVideo_SECAM_G |
                               AnalogVideo_SECAM_K | AnalogVideo_SECAM_L;

namespace {

bool IsPictureControl(long prop) {
  return prop == VideoProcAmp_Brightness || prop == VideoProcAmp_Contrast || prop == VideoProcAmp_Hue ||
         prop == VideoProcAmp_Saturation;
}

long* ControlOf(PictureControls& c, long prop) {
  switch (prop) {
    case VideoProcAmp_Brightness: return &c.brightness;
    case VideoProcAmp_Contrast: return &c.contrast;
    case VideoProcAmp_Hue: return &c.hue;
    case VideoProcAmp_Saturation: return &c.saturation;
  }
  return nullptr;
}

}  // namespace

CUnknown* CaptureFilter::Create(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) CaptureFilter(outer);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

CaptureFilter::CaptureFilter(IUnknown* outer)
    : CBaseFilter(L"Kiv Card Video Capture", outer, &lock_, CLSID_KivCardVideoCapture), card_(&CardState::Get(0)) {
  capture_ = new VideoPin(this, &lock_, L"Capture", PIN_CATEGORY_CAPTURE);
  preview_ = new VideoPin(this, &lock_, L"Preview", PIN_CATEGORY_PREVIEW);
  analog_in_ = new AnalogPin(this, &lock_, L"Analog Video In", PINDIR_INPUT, MEDIATYPE_AnalogVideo);
}

CaptureFilter::~CaptureFilter() {
  delete capture_;
  delete preview_;
  delete analog_in_;
  if (crossbar_) crossbar_->Release();
  if (tuner_) tuner_->Release();
}

STDMETHODIMP CaptureFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMVideoProcAmp)) return GetInterface(static_cast<IAMVideoProcAmp*>(this), ppv);
  if (IsEqualIID(riid, IID_IAMAnalogVideoDecoder)) return GetInterface(static_cast<IAMAnalogVideoDecoder*>(this), ppv);
  if (IsEqualIID(riid, IID_IPersistPropertyBag)) return GetInterface(static_cast<IPersistPropertyBag*>(this), ppv);
  if (IsEqualIID(riid, IID_IAMFilterMiscFlags)) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CaptureFilter::GetPin(int n) {
  switch (n) {
    case 0: return capture_;
    case 1: return preview_;
    case 2: return analog_in_;
  }
  return nullptr;
}

STDMETHODIMP CaptureFilter::GetState(DWORD timeout_ms, FILTER_STATE* state) {
  HRESULT hr = CBaseFilter::GetState(timeout_ms, state);
  if (SUCCEEDED(hr) && *state == State_Paused) return VFW_S_CANT_CUE;
  return hr;
}

STDMETHODIMP CaptureFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  HRESULT hr = CBaseFilter::JoinFilterGraph(graph, name);
  if (FAILED(hr) || !graph) return hr;
  // Without its upstream filters the card still captures (from the input
  // routed last); a failure here does not keep the filter out of the graph.
  BringUpstreamFilters(graph);
  return hr;
}

HRESULT CaptureFilter::BringUpstreamFilters(IFilterGraph* graph) {
  CAutoLock g(&lock_);
  // Filters left in an earlier graph stay there; this graph gets new ones.
  if (crossbar_ && crossbar_->Graph() && crossbar_->Graph() != graph) {
    crossbar_->Release();
    crossbar_ = nullptr;
  }
  if (tuner_ && tuner_->Graph() && tuner_->Graph() != graph) {
    tuner_->Release();
    tuner_ = nullptr;
  }
  if (!crossbar_) {
    crossbar_ = new (std::nothrow) CrossbarFilter(nullptr, card_);
    if (!crossbar_) return E_OUTOFMEMORY;
    crossbar_->AddRef();
  }
  if (!tuner_) {
    tuner_ = new (std::nothrow) TunerFilter(nullptr, card_);
    if (!tuner_) return E_OUTOFMEMORY;
    tuner_->AddRef();
  }
  HRESULT hr = S_OK;
  if (crossbar_->Graph() != graph) hr = graph->AddFilter(crossbar_, L"Kiv Card Crossbar");
  if (SUCCEEDED(hr) && tuner_->Graph() != graph) hr = graph->AddFilter(tuner_, L"Kiv Card Tuner");
  if (FAILED(hr)) return hr;
  // The analogue connections are the card's wiring; the pins connect directly.
  if (!analog_in_->IsConnected()) hr = crossbar_->VideoDecoderOut()->Connect(analog_in_, nullptr);
  if (SUCCEEDED(hr) && !crossbar_->VideoTunerIn()->IsConnected())
    hr = tuner_->VideoOut()->Connect(crossbar_->VideoTunerIn(), nullptr);
  if (SUCCEEDED(hr) && !crossbar_->AudioTunerIn()->IsConnected())
    hr = tuner_->AudioOut()->Connect(crossbar_->AudioTunerIn(), nullptr);
  return hr;
}

STDMETHODIMP CaptureFilter::GetRange(long prop, long* min, long* max, long* step, long* def, long* flags) {
  if (!min || !max || !step || !def || !flags) return E_POINTER;
  if (!IsPictureControl(prop)) return E_PROP_ID_UNSUPPORTED;
  *min = kControlMin;
  *max = kControlMax;
  *step = kControlStep;
  *def = kControlDefault;
  *flags = VideoProcAmp_Flags_Manual;
  return S_OK;
}

STDMETHODIMP CaptureFilter::Set(long prop, long value, long flags) {
  if (!IsPictureControl(prop)) return E_PROP_ID_UNSUPPORTED;
  if (value < kControlMin || value > kControlMax || flags != VideoProcAmp_Flags_Manual) return E_INVALIDARG;
  PictureControls c = card_->Controls();
  *ControlOf(c, prop) = value;
  card_->SetControls(c);
  return S_OK;
}

STDMETHODIMP CaptureFilter::Get(long prop, long* value, long* flags) {
  if (!value || !flags) return E_POINTER;
  if (!IsPictureControl(prop)) return E_PROP_ID_UNSUPPORTED;
  PictureControls c = card_->Controls();
  *value = *ControlOf(c, prop);
  *flags = VideoProcAmp_Flags_Manual;
  return S_OK;
}

STDMETHODIMP CaptureFilter::get_AvailableTVFormats(long* standards) {
  if (!standards) return E_POINTER;
  *standards = kDecoderStandards;
  return S_OK;
}

STDMETHODIMP CaptureFilter::put_TVFormat(long standard) {
  if (standard == 0 || (standard & (standard - 1)) || !(standard & kDecoderStandards)) return E_INVALIDARG;
  CAutoLock g(&lock_);
  bool lines525 = (standard & kStandard525Mask) != 0;
  if (lines525 != card_->Is525Lines() && (capture_->IsConnected() || preview_->IsConnected()))
    return VFW_E_NOT_STOPPED;
  card_->SetTvStandard(standard);
  return S_OK;
}

STDMETHODIMP CaptureFilter::get_TVFormat(long* standard) {
  if (!standard) return E_POINTER;
  *standard = card_->TvStandard();
  return S_OK;
}

STDMETHODIMP CaptureFilter::get_HorizontalLocked(long* locked) {
  if (!locked) return E_POINTER;
  *locked = card_->HorizontalLock() ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CaptureFilter::put_VCRHorizontalLocking(long vcr) {
  vcr_locking_ = vcr != 0;
  return S_OK;
}

STDMETHODIMP CaptureFilter::get_VCRHorizontalLocking(long* vcr) {
  if (!vcr) return E_POINTER;
  *vcr = vcr_locking_ ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CaptureFilter::get_NumberOfLines(long* lines) {
  if (!lines) return E_POINTER;
  *lines = card_->Is525Lines() ? 525 : 625;
  return S_OK;
}

STDMETHODIMP CaptureFilter::put_OutputEnable(long enable) {
  output_enabled_ = enable != 0;
  return S_OK;
}

STDMETHODIMP CaptureFilter::get_OutputEnable(long* enable) {
  if (!enable) return E_POINTER;
  *enable = output_enabled_ ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CaptureFilter::Load(IPropertyBag* bag, IErrorLog* log) {
  if (!bag) return E_POINTER;
  CAutoLock g(&lock_);
  if (crossbar_) return E_UNEXPECTED;  // the card cannot change once the filter is wired
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  if (SUCCEEDED(bag->Read(L"DevicePath", &v, log)) && v.vt == VT_BSTR) card_ = &CardState::Get(CardFromDevicePath(v.bstrVal));
  VariantClear(&v);
  return S_OK;
}

STDMETHODIMP CaptureFilter::Save(IPropertyBag* bag, BOOL, BOOL) {
  if (!bag) return E_POINTER;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(card_ == &CardState::Get(1) ? kSecondCard.path : kFirstCard.path);
  HRESULT hr = bag->Write(L"DevicePath", &v);
  VariantClear(&v);
  return hr;
}

}  // namespace card
