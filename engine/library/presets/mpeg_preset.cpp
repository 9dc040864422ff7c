/*
 * Moves encoder settings between the preset's fields, a config section and a system encoder.
 * LoadMpeg and ReadFromEncoder fill the two raw blocks and the parameter fields; ApplyVideo and
 * ApplyAudio push them into an encoder. The MPEG type is held inside the video block, so type_ is
 * set again from it after a successful load or read. CreateEncoder and ReleaseEncoder must be
 * paired, because the module handle they share is also what the property pages are made from.
 */
#include "mpeg_preset.h"

#include <string.h>

#include "config_file.h"
#include "encoder_config.h"
#include "filter_factory.h"
#include "localized_text.h"
#include "messages.h"
#include "video_settings.h"
#include "audio_settings.h"
#include "mpeg_tables.h"

namespace kiv {

namespace {

// Returns null unless the request succeeded, so callers test the pointer and keep *hr for their
// own result. The caller must release a non-null pointer.
template <typename T>
T* Query(IUnknown* object, REFIID iid, HRESULT* hr) {
  T* p = nullptr;
  *hr = object->QueryInterface(iid, reinterpret_cast<void**>(&p));
  return SUCCEEDED(*hr) ? p : nullptr;
}

// The blocks are plain byte arrays, so a field may lie at an address that does not suit its type;
// memcpy reads it without an aligned or aliased access.
int32_t ReadInt32(const uint8_t* block, size_t offset) {
  int32_t v;
  memcpy(&v, block + offset, sizeof v);
  return v;
}

void WriteInt32(uint8_t* block, size_t offset, int32_t v) { memcpy(block + offset, &v, sizeof v); }

void WriteDouble(uint8_t* block, size_t offset, double v) { memcpy(block + offset, &v, sizeof v); }

}  // namespace

// 115 contains bit 2, which lets SetFrameWidth and SetFrameBothFields through. For types 1 and 3
// the base class defaults later replace it with 16 or 64, which lack that bit.
MpegPreset::MpegPreset(uint32_t type) : Preset(type) { flags_ = 115; }

MpegPreset::~MpegPreset() {
  // Covers a CreateEncoder that was never followed by ReleaseEncoder. An encoder from that module
  // must already be released here, since its code lives in the module.
  if (encoder_module_) FreeLibrary(encoder_module_);
}

// Can differ from type_ until a load or read brings the two together; a block that is still zeroed
// gives type 0.
int32_t MpegPreset::VideoType() const { return ReadInt32(video_, offsetof(VideoEncoderSettings, mpeg_type)); }

HRESULT MpegPreset::ApplyTypeDefaults() {
  // The base step comes first because it also sets a name: type 2 becomes "MPEG2" there and is
  // then renamed below.
  HRESULT hr = Preset::ApplyTypeDefaults();
  if (FAILED(hr)) return hr;
  SetName(LocalizedText(msg::kCustomPresetName));
  // Null makes the encoder step create a temporary encoder and ask it for the defaults of type_. A
  // failure here makes CreatePreset delete the preset.
  return ReadFromEncoder(nullptr);
}

HRESULT MpegPreset::ApplySystemSettings(IUnknown* encoder) {
  if (!encoder) return E_POINTER;
  HRESULT hr;
  IBcSystemEncoderSettings* sys = Query<IBcSystemEncoderSettings>(encoder, IID_IBcSystemEncoderSettings, &hr);
  if (!sys) return hr;
  // Taken from the video block, so the system settings get the same type as the block ApplyVideo
  // has just sent.
  const LONG type = VideoType();
  hr = sys->SetMpegType(type);
  if (SUCCEEDED(hr)) hr = sys->ApplyDefaults(type);
  sys->Release();
  return hr;
}

void MpegPreset::Assign(Preset& other) {
  Preset::Assign(other);
  // Guards the cast below: a preset without encoder settings has no blocks to copy, so this one
  // keeps its own.
  if (!other.HasEncoderSettings()) return;
  // Every kind with encoder settings is an MpegPreset.
  auto& src = static_cast<MpegPreset&>(other);
  memcpy(video_, src.video_, sizeof video_);
  memcpy(audio_, src.audio_, sizeof audio_);
}

HRESULT MpegPreset::Apply(IUnknown* encoder, long standard) {
  // This step also applies the system settings, the performance level and the video mode. If it
  // fails, the audio is left untouched and nothing is reported.
  HRESULT hr = ApplyVideo(encoder, standard);
  if (FAILED(hr)) return hr;
  hr = ApplyAudio(encoder);
  if (FAILED(hr)) return hr;
  ReportActivated(standard, type_);
  return hr;
}

HRESULT MpegPreset::ApplyAudioFormat(IUnknown* encoder) {
  if (!encoder) return E_POINTER;
  HRESULT hr;
  IBcAudioEncoderParams* params = Query<IBcAudioEncoderParams>(encoder, IID_IBcAudioEncoderParams, &hr);
  if (!params) return hr;
  hr = params->SetParam(BC_PARAM_FREQUENCY_MASK, LONG(audio_frequency_code_));
  params->Release();
  return hr;
}

uint32_t MpegPreset::GetSampleRate() {
  // The answer is also stored in sample_rate_, so a later Assign from this preset copies the
  // derived rate. Type 4, for example, falls to the default and gives 48000.
  switch (VideoType()) {
    case 0:
    case 1:
    case 3:
      sample_rate_ = 44100;
      break;
    case 2:
      sample_rate_ = 0;
      break;
    default:
      sample_rate_ = 48000;
      break;
  }
  return sample_rate_;
}

uint32_t MpegPreset::GetCompressionType() { return uint32_t(VideoType()); }
int MpegPreset::HasEncoderSettings() { return 1; }
HRESULT MpegPreset::DisplayEncoderDialog(long, HWND owner, long standard) {
  IBaseFilter* encoder = nullptr;
  HRESULT hr = CreateEncoder(&encoder);
  if (FAILED(hr)) return hr;
  // Kept apart from hr, so an encoder without this interface still gets its dialog.
  HRESULT query = S_OK;
  if (IBcSystemEncoderParams* params = Query<IBcSystemEncoderParams>(encoder, IID_IBcSystemEncoderParams, &query)) {
    params->SetParam(BC_SYS_INDEX_FILES, 0);
    params->Release();
  }
  // Settings go in before the pages are made, so that the pages show this preset. The result is
  // dropped; only the video step's result is returned, and even its failure does not stop the
  // pages.
  ApplyAudio(encoder);
  hr = ApplyVideo(encoder, standard);
  ShowEncoderPages(encoder, owner);
  // ShowEncoderPages uses SendMessage, so the owner has finished handling the pages by now.
  // Passing the encoder, not null, reads the user's changes instead of fresh defaults, and it must
  // happen before the release.
  ReadFromEncoder(encoder);
  ReleaseEncoder(&encoder);
  return hr;
}

std::string MpegPreset::GetName() {
  static const char* const kSuffix[] = {" (MPEG1)", " (VCD)", " (MPEG2)", " (SVCD)", " (DVD)"};
  const uint32_t type = GetCompressionType();
  // The comparison is unsigned, so a negative type from the block turns into a large number and
  // gets " (Unknown)" instead of indexing the table.
  return StoredName() + (type < 5 ? kSuffix[type] : " (Unknown)");
}

HRESULT MpegPreset::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  // Uses the stored name because GetName adds a suffix that follows the type. "Custom" stays in
  // "Preset_Custom" even when its type changes from MPEG2 to DVD.
  return LoadMpeg(config, SectionFor(StoredName()));
}

HRESULT MpegPreset::SaveSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  SaveMpeg(config, SectionFor(StoredName()));
  return S_OK;
}

HRESULT MpegPreset::LoadMpeg(ConfigFile* config, const std::string& section) {
  // SetPerformance limits the value: a stored 80 becomes 63, and so does -1, which is huge once
  // converted to unsigned.
  SetPerformance(uint32_t(config->GetInt(section, "Performance", 31)));
  frame_width_ = uint32_t(config->GetInt(section, "FrameWidth", 704));
  both_fields_ = uint32_t(config->GetInt(section, "FrameBothFields", 1));
  // The fallback is the current value, so a missing key leaves the code as it was; the other keys
  // fall back to fixed numbers.
  audio_frequency_code_ = uint32_t(config->GetInt(section, "AudioFrequencyCode", int(audio_frequency_code_)));
  timestamps_video_ = uint32_t(config->GetInt(section, "HandleTimestampsVideo", 0));
  timestamps_audio_ = uint32_t(config->GetInt(section, "HandleTimestampsAudio", 0));
  hcrop_ = uint32_t(config->GetInt(section, "HCrop", 0));
  vcrop_ = uint32_t(config->GetInt(section, "VCrop", 0));
  encoder_options_ = uint32_t(config->GetInt(section, "EncoderOptions", 0));
  // Read into scratch blocks, so that a short value never leaves a
  // half-overwritten block behind when the encoder's defaults cannot be had.
  uint8_t video[kPresetVideoBlockSize];
  uint8_t audio[kPresetAudioBlockSize];
  const size_t video_n = config->GetBinary(section, "VideoEncoderSettings", video, sizeof video);
  const size_t audio_n = config->GetBinary(section, "AudioEncoderSettings", audio, sizeof audio);
  const bool video_ok = video_n == kPresetVideoBlockSize;
  const bool audio_ok = audio_n == kPresetAudioBlockSize;
  // Both blocks are taken or neither: a full 877-byte video block beside a 35-byte audio block is
  // not used.
  if (video_ok && audio_ok) {
    memcpy(video_, video, sizeof video_);
    memcpy(audio_, audio, sizeof audio_);
    type_ = uint32_t(VideoType());
  } else {
    // Asks for the defaults of the type_ held before the load. Where the encoder answers, its
    // performance level and parameters replace those read above. A failure is not passed on, so
    // loading still returns S_OK.
    ReadFromEncoder(nullptr);
  }
  return S_OK;
}

void MpegPreset::SaveMpeg(ConfigFile* config, const std::string& section) {
  config->PutInt(section, "Performance", int(performance_), true);
  // Written at full size because LoadMpeg accepts a block only when its length matches exactly.
  // The keys here must stay the same as those it reads.
  config->PutBinary(section, "VideoEncoderSettings", video_, sizeof video_, true);
  config->PutBinary(section, "AudioEncoderSettings", audio_, sizeof audio_, true);
  config->PutInt(section, "FrameWidth", int(frame_width_), true);
  config->PutInt(section, "FrameBothFields", int(both_fields_), true);
  config->PutInt(section, "AudioFrequencyCode", int(audio_frequency_code_), true);
  config->PutInt(section, "HandleTimestampsVideo", int(timestamps_video_), true);
  config->PutInt(section, "HandleTimestampsAudio", int(timestamps_audio_), true);
  config->PutInt(section, "HCrop", int(hcrop_), true);
  config->PutInt(section, "VCrop", int(vcrop_), true);
  config->PutInt(section, "EncoderOptions", int(encoder_options_), true);
}

HRESULT MpegPreset::ReadFromEncoder(IBaseFilter* encoder) {
  IBaseFilter* made = nullptr;
  if (!encoder) {
    // Fails with E_UNEXPECTED while an encoder from an earlier CreateEncoder is still kept, so the
    // null form cannot be used between that call and ReleaseEncoder.
    HRESULT hr = CreateEncoder(&made);
    if (FAILED(hr)) return hr;
    encoder = made;
  }
  HRESULT hr;
  IBcVideoEncoderSettings* video = Query<IBcVideoEncoderSettings>(encoder, IID_IBcVideoEncoderSettings, &hr);
  if (video) {
    // Only an encoder made here is reset. Doing this to a caller's encoder would wipe the settings
    // it is being asked for. Mode 1 is the one ApplyVideo uses for standards outside the 525-line
    // group.
    if (made) video->ApplyDefaults(LONG(type_), 1);
    hr = video->GetSettings(video_);
    LONG selector = 0, level = 0, extra = 0;
    // A negative level is raised to 0 before the unsigned conversion; otherwise SetPerformance
    // would turn it into 63.
    if (SUCCEEDED(video->GetPerformance(&selector, &level, &extra))) SetPerformance(uint32_t(level < 0 ? 0 : level));
    video->Release();
    // Types 1 and 3 have a set picture size, so it overrides the stored one; the other types keep
    // the width and fields they had.
    if (VideoType() == 1) frame_width_ = 352, both_fields_ = 0;
    if (VideoType() == 3) frame_width_ = 480, both_fields_ = 1;
  }
  if (SUCCEEDED(hr)) {
    IBcVideoEncoderParams* vparams = Query<IBcVideoEncoderParams>(encoder, IID_IBcVideoEncoderParams, &hr);
    if (vparams) {
      LONG v = 0;
      if (SUCCEEDED(vparams->GetParam(BC_PARAM_TIMESTAMPS, &v))) timestamps_video_ = uint32_t(v);
      // The width, height and frame value parameters carry hcrop_, vcrop_ and encoder_options_.
      // ApplyVideo writes the same pairs, and both sides must change together.
      if (SUCCEEDED(vparams->GetParam(BC_PARAM_MAX_WIDTH, &v))) hcrop_ = uint32_t(v);
      if (SUCCEEDED(vparams->GetParam(BC_PARAM_MAX_HEIGHT, &v))) vcrop_ = uint32_t(v);
      if (SUCCEEDED(vparams->GetParam(BC_PARAM_FRAME_VALUE, &v))) encoder_options_ = uint32_t(v);
      vparams->Release();
      // Follows the block just read, so a type changed in the encoder's dialog reaches the preset.
      type_ = uint32_t(VideoType());
      IBcAudioEncoderSettings* audio = Query<IBcAudioEncoderSettings>(encoder, IID_IBcAudioEncoderSettings, &hr);
      if (audio) {
        audio->GetSettings(audio_);
        audio->Release();
      }
      // Overwrites hr, so a missing audio settings interface only leaves audio_ unchanged, while a
      // missing parameters interface becomes the result.
      IBcAudioEncoderParams* aparams = Query<IBcAudioEncoderParams>(encoder, IID_IBcAudioEncoderParams, &hr);
      if (aparams) {
        if (SUCCEEDED(aparams->GetParam(BC_PARAM_FREQUENCY_MASK, &v))) audio_frequency_code_ = uint32_t(v);
        if (SUCCEEDED(aparams->GetParam(BC_PARAM_TIMESTAMPS, &v))) timestamps_audio_ = uint32_t(v);
        aparams->Release();
        hr = S_OK;
      }
    }
  }
  // Comes after every interface pointer above has been released, because it may unload the module
  // their code is in.
  if (made) ReleaseEncoder(&made);
  return hr;
}

HRESULT MpegPreset::ApplyVideo(IUnknown* encoder, long standard) {
  if (!encoder) return E_POINTER;
  HRESULT hr;
  // Optional: without this interface the parameters are skipped, and hr is overwritten by the
  // settings request that follows.
  if (IBcVideoEncoderParams* params = Query<IBcVideoEncoderParams>(encoder, IID_IBcVideoEncoderParams, &hr)) {
    params->SetParam(BC_PARAM_USER_VALUE, 1);
    params->SetParam(BC_PARAM_TIMESTAMPS, LONG(timestamps_video_));
    params->SetParam(BC_PARAM_MAX_WIDTH, LONG(hcrop_));
    params->SetParam(BC_PARAM_MAX_HEIGHT, LONG(vcrop_));
    params->SetParam(BC_PARAM_FRAME_VALUE, LONG(encoder_options_));
    params->SetParam(BC_PARAM_PRESET_DONE, 1);
    params->Release();
  }
  IBcVideoEncoderSettings* video = Query<IBcVideoEncoderSettings>(encoder, IID_IBcVideoEncoderSettings, &hr);
  if (!video) return hr;

  const bool ntsc = Is525LineStandard(standard);
  const LONG mode = ntsc ? 0 : 1;
  int32_t height = ntsc ? 480 : 576;
  // One field has half the lines. A VCD preset on a 625-line standard gets 576 / 2 = 288 lines at
  // width 352.
  if (!both_fields_) height /= 2;
  // These writes change the preset's own block, so a later save stores the values of the standard
  // last applied. Each apply rewrites them all, so nothing of an earlier standard remains.
  WriteDouble(video_, offsetof(VideoEncoderSettings, frame_rate), ntsc ? 29.97 : 25.0);
  WriteInt32(video_, offsetof(VideoEncoderSettings, video_format), ntsc ? VIDEO_FORMAT_NTSC : VIDEO_FORMAT_PAL);
  WriteInt32(video_, offsetof(VideoEncoderSettings, frame_rate_code),
             ntsc ? kiv::mpeg::kFrameRate29_97 : kiv::mpeg::kFrameRate25);
  WriteInt32(video_, offsetof(VideoEncoderSettings, encoded_width), int32_t(frame_width_));
  WriteInt32(video_, offsetof(VideoEncoderSettings, source_width), int32_t(frame_width_));
  WriteInt32(video_, offsetof(VideoEncoderSettings, encoded_height), height);
  WriteInt32(video_, offsetof(VideoEncoderSettings, source_height), height);
  // The encoder refuses motion search ranges of 0.
  for (size_t r = 0; r < 8; ++r) {
    const size_t base = offsetof(VideoEncoderSettings, motion_search_records) + r * sizeof(MotionSearchRecord);
    // Byte offsets of four 32-bit fields within one record. Non-zero values and the record's other
    // bytes stay as they are.
    for (size_t field : {size_t(0), size_t(4), size_t(16), size_t(20)})
      if (ReadInt32(video_, base + field) == 0) WriteInt32(video_, base + field, 1);
  }

  hr = video->SetSettings(video_);
  if (SUCCEEDED(hr)) hr = ApplySystemSettings(encoder);
  if (SUCCEEDED(hr)) {
    const HRESULT a = video->SetPerformance(0, LONG(performance_), 0);
    const HRESULT b = video->SetPerformance(1, LONG(performance_), 0);
    // A failed HRESULT has its top bit set, so the combined value is negative when either call
    // failed: S_OK | E_FAIL is E_FAIL. Both calls are made even if the first fails.
    if (HRESULT(a | b) < 0) hr = HRESULT(a | b);
  }
  if (SUCCEEDED(hr)) hr = video->SetVideoMode(mode);
  video->Release();
  return hr;
}

HRESULT MpegPreset::ApplyAudio(IUnknown* encoder) {
  if (!encoder) return E_POINTER;
  HRESULT hr;
  if (IBcAudioEncoderSettings* audio = Query<IBcAudioEncoderSettings>(encoder, IID_IBcAudioEncoderSettings, &hr)) {
    const int32_t type = VideoType();
    // Types 1 and 3 take the encoder's own audio defaults into audio_, replacing what was stored.
    // The other types send the preset's block, and so do these two if the defaults fail.
    if (SUCCEEDED(audio->ApplyDefaults(type)) && (type == 1 || type == 3)) audio->GetSettings(audio_);
    if (type == 2 || type == 4) WriteInt32(audio_, offsetof(AudioEncoderSettings, error_protection), 1);
    audio->SetSettings(audio_);
    audio->Release();
  }
  IBcAudioEncoderParams* params = Query<IBcAudioEncoderParams>(encoder, IID_IBcAudioEncoderParams, &hr);
  if (!params) return hr;
  params->SetParam(BC_PARAM_FREQUENCY_MASK, LONG(audio_frequency_code_));
  params->SetParam(BC_PARAM_TIMESTAMPS, LONG(timestamps_audio_));
  params->SetParam(BC_PARAM_USER_VALUE, 1);
  params->Release();
  return S_OK;
}

HRESULT MpegPreset::CreateEncoder(IBaseFilter** encoder) {
  if (!encoder) return E_POINTER;
  *encoder = nullptr;
  // *encoder is already null at this point, so a refused call leaves the caller nothing to
  // release.
  if (encoder_module_) {
    // One kept module at a time: an instance made earlier is still alive.
    return E_UNEXPECTED;
  }
  const std::string file = FilterModulePath(CLSID_BcMpegSystemEncoder);
  // Also fills encoder_module_, which ShowEncoderPages needs to find the page classes and
  // ReleaseEncoder needs to free the module.
  return CreateObjectFromModule(CLSID_BcMpegSystemEncoder, file.c_str(), nullptr, IID_IBaseFilter,
                                reinterpret_cast<void**>(encoder), &encoder_module_);
}

void MpegPreset::ReleaseEncoder(IBaseFilter** encoder) {
  if (encoder && *encoder) {
    (*encoder)->Release();
    *encoder = nullptr;
  }
  // The module goes after the object, whose Release runs code inside it. Clearing the handle lets
  // CreateEncoder work again; this happens even when there was no encoder to release.
  if (encoder_module_) {
    FreeLibrary(encoder_module_);
    encoder_module_ = nullptr;
  }
}

}  // namespace kiv
