/*
 * Drives a capture filter's picture controls and analog video decoder, translating between the
 * 0-100 scale its callers use and the device's own units. Init queries the filter and passes what
 * it finds to SetInterfaces, which refreshes the shared ranges from the proc amp. Picture writes
 * go to the device and are remembered in values_, and GetProperty answers from there instead of
 * asking the card. A TV standard is remembered in standard_ once the decoder has accepted it, and
 * is applied again with a channel's picture.
 */
#include "procamp_manager.h"

#include "engine/media/channels/channel_entry.h"

namespace kiv::engine {

namespace {

// Shared by the managers of the process: the last proc amp read wins, and a property whose range
// cannot be read keeps its earlier record.
PictureRange g_ranges[kPictureProperties];
LONG g_default_standard = 0;

bool IsPicture(LONG property) { return property >= 0 && property < kPictureProperties; }

}  // namespace

// Truncates and does not clamp: over 0..255, 80 becomes 255 * 80 / 100 = 204, and 120 would become
// 306. The product is formed in 64 bits so that a wide range does not overflow it.
LONG ScaleToDevice(LONG v, LONG min, LONG max) {
  if (max <= min) return min;
  return min + static_cast<LONG>(static_cast<LONGLONG>(max - min) * v / 100);
}

// Truncation makes the round trip lossy: over 0..255, 50 becomes 127, which comes back as 49.
LONG DeviceToScale(LONG d, LONG min, LONG max) {
  if (max <= min) return 0;
  return static_cast<LONG>(static_cast<LONGLONG>(d - min) * 100 / (max - min));
}

const PictureRange& ProcessPictureRange(LONG property) {
  static const PictureRange kNone;
  return IsPicture(property) ? g_ranges[property] : kNone;
}

LONG DefaultTvStandard() { return g_default_standard; }
void SetDefaultTvStandard(LONG standard) { g_default_standard = standard; }

ProcAmpManager::~ProcAmpManager() { SetInterfaces(nullptr, nullptr); }

HRESULT ProcAmpManager::Init(IBaseFilter* capture) {
  if (!capture) return E_POINTER;
  IAMVideoProcAmp* procamp = nullptr;
  IAMAnalogVideoDecoder* decoder = nullptr;
  capture->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&procamp));
  HRESULT hr = capture->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&decoder));
  if (procamp || decoder) hr = SetInterfaces(procamp, decoder);
  // SetInterfaces has taken its own references by now, so the ones from QueryInterface are given
  // back here.
  if (procamp) procamp->Release();
  if (decoder) decoder->Release();
  return hr;
}

HRESULT ProcAmpManager::SetInterfaces(IAMVideoProcAmp* procamp, IAMAnalogVideoDecoder* decoder) {
  // The new pointers are referenced before the old ones are released, so passing in the interface
  // already held cannot drop its last reference.
  if (procamp) procamp->AddRef();
  if (decoder) decoder->AddRef();
  if (procamp_) procamp_->Release();
  if (decoder_) decoder_->Release();
  procamp_ = procamp;
  decoder_ = decoder;
  if (procamp_) {
    // ReadRange asks procamp_, so this has to follow the assignment above. The kept picture values
    // and standard survive a change of interfaces.
    for (LONG p = 0; p < kPictureProperties; ++p) ReadRange(p, &g_ranges[p]);
  }
  return S_OK;
}

void ProcAmpManager::ReadRange(LONG property, PictureRange* range) {
  if (!procamp_ || !range) return;
  LONG min = 0, max = 0, step = 0, def = 0, flags = 0;
  if (FAILED(procamp_->GetRange(property, &min, &max, &step, &def, &flags)) || max <= min) return;
  range->def = DeviceToScale(def, min, max);
  range->min = 0;
  range->max = 100;
  range->step = 1;
  range->scale = (max - min) * 0.01;
}

HRESULT ProcAmpManager::GetProperty(LONG property, LONG* value) {
  if (!procamp_) return E_FAIL;
  if (IsPicture(property) && value) *value = values_[property];
  return S_OK;
}

HRESULT ProcAmpManager::SetProperty(LONG property, LONG value) {
  if (!procamp_) return E_FAIL;
  LONG min = 0, max = 0, step = 0, def = 0, flags = 0;
  HRESULT hr = procamp_->GetRange(property, &min, &max, &step, &def, &flags);
  if (IsPicture(property)) values_[property] = value;
  if (FAILED(hr)) return hr;
  if (max <= min) return E_FAIL;
  return procamp_->Set(property, ScaleToDevice(value, min, max), VideoProcAmp_Flags_Manual);
}

HRESULT ProcAmpManager::SetPropertyDefault(LONG property) {
  if (!procamp_) return E_FAIL;
  LONG min = 0, max = 0, step = 0, def = 0, flags = 0;
  HRESULT hr = procamp_->GetRange(property, &min, &max, &step, &def, &flags);
  if (FAILED(hr)) return hr;
  // The default goes out in device units, avoiding the rounding of the scale; only the kept copy
  // is converted, e.g. 128 over 0..255 is kept as 50.
  hr = procamp_->Set(property, def, VideoProcAmp_Flags_Manual);
  if (IsPicture(property) && max > min) values_[property] = DeviceToScale(def, min, max);
  return hr;
}

LONG ProcAmpManager::GetTvStandard() {
  if (!decoder_) return g_default_standard;
  if (standard_) return standard_;
  LONG format = 0;
  return SUCCEEDED(decoder_->get_TVFormat(&format)) ? format : 0;
}

HRESULT ProcAmpManager::SetTvStandard(LONG standard) {
  if (!decoder_) return S_OK;
  if (!standard) return standard_ ? decoder_->put_TVFormat(standard_) : S_OK;
  HRESULT hr = decoder_->put_TVFormat(standard);
  if (SUCCEEDED(hr)) standard_ = standard;
  return hr;
}

LONG ProcAmpManager::GetAvailableTvStandards() {
  LONG formats = 0;
  if (!decoder_ || FAILED(decoder_->get_AvailableTVFormats(&formats))) return 0;
  return formats;
}

bool ProcAmpManager::IsHorizontallyLocked() {
  LONG locked = 0;
  return decoder_ && SUCCEEDED(decoder_->get_HorizontalLocked(&locked)) && locked != 0;
}

HRESULT ProcAmpManager::ApplyChannelPicture(ChannelEntry* channel) {
  if (!channel) return E_POINTER;
  if (procamp_) {
    // The order is the property numbering, and CaptureChannelPicture reads values_ back by the
    // same positions.
    const LONG values[kPictureProperties] = {channel->brightness, channel->contrast, channel->hue,
                                             channel->saturation};
    for (LONG p = 0; p < kPictureProperties; ++p) SetProperty(p, values[p]);
  }
  LONG format = 0;
  // The decoder is written to only when it reports a format other than the kept one; a failed read
  // leaves it alone.
  if (decoder_ && standard_ && SUCCEEDED(decoder_->get_TVFormat(&format)) && format != standard_)
    decoder_->put_TVFormat(standard_);
  return S_OK;
}

HRESULT ProcAmpManager::CaptureChannelPicture(ChannelEntry* channel) {
  if (!channel) return E_POINTER;
  if (procamp_) {
    channel->brightness = values_[0];
    channel->contrast = values_[1];
    channel->hue = values_[2];
    channel->saturation = values_[3];
  }
  if (!decoder_) return S_OK;
  LONG format = 0;
  HRESULT hr = decoder_->get_TVFormat(&format);
  if (SUCCEEDED(hr)) channel->standard = format;
  return hr;
}

HRESULT ProcAmpManager::LoadSettings(ConfigFile* config) {
  if (!decoder_ || !config) return S_OK;
  // With no stored key, the standard now in effect serves as the fallback and is put to the
  // decoder again. A result of 0 is skipped.
  LONG standard = config->GetInt("ProcAmpManager", "DefaultTvStandard", GetTvStandard());
  if (standard && SUCCEEDED(decoder_->put_TVFormat(standard))) standard_ = standard;
  return S_OK;
}

HRESULT ProcAmpManager::SaveSettings(ConfigFile* config) {
  if (!decoder_ || !config) return S_OK;
  config->PutInt("ProcAmpManager", "DefaultTvStandard", GetTvStandard(), true);
  return S_OK;
}

}  // namespace kiv::engine
