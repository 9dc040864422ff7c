// One capture device, kept as (category, name, path) and bound to its filter
// again on every GetFilter, so that a record outlives unplugging and two
// devices with one display name are told apart by their paths.
#pragma once
#include "device_enumerator.h"

namespace kiv::engine {

class CaptureDevice : public DeviceInfoEnumerator {
 public:
  CaptureDevice(REFCLSID category, const std::string& name, const std::string& path)
      : DeviceInfoEnumerator(category), name_(name), path_(path) {}
  // Category, name and path of another record; nothing bound.
  CaptureDevice(const CaptureDevice& other)
      : DeviceInfoEnumerator(other.category_), name_(other.name_), path_(other.path_) {}
  CaptureDevice& operator=(const CaptureDevice&) = delete;
  ~CaptureDevice() override;

  // Binds the first device whose name and path both equal the record's
  // (exact, case-sensitive) and ends the walk there.
  bool OnDevice(IMoniker* moniker, IPropertyBag* bag) override;

  // Walks the category anew and binds the matching device. S_OK with a new
  // reference for the caller; E_POINTER for a null out; E_FAIL (out null)
  // when no present device matches or it cannot be bound.
  virtual HRESULT GetFilter(IBaseFilter** filter);

  std::string GetFriendlyName() const { return name_; }
  std::string GetDevicePath() const { return path_; }
  CLSID GetCategory() const { return category_; }

 private:
  IBaseFilter* filter_ = nullptr;  // only during a GetFilter walk
  std::string name_;
  std::string path_;
};

// A record of a supported video capture card.
class SupportedVideoDevice : public CaptureDevice {
 public:
  SupportedVideoDevice(const std::string& name, const std::string& path);
};

// A record of an audio input.
class AudioCaptureDevice : public CaptureDevice {
 public:
  AudioCaptureDevice(const std::string& name, const std::string& path);
};

}  // namespace kiv::engine
