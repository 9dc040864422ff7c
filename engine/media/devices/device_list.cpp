#include "device_list.h"

#include <ctype.h>


#include <new>

namespace kiv::engine {

bool DeviceList::OnDevice(IMoniker* moniker, IPropertyBag* bag) {
  bool read = DeviceInfoEnumerator::OnDevice(moniker, bag);
  if (read) {
    std::unique_ptr<CaptureDevice> item(CreateItem(moniker, found_name_, found_path_));
    if (item) Append(std::move(item));
  }
  return read;
}

CaptureDevice* DeviceList::CreateItem(IMoniker*, const std::string& name, const std::string& path) {
  return new (std::nothrow) CaptureDevice(category_, name, path);
}

HRESULT DeviceList::Refresh() { return Enumerate(); }

HRESULT DeviceList::ClearAndRefresh() {
  Clear();
  return Refresh();
}

CaptureDevice* DeviceList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

bool IsSupportedCardPath(const std::string& path) {
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return upper.find("SUBSYS_080012AB") != std::string::npos || upper.find("SUBSYS_421214F1") != std::string::npos;
}

SupportedVideoDeviceList::SupportedVideoDeviceList() : DeviceList(CLSID_VideoInputDeviceCategory) { Refresh(); }

CaptureDevice* SupportedVideoDeviceList::CreateItem(IMoniker*, const std::string& name, const std::string& path) {
  // A stand-in path is made from the name, so a name that happens to hold an
  // identifier must not make a card of a device that has no path.
  if (!found_has_path_ || !IsSupportedCardPath(path)) return nullptr;
  return new (std::nothrow) SupportedVideoDevice(name, path);
}

AudioDeviceList::AudioDeviceList() : DeviceList(CLSID_AudioInputDeviceCategory) { Refresh(); }

CaptureDevice* AudioDeviceList::CreateItem(IMoniker*, const std::string& name, const std::string& path) {
  return new (std::nothrow) AudioCaptureDevice(name, path);
}

void AudioSourceList::AddCopy(const CaptureDevice* device) {
  if (!device) return;
  std::unique_ptr<CaptureDevice> copy(new (std::nothrow) CaptureDevice(*device));
  if (copy) Append(std::move(copy));
}

SupportedVideoDeviceList& VideoDeviceList() {
  static SupportedVideoDeviceList list;
  return list;
}

int FindVideoDeviceIndexByPath(const std::string& path) {
  const SupportedVideoDeviceList& list = VideoDeviceList();
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItem(i)->GetDevicePath() == path) return i;
  return -1;
}

}  // namespace kiv::engine
