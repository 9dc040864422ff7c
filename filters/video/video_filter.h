// The MPEG video encoder filter: an EncoderFilter that hands uncompressed
// frames to Vidcodec and delivers an MPEG-1/MPEG-2 video elementary stream.
//
// Configuration (encoder_config.h) is taken only while the filter is
// stopped; connecting the input replaces the settings with the codec's
// defaults for the type and mode the input's size and frame rate imply, so
// a client configures after connecting the input. Each start creates a new
// codec instance from the settings as they are then.
//
// Persistence: after the 24-byte version header, the 877-byte settings and
// the performance selector, level and extra as 32-bit values (889 bytes).
#ifndef KIV_FILTERS_VIDEO_FILTER_H
#define KIV_FILTERS_VIDEO_FILTER_H

#include "encoder_config.h"
#include "encoder_filter.h"
#include "video_settings.h"

class VideoEncoderFilter : public EncoderFilter,
                           public IBcVideoEncoderSettings,
                           public IBcVideoEncoderParams,
                           public IBcVideoEncoderSettings2 {
 public:
  // The factory's create function: reports E_OUTOFMEMORY, or the codec
  // library's load error, through phr.
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);

  VideoEncoderFilter(IUnknown* outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IBcVideoEncoderSettings
  STDMETHODIMP GetMpegType(LONG* type) override;
  STDMETHODIMP SetMpegType(LONG type) override;
  STDMETHODIMP GetVideoMode(LONG* mode) override;
  STDMETHODIMP SetVideoMode(LONG mode) override;
  STDMETHODIMP GetPerformance(LONG* selector, LONG* level, LONG* extra) override;
  STDMETHODIMP SetPerformance(LONG selector, LONG level, LONG extra) override;
  STDMETHODIMP GetBitRate(LONG* rate) override;
  STDMETHODIMP SetBitRate(LONG rate) override;
  STDMETHODIMP GetBitRateRange(LONG type, LONG* minimum, LONG* maximum, LONG* deflt) override;
  STDMETHODIMP GetSettings(BYTE* block) override;
  STDMETHODIMP SetSettings(const BYTE* block) override;
  STDMETHODIMP GetDefaultSettings(LONG type, LONG mode, BYTE* block) override;
  STDMETHODIMP ApplyDefaults(LONG type, LONG mode) override;
  // IBcVideoEncoderParams
  STDMETHODIMP GetParam(LONG code, LONG* value) override;
  STDMETHODIMP SetParam(LONG code, LONG value) override;
  // IBcVideoEncoderSettings2
  STDMETHODIMP GetPageSettings(BYTE* block) override;
  STDMETHODIMP SetPageSettings(const BYTE* block) override;
  STDMETHODIMP Reserved1() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved2() override { return E_NOTIMPL; }
  // ISpecifyPropertyPages: the General and the Advanced page.
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // CPersistStream
  HRESULT WriteToStream(IStream* stream) override;
  HRESULT ReadFromStream(IStream* stream) override;
  int SizeMax() override { return kPersistBytes; }
  static constexpr int kPersistBytes = 877 + 3 * 4;

  // Codec operations.
  HRESULT StartCodec(void* instance, bufstream_t* bs) override;
  HRESULT FinishCodec(void* instance, int abort) override;
  void FreeCodec(void* instance) override;
  HRESULT CreateCodec(void** instance, ResourceCallback callback, int32_t option) override;
  HRESULT EncodeSample(void* instance, IMediaSample* sample) override;
  // Media types (video_media_types.cpp).
  HRESULT SetInputType(const CMediaType* pmt) override;
  HRESULT CheckInputType(const CMediaType* pmt) override;
  HRESULT CheckOutputType(const CMediaType* pmt) override;
  HRESULT GetOutputType(int n, CMediaType* pmt) override;

  // Read access for tests and the pages.
  const VideoEncoderSettings& settings() const { return settings_; }
  int input_width() const { return input_width_; }
  int input_height() const { return input_height_; }
  uint32_t input_fourcc() const { return input_fourcc_; }
  int frame_rate_code() const { return frame_rate_code_; }
  double frame_rate() const { return frame_rate_; }
  int32_t line_step() const { return line_step_; }
  uint32_t first_line_offset() const { return first_line_offset_; }

 private:
  // Source size: the input size reduced to the limits that are set.
  void SourceSize(int32_t* width, int32_t* height) const;

  VideoEncoderSettings settings_ = {};
  VideoEncoderSettings page_settings_ = {};
  int32_t input_width_ = 356;
  int32_t input_height_ = 288;
  uint32_t input_fourcc_ = 0;
  int32_t frame_rate_code_ = 0;
  double frame_rate_ = 0;
  int32_t line_step_ = 0;
  uint32_t first_line_offset_ = 0;
  uint32_t picture_bytes_ = 0;  // bytes of one input picture
  uint32_t width_limit_ = 0;
  uint32_t height_limit_ = 0;
  LONG frame_value_ = 0;
  LONG start_option_ = 0;
  LONG perf_selector_ = 0;
  LONG perf_level_ = 17;
  LONG perf_extra_ = 0;
  uint32_t max_performance_level_ = 1000;
  LONG user_value_ = 0;
};


#endif
