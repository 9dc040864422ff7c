// The customisable preset that also serves AVI output. With the AVI tag as
// its type it configures a Video for Windows compressor (wrapped as a
// DirectShow filter) through the compressor's saved state; with an MPEG type
// it is an MpegPreset.
#ifndef KIV_ENGINE_LIBRARY_PRESETS_AVI_PRESET_H
#define KIV_ENGINE_LIBRARY_PRESETS_AVI_PRESET_H

#include <windows.h>
#include <vfw.h>

#include <vector>

#include "mpeg_preset.h"

namespace kiv {

// Friendly-name part of the compressor the AVI preset uses.
inline constexpr char kAviCompressorName[] = "MJPG_Brindlecast";

class AviPreset : public MpegPreset {
 public:
  explicit AviPreset(uint32_t type);

  // AVI tag: a zeroed state buffer of the size the compressor asks for (none
  // when there is no compressor), then MpegPreset's.
  HRESULT ApplyTypeDefaults() override;
  HRESULT Apply(IUnknown* encoder, long standard) override;
  uint32_t GetCompressionType() override;
  std::string GetName() override;
  // AVI tag: section "Preset_AVI" with the frame size and the compressor
  // state; a stored state of another size is replaced by the compressor's.
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;
  // AVI tag: the compressor's state into the buffer (nothing without one).
  HRESULT ReadFromEncoder(IBaseFilter* encoder) override;
  // AVI tag: the buffer into the compressor's state (nothing without one).
  HRESULT ApplyVideo(IUnknown* encoder, long standard) override;
  // AVI tag: the first video compressor whose name contains kAviCompressorName.
  HRESULT CreateEncoder(IBaseFilter** encoder) override;
  // AVI tag: the compressor's own configuration dialog over the preset's
  // state, which keeps what the user chose. The last step's result.
  HRESULT DisplayEncoderDialog(long index, HWND owner, long standard) override;

  const std::vector<uint8_t>& codec_state() const { return codec_state_; }

 private:
  bool IsAvi() const { return type_ == kPresetTypeAvi; }
  // Sends an ICM_GETSTATE / ICM_SETSTATE message with the state buffer to
  // the compressor behind the filter. S_OK also when there is nothing to do.
  HRESULT ExchangeState(IUnknown* encoder, UINT message);
  // The Video for Windows compressor behind the filter, opened for queries;
  // null when the filter has none.
  static HIC OpenCompressor(IUnknown* encoder);

  std::vector<uint8_t> codec_state_;
};

}  // namespace kiv

#endif
