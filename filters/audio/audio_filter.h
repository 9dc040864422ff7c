// The MPEG audio encoder filter: an EncoderFilter (audio variant: a fixed
// 4096-byte output buffer, time-stamped output) that hands 16-bit PCM to
// Audcodec and delivers an MPEG-1 audio Layer I/II elementary stream.
//
// Input: PCM at 32000, 44100 or 48000 Hz (as far as the frequency mask
// allows), 16 bits, one or two channels. Configuration is taken only while
// the filter is stopped; connecting the input applies the codec's defaults
// for the current MPEG type.
//
// Persistence: after the 24-byte version header, the 36-byte settings and
// the frequency mask (40 bytes); GetSizeMax reports 984.
#ifndef KIV_FILTERS_AUDIO_FILTER_H
#define KIV_FILTERS_AUDIO_FILTER_H

#include "audio_settings.h"
#include "encoder_config.h"
#include "encoder_filter.h"

class AudioEncoderFilter : public EncoderFilter, public IBcAudioEncoderSettings, public IBcAudioEncoderParams {
 public:
  // The factory's create function: reports E_OUTOFMEMORY, or the codec
  // library's load error, through phr.
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);

  AudioEncoderFilter(IUnknown* outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IBcAudioEncoderSettings
  STDMETHODIMP GetMode(LONG* mode) override;
  STDMETHODIMP SetMode(LONG mode) override;
  STDMETHODIMP GetLayer(LONG* layer) override;
  STDMETHODIMP SetLayer(LONG layer) override;
  STDMETHODIMP GetBitRateIndex(LONG* index) override;
  STDMETHODIMP SetBitRateIndex(LONG index) override;
  STDMETHODIMP GetErrorProtection(LONG* value) override;
  STDMETHODIMP SetErrorProtection(LONG value) override;
  STDMETHODIMP GetSettings(BYTE* block) override;
  STDMETHODIMP SetSettings(const BYTE* block) override;
  STDMETHODIMP GetDefaultSettings(LONG type, BYTE* block) override;
  STDMETHODIMP ApplyDefaults(LONG type) override;
  // IBcAudioEncoderParams
  STDMETHODIMP GetParam(LONG code, LONG* value) override;
  STDMETHODIMP SetParam(LONG code, LONG value) override;
  // ISpecifyPropertyPages: the audio page.
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // CPersistStream
  HRESULT WriteToStream(IStream* stream) override;
  HRESULT ReadFromStream(IStream* stream) override;
  int SizeMax() override { return 960; }
  static constexpr int kPersistBytes = 36 + 4;

  // Codec operations.
  HRESULT StartCodec(void* instance, bufstream_t* bs) override;
  HRESULT FinishCodec(void* instance, int abort) override;
  void FreeCodec(void* instance) override;
  HRESULT CreateCodec(void** instance, ResourceCallback callback, int32_t option) override;
  HRESULT EncodeSample(void* instance, IMediaSample* sample) override;
  // Media types.
  HRESULT SetInputType(const CMediaType* pmt) override;
  HRESULT CheckInputType(const CMediaType* pmt) override;
  HRESULT CheckOutputType(const CMediaType* pmt) override;
  HRESULT GetOutputType(int n, CMediaType* pmt) override;

 private:
  // Channels and rate of a new input format inside a run: the codec is
  // replaced by one for the new format on the same bufstream.
  HRESULT ChangeFormat(uint32_t channels, uint32_t rate);

  AudioEncoderSettings settings_ = {};
  LONG mpeg_type_ = 1;
  uint32_t frames_passed_ = 0;
  uint32_t sample_rate_ = 44100;
  uint32_t channels_ = 2;
  uint32_t bits_per_sample_ = 16;
  uint32_t block_size_ = 4;
  uint32_t frequency_mask_ = 7;
  LONG user_value_ = 0;
  LONG callback_value_ = 0;  // stored for code 112; the codec always gets the filters' own
};

#endif
