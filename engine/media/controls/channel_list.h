// Channel lists: ChannelList, the ordered, owned channels of one
// configuration file, and TunerChannelList, the list a capture graph drives:
// it tunes the card's TV tuner (channel numbers through IAMTVTuner,
// frequencies through the tuner property set), switches video inputs through
// the InputsManager, keeps each channel's picture values through the
// ProcAmpManager, scans for channels and keeps the current one. No lock:
// everything runs on the client's thread, scans and waits block it.
#pragma once
#include <windows.h>
#include <dshow.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_object.h"
#include "engine/media/channels/channel_entry.h"

namespace kiv::engine {

class InputsManager;
class ProcAmpManager;

class ChannelList : public EngineObject {
 public:
  ChannelList() = default;
  // Loads the list from the file at path.
  explicit ChannelList(const std::string& path);
  ~ChannelList() override;

  LONG Count() const { return static_cast<LONG>(entries_.size()); }
  // Null outside the list.
  ChannelEntry* Item(LONG index) const;
  // Position of the entry in the list, -1 when it is not in it.
  LONG IndexOf(const ChannelEntry* entry) const;

  // "channels"/"count" entries from "channel%03d" sections; reading stops at
  // the first missing section, and entries of type 4 (or without "Type")
  // are dropped; the rest are numbered from 0. S_OK.
  HRESULT LoadSettings(ConfigFile* config) override;
  // Sets the index of every entry from position from on.
  virtual void Renumber(LONG from);
  virtual void Clear();
  // The list's own activation; a plain list has no card: E_FAIL.
  virtual HRESULT Activate(LONG index);
  virtual HRESULT ActivateWait(LONG index);

  // A new entry with the process-wide picture defaults (not in the list).
  std::unique_ptr<ChannelEntry> NewEntry(LONG value, LONG type);

 protected:
  // Takes the entry in at position (parent, listener, live handle); the
  // caller renumbers.
  ChannelEntry* Insert(LONG position, std::unique_ptr<ChannelEntry> entry);
  ChannelEntry* Append(std::unique_ptr<ChannelEntry> entry) { return Insert(Count(), std::move(entry)); }
  void Remove(LONG position);
  // Reads up to "count" sections into entries and drops type-4 ones.
  void LoadEntries(ConfigFile* config);

  std::vector<std::unique_ptr<ChannelEntry>> entries_;
};

// The channel that Entry(...) of a Channel object's handle gives: the live
// entry, or null once its list deleted it.
ChannelEntry* LiveChannelEntry(uint32_t handle);
// The list an entry belongs to (its parent), null for none.
ChannelList* ListOf(ChannelEntry* entry);

class TunerChannelList : public ChannelList {
 public:
  TunerChannelList() = default;
  ~TunerChannelList() override;

  // Finds the tuner upstream of the capture filter and its property set,
  // keeps both managers (either may be null) and adds the input channels.
  // E_FAIL with neither a tuner nor an inputs manager.
  virtual HRESULT Init(ICaptureGraphBuilder2* builder, IBaseFilter* capture, ProcAmpManager* procamp,
                       InputsManager* inputs);
  // Uses this tuner and its property set (either may be null) in place of
  // the ones Init finds, waiting settling_ms after each tuning.
  void SetTuner(IAMTVTuner* tuner, IKsPropertySet* props, DWORD settling_ms);
  // An input channel (type 3) for every visible input but the tuner's,
  // named after its connector. E_FAIL for a null manager.
  virtual HRESULT BuildInputChannels(InputsManager* inputs);

  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;
  void Renumber(LONG from) override;
  void Clear() override;

  // E_INVALIDARG outside the list; else ActivateChannel.
  HRESULT Activate(LONG index) override;
  // Activate, then up to about half a second for the picture to lock.
  HRESULT ActivateWait(LONG index) override;
  // Tunes the entry (mute while switching, its picture values after).
  virtual HRESULT ActivateChannel(ChannelEntry* entry);
  LONG GetCurrentIndex() const { return current_; }

  // S_OK without effect outside the list; E_FAIL for an input channel.
  HRESULT Delete(LONG index);
  // E_INVALIDARG unless both are in the list and differ. The current
  // channel stays current wherever it moves to.
  virtual HRESULT Move(LONG from, LONG to);
  virtual HRESULT Swap(LONG a, LONG b);
  // A new entry at index (0 <= index <= Count, checked by the caller).
  virtual ChannelEntry* InsertNew(LONG index, LONG value, LONG type);

  // Drops the non-input channels when clear, then scans: types 0 and 1 by
  // the tuner's AutoTune over channel numbers, any other by frequency
  // (begin and end in MHz). Progress goes to the listener's OnProgress; a
  // negative answer stops the scan and keeps what was found.
  virtual HRESULT Scan(LONG type, LONG begin, LONG end, LONG clear);
  // The tuner's channel range for input type 0 (cable) or 1 (antenna).
  HRESULT GetMinMax(LONG input_type, LONG* min, LONG* max);

  HRESULT ScanChannels(LONG begin, LONG end, bool antenna);
  HRESULT ScanFrequencies(LONG begin_hz, LONG end_hz);
  // Moves onto the carrier from a frequency whose PLL reports it far above
  // and appends a frequency channel there. Each search stays within 2 MHz.
  void FineTune(LONG f);
  HRESULT TuneFrequency(LONG f);
  // -1 when the tuner cannot say.
  LONG GetTunerFrequency();
  // -2 ... 2, 0 when the tuner cannot say.
  LONG GetPllOffset();

  LONG country_code() const { return country_; }
  DWORD settling_ms() const { return settling_ms_; }

 private:
  bool ReadStatus(void* status);
  void RouteTunerInput();
  HRESULT Report(LONG begin, LONG end, LONG pos);

  LONG current_ = -1;
  LONG tuner_input_ = -1;
  IAMTVTuner* tuner_ = nullptr;
  IKsPropertySet* tuner_props_ = nullptr;
  DWORD settling_ms_ = 0;
  LONG country_ = 0;
  LONG stored_country_ = -1;
  ProcAmpManager* procamp_ = nullptr;
  InputsManager* inputs_ = nullptr;
  LONG last_type_ = kChannelNone;
};

}  // namespace kiv::engine
