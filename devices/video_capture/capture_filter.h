// The card's video capture filter: the "Capture" and "Preview" pins, the
// "Analog Video In" pin fed by the crossbar, the video proc amp and the
// analog video decoder.
//
// The device's moniker loads the filter with its property bag
// (IPersistPropertyBag); its "DevicePath" chooses which card the filter
// drives. When the filter joins a graph it brings the card's upstream
// filters along, as a driver's capture filter comes with its crossbar and
// tuner: a crossbar (its video decoder output on "Analog Video In") and a TV
// tuner (on the crossbar's tuner inputs), so that a search upstream of the
// capture filter finds IAMCrossbar and IAMTVTuner.
//
// IAMVideoProcAmp: brightness, contrast, hue and saturation, ranges in
// picture_controls.h, manual only; others E_PROP_ID_UNSUPPORTED; a value out
// of range or flags other than VideoProcAmp_Flags_Manual E_INVALIDARG.
// IAMAnalogVideoDecoder: the standards of kDecoderStandards (one bit at a
// time; E_INVALIDARG otherwise, VFW_E_NOT_STOPPED while pins are connected
// and the number of lines would change), horizontal lock of the routed
// input, output enable (disabled: the pins send noise).
#ifndef KIV_DEVICES_CAPTURE_FILTER_H
#define KIV_DEVICES_CAPTURE_FILTER_H

#include <windows.h>
#include <ocidl.h>
#include <strmif.h>

#include "analog_pin.h"
#include "dshow/filter.h"
#include "video_pin.h"

namespace card {

class CardState;
class CrossbarFilter;
class TunerFilter;

extern const long kDecoderStandards;

class CaptureFilter : public CBaseFilter,
                      public IAMVideoProcAmp,
                      public IAMAnalogVideoDecoder,
                      public IPersistPropertyBag,
                      public IAMFilterMiscFlags {
 public:
  static CUnknown* Create(IUnknown* outer, HRESULT* phr);
  explicit CaptureFilter(IUnknown* outer);
  ~CaptureFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP GetClassID(CLSID* clsid) override { return CBaseFilter::GetClassID(clsid); }

  int GetPinCount() override { return 3; }
  CBasePin* GetPin(int n) override;
  // A live source cannot cue data while paused.
  STDMETHODIMP GetState(DWORD timeout_ms, FILTER_STATE* state) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;

  // IAMVideoProcAmp
  STDMETHODIMP GetRange(long prop, long* min, long* max, long* step, long* def, long* flags) override;
  STDMETHODIMP Set(long prop, long value, long flags) override;
  STDMETHODIMP Get(long prop, long* value, long* flags) override;

  // IAMAnalogVideoDecoder
  STDMETHODIMP get_AvailableTVFormats(long* standards) override;
  STDMETHODIMP put_TVFormat(long standard) override;
  STDMETHODIMP get_TVFormat(long* standard) override;
  STDMETHODIMP get_HorizontalLocked(long* locked) override;
  STDMETHODIMP put_VCRHorizontalLocking(long vcr) override;
  STDMETHODIMP get_VCRHorizontalLocking(long* vcr) override;
  STDMETHODIMP get_NumberOfLines(long* lines) override;
  STDMETHODIMP put_OutputEnable(long enable) override;
  STDMETHODIMP get_OutputEnable(long* enable) override;

  // IPersistPropertyBag
  STDMETHODIMP InitNew() override { return S_OK; }
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clear_dirty, BOOL save_all) override;

  // IAMFilterMiscFlags
  STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }

  CardState* Card() const { return card_; }
  bool OutputEnabled() const { return output_enabled_; }

 private:
  HRESULT BringUpstreamFilters(IFilterGraph* graph);

  CCritSec lock_;
  CardState* card_;
  VideoPin* capture_;
  VideoPin* preview_;
  AnalogPin* analog_in_;
  CrossbarFilter* crossbar_ = nullptr;  // referenced
  TunerFilter* tuner_ = nullptr;        // referenced
  bool vcr_locking_ = false;
  volatile bool output_enabled_ = true;
};

}  // namespace card

#endif
