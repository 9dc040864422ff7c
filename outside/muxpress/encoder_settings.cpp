// The video and audio configuration interfaces of the system encoder: the
// same settings blocks and rules as Vidpress and Audpress, held here and
// handed to the shared encoders when a run starts.
#include <string.h>

#include "audio_encoder.h"
#include "encoder_bit_rates.h"
#include "system_encoder_filter.h"
#include "video_defaults.h"

namespace {
// Upper bound of the performance level. SetPerformance clamps to 0..1000 instead of refusing, so
// 1500 is stored as 1000 and -5 as 0.
constexpr LONG kMaxPerformance = 1000;
}  // namespace

STDMETHODIMP SystemEncoderFilter::GetVideoMode(LONG* mode) {
  if (!mode) return E_POINTER;
  CAutoLock g(&lock_);
  *mode = video_mode_;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::SetVideoMode(LONG mode) {
  CAutoLock g(&lock_);
  // Tested under the lock that is also held while a run starts and copies the settings, so a
  // change cannot fall in the middle of that copy.
  if (!Configurable()) return E_UNEXPECTED;
  if (mode < 0 || mode > 1) return E_INVALIDARG;
  video_mode_ = mode;
  // The mode moves only the video format here; the other fields keep their values, whereas
  // ApplyDefaults refills the whole block.
  video_.video_format = mode == 0 ? VIDEO_FORMAT_NTSC : VIDEO_FORMAT_PAL;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetPerformance(LONG* selector, LONG* level, LONG* extra) {
  if (!selector || !level || !extra) return E_POINTER;
  CAutoLock g(&lock_);
  *selector = perf_selector_;
  *level = perf_level_;
  *extra = 0;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::SetPerformance(LONG selector, LONG level, LONG extra) {
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  if (level < 0) level = 0;
  if (level > kMaxPerformance) level = kMaxPerformance;
  // Selector and clamped level are kept for GetPerformance; extra goes to ApplyPerformance only,
  // and the getter answers 0 for it.
  perf_selector_ = selector;
  perf_level_ = level;
  kiv::video::ApplyPerformance(video_, selector, level, extra);
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetBitRate(LONG* rate) {
  if (!rate) return E_POINTER;
  CAutoLock g(&lock_);
  *rate = LONG(video_.bit_rate);
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::SetBitRate(LONG rate) {
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  BitRateRange range;
  if (!BitRateRangeForType(video_.mpeg_type, &range)) return E_INVALIDARG;
  const uint32_t r = uint32_t(rate);
  // The sign is tested as well as the range, as a negative rate turns into a huge unsigned number:
  // -1 becomes 4294967295. The range is that of the current MPEG type, and both ends are accepted.
  if (rate <= 0 || r < range.minimum || r > range.maximum) return E_INVALIDARG;
  video_.bit_rate = double(r);
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetBitRateRange(LONG type, LONG* minimum, LONG* maximum, LONG* deflt) {
  if (!minimum || !maximum || !deflt) return E_POINTER;
  // The range depends on the type alone, so no lock is needed and the call works during a run too.
  BitRateRange range;
  if (!BitRateRangeForType(type, &range)) return E_INVALIDARG;
  *minimum = LONG(range.minimum);
  *maximum = LONG(range.maximum);
  *deflt = LONG(range.deflt);
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetSettings(BYTE* block) {
  if (!block) return E_INVALIDARG;
  CAutoLock g(&lock_);
  // The caller's buffer must have room for a whole VideoEncoderSettings, since the interface
  // passes no size.
  memcpy(block, &video_, sizeof video_);
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::SetSettings(const BYTE* block) {
  if (!block) return E_INVALIDARG;
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  // Copied into a local first, so that a refused block leaves the live settings untouched.
  VideoEncoderSettings s;
  memcpy(&s, block, sizeof s);
  if (s.mpeg_type < 0 || s.mpeg_type > 4) return E_INVALIDARG;
  video_ = s;
  // StartEncoder takes the type from mpeg_type_ and writes it over the block's own, so the two
  // have to change together.
  mpeg_type_ = s.mpeg_type;
  page_video_ = s;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetDefaultSettings(LONG type, LONG mode, BYTE* block) {
  if (!block) return E_INVALIDARG;
  if (type < 0 || type > 4 || mode < 0 || mode > 1) return E_INVALIDARG;
  VideoEncoderSettings s{};
  kiv::video::FillDefaults(s, type, mode);
  memcpy(block, &s, sizeof s);
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::ApplyDefaults(LONG type, LONG mode) {
  CAutoLock g(&lock_);
  if (!Configurable()) return E_UNEXPECTED;
  if (type < 0 || type > 4 || mode < 0 || mode > 1) return E_INVALIDARG;
  VideoEncoderSettings s{};
  kiv::video::FillDefaults(s, type, mode);
  // The encoded size follows the connected picture unless a type fixes it.
  s.encoded_width = s.encoded_height = -1;
  // Settings, page copy, type and mode are replaced under one lock, so a reader never sees the
  // defaults of one type beside the number of another.
  video_ = s;
  page_video_ = s;
  mpeg_type_ = type;
  video_mode_ = mode;
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::GetPageSettings(BYTE* block) {
  if (!block) return E_INVALIDARG;
  CAutoLock g(&lock_);
  memcpy(block, &page_video_, sizeof page_video_);
  return S_OK;
}

STDMETHODIMP SystemEncoderFilter::SetPageSettings(const BYTE* block) {
  if (!block) return E_INVALIDARG;
  CAutoLock g(&lock_);
  // Stores into page_video_, which StartEncoder does not read. A run is therefore not affected,
  // and the call needs no Configurable test.
  memcpy(&page_video_, block, sizeof page_video_);
  return S_OK;
}

// ---------------------------------------------------------------- parameters

HRESULT ParamValues::Get(LONG code, LONG* value, int input_pin) {
  if (!value) return E_POINTER;
  // Codes 1 to 255 index the stored table. BC_PARAM_INPUT_CONNECTED lies outside that range and is
  // worked out from the pin at each call, without the settings lock.
  if (code <= 0 || code > 255) {
    if (code == BC_PARAM_INPUT_CONNECTED) {
      *value = filter->GetPin(input_pin)->IsConnected() ? 1 : 0;
      return S_OK;
    }
    return E_INVALIDARG;
  }
  CAutoLock g(filter->SettingsLock());
  *value = values[code];
  return S_OK;
}

HRESULT ParamValues::Set(LONG code, LONG value) {
  if (code <= 0 || code > 255) return E_INVALIDARG;
  CAutoLock g(filter->SettingsLock());
  if (!filter->Configurable()) return E_UNEXPECTED;
  values[code] = value;
  return S_OK;
}

STDMETHODIMP AudioParamTable::SetParam(LONG code, LONG value) {
  // A mask may use the lowest three bits: 5 passes, while 8 still has a bit left after & ~7. A bad
  // mask is answered with E_UNEXPECTED when the filter is not configurable, as the state outranks
  // the value in the audio setters too.
  if (code == BC_PARAM_FREQUENCY_MASK && (value & ~7)) {
    CAutoLock g(filter->SettingsLock());
    return filter->Configurable() ? E_INVALIDARG : E_UNEXPECTED;
  }
  return Set(code, value);
}

// ---------------------------------------------------------------- audio settings

#define AUDIO_GETTER(name, field)                          \
  STDMETHODIMP AudioSettingsIface::name(LONG* v) {         \
    if (!v) return E_POINTER;                              \
    CAutoLock g(filter->SettingsLock());                   \
    *v = filter->audio_.field;                             \
    return S_OK;                                           \
  }
// The getters have no Configurable test, so the audio fields can be read during a run; the lock
// keeps a read from crossing SetSettings, which replaces the whole block.
AUDIO_GETTER(GetMode, mode)
AUDIO_GETTER(GetLayer, layer)
AUDIO_GETTER(GetBitRateIndex, bitrate_index)
AUDIO_GETTER(GetErrorProtection, error_protection)
#undef AUDIO_GETTER

#define AUDIO_SETTER(name, field, lo, hi)                  \
  STDMETHODIMP AudioSettingsIface::name(LONG v) {          \
    CAutoLock g(filter->SettingsLock());                   \
    if (!filter->Configurable()) return E_UNEXPECTED;      \
    if (v < (lo) || v > (hi)) return E_INVALIDARG;         \
    filter->audio_.field = v;                              \
    return S_OK;                                           \
  }
AUDIO_SETTER(SetMode, mode, 0, 3)
AUDIO_SETTER(SetLayer, layer, 1, 2)
AUDIO_SETTER(SetBitRateIndex, bitrate_index, 1, 14)
AUDIO_SETTER(SetErrorProtection, error_protection, 0, 1)
#undef AUDIO_SETTER

STDMETHODIMP AudioSettingsIface::GetSettings(BYTE* block) {
  if (!block) return E_INVALIDARG;
  CAutoLock g(filter->SettingsLock());
  memcpy(block, &filter->audio_, sizeof filter->audio_);
  return S_OK;
}

STDMETHODIMP AudioSettingsIface::SetSettings(const BYTE* block) {
  if (!block) return E_INVALIDARG;
  CAutoLock g(filter->SettingsLock());
  if (!filter->Configurable()) return E_UNEXPECTED;
  AudioEncoderSettings s;
  memcpy(&s, block, sizeof s);
  // Tested on the local copy, so a block with layer 3, for example, is refused and audio_ stays as
  // it was.
  if (s.layer < 1 || s.layer > 2 || s.mode < 0 || s.mode > 3) return E_INVALIDARG;
  filter->audio_ = s;
  return S_OK;
}

STDMETHODIMP AudioSettingsIface::GetDefaultSettings(LONG type, BYTE* block) {
  if (!block) return E_INVALIDARG;
  if (type < 0 || type > 4) return E_INVALIDARG;
  // Fills a zeroed scratch block and leaves audio_ alone; ApplyDefaults is the call that changes
  // the filter.
  AudioEncoderSettings s{};
  kiv::audio::FillDefaults(s, type);
  memcpy(block, &s, sizeof s);
  return S_OK;
}

STDMETHODIMP AudioSettingsIface::ApplyDefaults(LONG type) {
  CAutoLock g(filter->SettingsLock());
  if (!filter->Configurable()) return E_UNEXPECTED;
  if (type < 0 || type > 4) return E_INVALIDARG;
  kiv::audio::FillDefaults(filter->audio_, type);
  return S_OK;
}
