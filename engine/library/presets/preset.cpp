/*
 * Picks a preset class and its defaults from a type code, and configures an encoder through its
 * video, system and audio interfaces in that order. CreatePreset applies the type defaults before
 * it hands a preset out, and CopyPreset goes through it before laying the source's values over the
 * result. The virtual calls let the customisable kinds replace single steps while sharing the
 * fields, limits and messages kept here.
 */
#include "preset.h"

#include "engine/comsupport/handle_table.h"

#include "avi_preset.h"
#include "config_file.h"
#include "encoder_config.h"
#include "localized_text.h"
#include "messages.h"

namespace kiv {

namespace {
// Upper limit for performance_. SetPerformance lowers larger values to it, including negative
// config numbers that became huge when converted to unsigned.
constexpr uint32_t kMaxPerformance = 63;
}  // namespace

// Every preset is in the handle table while it lives: the Preset objects and
// the tasks reach it through its Handle.
Preset::Preset(uint32_t type) : type_(type) { engine::RegisterHandle(this, engine::HandleKind::Preset); }

// Runs after the destructors of derived kinds, so the handle is still registered while they do
// their work.
Preset::~Preset() { engine::UnregisterHandle(this); }

HRESULT Preset::ApplyTypeDefaults() {
  // Types 0, 1 and 3 leave sample_rate_ at its initial 44100. Only 1 and 3 set flags_; the other
  // types keep what the constructor chose.
  switch (type_) {
    case 0:
      both_fields_ = 0, frame_width_ = 352;
      SetName("MPEG1");
      break;
    case 1:
      both_fields_ = 0, frame_width_ = 352, flags_ = 16;
      SetName("VCD");
      break;
    case 2:
      both_fields_ = 1, frame_width_ = 704, sample_rate_ = 48000;
      SetName("MPEG2");
      break;
    case 3:
      both_fields_ = 1, frame_width_ = 480, flags_ = 64;
      SetName("SVCD");
      break;
    case 4:
      both_fields_ = 1, frame_width_ = 704, sample_rate_ = 48000;
      SetName("DVD");
      break;
    // Any type not listed above also ends here, and no name is set.
    default:  // the AVI tag
      both_fields_ = 1, frame_width_ = 704, sample_rate_ = 48000;
      break;
  }
  return S_OK;
}

HRESULT Preset::ApplySystemSettings(IUnknown* encoder) {
  if (!encoder) return E_POINTER;
  IBcSystemEncoderSettings* sys = nullptr;
  HRESULT hr = encoder->QueryInterface(IID_IBcSystemEncoderSettings, reinterpret_cast<void**>(&sys));
  if (FAILED(hr)) return hr;
  // Asks the virtual method, so a derived kind can supply a type other than the stored type_.
  const LONG type = LONG(GetCompressionType());
  hr = sys->SetMpegType(type);
  if (SUCCEEDED(hr)) hr = sys->ApplyDefaults(type);
  sys->Release();
  return hr;
}

void Preset::Assign(Preset& other) {
  // Index, flags and name are not taken over; they stay those of the receiving preset.
  frame_width_ = other.frame_width_;
  both_fields_ = other.both_fields_;
  sample_rate_ = other.sample_rate_;
  bits_per_sample_ = other.bits_per_sample_;
  channels_ = other.channels_;
  type_ = other.type_;
  performance_ = other.performance_;
}

HRESULT Preset::Apply(IUnknown* encoder, long standard) {
  if (!encoder) return E_POINTER;
  const LONG mode = Is525LineStandard(standard) ? 0 : 1;
  IBcVideoEncoderSettings* video = nullptr;
  // The video interface is optional and skipped when absent, but once it is there a failing call
  // ends the whole apply. The system and audio interfaces below are required.
  if (SUCCEEDED(encoder->QueryInterface(IID_IBcVideoEncoderSettings, reinterpret_cast<void**>(&video)))) {
    HRESULT hr = video->SetMpegType(LONG(type_));
    // Runs before SetPerformance so that the defaults cannot replace the preset's level.
    if (SUCCEEDED(hr)) hr = video->ApplyDefaults(LONG(type_), mode);
    if (SUCCEEDED(hr)) hr = video->SetPerformance(1, LONG(performance_), 0);
    video->Release();
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = ApplySystemSettings(encoder);
  if (FAILED(hr)) return hr;
  IBcAudioEncoderSettings* audio = nullptr;
  hr = encoder->QueryInterface(IID_IBcAudioEncoderSettings, reinterpret_cast<void**>(&audio));
  if (FAILED(hr)) return hr;
  hr = audio->ApplyDefaults(LONG(type_));
  audio->Release();
  if (FAILED(hr)) return hr;
  // Reached only when the required steps have succeeded, so the message never announces a
  // half-configured encoder.
  ReportActivated(standard, type_);
  return hr;
}

void Preset::ReportActivated(long standard, uint32_t type) {
  const int mode = Is525LineStandard(standard) ? 0 : 1;
  // The mode is the same 0 or 1 that was used for the encoder. GetName is virtual, so a
  // customisable preset is reported with its type suffix.
  Info(FormatLocalized(msg::kPresetActivated, GetName().c_str(), int(performance_), mode, int(type)));
}

HRESULT Preset::ApplyAudioFormat(IUnknown*) { return S_OK; }
uint32_t Preset::GetSampleRate() { return sample_rate_; }
uint32_t Preset::GetPerformance() { return performance_; }
void Preset::SetPerformance(uint32_t level) { performance_ = level > kMaxPerformance ? kMaxPerformance : level; }
uint32_t Preset::GetCompressionType() { return type_; }
int Preset::HasEncoderSettings() { return 0; }
HRESULT Preset::DisplayEncoderDialog(long, HWND, long) { return E_FAIL; }
std::string Preset::GetName() { return StoredName(); }

HRESULT Preset::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  // For a plain preset GetName is the stored name, giving for example "Preset_VCD". Kinds whose
  // GetName adds a suffix need their own version based on StoredName.
  SetPerformance(uint32_t(config->GetInt(SectionFor(GetName()), "Performance", 31)));
  return S_OK;
}

HRESULT Preset::SaveSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  config->PutInt(SectionFor(GetName()), "Performance", int(performance_), true);
  return S_OK;
}

void Preset::GetFrameSize(long standard, long* width, long* height) const {
  long lines = Is525LineStandard(standard) ? 240 : 288;
  if (both_fields_) lines *= 2;
  // Either pointer may be null when the caller wants just one value. A 704-wide preset with both
  // fields gives 704 x 480 on a 525-line standard.
  if (width) *width = long(frame_width_);
  if (height) *height = lines;
}

int64_t Preset::GetFrameDuration(long standard) const {
  // One frame at 29.97 or 25 frames per second: 10,000,000 / 25 = 400000.
  return Is525LineStandard(standard) ? frame_duration_ntsc_ : frame_duration_pal_;
}

HRESULT Preset::SetFrameWidth(uint32_t width) {
  // 34 and 115, set by the FrameSizePreset and MpegPreset constructors, contain this bit; the 16
  // and 64 of types 1 and 3 do not, so their size stays fixed.
  if (!(flags_ & kPresetFlagFrameSizeEditable)) return E_FAIL;
  frame_width_ = width;
  return S_OK;
}

HRESULT Preset::SetFrameBothFields(uint32_t flag) {
  if (!(flags_ & kPresetFlagFrameSizeEditable)) return E_FAIL;
  both_fields_ = flag;
  return S_OK;
}

// ---------------------------------------------------------------- FrameSizePreset

FrameSizePreset::FrameSizePreset(uint32_t type) : Preset(type) { flags_ = 34; }

HRESULT FrameSizePreset::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  const std::string section = SectionFor(StoredName());
  SetPerformance(uint32_t(config->GetInt(section, "Performance", 31)));
  // The fallbacks match the type 4 defaults, so a section without these keys gives the usual DVD
  // frame.
  frame_width_ = uint32_t(config->GetInt(section, "FrameWidth", 704));
  both_fields_ = uint32_t(config->GetInt(section, "FrameBothFields", 1));
  return S_OK;
}

HRESULT FrameSizePreset::SaveSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  const std::string section = SectionFor(StoredName());
  config->PutInt(section, "Performance", int(performance_), true);
  config->PutInt(section, "FrameWidth", int(frame_width_), true);
  config->PutInt(section, "FrameBothFields", int(both_fields_), true);
  return S_OK;
}

// ---------------------------------------------------------------- factory

Preset* CreatePreset(uint32_t type, int custom) {
  Preset* preset;
  // Tested first, so a custom type 4 becomes an AviPreset and not a FrameSizePreset. Type 2 gets
  // the customisable kind even when custom is 0.
  if (type == 2 || type == kPresetTypeAvi || custom)
    preset = new AviPreset(type);
  else if (type == 4)
    preset = new FrameSizePreset(type);
  else
    preset = new Preset(type);
  // The plain kinds' defaults always return S_OK, but a kind that reads them from an encoder can
  // fail here, so callers must check for null.
  if (FAILED(preset->ApplyTypeDefaults())) {
    delete preset;
    return nullptr;
  }
  return preset;
}

Preset* CopyPreset(Preset* preset) {
  if (!preset) return nullptr;
  // HasEncoderSettings serves as the custom flag, so a source with settings blocks gets a copy
  // whose Assign can take them. The copy's name comes from its type defaults.
  Preset* copy = CreatePreset(preset->GetCompressionType(), preset->HasEncoderSettings());
  if (copy) copy->Assign(*preset);
  return copy;
}

}  // namespace kiv
