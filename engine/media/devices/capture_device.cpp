#include "capture_device.h"



namespace kiv::engine {

CaptureDevice::~CaptureDevice() {
  // Only a walk driven from outside GetFilter leaves a filter here.
  if (filter_) filter_->Release();
}

bool CaptureDevice::OnDevice(IMoniker* moniker, IPropertyBag* bag) {
  bool read = DeviceInfoEnumerator::OnDevice(moniker, bag);
  if (read && found_name_ == name_ && found_path_ == path_) {
    if (!filter_ && moniker) {
      IBaseFilter* bound = nullptr;
      if (SUCCEEDED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&bound))))
        filter_ = bound;
    }
    stop_ = TRUE;
  }
  return read;
}

HRESULT CaptureDevice::GetFilter(IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  filter_ = nullptr;
  Enumerate();
  if (!filter_) return E_FAIL;
  // The reference goes to the caller; the record keeps none.
  *filter = filter_;
  filter_ = nullptr;
  return S_OK;
}

SupportedVideoDevice::SupportedVideoDevice(const std::string& name, const std::string& path)
    : CaptureDevice(CLSID_VideoInputDeviceCategory, name, path) {}

AudioCaptureDevice::AudioCaptureDevice(const std::string& name, const std::string& path)
    : CaptureDevice(CLSID_AudioInputDeviceCategory, name, path) {}

}  // namespace kiv::engine
