// The card's TV tuner: IAMTVTuner for channel tuning by the country's
// channel plan, and the tuner property set (PROPSETID_TUNER) for tuning by
// frequency and for the tuner status (frequency, PLL offset, signal).
//
// Channel tuning: the channel's carrier (channel_plan.h) plus the fine-tune
// offset that AutoTune found for it. AutoTune lets the PLL settle on the
// station near the channel's carrier and keeps the offset for the channel
// (country, band, channel); StoreAutoTune writes the offsets kept so far to
// the user's registry, where every later tuner object of the card finds
// them (HKCU\Software\Kiv\Test Card\Tuner <card>).
// Pins: "Analog Video" and "Analog Audio" outputs, feeding the crossbar.
#ifndef KIV_DEVICES_TUNER_FILTER_H
#define KIV_DEVICES_TUNER_FILTER_H

#include <windows.h>
#include <strmif.h>

#include <stdint.h>

#include <map>
#include <string>

#include "analog_pin.h"
#include "dshow/filter.h"

namespace card {

class CardState;

class TunerFilter : public CBaseFilter, public IAMTVTuner, public IKsPropertySet {
 public:
  // Tuning limits of the tuner chip.
  static constexpr uint32_t kMinHz = 44000000;
  static constexpr uint32_t kMaxHz = 868000000;
  static constexpr ULONG kSettlingMs = 150;

  TunerFilter(IUnknown* outer, CardState* card);
  ~TunerFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;

  // IAMTuner
  STDMETHODIMP put_Channel(long channel, long video_sub, long audio_sub) override;
  STDMETHODIMP get_Channel(long* channel, long* video_sub, long* audio_sub) override;
  STDMETHODIMP ChannelMinMax(long* min, long* max) override;
  STDMETHODIMP put_CountryCode(long code) override;
  STDMETHODIMP get_CountryCode(long* code) override;
  STDMETHODIMP put_TuningSpace(long space) override;
  STDMETHODIMP get_TuningSpace(long* space) override;
  STDMETHODIMP Logon(HANDLE user) override;
  STDMETHODIMP Logout() override;
  STDMETHODIMP SignalPresent(long* strength) override;
  STDMETHODIMP put_Mode(AMTunerModeType mode) override;
  STDMETHODIMP get_Mode(AMTunerModeType* mode) override;
  STDMETHODIMP GetAvailableModes(long* modes) override;
  STDMETHODIMP RegisterNotificationCallBack(IAMTunerNotification* notify, long events) override;
  STDMETHODIMP UnRegisterNotificationCallBack(IAMTunerNotification* notify) override;
  // IAMTVTuner
  STDMETHODIMP get_AvailableTVFormats(long* standards) override;
  STDMETHODIMP get_TVFormat(long* standard) override;
  STDMETHODIMP AutoTune(long channel, long* found) override;
  STDMETHODIMP StoreAutoTune() override;
  STDMETHODIMP get_NumInputConnections(long* n) override;
  STDMETHODIMP put_InputType(long index, TunerInputType type) override;
  STDMETHODIMP get_InputType(long index, TunerInputType* type) override;
  STDMETHODIMP put_ConnectInput(long index) override;
  STDMETHODIMP get_ConnectInput(long* index) override;
  STDMETHODIMP get_VideoFrequency(long* hz) override;
  STDMETHODIMP get_AudioFrequency(long* hz) override;

  // IKsPropertySet over PROPSETID_TUNER: Get of MODE_CAPS, MODE, STANDARD,
  // FREQUENCY, INPUT, STATUS; Set of MODE, STANDARD, FREQUENCY, INPUT. The
  // data buffer holds the whole KSPROPERTY_TUNER_*_S record (header
  // included); a smaller buffer gives E_INVALIDARG (Get writes nothing), a
  // frequency outside kMinHz ... kMaxHz E_INVALIDARG.
  STDMETHODIMP Set(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data, DWORD size) override;
  STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID instance, DWORD instance_size, LPVOID data, DWORD size,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  AnalogPin* VideoOut() { return video_; }
  AnalogPin* AudioOut() { return audio_; }

 private:
  int Band() const;  // 0 antenna, 1 cable
  HRESULT TuneHz(uint32_t hz);

  CCritSec lock_;
  CardState* card_;
  AnalogPin* video_;
  AnalogPin* audio_;
  long country_ = 1;
  long tuning_space_ = 0;
  long channel_ = 0;
  TunerInputType input_type_ = TunerInputCable;
  // Fine-tune offsets found by AutoTune, by "<country>-<band>-<channel>".
  std::map<std::string, long> fine_tune_;
};

}  // namespace card

#endif
