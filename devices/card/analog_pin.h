// A pin that carries an analogue signal between the card's filters (tuner,
// crossbar, video capture): it connects like any pin but moves no samples,
// so it has no allocator and no streaming. It offers and accepts one major
// type (MEDIATYPE_AnalogVideo or MEDIATYPE_AnalogAudio).
#ifndef KIV_DEVICES_ANALOG_PIN_H
#define KIV_DEVICES_ANALOG_PIN_H

#include "dshow/pin.h"

namespace card {

class AnalogPin : public CBasePin {
 public:
  AnalogPin(CBaseFilter* filter, CCritSec* lock, const wchar_t* name, PIN_DIRECTION dir, const GUID& major);

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  STDMETHODIMP BeginFlush() override { return dir_ == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }
  STDMETHODIMP EndFlush() override { return dir_ == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }
  STDMETHODIMP EndOfStream() override { return dir_ == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }

  // The filter of the connected pin, or null; the pointer carries a reference.
  IBaseFilter* PeerFilter();

 private:
  GUID major_;
};

}  // namespace card

#endif
