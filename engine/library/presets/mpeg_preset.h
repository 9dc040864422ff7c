// The customisable MPEG preset: the complete video and audio settings blocks
// and the encoder parameters, read from and applied to the system encoder
// (Muxpress), which the preset makes from its module in the host program's
// folder when it has to read the encoder's defaults.
#ifndef KIV_ENGINE_LIBRARY_PRESETS_MPEG_PRESET_H
#define KIV_ENGINE_LIBRARY_PRESETS_MPEG_PRESET_H

#include "preset.h"

namespace kiv {

enum { kPresetVideoBlockSize = 877, kPresetAudioBlockSize = 36 };

class MpegPreset : public Preset {
 public:
  explicit MpegPreset(uint32_t type);
  ~MpegPreset() override;

  // Preset's defaults, the name "Custom" (current language), then the
  // encoder settings from a system encoder made here (whose failure, e.g.
  // REGDB_E_CLASSNOTREG for a missing module, is the result).
  HRESULT ApplyTypeDefaults() override;
  HRESULT ApplySystemSettings(IUnknown* encoder) override;
  void Assign(Preset& other) override;
  // ApplyVideo, ApplyAudio, then the "activated" message; ApplyAudio's result.
  HRESULT Apply(IUnknown* encoder, long standard) override;
  // Audio parameter 1 (accepted input rates) = the audio frequency code.
  HRESULT ApplyAudioFormat(IUnknown* encoder) override;
  // By the video settings' type: MPEG-1, VCD, SVCD 44100; MPEG-2 0; else 48000.
  uint32_t GetSampleRate() override;
  // The video settings' MPEG type.
  uint32_t GetCompressionType() override;
  int HasEncoderSettings() override;
  // A system encoder with this preset applied, its property pages sent to
  // the owner window (KIV_WM_ENCODER_PAGES), then the encoder's settings
  // read back, with what the user changed. The index is not used. The
  // encoder's failure, else the video step's result.
  HRESULT DisplayEncoderDialog(long index, HWND owner, long standard) override;
  // The encoder's pages, made from the kept encoder module by the CLSIDs the
  // encoder names, sent to the owner in one message and released after it.
  // E_POINTER for a null encoder, E_UNEXPECTED without a kept module (the
  // encoder was not made by CreateEncoder); else the last page's result.
  HRESULT ShowEncoderPages(IBaseFilter* encoder, HWND owner);
  // The stored name with the type's suffix, e.g. "Custom (MPEG2)".
  std::string GetName() override;
  // Section "Preset_" + stored name. A block that is not complete in the file
  // leaves the preset's blocks alone and resets both from the encoder's
  // defaults. S_OK.
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;

  // Reads the settings and parameters from the encoder, or from one made here
  // (with its defaults for the preset's type, PAL) when encoder is null.
  virtual HRESULT ReadFromEncoder(IBaseFilter* encoder);
  // Writes the parameters, the video settings sized for the standard, the
  // system settings, the performance and the video mode into the encoder.
  virtual HRESULT ApplyVideo(IUnknown* encoder, long standard);
  // Audio defaults and settings, audio parameters. S_OK when the encoder
  // answers IBcAudioEncoderParams, else that failure.
  virtual HRESULT ApplyAudio(IUnknown* encoder);
  // A new system encoder from "<host folder>\Muxpress.ax"; the preset keeps
  // the module until ReleaseEncoder.
  virtual HRESULT CreateEncoder(IBaseFilter** encoder);
  // Releases *encoder (and clears it) and frees the kept module.
  virtual void ReleaseEncoder(IBaseFilter** encoder);

  const uint8_t* video_settings() const { return video_; }
  const uint8_t* audio_settings() const { return audio_; }
  uint8_t* mutable_video_settings() { return video_; }
  uint8_t* mutable_audio_settings() { return audio_; }
  uint32_t audio_frequency_code() const { return audio_frequency_code_; }
  uint32_t timestamps_video() const { return timestamps_video_; }
  uint32_t timestamps_audio() const { return timestamps_audio_; }
  uint32_t hcrop() const { return hcrop_; }
  uint32_t vcrop() const { return vcrop_; }
  uint32_t encoder_options() const { return encoder_options_; }

 protected:
  int32_t VideoType() const;
  // Keys shared with the AVI kind's MPEG form.
  HRESULT LoadMpeg(ConfigFile* config, const std::string& section);
  void SaveMpeg(ConfigFile* config, const std::string& section);

  uint8_t video_[kPresetVideoBlockSize] = {};
  uint8_t audio_[kPresetAudioBlockSize] = {};
  uint32_t audio_frequency_code_ = 7;
  uint32_t timestamps_video_ = 0;
  uint32_t timestamps_audio_ = 0;
  uint32_t hcrop_ = 0;
  uint32_t vcrop_ = 0;
  uint32_t encoder_options_ = 0;
  HMODULE encoder_module_ = nullptr;
};

}  // namespace kiv

#endif
