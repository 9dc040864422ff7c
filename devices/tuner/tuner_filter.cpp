/*
 * Tunes the card by channel or by frequency and answers questions about the tuner and its signal.
 * Channel calls look up a carrier from country, band and channel, add a fine-tune offset and pass
 * the sum to TuneHz, which checks the limits before it hands the frequency to the CardState. The
 * frequency lives in that CardState and not in the filter, so the queries read it back from there,
 * whichever interface set it. Country and input type are only remembered when set and take effect
 * at the next channel call. Offsets from AutoTune stay in memory until StoreAutoTune is called.
 */
#include "tuner_filter.h"

#include <stdio.h>

#include <string>

#include <ks.h>
#include <ksmedia.h>
#include <uuids.h>

#include "card_guids.h"
#include "card_state.h"
#include "channel_plan.h"
#include "reception.h"

namespace card {
namespace {

// A bit mask, reported by get_AvailableTVFormats and the mode capabilities and used by Set to
// check a standard.
constexpr long kSupportedStandards = AnalogVideo_NTSC_M | AnalogVideo_PAL_B | AnalogVideo_PAL_D | AnalogVideo_PAL_G |
                                     AnalogVideo_PAL_H | AnalogVideo_PAL_I | AnalogVideo_SECAM_L | AnalogVideo_SECAM_D;
// Fine tuning works in steps of the tuner's granularity.
constexpr long kGranularityHz = 62500;

// Where StoreAutoTune keeps the fine tuning of a card: one DWORD value per
// channel, named "<country>-<band>-<channel>", holding the signed offset.
const char kStoreKey[] = "Software\\Kiv\\Test Card\\Tuner %d";

// The same text is the key in fine_tune_ and the name of the registry value, so changing its form
// would cut off the offsets already stored. Country 1, cable, channel 5 gives "1-1-5".
std::string Key(long country, int band, long channel) {
  char k[48];
  snprintf(k, sizeof k, "%ld-%d-%ld", country, band, channel);
  return k;
}

// The stored offset, 0 when none is stored or it is out of the capture range.
long StoredOffset(int card, const std::string& key) {
  char path[64];
  snprintf(path, sizeof path, kStoreKey, card);
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return 0;
  // On input size tells the call how much room v has; on output it is the length of the data.
  // Checking type and length afterwards turns a value of another kind into offset 0.
  DWORD type = 0, v = 0, size = sizeof v;
  LONG rc = RegQueryValueExA(k, key.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof v) return 0;
  // The DWORD is read as signed again, the reverse of StoreAutoTune: 0xFFFF0BDC comes back as
  // -62500.
  long offset = static_cast<long>(static_cast<LONG>(v));
  // Both ends of the capture range are allowed. Anything beyond is dropped and not clamped, so the
  // channel is then tuned at its plain carrier.
  return offset >= -kCaptureHz && offset <= kCaptureHz ? offset : 0;
}


}  // namespace

// The base class is built before lock_, so its constructor may keep the address but must not take
// the lock. Both pins share this lock. The card is not owned and has to outlive the filter.
TunerFilter::TunerFilter(IUnknown* outer, CardState* card)
    : CBaseFilter(L"Kiv Card Tuner", outer, &lock_, CLSID_KivCardTuner), card_(card) {
  video_ = new AnalogPin(this, &lock_, L"Analog Video", PINDIR_OUTPUT, MEDIATYPE_AnalogVideo);
  audio_ = new AnalogPin(this, &lock_, L"Analog Audio", PINDIR_OUTPUT, MEDIATYPE_AnalogAudio);
}

TunerFilter::~TunerFilter() {
  delete video_;
  delete audio_;
}

STDMETHODIMP TunerFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // The casts matter because the class has several interface bases, each with its own function
  // table. Other interfaces are left to the base class.
  if (IsEqualIID(riid, IID_IAMTVTuner)) return GetInterface(static_cast<IAMTVTuner*>(this), ppv);
  if (IsEqualIID(riid, IID_IAMTuner)) return GetInterface(static_cast<IAMTuner*>(this), ppv);
  if (IsEqualIID(riid, IID_IKsPropertySet)) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Index 0 is the picture and 1 the sound, in step with the count of 2 from GetPinCount; any other
// index gives null.
CBasePin* TunerFilter::GetPin(int n) { return n == 0 ? video_ : n == 1 ? audio_ : nullptr; }

// The number goes into the offset keys, so 0 and 1 must keep their meaning for stored offsets to
// be found.
int TunerFilter::Band() const { return input_type_ == TunerInputCable ? 1 : 0; }

HRESULT TunerFilter::TuneHz(uint32_t hz) {
  // Both limits are allowed. A refused frequency leaves the card tuned where it was.
  if (hz < kMinHz || hz > kMaxHz) return E_INVALIDARG;
  card_->Tune(hz);
  return S_OK;
}

STDMETHODIMP TunerFilter::put_Channel(long channel, long video_sub, long audio_sub) {
  CAutoLock g(&lock_);
  // A frequency of 0 means that the plan has no such channel for this country and band. The
  // sub-channel arguments are not used.
  uint32_t base = ChannelFrequency(country_, Band() ? card::Band::kCable : card::Band::kAntenna, channel);
  if (!base) return E_INVALIDARG;
  std::string key = Key(country_, Band(), channel);
  auto it = fine_tune_.find(key);
  // An offset found by this object wins over the stored one, even when it is 0, which is why the
  // map is searched by key and not tested for a nonzero value. The registry value is not copied to
  // the map, so it is read again at each call and a newly stored offset is picked up.
  long offset = it != fine_tune_.end() ? it->second : StoredOffset(card_->Index(), key);
  // The sum is made in signed arithmetic because the offset may be negative: 55250000 with -62500
  // gives 55187500.
  HRESULT hr = TuneHz(static_cast<uint32_t>(static_cast<long>(base) + offset));
  // The channel is recorded after the card has accepted the frequency, so a refused call leaves
  // the old number in place.
  if (SUCCEEDED(hr)) channel_ = channel;
  return hr;
}

STDMETHODIMP TunerFilter::get_Channel(long* channel, long* video_sub, long* audio_sub) {
  if (!channel || !video_sub || !audio_sub) return E_POINTER;
  CAutoLock g(&lock_);
  *channel = channel_;
  *video_sub = AMTUNER_SUBCHAN_DEFAULT;
  *audio_sub = AMTUNER_SUBCHAN_DEFAULT;
  return S_OK;
}

STDMETHODIMP TunerFilter::ChannelMinMax(long* min, long* max) {
  if (!min || !max) return E_POINTER;
  CAutoLock g(&lock_);
  ChannelRange(country_, Band() ? card::Band::kCable : card::Band::kAntenna, min, max);
  return S_OK;
}

STDMETHODIMP TunerFilter::put_CountryCode(long code) {
  if (code <= 0) return E_INVALIDARG;
  CAutoLock g(&lock_);
  // The card stays on its present frequency, but ChannelMinMax answers for the new country at once
  // and offsets are looked up under new keys.
  country_ = code;
  return S_OK;
}

STDMETHODIMP TunerFilter::get_CountryCode(long* code) {
  if (!code) return E_POINTER;
  CAutoLock g(&lock_);
  *code = country_;
  return S_OK;
}

STDMETHODIMP TunerFilter::put_TuningSpace(long space) {
  CAutoLock g(&lock_);
  // Kept for get_TuningSpace alone: neither the carrier nor the offset key depends on it.
  tuning_space_ = space;
  return S_OK;
}

STDMETHODIMP TunerFilter::get_TuningSpace(long* space) {
  if (!space) return E_POINTER;
  CAutoLock g(&lock_);
  *space = tuning_space_;
  return S_OK;
}

STDMETHODIMP TunerFilter::Logon(HANDLE) { return S_OK; }
STDMETHODIMP TunerFilter::Logout() { return S_OK; }

STDMETHODIMP TunerFilter::SignalPresent(long* strength) {
  if (!strength) return E_POINTER;
  *strength = Receive(card_->TunedHz()).horizontal_lock ? AMTUNER_SIGNALPRESENT : AMTUNER_NOSIGNAL;
  return S_OK;
}

// Television is the one mode, so there is nothing to store.
STDMETHODIMP TunerFilter::put_Mode(AMTunerModeType mode) { return mode == AMTUNER_MODE_TV ? S_OK : E_INVALIDARG; }

STDMETHODIMP TunerFilter::get_Mode(AMTunerModeType* mode) {
  if (!mode) return E_POINTER;
  *mode = AMTUNER_MODE_TV;
  return S_OK;
}

STDMETHODIMP TunerFilter::GetAvailableModes(long* modes) {
  if (!modes) return E_POINTER;
  *modes = AMTUNER_MODE_TV;
  return S_OK;
}

// The tuner sends no notifications.
STDMETHODIMP TunerFilter::RegisterNotificationCallBack(IAMTunerNotification*, long) { return E_NOTIMPL; }
STDMETHODIMP TunerFilter::UnRegisterNotificationCallBack(IAMTunerNotification*) { return E_NOTIMPL; }

STDMETHODIMP TunerFilter::get_AvailableTVFormats(long* standards) {
  if (!standards) return E_POINTER;
  *standards = kSupportedStandards;
  return S_OK;
}

STDMETHODIMP TunerFilter::get_TVFormat(long* standard) {
  if (!standard) return E_POINTER;
  *standard = card_->TvStandard();
  return S_OK;
}

STDMETHODIMP TunerFilter::AutoTune(long channel, long* found) {
  if (!found) return E_POINTER;
  CAutoLock g(&lock_);
  *found = 0;
  uint32_t base = ChannelFrequency(country_, Band() ? card::Band::kCable : card::Band::kAntenna, channel);
  if (!base) return E_INVALIDARG;
  // Reception is judged at the channel's plain carrier, whatever the card is tuned to and whatever
  // offset was found before, so repeated calls do not add up.
  Reception r = Receive(base);
  // Integer division drops the fraction towards zero, so half a step is added away from zero first
  // to round to the nearest step. An offset of 100000 gives 131250 / 62500 = 2 steps, or 125000;
  // -100000 gives -125000; 20000 gives 0.
  long offset = 0;
  if (r.horizontal_lock) {
    // The PLL pulls in to the carrier, to the tuner's granularity.
    offset = (r.offset_hz >= 0 ? r.offset_hz + kGranularityHz / 2 : r.offset_hz - kGranularityHz / 2) / kGranularityHz *
             kGranularityHz;
    *found = 1;
  }
  // An offset of 0 is kept too when there is no lock, and put_Channel then uses it ahead of a
  // stored one.
  fine_tune_[Key(country_, Band(), channel)] = offset;
  channel_ = channel;
  // The card is tuned to the channel with or without a station, so S_OK does not mean that one was
  // found; the caller has to look at *found.
  return TuneHz(static_cast<uint32_t>(static_cast<long>(base) + offset));
}

STDMETHODIMP TunerFilter::StoreAutoTune() {
  CAutoLock g(&lock_);
  char path[64];
  snprintf(path, sizeof path, kStoreKey, card_->Index());
  HKEY k;
  LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  // Writes what this object has found and leaves other channels' values in the key alone. The map
  // is not emptied, so a second call writes the same values again.
  for (const auto& e : fine_tune_) {
    DWORD v = static_cast<DWORD>(static_cast<LONG>(e.second));
    rc = RegSetValueExA(k, e.first.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    // The first failure ends the loop but not the function, so the key is still closed and the
    // error returned. Values written before it stay.
    if (rc != ERROR_SUCCESS) break;
  }
  RegCloseKey(k);
  return HRESULT_FROM_WIN32(rc);
}

STDMETHODIMP TunerFilter::get_NumInputConnections(long* n) {
  if (!n) return E_POINTER;
  *n = 1;
  return S_OK;
}

STDMETHODIMP TunerFilter::put_InputType(long index, TunerInputType type) {
  // Index 0 is the single input, as get_NumInputConnections reports. The type chosen here selects
  // the cable or antenna plan through Band().
  if (index != 0 || (type != TunerInputCable && type != TunerInputAntenna)) return E_INVALIDARG;
  CAutoLock g(&lock_);
  input_type_ = type;
  return S_OK;
}

STDMETHODIMP TunerFilter::get_InputType(long index, TunerInputType* type) {
  if (!type) return E_POINTER;
  if (index != 0) return E_INVALIDARG;
  CAutoLock g(&lock_);
  *type = input_type_;
  return S_OK;
}

STDMETHODIMP TunerFilter::put_ConnectInput(long index) { return index == 0 ? S_OK : E_INVALIDARG; }

STDMETHODIMP TunerFilter::get_ConnectInput(long* index) {
  if (!index) return E_POINTER;
  *index = 0;
  return S_OK;
}

STDMETHODIMP TunerFilter::get_VideoFrequency(long* hz) {
  if (!hz) return E_POINTER;
  *hz = static_cast<long>(card_->TunedHz());
  return S_OK;
}

STDMETHODIMP TunerFilter::get_AudioFrequency(long* hz) {
  if (!hz) return E_POINTER;
  // The sound carrier: 4.5 MHz above the picture on 525 lines, else 5.5 MHz.
  *hz = static_cast<long>(card_->TunedHz() + (card_->Is525Lines() ? 4500000 : 5500000));
  return S_OK;
}

STDMETHODIMP TunerFilter::Set(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size) {
  // An unknown set and an unknown id give different errors, so a caller can tell which of the two
  // is missing.
  if (!IsEqualGUID(set, PROPSETID_TUNER)) return E_PROP_SET_UNSUPPORTED;
  if (!data) return E_POINTER;
  switch (id) {
    case KSPROPERTY_TUNER_FREQUENCY: {
      // The size is checked before the cast so that no field is read beyond the caller's buffer. A
      // larger buffer is accepted.
      if (size < sizeof(KSPROPERTY_TUNER_FREQUENCY_S)) return E_INVALIDARG;
      const auto* f = static_cast<const KSPROPERTY_TUNER_FREQUENCY_S*>(data);
      CAutoLock g(&lock_);
      // Tunes past the channel plan: no offset is added, and the channel number stays what the
      // last channel call made it.
      return TuneHz(f->Frequency);
    }
    // Mode, standard and input are checked and not stored. For the standard one supported bit is
    // enough, and the card's own standard stays as it is.
    case KSPROPERTY_TUNER_MODE:
      if (size < sizeof(KSPROPERTY_TUNER_MODE_S)) return E_INVALIDARG;
      return static_cast<const KSPROPERTY_TUNER_MODE_S*>(data)->Mode == KSPROPERTY_TUNER_MODE_TV ? S_OK : E_INVALIDARG;
    case KSPROPERTY_TUNER_STANDARD:
      if (size < sizeof(KSPROPERTY_TUNER_STANDARD_S)) return E_INVALIDARG;
      return (static_cast<const KSPROPERTY_TUNER_STANDARD_S*>(data)->Standard & kSupportedStandards) ? S_OK
                                                                                                      : E_INVALIDARG;
    case KSPROPERTY_TUNER_INPUT:
      if (size < sizeof(KSPROPERTY_TUNER_INPUT_S)) return E_INVALIDARG;
      return static_cast<const KSPROPERTY_TUNER_INPUT_S*>(data)->InputIndex == 0 ? S_OK : E_INVALIDARG;
    default: return E_PROP_ID_UNSUPPORTED;
  }
}

STDMETHODIMP TunerFilter::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size, DWORD* returned) {
  if (!IsEqualGUID(set, PROPSETID_TUNER)) return E_PROP_SET_UNSUPPORTED;
  if (!data) return E_POINTER;
  // Each case sets n to the size of its record and compares it with the buffer before writing, so
  // a short buffer is left untouched.
  DWORD n = 0;
  switch (id) {
    case KSPROPERTY_TUNER_MODE_CAPS: {
      n = sizeof(KSPROPERTY_TUNER_MODE_CAPS_S);
      if (size < n) return E_INVALIDARG;
      // Just the fields after the property header are filled in; the header stays as the caller
      // passed it.
      auto* c = static_cast<KSPROPERTY_TUNER_MODE_CAPS_S*>(data);
      c->Mode = KSPROPERTY_TUNER_MODE_TV;
      c->StandardsSupported = kSupportedStandards;
      c->MinFrequency = kMinHz;
      c->MaxFrequency = kMaxHz;
      c->TuningGranularity = kGranularityHz;
      c->NumberOfInputs = 1;
      c->SettlingTime = kSettlingMs;
      c->Strategy = KS_TUNER_STRATEGY_PLL;
      break;
    }
    case KSPROPERTY_TUNER_MODE:
      n = sizeof(KSPROPERTY_TUNER_MODE_S);
      if (size < n) return E_INVALIDARG;
      static_cast<KSPROPERTY_TUNER_MODE_S*>(data)->Mode = KSPROPERTY_TUNER_MODE_TV;
      break;
    case KSPROPERTY_TUNER_STANDARD:
      n = sizeof(KSPROPERTY_TUNER_STANDARD_S);
      if (size < n) return E_INVALIDARG;
      static_cast<KSPROPERTY_TUNER_STANDARD_S*>(data)->Standard = static_cast<ULONG>(card_->TvStandard());
      break;
    case KSPROPERTY_TUNER_FREQUENCY: {
      n = sizeof(KSPROPERTY_TUNER_FREQUENCY_S);
      if (size < n) return E_INVALIDARG;
      auto* f = static_cast<KSPROPERTY_TUNER_FREQUENCY_S*>(data);
      // The lock keeps another call from changing the channel or country between these reads, so
      // the three fields belong together.
      CAutoLock g(&lock_);
      f->Frequency = card_->TunedHz();
      f->Channel = static_cast<ULONG>(channel_);
      f->Country = static_cast<ULONG>(country_);
      break;
    }
    case KSPROPERTY_TUNER_INPUT:
      n = sizeof(KSPROPERTY_TUNER_INPUT_S);
      if (size < n) return E_INVALIDARG;
      static_cast<KSPROPERTY_TUNER_INPUT_S*>(data)->InputIndex = 0;
      break;
    case KSPROPERTY_TUNER_STATUS: {
      n = sizeof(KSPROPERTY_TUNER_STATUS_S);
      if (size < n) return E_INVALIDARG;
      auto* s = static_cast<KSPROPERTY_TUNER_STATUS_S*>(data);
      // The frequency is read once and used for both the reception and the report, so the two
      // agree even if the card is retuned in between.
      uint32_t hz = card_->TunedHz();
      Reception r = Receive(hz);
      s->CurrentFrequency = hz;
      // The field is unsigned but carries a signed offset: -1 is stored as 0xFFFFFFFF, and the
      // reader has to cast it back.
      s->PLLOffset = static_cast<ULONG>(static_cast<LONG>(r.pll_offset));
      s->SignalStrength = r.signal_strength;
      s->Busy = 0;
      break;
    }
    default: return E_PROP_ID_UNSUPPORTED;
  }
  // Reached on success only, so after an error the caller's count is unchanged. A null pointer is
  // allowed.
  if (returned) *returned = n;
  return S_OK;
}

STDMETHODIMP TunerFilter::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (!IsEqualGUID(set, PROPSETID_TUNER)) return E_PROP_SET_UNSUPPORTED;
  DWORD s = 0;
  // These groups have to match the switches in Set and Get: a property added there needs its entry
  // here.
  switch (id) {
    case KSPROPERTY_TUNER_MODE_CAPS:
    case KSPROPERTY_TUNER_STATUS: s = KSPROPERTY_SUPPORT_GET; break;
    case KSPROPERTY_TUNER_MODE:
    case KSPROPERTY_TUNER_STANDARD:
    case KSPROPERTY_TUNER_FREQUENCY:
    case KSPROPERTY_TUNER_INPUT: s = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET; break;
    default: return E_PROP_ID_UNSUPPORTED;
  }
  // With a null pointer the call still tells by its result whether the property is known.
  if (support) *support = s;
  return S_OK;
}

}  // namespace card
