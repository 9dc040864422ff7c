/*
 * Connects the base encoder filter to the codec library. SetInputType fixes rate, channels and
 * block size; CreateCodec and StartCodec then use them with settings_, and EncodeSample hands over
 * whole PCM blocks. A sample that carries a new format makes ChangeFormat swap the codec, which is
 * possible only before the first PCM has been passed on. The setters for the settings refuse to
 * work while the filter is active, because the codec is created from settings_.
 */
#include "audio_filter.h"

#include <string.h>

#include <new>

#include "audcodec_entries.h"
#include "audio_formats.h"
#include "audio_names.h"
#include "deliver_bufstream.h"
#include "dshow/persist.h"

CUnknown* AudioEncoderFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  HRESULT load = S_OK;
  // The codec methods use Audcodec() without a null test. This check permits that for filters made
  // here, since the stored binding result does not change afterwards.
  if (!Audcodec(&load)) {
    *phr = load;
    return nullptr;
  }
  // The constructor passes the name and key buffers to the base, so they must be formatted before
  // it runs.
  if (!g_audio_registry_key[0]) FormatAudioNames();
  auto* f = new (std::nothrow) AudioEncoderFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

AudioEncoderFilter::AudioEncoderFilter(IUnknown* outer, HRESULT* phr)
    : EncoderFilter(g_audio_filter_name, outer, CLSID_BcMpegAudioEncoder, g_audio_registry_key, Variant::kAudio,
                    phr) {}

STDMETHODIMP AudioEncoderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IBcAudioEncoderSettings))
    return GetInterface(static_cast<IBcAudioEncoderSettings*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcAudioEncoderParams))
    return GetInterface(static_cast<IBcAudioEncoderParams*>(this), ppv);
  return EncoderFilter::NonDelegatingQueryInterface(riid, ppv);
}

// ---- IBcAudioEncoderSettings

#define GETTER(name, field)                      \
  STDMETHODIMP AudioEncoderFilter::name(LONG* v) { \
    if (!v) return E_POINTER;                    \
    *v = settings_.field;                        \
    return S_OK;                                 \
  }
GETTER(GetMode, mode)
GETTER(GetLayer, layer)
GETTER(GetBitRateIndex, bitrate_index)
GETTER(GetErrorProtection, error_protection)
#undef GETTER

STDMETHODIMP AudioEncoderFilter::SetMode(LONG mode) {
  if (IsActive()) return E_UNEXPECTED;
  if (mode < 0 || mode > 3) return E_INVALIDARG;
  settings_.mode = mode;
  SetDirty(true);
  return S_OK;
}

STDMETHODIMP AudioEncoderFilter::SetLayer(LONG layer) {
  if (IsActive()) return E_UNEXPECTED;
  if (layer != 1 && layer != 2) return E_INVALIDARG;
  settings_.layer = layer;
  SetDirty(true);
  return S_OK;
}

STDMETHODIMP AudioEncoderFilter::SetBitRateIndex(LONG index) {
  if (IsActive()) return E_UNEXPECTED;
  // In an MPEG audio header index 0 means free format and 15 is forbidden, so only 1 to 14 select
  // a rate from the table.
  if (index < 1 || index > 14) return E_INVALIDARG;
  settings_.bitrate_index = index;
  SetDirty(true);
  return S_OK;
}

STDMETHODIMP AudioEncoderFilter::SetErrorProtection(LONG value) {
  if (IsActive()) return E_UNEXPECTED;
  settings_.error_protection = value;
  SetDirty(true);
  return S_OK;
}

// No length is passed: the caller's block must have room for a whole AudioEncoderSettings. The
// same holds for the other methods that take a block.
STDMETHODIMP AudioEncoderFilter::GetSettings(BYTE* block) {
  if (!block) return E_INVALIDARG;
  memcpy(block, &settings_, sizeof settings_);
  return S_OK;
}

STDMETHODIMP AudioEncoderFilter::SetSettings(const BYTE* block) {
  if (IsActive()) return E_UNEXPECTED;
  if (!block) return E_INVALIDARG;
  memcpy(&settings_, block, sizeof settings_);
  SetDirty(true);
  return S_OK;
}

// Fills only the caller's block and leaves settings_ alone, so unlike ApplyDefaults it also works
// while the filter is active.
STDMETHODIMP AudioEncoderFilter::GetDefaultSettings(LONG type, BYTE* block) {
  if (!block) return E_INVALIDARG;
  Audcodec()->defaults(reinterpret_cast<AudioEncoderSettings*>(block), type);
  return S_OK;
}

STDMETHODIMP AudioEncoderFilter::ApplyDefaults(LONG type) {
  if (IsActive()) return E_UNEXPECTED;
  // The type is kept because SetInputType applies the defaults again with it.
  mpeg_type_ = type;
  Audcodec()->defaults(&settings_, type);
  SetDirty(true);
  return S_OK;
}

// ---- IBcAudioEncoderParams

STDMETHODIMP AudioEncoderFilter::GetParam(LONG code, LONG* value) {
  if (!value) return E_POINTER;
  switch (code) {
    case BC_PARAM_FREQUENCY_MASK: *value = static_cast<LONG>(frequency_mask_); return S_OK;
    case BC_PARAM_SAMPLE_EVENT: *value = input_pin()->sample_event; return S_OK;
    case BC_PARAM_USER_VALUE: *value = user_value_; return S_OK;
    // A stored 0 counts as not set, and the reply is then the filters' own callback.
    case BC_PARAM_RESOURCE_CALLBACK:
      *value = callback_value_ ? callback_value_ : reinterpret_cast<LONG>(filters_resource_callback);
      return S_OK;
    case BC_PARAM_INPUT_CONNECTED: *value = input_pin()->IsConnected() ? 1 : 0; return S_OK;
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP AudioEncoderFilter::SetParam(LONG code, LONG value) {
  switch (code) {
    case BC_PARAM_FREQUENCY_MASK:
      // SetInputType tested the connected rate against the mask; a change now could exclude the
      // rate already in use.
      if (input_pin()->IsConnected()) return E_ACCESSDENIED;
      // The unsigned cast also rejects negative values: -1 becomes 4294967295, which is above 7.
      if (static_cast<uint32_t>(value) > 7) return E_INVALIDARG;
      frequency_mask_ = static_cast<uint32_t>(value);
      SetDirty(true);
      return S_OK;
    // This value and the next two are accepted at any time and do not set the dirty flag, as
    // WriteToStream does not save them.
    case BC_PARAM_SAMPLE_EVENT: input_pin()->sample_event = value; return S_OK;
    case BC_PARAM_USER_VALUE: user_value_ = value; return S_OK;
    case BC_PARAM_RESOURCE_CALLBACK: callback_value_ = value; return S_OK;
    default: return E_INVALIDARG;
  }
}

STDMETHODIMP AudioEncoderFilter::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  // The count stays 0 until the array exists, so a failed allocation leaves the caller an empty
  // list. On success the caller frees pElems with CoTaskMemFree.
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->pElems[0] = CLSID_BcAudioPage;
  pages->cElems = 1;
  return S_OK;
}

// ---- persistence

HRESULT AudioEncoderFilter::WriteToStream(IStream* stream) {
  // Order and sizes must match ReadFromStream: 36 bytes of settings, then 4 of mask, which makes
  // the 40 of kPersistBytes.
  HRESULT hr = WriteExact(stream, &settings_, sizeof settings_);
  if (SUCCEEDED(hr)) hr = WriteExact(stream, &frequency_mask_, 4);
  return hr;
}

HRESULT AudioEncoderFilter::ReadFromStream(IStream* stream) {
  AudioEncoderSettings s;
  uint32_t mask;
  // Both parts are read into locals first, so a read that fails halfway leaves the filter's
  // settings and mask as they were.
  HRESULT hr = ReadExact(stream, &s, sizeof s);
  if (SUCCEEDED(hr)) hr = ReadExact(stream, &mask, 4);
  if (FAILED(hr)) return hr;
  settings_ = s;
  frequency_mask_ = mask;
  return S_OK;
}

// ---- media types

HRESULT AudioEncoderFilter::CheckInputType(const CMediaType* pmt) {
  // Only the major type and subtype are judged here; rate, sample width and channels are examined
  // in SetInputType.
  return IsEqualGUID(*pmt->Type(), MEDIATYPE_Audio) && IsEqualGUID(*pmt->Subtype(), MEDIASUBTYPE_PCM) ? S_OK
                                                                                                      : S_FALSE;
}

namespace {

// The PCM format of a media type, or null when it has no usable
// WAVEFORMATEX-style block.
const PCMWAVEFORMAT* PcmFormat(const CMediaType* pmt) {
  // The size is compared with the 16 bytes of PCMWAVEFORMAT, not the 18 of WAVEFORMATEX, so a PCM
  // block without cbSize is accepted.
  if (!IsEqualGUID(*pmt->FormatType(), FORMAT_WaveFormatEx) || !pmt->Format() ||
      pmt->FormatLength() < sizeof(PCMWAVEFORMAT))
    return nullptr;
  return reinterpret_cast<const PCMWAVEFORMAT*>(pmt->Format());
}

}  // namespace

HRESULT AudioEncoderFilter::SetInputType(const CMediaType* pmt) {
  const PCMWAVEFORMAT* wf = PcmFormat(pmt);
  if (!wf) return E_INVALIDARG;
  const uint32_t rate = wf->wf.nSamplesPerSec;
  const uint32_t bit = FrequencyBit(rate);
  // A rate passes when it is known and its bit is in the mask. With mask 5, 44100 Hz has bit 2,
  // and 5 & 2 is 0, so it is refused.
  if (!bit || !(frequency_mask_ & bit) || wf->wBitsPerSample != 16 ||
      (wf->wf.nChannels != 1 && wf->wf.nChannels != 2))
    return E_INVALIDARG;
  sample_rate_ = rate;
  channels_ = wf->wf.nChannels;
  bits_per_sample_ = 16;
  // Bytes per sample over all channels: stereo gives 2 * 16 / 8 = 4, mono 2. EncodeSample divides
  // by this, so it must not be 0.
  block_size_ = channels_ * 16 / 8;
  stream_start = AudioFrameDuration(settings_.layer, rate);
  // This replaces settings made earlier, so a client has to set its own values after the input
  // type is set.
  ApplyDefaults(mpeg_type_);
  return S_OK;
}

HRESULT AudioEncoderFilter::GetOutputType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  // Two types are offered with the same subtype and format block; only the major type differs,
  // audio first and then stream.
  if (n > 1) return VFW_S_NO_MORE_ITEMS;
  pmt->SetType(n == 0 ? &MEDIATYPE_Audio : &MEDIATYPE_Stream);
  pmt->SetSubtype(&MEDIASUBTYPE_MPEG1Audio);
  pmt->SetTemporalCompression(FALSE);
  pmt->SetFormatType(&FORMAT_WaveFormatEx);
  auto* f = reinterpret_cast<MPEG1WAVEFORMAT*>(pmt->AllocFormatBuffer(sizeof(MPEG1WAVEFORMAT)));
  if (!f) return S_OK;
  const uint32_t bit_rate = AudioBitRate(settings_.layer, settings_.bitrate_index);
  f->wfx.wFormatTag = WAVE_FORMAT_MPEG;
  f->wfx.nChannels = static_cast<WORD>(channels_);
  f->wfx.nSamplesPerSec = sample_rate_;
  // Bytes, not bits: 224000 bits per second give 28000.
  f->wfx.nAvgBytesPerSec = bit_rate / 8;
  f->wfx.nBlockAlign = 1;
  f->wfx.wBitsPerSample = 0;
  // The size of what follows WAVEFORMATEX: MPEG1WAVEFORMAT has 40 bytes, less 18.
  f->wfx.cbSize = 22;
  f->fwHeadLayer = static_cast<WORD>(settings_.layer);
  f->dwHeadBitrate = bit_rate;
  f->fwHeadMode = 0;
  f->fwHeadModeExt = 0;
  f->wHeadEmphasis = static_cast<WORD>(settings_.emphasis);
  f->fwHeadFlags = 0;
  f->dwPTSLow = 0;
  f->dwPTSHigh = 0;
  return S_OK;
}

HRESULT AudioEncoderFilter::CheckOutputType(const CMediaType* pmt) {
  const bool major = IsEqualGUID(*pmt->Type(), MEDIATYPE_Stream) || IsEqualGUID(*pmt->Type(), MEDIATYPE_Audio);
  return major && IsEqualGUID(*pmt->Subtype(), MEDIASUBTYPE_MPEG1Audio) ? S_OK : S_FALSE;
}

// ---- codec operations

HRESULT AudioEncoderFilter::CreateCodec(void** instance, ResourceCallback, int32_t option) {
  // One input channel allows no stereo mode. The change is made in settings_ itself, so GetMode
  // reports it from then on.
  if (channels_ < 2) settings_.mode = AUDIO_MODE_SINGLE_CHANNEL;
  *instance = Audcodec()->create(filters_resource_callback, &settings_, 0, option, static_cast<int32_t>(sample_rate_));
  return *instance ? S_OK : E_OUTOFMEMORY;
}

HRESULT AudioEncoderFilter::StartCodec(void* instance, bufstream_t* bs) {
  // A count of 0 is what lets EncodeSample accept a format change, so each start allows one again.
  frames_passed_ = 0;
  return Audcodec()->start(static_cast<AudEncoder*>(instance), bs) == 0 ? S_OK : E_FAIL;
}

// A null instance counts as finished, so ChangeFormat can call this and FreeCodec without testing
// for a codec.
HRESULT AudioEncoderFilter::FinishCodec(void* instance, int abort) {
  if (instance && Audcodec()->finish(static_cast<AudEncoder*>(instance), abort) != 0) return E_FAIL;
  return S_OK;
}

void AudioEncoderFilter::FreeCodec(void* instance) {
  if (instance) Audcodec()->free(static_cast<AudEncoder*>(instance));
}

// Does nothing when the format is the same. Otherwise the old codec is finished with abort set and
// freed before a new one is created, and the new one is started on the bufstream already in use.
// The caller must fetch codec_instance() again afterwards.
HRESULT AudioEncoderFilter::ChangeFormat(uint32_t channels, uint32_t rate) {
  if (channels == channels_ && rate == sample_rate_) return S_OK;
  channels_ = channels;
  sample_rate_ = rate;
  block_size_ = channels * 16 / 8;
  void* old = codec_instance();
  FinishCodec(old, 1);
  FreeCodec(old);
  // Cleared before the creation, so that a failure there does not leave the freed codec as the
  // current instance.
  ReplaceCodecInstance(nullptr);
  void* fresh = nullptr;
  HRESULT hr = CreateCodec(&fresh, filters_resource_callback, create_option);
  if (FAILED(hr)) return hr;
  ReplaceCodecInstance(fresh);
  return StartCodec(fresh, bufstream());
}

HRESULT AudioEncoderFilter::EncodeSample(void* instance, IMediaSample* sample) {
  AM_MEDIA_TYPE* changed = nullptr;
  // GetMediaType gives S_OK only when the sample brings a type that differs from the previous one;
  // the returned copy belongs to the caller.
  if (sample->GetMediaType(&changed) == S_OK && changed) {
    // CMediaType copies the format block too, so the original can be freed at once. wf points into
    // mt and is valid only inside this block.
    CMediaType mt(*changed);
    DeleteMediaType(changed);
    const PCMWAVEFORMAT* wf = PcmFormat(&mt);
    // The same limits as in SetInputType, and additionally no PCM may have been put since the last
    // start.
    if (!IsEqualGUID(*mt.Type(), MEDIATYPE_Audio) || !IsEqualGUID(*mt.Subtype(), MEDIASUBTYPE_PCM) || !wf ||
        !(FrequencyBit(wf->wf.nSamplesPerSec) & frequency_mask_) || wf->wBitsPerSample != 16 ||
        (wf->wf.nChannels != 1 && wf->wf.nChannels != 2) || frames_passed_ != 0)
      return E_INVALIDARG;
    HRESULT hr = ChangeFormat(wf->wf.nChannels, wf->wf.nSamplesPerSec);
    if (FAILED(hr)) return hr;
    // ChangeFormat may have freed the codec that the parameter points to.
    instance = codec_instance();
  }
  BYTE* data = nullptr;
  HRESULT hr = sample->GetPointer(&data);
  if (FAILED(hr)) return hr;
  long length = sample->GetActualDataLength();
  // An empty sample is a success without any output, not an error.
  if (!data || length <= 0) return S_OK;
  // A frame here is one PCM sample for every channel, not an MPEG frame. The division rounds down:
  // 4098 stereo bytes give 1024 frames, and 4096 bytes are put.
  const uint32_t frames = static_cast<uint32_t>(length) / block_size_;
  if (frames == 0) return S_OK;
  Audcodec()->put(static_cast<AudEncoder*>(instance), data, static_cast<int32_t>(frames * block_size_));
  frames_passed_ += frames;
  return S_OK;
}
