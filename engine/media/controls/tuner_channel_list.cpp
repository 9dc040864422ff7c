/*
 * Keeps the channel list of a TV tuner card and switches the hardware to a chosen entry.
 * Activation muted the sound, routes the crossbar, tunes by channel number or by frequency,
 * applies the entry's picture and then restores the mute state. Scans walk channels or frequencies
 * and append what they find, and they report progress to a listener that can cancel them. Entries
 * for the crossbar's other video inputs live in the same list and are rebuilt after loading. The
 * current channel is held as an index, so each operation that reorders entries has to correct it.
 * Init or SetTuner must supply the devices first.
 */
#include <windows.h>
#include <dshow.h>
#include <ks.h>
#include <ksmedia.h>

#include <algorithm>
#include <cstdlib>

#include "channel_list.h"
#include "engine/core/format_text.h"
#include "engine/core/localized_text.h"
#include "engine/core/messages.h"
#include "inputs_manager.h"
#include "procamp_manager.h"

namespace kiv::engine {

namespace {

// The kernel tuner property set (PROPSETID_TUNER), spelled here so the engine
// needs no GUID library for it.
constexpr GUID kTunerPropertySet = {0x6a2e0605, 0x28e4, 0x11d0, {0xa1, 0x8c, 0x00, 0xa0, 0xc9, 0x11, 0x89, 0x56}};
// How long TuneFrequency waits after each setting, so that lock and PLL readings belong to the new
// frequency. Init uses it only when the tuner offers the property set.
constexpr DWORD kTunerSettlingMs = 150;
constexpr LONG kScanStepHz = 500000;
// How far each fine-tuning search may walk from where it started.
constexpr LONG kFineTuneSpanHz = 2000000;
constexpr DWORD kTypeSwitchPauseMs = 500;

}  // namespace

TunerChannelList::~TunerChannelList() {
  if (tuner_props_) tuner_props_->Release();
  if (tuner_) tuner_->Release();
}

// Can be called again: interfaces from an earlier call are released first. The country starts as
// the user's locale setting until LoadSettings finds a stored one. Without a tuner it still
// succeeds when there are inputs, and the list then serves those alone. The picture and inputs
// managers are not owned and must outlive their use here.
HRESULT TunerChannelList::Init(ICaptureGraphBuilder2* builder, IBaseFilter* capture, ProcAmpManager* procamp,
                               InputsManager* inputs) {
  if (tuner_props_) tuner_props_->Release();
  if (tuner_) tuner_->Release();
  tuner_props_ = nullptr;
  tuner_ = nullptr;
  char text[16] = "";
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, sizeof text);
  country_ = atoi(text);
  settling_ms_ = 0;
  if (builder && capture &&
      SUCCEEDED(builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture, IID_IAMTVTuner,
                                       reinterpret_cast<void**>(&tuner_)))) {
    if (SUCCEEDED(tuner_->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&tuner_props_))))
      settling_ms_ = std::max(settling_ms_, kTunerSettlingMs);
    else
      tuner_props_ = nullptr;
  } else {
    tuner_ = nullptr;
  }
  if (!tuner_ && !inputs) return E_FAIL;
  procamp_ = procamp;
  inputs_ = inputs;
  BuildInputChannels(inputs_);
  return S_OK;
}

// The new interfaces are referenced before the old ones are released, so passing in the pointers
// already held cannot destroy them.
void TunerChannelList::SetTuner(IAMTVTuner* tuner, IKsPropertySet* props, DWORD settling_ms) {
  if (tuner) tuner->AddRef();
  if (props) props->AddRef();
  if (tuner_props_) tuner_props_->Release();
  if (tuner_) tuner_->Release();
  tuner_ = tuner;
  tuner_props_ = props;
  settling_ms_ = settling_ms;
}

// Adds one entry for each video input except the tuner, whose index is only remembered for
// RouteTunerInput. An input already in the list is found by its value and type and just renamed,
// so it keeps its place and picture, and a repeated call makes no duplicates.
HRESULT TunerChannelList::BuildInputChannels(InputsManager* inputs) {
  if (!inputs) return E_FAIL;
  for (LONG i = 0; i < inputs->VideoInputCount(); ++i) {
    CrossbarPin* pin = inputs->VideoInput(i);
    if (pin->physical_type == PhysConn_Video_Tuner) {
      tuner_input_ = i;
      continue;
    }
    ChannelEntry* found = nullptr;
    for (auto& e : entries_) {
      if (e->type == kChannelInput && e->value == i) {
        found = e.get();
        break;
      }
    }
    if (!found) {
      found = Append(NewEntry(i, kChannelInput));
      found->index = Count() - 1;
    }
    found->SetName(pin->GetName());
  }
  return S_OK;
}

HRESULT TunerChannelList::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  // -1 means that no country is stored. The locale's country then stays in use, and SaveSettings
  // writes the -1 back, so the choice is not frozen into the file.
  stored_country_ = config->GetInt("channels", "CountryCode", -1);
  if (stored_country_ != -1) country_ = stored_country_;
  Clear();
  if (tuner_) {
    Info(FormatText("TVTuner current country code is %d", static_cast<int>(country_)));
    if (country_ >= 0) tuner_->put_CountryCode(country_);
    tuner_->put_TuningSpace(0);
  }
  LoadEntries(config);
  ChannelList::Renumber(0);
  if (inputs_) BuildInputChannels(inputs_);
  current_ = config->GetInt("channels", "LastUsed", -1);
  // Checked only after the inputs were added, since the last used channel may be one of them. An
  // index outside the list becomes -1, no current channel.
  if (current_ < -1 || current_ >= Count()) current_ = -1;
  if (current_ >= 0 && procamp_) procamp_->ApplyChannelPicture(Item(current_));
  return S_OK;
}

HRESULT TunerChannelList::SaveSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  // The current entry gets the live picture first, so that changes made since it was activated are
  // saved with it.
  if (Item(current_) && procamp_) procamp_->CaptureChannelPicture(Item(current_));
  config->PutInt("channels", "count", Count(), true);
  config->PutInt("channels", "LastUsed", current_, true);
  config->PutInt("channels", "CountryCode", stored_country_, true);
  for (auto& e : entries_) e->SaveSettings(config);
  return S_OK;
}

// When the current index falls off the end, the last channel takes over. With five channels and
// index 4 current, deleting that one leaves four, so index 3 is set and activated. Setting
// current_ first matters: otherwise ActivateChannel would look up a stale index.
void TunerChannelList::Renumber(LONG from) {
  ChannelList::Renumber(from);
  if (current_ >= Count()) {
    current_ = Count() - 1;
    if (current_ >= 0) Activate(current_);
  }
}

void TunerChannelList::Clear() {
  ChannelList::Clear();
  current_ = -1;
}

HRESULT TunerChannelList::Activate(LONG index) {
  if (index < 0 || index >= Count()) return E_INVALIDARG;
  return ActivateChannel(Item(index));
}

// Waits 40 ms and then polls for a lock up to 50 times, 10 ms apart. Running out of time is no
// failure: the result is that of Activate.
HRESULT TunerChannelList::ActivateWait(LONG index) {
  HRESULT hr = Activate(index);
  if (FAILED(hr)) return hr;
  if (!procamp_) {
    Sleep(500);
    return hr;
  }
  Sleep(40);
  for (int i = 0; i < 50 && !procamp_->IsHorizontallyLocked(); ++i) Sleep(10);
  return hr;
}

void TunerChannelList::RouteTunerInput() {
  if (tuner_input_ >= 0 && inputs_) inputs_->RouteVideoInputByIndex(tuner_input_);
}

HRESULT TunerChannelList::ActivateChannel(ChannelEntry* entry) {
  ChannelEntry* current = Item(current_);
  // The picture of the channel being left is stored before anything changes. Activating the
  // current channel again skips this, so its stored picture is applied afresh.
  if (current && procamp_ && current != entry) procamp_->CaptureChannelPicture(current);
  if (!entry) return E_INVALIDARG;
  bool was_muted = true;
  if (inputs_) {
    was_muted = inputs_->mute();
    // Keeps the noise of switching silent. The earlier state comes back after tuning, so a mute
    // that was already on stays on.
    inputs_->SetMute(true);
  }
  current_ = IndexOf(entry);
  // The entry may be a copy that is not in the list. It is then matched by id, and failing that by
  // value and type. Without a match it is still tuned, but no channel is current.
  if (current_ < 0) {
    for (LONG i = 0; i < Count() && current_ < 0; ++i) {
      if (entries_[i]->id == entry->id) current_ = i;
    }
    for (LONG i = 0; i < Count() && current_ < 0; ++i) {
      if (entries_[i]->value == entry->value && entries_[i]->type == entry->type) current_ = i;
    }
  }
  HRESULT hr = S_OK;
  switch (entry->type) {
    case kChannelCable:
    case kChannelAntenna:
      if (!tuner_) break;
      RouteTunerInput();
      hr = tuner_->put_InputType(0, entry->type == kChannelAntenna ? TunerInputAntenna : TunerInputCable);
      if (SUCCEEDED(hr)) hr = tuner_->put_Channel(entry->value, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT);
      break;
    case kChannelFrequency:
      RouteTunerInput();
      hr = TuneFrequency(entry->value);
      break;
    case kChannelInput:
      if (inputs_) hr = inputs_->RouteVideoInputByIndex(entry->value);
      break;
    default:
      break;
  }
  if (procamp_) hr = procamp_->ApplyChannelPicture(entry);
  if (inputs_) inputs_->SetMute(was_muted);
  // The extra pause comes only when the kind of channel changes, not on the first activation or
  // between two channels of the same kind.
  if (last_type_ != kChannelNone && last_type_ != entry->type) Sleep(kTypeSwitchPauseMs);
  last_type_ = entry->type;
  return hr;
}

HRESULT TunerChannelList::Delete(LONG index) {
  ChannelEntry* entry = Item(index);
  if (!entry) return S_OK;
  if (entry->type == kChannelInput) return E_FAIL;
  // The current channel keeps being current; deleting it leaves the index on
  // the channel that takes its place.
  if (current_ > index) --current_;
  Remove(index);
  Renumber(index);
  return S_OK;
}

// The target index counts after the removal: moving 1 to 3 in A B C D gives A C D B. The current
// channel is remembered by pointer, because the entries keep their address while their positions
// shift.
HRESULT TunerChannelList::Move(LONG from, LONG to) {
  if (!Item(from) || !Item(to) || from == to) return E_INVALIDARG;
  ChannelEntry* current = Item(current_);
  std::unique_ptr<ChannelEntry> entry = std::move(entries_[from]);
  entries_.erase(entries_.begin() + from);
  entries_.insert(entries_.begin() + to, std::move(entry));
  if (current) current_ = IndexOf(current);
  Renumber(0);
  return S_OK;
}

HRESULT TunerChannelList::Swap(LONG a, LONG b) {
  if (!Item(a) || !Item(b) || a == b) return E_INVALIDARG;
  ChannelEntry* current = Item(current_);
  std::swap(entries_[a], entries_[b]);
  // The index fields travelled with the entries, so they are exchanged back to match the
  // positions.
  std::swap(entries_[a]->index, entries_[b]->index);
  if (current) current_ = IndexOf(current);
  return S_OK;
}

ChannelEntry* TunerChannelList::InsertNew(LONG index, LONG value, LONG type) {
  ChannelEntry* current = Item(current_);
  ChannelEntry* entry = Insert(index, NewEntry(value, type));
  if (!entry) return nullptr;
  entry->index = index;
  // Inserting at or before the current channel shifts it, so its position is looked up again from
  // the pointer.
  if (current) current_ = IndexOf(current);
  Renumber(index);
  return entry;
}

HRESULT TunerChannelList::Scan(LONG type, LONG begin, LONG end, LONG clear) {
  if (clear) {
    // Runs from the end so that a removal does not shift entries still to be visited. Input
    // entries stay, as they come from the crossbar and not from a scan.
    for (LONG i = Count() - 1; i >= 0; --i) {
      if (entries_[i]->type != kChannelInput) Remove(i);
    }
    ChannelList::Renumber(0);
    current_ = -1;
  }
  if (procamp_) procamp_->SetTvStandard(0);
  if (type == kChannelCable || type == kChannelAntenna) {
    ScanChannels(begin, end, type == kChannelAntenna);
    return S_OK;
  }
  // The limits come in MHz and are passed on in Hz; a LONG holds up to 2147 MHz.
  return ScanFrequencies(begin * 1000000, end * 1000000);
}

// Without a listener the answer is S_OK, so a scan runs to its end. A failing answer stops the
// scan loops.
HRESULT TunerChannelList::Report(LONG begin, LONG end, LONG pos) {
  return listener() ? listener()->OnProgress(begin, end, pos, this) : S_OK;
}

HRESULT TunerChannelList::ScanChannels(LONG begin, LONG end, bool antenna) {
  if (tuner_) {
    tuner_->put_InputType(0, antenna ? TunerInputAntenna : TunerInputCable);
    if (country_ >= 0) tuner_->put_CountryCode(country_);
    RouteTunerInput();
    for (LONG channel = begin; channel <= end; ++channel) {
      LONG found = 0;
      if (SUCCEEDED(tuner_->AutoTune(channel, &found)) && found) {
        ChannelEntry* e = Append(NewEntry(channel, antenna ? kChannelAntenna : kChannelCable));
        e->index = Count() - 1;
      }
      // Cancelling leaves the loop but keeps the channels found so far, and the tuner still stores
      // its results below.
      if (FAILED(Report(begin, end, channel))) break;
    }
    tuner_->StoreAutoTune();
  }
  Report(begin, end, end);
  return S_OK;
}

HRESULT TunerChannelList::ScanFrequencies(LONG begin_hz, LONG end_hz) {
  if (!procamp_) return E_FAIL;
  HRESULT answer = Report(begin_hz, end_hz, begin_hz);
  RouteTunerInput();
  for (LONG f = begin_hz; f < end_hz && SUCCEEDED(answer); f += kScanStepHz) {
    TuneFrequency(f);
    if (procamp_->IsHorizontallyLocked()) {
      // An offset of 2 leads to fine tuning, which adds the channel. At -2 nothing is added, and
      // the scan only moves on to the tuner's own frequency if that is higher.
      LONG pll = GetPllOffset();
      if (pll == 2) FineTune(f);
      if (pll == 2 || pll == -2) {
        // Continue from where the tuner is, but never go back (and keep f
        // when the tuner cannot say).
        LONG now = GetTunerFrequency();
        if (now > f) f = now;
      }
    }
    answer = Report(begin_hz, end_hz, f);
  }
  HRESULT last = Report(begin_hz, end_hz, end_hz);
  // A cancelled scan returns the listener's failure, even if the final report was answered with
  // success.
  return FAILED(answer) ? answer : last;
}

// Closes in on the station by walking up in 200 kHz, down in 100 kHz and up in 50 kHz steps until
// the PLL offset changes. If it is positive below 100.45 MHz and negative above, a start at 100
// goes up to 100.6, down to 100.4 and up to 100.45. The span limits each walk, since an offset
// that never changes would loop forever.
void TunerChannelList::FineTune(LONG f) {
  const LONG start = f;
  do {
    f += 200000;
    TuneFrequency(f);
  } while (GetPllOffset() > 0 && f - start < kFineTuneSpanHz);
  const LONG top = f;
  do {
    f -= 100000;
    TuneFrequency(f);
  } while (GetPllOffset() < 0 && top - f < kFineTuneSpanHz);
  const LONG low = f;
  while (GetPllOffset() > 0 && f - low < kFineTuneSpanHz) {
    f += 50000;
    TuneFrequency(f);
  }
  TuneFrequency(f + 25000);
  if (GetPllOffset() != 0) TuneFrequency(f);
  ChannelEntry* e = Append(NewEntry(f, kChannelFrequency));
  e->index = Count() - 1;
}

HRESULT TunerChannelList::TuneFrequency(LONG f) {
  if (!tuner_props_) return E_FAIL;
  KSPROPERTY_TUNER_FREQUENCY_S record{};
  record.Property.Set = kTunerPropertySet;
  record.Property.Id = KSPROPERTY_TUNER_FREQUENCY;
  record.Property.Flags = KSPROPERTY_TYPE_SET;
  record.Frequency = static_cast<ULONG>(f);
  record.Country = static_cast<ULONG>(country_);
  // The driver gets the fields after the KSPROPERTY header as instance data and the whole record
  // as property data.
  HRESULT hr = tuner_props_->Set(kTunerPropertySet, KSPROPERTY_TUNER_FREQUENCY,
                                 reinterpret_cast<BYTE*>(&record) + sizeof(KSPROPERTY),
                                 sizeof record - sizeof(KSPROPERTY), &record, sizeof record);
  Sleep(settling_ms_);
  return hr;
}

bool TunerChannelList::ReadStatus(void* out) {
  auto* status = static_cast<KSPROPERTY_TUNER_STATUS_S*>(out);
  *status = KSPROPERTY_TUNER_STATUS_S{};
  if (!tuner_props_) return false;
  DWORD got = 0;
  return SUCCEEDED(tuner_props_->Get(kTunerPropertySet, KSPROPERTY_TUNER_STATUS,
                                     reinterpret_cast<BYTE*>(status) + sizeof(KSPROPERTY),
                                     sizeof *status - sizeof(KSPROPERTY), status, sizeof *status, &got));
}

LONG TunerChannelList::GetTunerFrequency() {
  KSPROPERTY_TUNER_STATUS_S status;
  return ReadStatus(&status) ? static_cast<LONG>(status.CurrentFrequency) : -1;
}

LONG TunerChannelList::GetPllOffset() {
  KSPROPERTY_TUNER_STATUS_S status;
  // 0 for an unreadable status also ends the walks in FineTune.
  return ReadStatus(&status) ? static_cast<LONG>(status.PLLOffset) : 0;
}

// The tuner reports limits for the input type that is set, so the type is switched for the
// question and put back afterwards, also when the question failed.
HRESULT TunerChannelList::GetMinMax(LONG input_type, LONG* min, LONG* max) {
  if (!tuner_) return E_FAIL;
  TunerInputType saved = TunerInputCable;
  HRESULT hr = tuner_->get_InputType(0, &saved);
  if (FAILED(hr)) return hr;
  hr = tuner_->put_InputType(0, static_cast<TunerInputType>(input_type));
  if (FAILED(hr)) return hr;
  hr = tuner_->ChannelMinMax(min, max);
  tuner_->put_InputType(0, saved);
  return hr;
}

}  // namespace kiv::engine
