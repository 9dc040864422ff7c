// Encoder presets: how a recording is encoded (output kind, picture width and
// fields, audio rate, performance level) and how that is handed to the
// encoder before a run. `Preset` is the plain kind (VCD, SVCD), with
// `FrameSizePreset` (DVD) adding a stored frame size; the customisable kinds
// (`MpegPreset`, `AviPreset`) carry the complete encoder settings.
//
// Presets are made with CreatePreset / CopyPreset and owned by whoever made
// them (the recorder's PresetList, a task). A preset is not tied to a graph;
// Apply configures the encoder it is given, which must be stopped.
#ifndef KIV_ENGINE_LIBRARY_PRESETS_PRESET_H
#define KIV_ENGINE_LIBRARY_PRESETS_PRESET_H

#include <windows.h>
#include <strmif.h>
#include <stdint.h>

#include <string>

#include "engine_object.h"

namespace kiv {

// The compression type of the AVI output: the bytes "AVI" and a zero byte,
// read as a little-endian 32-bit value. Every other type is an MPEG type code.
enum : uint32_t { kPresetTypeAvi = 0x415649 };

// Flags bit that allows SetFrameWidth and SetFrameBothFields.
enum : uint32_t { kPresetFlagFrameSizeEditable = 2 };

// True for the 525-line TV standards (AnalogVideoStandard bits 0x207).
inline bool Is525LineStandard(long standard) { return (standard & 0x207) != 0; }

class PresetRoot : public EngineObject {};

class Preset : public PresetRoot {
 public:
  explicit Preset(uint32_t type);
  ~Preset() override;

  // Frame width, both fields, sample rate, flags and name for the type
  // (VCD 352 one field, SVCD 480, DVD/MPEG-2/AVI 704 both fields); S_OK.
  virtual HRESULT ApplyTypeDefaults();
  // IBcSystemEncoderSettings of the encoder: SetMpegType and then, when that
  // succeeded, ApplyDefaults, both with the type. The last call's result, or
  // the failure of the interface request.
  virtual HRESULT ApplySystemSettings(IUnknown* encoder);
  // Copies frame size, audio format, type and performance from other (and,
  // for the customisable kinds, the encoder settings when other has them).
  virtual void Assign(Preset& other);
  // Configures the stopped encoder for the TV standard. The first failure of
  // a required step; on success reports the "activated" information message.
  virtual HRESULT Apply(IUnknown* encoder, long standard);
  // Hands the accepted audio input rates to the encoder; S_OK for the plain kinds.
  virtual HRESULT ApplyAudioFormat(IUnknown* encoder);
  // Audio samples per second; 0 = leave the capture device's rate alone.
  virtual uint32_t GetSampleRate();
  virtual uint32_t GetPerformance();
  // Levels above 63 store 63.
  virtual void SetPerformance(uint32_t level);
  virtual uint32_t GetCompressionType();
  virtual int HasEncoderSettings();
  // The encoder dialog belongs to the customisable kinds; E_FAIL here.
  virtual HRESULT DisplayEncoderDialog(long index, HWND owner, long standard);

  std::string GetName() override;
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;

  // Frame width and height for the standard: 240 or 288 lines, doubled when
  // both fields are kept.
  void GetFrameSize(long standard, long* width, long* height) const;
  // 100-ns units: 333667 for the 525-line standards, 400000 otherwise.
  int64_t GetFrameDuration(long standard) const;
  // E_FAIL unless the flags allow it (kPresetFlagFrameSizeEditable); S_OK.
  HRESULT SetFrameWidth(uint32_t width);
  HRESULT SetFrameBothFields(uint32_t flag);

  int32_t index() const { return index_; }
  void set_index(int32_t index) { index_ = index; }
  uint32_t frame_width() const { return frame_width_; }
  uint32_t both_fields() const { return both_fields_; }
  uint16_t bits_per_sample() const { return bits_per_sample_; }
  uint16_t channels() const { return channels_; }
  // The type field as stored (GetCompressionType may derive it otherwise).
  uint32_t type() const { return type_; }

 protected:
  // The name the preset was given (GetName may add to it).
  std::string StoredName() { return EngineObject::GetName(); }
  // "Preset_" + name.
  static std::string SectionFor(const std::string& name) { return "Preset_" + name; }
  // The "activated" information message with the name, performance, mode and type.
  void ReportActivated(long standard, uint32_t type);

  int32_t index_ = -1;
  uint32_t frame_width_ = 0;
  uint32_t both_fields_ = 0;
  int64_t frame_duration_pal_ = 400000;
  int64_t frame_duration_ntsc_ = 333667;
  uint32_t sample_rate_ = 44100;
  uint16_t bits_per_sample_ = 16;
  uint16_t channels_ = 2;
  uint32_t type_;
  uint32_t performance_ = 31;
};

// The DVD preset: a plain preset whose frame size is stored and editable.
class FrameSizePreset : public Preset {
 public:
  explicit FrameSizePreset(uint32_t type);
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;
};

// A new preset of the kind the type and custom flag call for, with its type
// defaults applied; null when those fail. The caller owns it.
Preset* CreatePreset(uint32_t type, int custom);
// A new preset of the same compression type and kind, assigned from preset;
// null for a null preset or when it cannot be created.
Preset* CopyPreset(Preset* preset);

}  // namespace kiv

#endif
