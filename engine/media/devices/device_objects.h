// The COM faces of the device records: Device (one record), VideoDevices (the
// process-wide list of supported cards) and AudioDevices (the recorder's audio
// sources). None of them is creatable; the engine makes them for the client.
#pragma once
#include <memory>
#include <string>

#include "device_list.h"
#include "kivcore.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

// What an AudioDevices object reads through: the recorder's engine object,
// which creates and rebuilds its audio-source list. The owner must outlive
// the AudioDevices objects it is given to.
class AudioSourceOwner {
 public:
  virtual ~AudioSourceOwner() = default;
  // The audio-source list, or null while there is none yet.
  virtual AudioSourceList* GetAudioSources() = 0;
};

class Device : public com::ObjectBase, public com::Dual<IDevice> {
 public:
  explicit Device(IUnknown* outer) : ObjectBase(outer) {}
  ~Device() override;

  KIV_DELEGATING_IUNKNOWN

  // Attaches a record (once). With owned the object deletes it on its final
  // release. The record is registered in the handle table (kind Device) while
  // attached.
  void Attach(CaptureDevice* record, bool owned);
  const CaptureDevice* Record() const { return record_; }

  // The record's display name. E_POINTER for a null out; E_HANDLE when no
  // record is attached.
  STDMETHODIMP get_Caption(BSTR* pVal) override;
  // The record's address as a 32-bit value. E_POINTER for a null out; E_FAIL
  // when no record is attached.
  STDMETHODIMP get_Handle(LONG* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  CaptureDevice* record_ = nullptr;
  bool owned_ = false;
};

// A new Device that owns a copy of the record (the list's record may be gone
// after the list's next refresh; the copy keeps the object usable).
// E_POINTER for a null out; E_FAIL for a null record; E_OUTOFMEMORY.
HRESULT NewDeviceFor(const CaptureDevice* record, IDevice** out);

class VideoDevices : public com::ObjectBase, public com::Dual<IDevices> {
 public:
  explicit VideoDevices(IUnknown* outer) : ObjectBase(outer) {}

  KIV_DELEGATING_IUNKNOWN

  // The number of supported cards. E_POINTER for a null out.
  STDMETHODIMP get_Count(LONG* pVal) override;
  // A new Device for the record at Index. E_POINTER for a null out;
  // E_INVALIDARG when Index is below 0 or not below Count.
  STDMETHODIMP get_Item(LONG Index, IDevice** pVal) override;
  // Enumerates the cards again, replacing the list. S_OK.
  STDMETHODIMP Refresh() override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;
};

class AudioDevices : public com::ObjectBase, public com::Dual<IDevices> {
 public:
  explicit AudioDevices(IUnknown* outer) : ObjectBase(outer) {}

  KIV_DELEGATING_IUNKNOWN

  void Attach(AudioSourceOwner* owner) { owner_ = owner; }

  // E_POINTER for a null out; E_FAIL without owner; 0 while the owner has no
  // list yet.
  STDMETHODIMP get_Count(LONG* pVal) override;
  // E_POINTER for a null out; E_FAIL without owner or list; E_INVALIDARG out
  // of range; else a new Device for the record.
  STDMETHODIMP get_Item(LONG Index, IDevice** pVal) override;
  // Enumerates the audio inputs again, replacing the list (devices the owner
  // added come back when it next rebuilds its sources). E_FAIL without owner
  // or list; else S_OK.
  STDMETHODIMP Refresh() override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  AudioSourceOwner* owner_ = nullptr;
};

// A new AudioDevices object over the owner's sources (owner may be null).
HRESULT NewAudioDevices(AudioSourceOwner* owner, IDevices** out);

// IDevices::get_Item of the video list for the first record with exactly this
// path: E_POINTER for a null out, E_INVALIDARG when no record has it.
HRESULT GetVideoDeviceByPath(const std::string& path, IDevice** out);

// Index of the first of the owner's audio sources with exactly this path; -1
// without owner or list, or when none has it.
int FindDeviceIndexByPath(AudioSourceOwner* owner, const std::string& path);

}  // namespace kiv::engine
