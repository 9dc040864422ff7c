/*
 * Handles the AVI type of preset through Video for Windows and passes other types on to
 * MpegPreset. An AVI preset keeps the compressor's settings as an opaque block, codec_state_, that
 * only the driver understands. ApplyTypeDefaults sizes the block and has to come first, because
 * loading, saving, reading and applying skip the codec state while it is empty. ExchangeState then
 * copies the block to or from the driver, using a handle that OpenCompressor gets from the filter.
 */
#include "avi_preset.h"

#include <string.h>
#include <uuids.h>
#include <vfw.h>

#include "config_file.h"
#include "dshow_utils.h"

namespace kiv {

namespace {
// Six 4-byte fields and 16 + 128 + 128 two-byte characters: 24 + 544 = 568. The driver is told
// this size, so it must match the structure.
constexpr UINT kIcInfoSize = 568;
static_assert(sizeof(ICINFO) == kIcInfoSize, "ICINFO record is 568 bytes");
}  // namespace

AviPreset::AviPreset(uint32_t type) : MpegPreset(type) {}

// Asks the compressor for its state size only; the bytes stay zero until a load, a read or the
// dialog fills them. Without a compressor the block stays empty and the call still goes on to the
// base class.
HRESULT AviPreset::ApplyTypeDefaults() {
  if (IsAvi()) {
    codec_state_.clear();
    IBaseFilter* compressor = nullptr;
    if (SUCCEEDED(CreateEncoder(&compressor))) {
      IAMVfwCompressDialogs* dialogs = nullptr;
      if (SUCCEEDED(compressor->QueryInterface(IID_IAMVfwCompressDialogs, reinterpret_cast<void**>(&dialogs)))) {
        int size = 0;
        if (SUCCEEDED(dialogs->GetState(nullptr, &size)) && size > 0) codec_state_.assign(size_t(size), 0);
        dialogs->Release();
      }
      ReleaseEncoder(&compressor);
    }
  }
  return MpegPreset::ApplyTypeDefaults();
}

HRESULT AviPreset::Apply(IUnknown* encoder, long standard) {
  if (IsAvi()) return ApplyVideo(encoder, standard);
  return MpegPreset::Apply(encoder, standard);
}

uint32_t AviPreset::GetCompressionType() { return IsAvi() ? kPresetTypeAvi : MpegPreset::GetCompressionType(); }

std::string AviPreset::GetName() { return IsAvi() ? "AVI" : MpegPreset::GetName(); }

HRESULT AviPreset::LoadSettings(ConfigFile* config) {
  if (!IsAvi()) return MpegPreset::LoadSettings(config);
  if (!config) return E_POINTER;
  const std::string section = SectionFor("AVI");
  frame_width_ = uint32_t(config->GetInt(section, "FrameWidth", 704));
  both_fields_ = uint32_t(config->GetInt(section, "FrameBothFields", 1));
  if (!codec_state_.empty() && !config->GetString(section, "VideoCodecData", "").empty()) {
    // The spare byte leaves room to tell a stored value that is too long from one that fits
    // exactly.
    std::vector<uint8_t> stored(codec_state_.size() + 1);
    const size_t n = config->GetBinary(section, "VideoCodecData", stored.data(), stored.size());
    // State of another size belongs to a different codec or version and must not reach this
    // driver, so the compressor's current state is used instead. Failure of that read does not
    // fail the load.
    if (n == codec_state_.size())
      memcpy(codec_state_.data(), stored.data(), n);
    else
      ReadFromEncoder(nullptr);
  }
  return S_OK;
}

HRESULT AviPreset::SaveSettings(ConfigFile* config) {
  if (!IsAvi()) return MpegPreset::SaveSettings(config);
  if (!config) return E_POINTER;
  const std::string section = SectionFor("AVI");
  config->PutInt(section, "FrameWidth", int(frame_width_), true);
  config->PutInt(section, "FrameBothFields", int(both_fields_), true);
  if (!codec_state_.empty())
    config->PutBinary(section, "VideoCodecData", codec_state_.data(), codec_state_.size(), true);
  return S_OK;
}

// With a null encoder a temporary compressor is created and released here; an encoder passed in
// stays the caller's.
HRESULT AviPreset::ReadFromEncoder(IBaseFilter* encoder) {
  if (!IsAvi()) return MpegPreset::ReadFromEncoder(encoder);
  if (codec_state_.empty()) return S_OK;
  IBaseFilter* made = nullptr;
  if (!encoder) {
    HRESULT hr = CreateEncoder(&made);
    if (FAILED(hr)) return hr;
    encoder = made;
  }
  const HRESULT hr = ExchangeState(encoder, ICM_GETSTATE);
  if (made) ReleaseEncoder(&made);
  return hr;
}

HRESULT AviPreset::ApplyVideo(IUnknown* encoder, long standard) {
  if (!IsAvi()) return MpegPreset::ApplyVideo(encoder, standard);
  if (!encoder) return E_POINTER;
  return ExchangeState(encoder, ICM_SETSTATE);
}

HRESULT AviPreset::CreateEncoder(IBaseFilter** encoder) {
  if (!IsAvi()) return MpegPreset::CreateEncoder(encoder);
  if (!encoder) return E_POINTER;
  *encoder = nullptr;
  return FindDeviceFilter(kAviCompressorName, CLSID_VideoCompressorCategory, encoder, true);
}

// The filter reports its driver's type and handler codes, and ICOpen uses them to open a separate
// handle. The caller must close it with ICClose; null means no interface or no driver.
HIC AviPreset::OpenCompressor(IUnknown* encoder) {
  IAMVfwCompressDialogs* dialogs = nullptr;
  if (!encoder || FAILED(encoder->QueryInterface(IID_IAMVfwCompressDialogs, reinterpret_cast<void**>(&dialogs))))
    return nullptr;
  ICINFO info;
  memset(&info, 0, sizeof info);
  info.dwSize = kIcInfoSize;
  dialogs->SendDriverMessage(ICM_GETINFO, LONG(LONG_PTR(&info)), LONG(kIcInfoSize));
  dialogs->Release();
  return ICOpen(info.fccType, info.fccHandler, ICMODE_QUERY);
}

// The message decides the direction: ICM_GETSTATE fills codec_state_, ICM_SETSTATE sends it. The
// encoder must not be null.
HRESULT AviPreset::ExchangeState(IUnknown* encoder, UINT message) {
  if (codec_state_.empty()) return S_OK;
  IAMVfwCompressDialogs* dialogs = nullptr;
  // This first query only separates two cases: a filter without the interface has no state to
  // exchange and counts as success, while a driver that cannot be opened is an error.
  if (FAILED(encoder->QueryInterface(IID_IAMVfwCompressDialogs, reinterpret_cast<void**>(&dialogs)))) return S_OK;
  dialogs->Release();
  HIC ic = OpenCompressor(encoder);
  if (!ic) return E_FAIL;
  const LRESULT r = ICSendMessage(ic, message, DWORD_PTR(codec_state_.data()), DWORD_PTR(codec_state_.size()));
  ICClose(ic);
  return r < 0 ? E_FAIL : S_OK;
}

HRESULT AviPreset::DisplayEncoderDialog(long index, HWND owner, long standard) {
  if (!IsAvi()) return MpegPreset::DisplayEncoderDialog(index, owner, standard);
  IBaseFilter* compressor = nullptr;
  HRESULT hr = CreateEncoder(&compressor);
  if (FAILED(hr)) return hr;
  if (HIC ic = OpenCompressor(compressor)) {
    // The compressor's own modal dialog, started from the preset's state.
    if (!codec_state_.empty())
      ICSendMessage(ic, ICM_SETSTATE, DWORD_PTR(codec_state_.data()), DWORD_PTR(codec_state_.size()));
    // The handle stays open from setting the state to reading it back, because the user's choices
    // live in this driver instance.
    const LRESULT configured = ICSendMessage(ic, ICM_CONFIGURE, 0, 0);
    hr = configured < 0 ? E_FAIL : S_OK;
    if (!codec_state_.empty()) {
      const LRESULT r = ICSendMessage(ic, ICM_GETSTATE, DWORD_PTR(codec_state_.data()), DWORD_PTR(codec_state_.size()));
      hr = r < 0 ? E_FAIL : S_OK;
    }
    ICClose(ic);
  }
  compressor->Release();
  return hr;
}

}  // namespace kiv
