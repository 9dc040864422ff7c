// The devices of one category as records, in enumeration order, and the
// process-wide list of supported video capture cards.
#pragma once
#include <memory>
#include <vector>

#include "capture_device.h"

namespace kiv::engine {

class DeviceList : public DeviceInfoEnumerator {
 public:
  // Does not enumerate: the list starts empty.
  explicit DeviceList(REFCLSID category) : DeviceInfoEnumerator(category) {}

  // Appends the record CreateItem makes for the device, if any.
  bool OnDevice(IMoniker* moniker, IPropertyBag* bag) override;
  // The record for a device, or null to leave the device out. Caller owns it.
  virtual CaptureDevice* CreateItem(IMoniker* moniker, const std::string& name, const std::string& path);
  // Appends the category's present devices to what the list holds.
  virtual HRESULT Refresh();

  void Clear() { items_.clear(); }
  HRESULT ClearAndRefresh();
  // The record at index, null outside [0, count). The list owns it; it lives
  // until the next Clear.
  CaptureDevice* GetItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }

 protected:
  void Append(std::unique_ptr<CaptureDevice> item) { items_.push_back(std::move(item)); }

 private:
  std::vector<std::unique_ptr<CaptureDevice>> items_;
};

// Whether a video capture device's path names one of the supported cards:
// upper-cased, it contains "SUBSYS_080012AB" or "SUBSYS_421214F1".
bool IsSupportedCardPath(const std::string& path);

// The supported video capture cards; every other video device is left out,
// and so is a device without a "DevicePath" of its own.
class SupportedVideoDeviceList : public DeviceList {
 public:
  SupportedVideoDeviceList();  // enumerates
  CaptureDevice* CreateItem(IMoniker* moniker, const std::string& name, const std::string& path) override;
};

// The audio inputs.
class AudioDeviceList : public DeviceList {
 public:
  AudioDeviceList();  // enumerates
  CaptureDevice* CreateItem(IMoniker* moniker, const std::string& name, const std::string& path) override;
};

// The recorder's audio sources: the audio inputs, plus devices of other
// categories that also deliver sound.
class AudioSourceList : public AudioDeviceList {
 public:
  // Appends a copy of the device; a null device is ignored.
  void AddCopy(const CaptureDevice* device);
};

// The process-wide list of supported video cards. It is filled on its first
// use, on the caller's thread (COM must be initialised there), rather than
// while the module is being loaded: the system device enumerator loads other
// modules and must not be called under the loader lock. It lives until the
// module is unloaded.
SupportedVideoDeviceList& VideoDeviceList();

// Index of the first record of the video list with exactly this path, or -1.
int FindVideoDeviceIndexByPath(const std::string& path);

}  // namespace kiv::engine
