// Walking one DirectShow device category, and reading each device's identity.
//
// A device is named by two strings: its display name ("Description", else
// "FriendlyName") and its device path ("DevicePath", else the name followed by
// a per-walk counter). Handlers run on the caller's thread, inside Enumerate.
#pragma once
#include <windows.h>
#include <dshow.h>
#include <oaidl.h>

#include <string>

#include "engine/core/flagged_object.h"

namespace kiv::engine {

class DeviceEnumerator : public FlaggedObject {
 public:
  explicit DeviceEnumerator(REFCLSID category) : category_(category) {}

  // Walks the category in the system's order and calls OnDevice with each
  // device whose property bag could be bound. An empty category is S_OK; a
  // failure to create the system device enumerator is returned.
  virtual HRESULT Enumerate();
  // Handles one device; true when its identity was read. Setting the stop
  // flag ends the walk after this device.
  virtual bool OnDevice(IMoniker* moniker, IPropertyBag* bag) = 0;

  const CLSID& Category() const { return category_; }

 protected:
  CLSID category_;
  BOOL stop_ = FALSE;
};

class DeviceInfoEnumerator : public DeviceEnumerator {
 public:
  using DeviceEnumerator::DeviceEnumerator;

  // Restarts the numbering of devices that have no path, then walks.
  HRESULT Enumerate() override;
  // Reads name and path into found_name_ / found_path_. False (device
  // ignored) when neither "Description" nor "FriendlyName" gives a string.
  bool OnDevice(IMoniker* moniker, IPropertyBag* bag) override;

 protected:
  uint32_t unnamed_ = 0;
  std::string found_name_;
  std::string found_path_;
  bool found_has_path_ = false;  // found_path_ is the device's own "DevicePath"
};

}  // namespace kiv::engine
