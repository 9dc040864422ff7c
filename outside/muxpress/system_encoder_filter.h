// Muxpress's filter: the MPEG system encoder as a DirectShow file sink.
// Uncompressed video ("Video" pin: YUY2, UYVY, YV12, I420/IYUV, RGB24,
// RGB32 in FORMAT_VideoInfo or FORMAT_VideoInfo2) and 16-bit PCM ("Audio"
// pin, one or two channels) in; one MPEG program stream written to the file
// named through IFileSinkFilter. No output pin.
//
// Run cycle: Stopped -> Paused opens the output with the settings as they
// are then (a failure fails the Pause and is reported as EC_ERRORABORT); the
// pins encode on their streaming threads; the file is finished when every
// connected input has ended its stream (then EC_COMPLETE) or at Stop.
//
// Configuration: the whole encoder configuration family of encoder_config.h
// (video and audio settings and parameters, system settings and
// parameters). Every setter refuses with E_UNEXPECTED while paused or
// running. The video settings' encoded size falls back to the connected
// picture size when it is not set.
#ifndef KIV_MUXPRESS_SYSTEM_ENCODER_FILTER_H
#define KIV_MUXPRESS_SYSTEM_ENCODER_FILTER_H

#include <string>

#include "dshow/filter.h"
#include "dshow/inputpin.h"
#include "encoder_config.h"
#include "system_encoder.h"

class SystemEncoderFilter;

class EncoderInputPin : public CBaseInputPin {
 public:
  EncoderInputPin(SystemEncoderFilter* filter, CCritSec* lock, HRESULT* phr, bool video);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP EndFlush() override;
  HRESULT Active() override;

  bool video() const { return video_; }
  bool ended() const { return ended_; }

 private:
  SystemEncoderFilter* encoder_;
  const bool video_;
  volatile bool ended_ = false;
};

// An interface answered by a member object that shares the filter's
// identity: its IUnknown calls go to the filter's owner.
template <class Iface>
struct TearOff : public Iface {
  IUnknown* owner = nullptr;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return owner->QueryInterface(riid, ppv); }
  STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
};

class SystemEncoderFilter;

// The video and the audio parameter interfaces use codes that overlap each
// other and the system parameters (32, 80, 96), so each has its own table.
// Codes 1-255 are stored; the "input connected" code reads the encoder's own
// input pin. Set refuses while the filter is not configurable.
struct ParamValues {
  SystemEncoderFilter* filter = nullptr;
  LONG values[256] = {};
  HRESULT Get(LONG code, LONG* value, int input_pin);
  HRESULT Set(LONG code, LONG value);
};
struct ParamTable : public TearOff<IBcVideoEncoderParams>, ParamValues {
  STDMETHODIMP GetParam(LONG code, LONG* value) override { return Get(code, value, 0); }
  STDMETHODIMP SetParam(LONG code, LONG value) override { return Set(code, value); }
};
struct AudioParamTable : public TearOff<IBcAudioEncoderParams>, ParamValues {
  STDMETHODIMP GetParam(LONG code, LONG* value) override { return Get(code, value, 1); }
  STDMETHODIMP SetParam(LONG code, LONG value) override;  // the frequency mask takes bits 0-2 only
};
struct AudioSettingsIface : public TearOff<IBcAudioEncoderSettings> {
  SystemEncoderFilter* filter = nullptr;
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
};

class SystemEncoderFilter : public CBaseFilter,
                            public IFileSinkFilter,
                            public IBcSystemEncoderSettings,
                            public IBcSystemEncoderParams,
                            public IBcVideoEncoderSettings,
                            public IBcVideoEncoderSettings2,
                            public ISpecifyPropertyPages {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  SystemEncoderFilter(IUnknown* outer, HRESULT* phr);
  ~SystemEncoderFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;

  // IFileSinkFilter
  STDMETHODIMP SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* mt) override;

  // IBcSystemEncoderSettings. The system type and the video settings' type
  // are one value here: GetMpegType/SetMpegType answer both interfaces.
  STDMETHODIMP GetMpegType(LONG* type) override;
  STDMETHODIMP SetMpegType(LONG type) override;
  STDMETHODIMP GetPulldown(LONG* pulldown) override;
  STDMETHODIMP SetPulldown(LONG pulldown) override;
  STDMETHODIMP GetSuggestedType(LONG* type) override;
  STDMETHODIMP ApplyDefaults(LONG type) override;

  // IBcSystemEncoderParams: codes of BcSystemParamCode.
  STDMETHODIMP GetParam(LONG code, LONG* value) override;
  STDMETHODIMP SetParam(LONG code, LONG value) override;

  // IBcVideoEncoderSettings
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
  // IBcVideoEncoderSettings2
  STDMETHODIMP GetPageSettings(BYTE* block) override;
  STDMETHODIMP SetPageSettings(const BYTE* block) override;
  STDMETHODIMP Reserved1() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved2() override { return E_NOTIMPL; }

  // ISpecifyPropertyPages: the encoder pages of Vidpress and Audpress, which
  // work through the interfaces above.
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // For the pins (streaming threads).
  HRESULT CheckInput(bool video, const CMediaType* mt) const;
  HRESULT Deliver(bool video, IMediaSample* sample);
  void InputEnded();

  // For the tear-offs: settings may change only while stopped.
  bool Configurable() const { return IsStopped(); }
  CCritSec* SettingsLock() { return &lock_; }
  AudioEncoderSettings audio_{};

 private:
  HRESULT StartEncoder();
  void FinishEncoder(bool notify_complete);

  CCritSec lock_;
  EncoderInputPin video_pin_;
  EncoderInputPin audio_pin_;
  std::wstring file_name_;

  // Settings (under lock_).
  LONG mpeg_type_ = 2;
  LONG pulldown_ = 0;
  LONG video_mode_ = 1;
  LONG perf_selector_ = 0, perf_level_ = 0;
  VideoEncoderSettings video_{};
  VideoEncoderSettings page_video_{};
  LONG segments_on_ = 0, segment_mib_ = 0, index_files_ = 1, new_file_event_ = 0;
  ParamTable video_params_;
  AudioParamTable audio_params_;
  AudioSettingsIface audio_settings_;

  CCritSec stream_lock_;  // encoder_ against the pins
  kiv::muxpress::SystemEncoder* encoder_ = nullptr;
  bool complete_sent_ = false;
};

#endif
