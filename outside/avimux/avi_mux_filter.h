// Avimux.ax's filter, "KIV AVI Mux": the AVI multiplexer and file writer of
// the AVI recordings, in one filter (the file's header and index are
// written at the end, in place, which a separate writer would need a
// seekable stream for).
//
// Pins: inputs only, "Input 01" and on. One input is always free: when the
// last free one connects, another is added (up to 8). Each takes
//   video: MEDIATYPE_Video in FORMAT_VideoInfo or FORMAT_VideoInfo2, any
//          subtype (the FOURCC becomes the stream's handler; BI_RGB and
//          BI_BITFIELDS are stored uncompressed);
//   audio: MEDIATYPE_Audio in FORMAT_WaveFormatEx with a block size and a
//          byte rate.
// The streams of the file are the connected inputs in pin order.
//
// Streaming: Stopped -> Paused opens the file set through IFileSinkFilter
// (ERROR_INVALID_NAME without one, ERROR_OPEN_FAILED when it cannot be
// written; nothing when no input is connected); Stop writes the index and
// the header and closes it (ERROR_WRITE_FAULT when that fails). A video
// sample goes to the frame its start time gives, counted from the first
// sample, so a dropped picture becomes an empty chunk and the file's frame
// count follows the recorded time (gaps over 10 s are not filled). Audio
// samples are written as they come. A write that fails (a full disk, the
// 2 GiB end of an AVI 1.0 file) raises EC_ERRORABORT once and refuses the
// samples after it. EC_COMPLETE follows the end of stream of every
// connected input.
//
// IMediaSeeking reports what has been written: TIME_FORMAT_BYTE (bytes of
// the file) or TIME_FORMAT_MEDIA_TIME (the video time written, or the
// sound's without video); it cannot seek (E_NOTIMPL).
#ifndef KIV_AVIMUX_AVI_MUX_FILTER_H
#define KIV_AVIMUX_AVI_MUX_FILTER_H

#include <memory>
#include <string>
#include <vector>

#include "avi_writer.h"
#include "avimux_ids.h"
#include "dshow/filter.h"
#include "dshow/inputpin.h"

class AviMuxFilter;

class AviMuxInputPin : public CBaseInputPin {
 public:
  AviMuxInputPin(AviMuxFilter* filter, CCritSec* lock, HRESULT* phr, const wchar_t* name, int number);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* peer) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  // The file's stream of this input; false for a type it cannot store.
  static bool StreamOf(const AM_MEDIA_TYPE* mt, kiv::avi::StreamFormat* stream);
  int number() const { return number_; }

 private:
  AviMuxFilter* mux_;
  int number_;
};

class AviMuxFilter : public CBaseFilter, public IFileSinkFilter, public IMediaSeeking {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  AviMuxFilter(IUnknown* outer, HRESULT* phr);
  ~AviMuxFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;

  // IFileSinkFilter. The media type is ignored (the file is always AVI).
  STDMETHODIMP SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE* mt) override;
  STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* mt) override;

  // IMediaSeeking
  STDMETHODIMP GetCapabilities(DWORD* caps) override;
  STDMETHODIMP CheckCapabilities(DWORD* caps) override;
  STDMETHODIMP IsFormatSupported(const GUID* format) override;
  STDMETHODIMP QueryPreferredFormat(GUID* format) override;
  STDMETHODIMP GetTimeFormat(GUID* format) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* format) override;
  STDMETHODIMP SetTimeFormat(const GUID* format) override;
  STDMETHODIMP GetDuration(LONGLONG* duration) override;
  STDMETHODIMP GetStopPosition(LONGLONG* stop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* current) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                                 const GUID* source_format) override;
  STDMETHODIMP SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  STDMETHODIMP GetPositions(LONGLONG* current, LONGLONG* stop) override;
  STDMETHODIMP GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  STDMETHODIMP SetRate(double rate) override;
  STDMETHODIMP GetRate(double* rate) override;
  STDMETHODIMP GetPreroll(LONGLONG* preroll) override;

  // Called by the inputs.
  void OnConnected(AviMuxInputPin* pin);
  HRESULT Write(AviMuxInputPin* pin, IMediaSample* sample);
  void OnEndOfStream();

 private:
  // The position in the current time format.
  LONGLONG Position();
  HRESULT OpenFile();

  CCritSec filter_lock_;
  CCritSec write_lock_;  // the writer and the stream map, taken after the filter lock
  std::vector<std::unique_ptr<AviMuxInputPin>> pins_;
  std::wstring file_name_;
  kiv::avi::AviWriter writer_;
  std::vector<int> stream_of_pin_;      // the file's stream of each pin, -1 none
  std::vector<LONGLONG> first_start_;   // per pin: the first video start time
  std::vector<kiv::avi::StreamFormat> streams_;
  bool write_failed_ = false;
  int ends_ = 0;
  GUID time_format_ = TIME_FORMAT_MEDIA_TIME;
};

#endif
