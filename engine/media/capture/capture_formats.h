// Views of a capture pin's format through its IAMStreamConfig. Each view
// lives for one step: made on a pin, changed, written (ApplyFormat) and
// released at once. A change that was not written, or whose writing failed,
// is written once more when the view goes (that result is ignored).
#ifndef KIV_ENGINE_MEDIA_CAPTURE_CAPTURE_FORMATS_H
#define KIV_ENGINE_MEDIA_CAPTURE_CAPTURE_FORMATS_H

#include <windows.h>
#include <strmif.h>
#include <amvideo.h>
#include <dvdmedia.h>
#include <mmreg.h>

#include <string>

#include "flagged_object.h"

namespace kiv {

// FOURCC subtypes the capture graph asks for.
constexpr DWORD kFourccYUY2 = 0x32595559;
constexpr DWORD kFourccYV12 = 0x32315659;

// The log name of a subtype: the four characters of Data1 for a FOURCC
// subtype (Data2 0), else the DirectShow name of the E436EB78.. family by
// Data1 ("RGB24", "MPEG1Video", ...), "Unknown" outside it.
std::string SubtypeName(const GUID& subtype);

class MediaTypeHolder : public FlaggedObject {
 public:
  // Asks the pin for IAMStreamConfig; a null pin gives a holder without one.
  explicit MediaTypeHolder(IPin* pin);
  ~MediaTypeHolder() override;
  MediaTypeHolder(const MediaTypeHolder&) = delete;
  MediaTypeHolder& operator=(const MediaTypeHolder&) = delete;

  // The pin's current format, fetched on first use; null when it cannot be.
  AM_MEDIA_TYPE* GetMediaType();
  // E_NOINTERFACE without IAMStreamConfig, E_FAIL without a media type,
  // S_OK without a call when nothing changed and force is 0; otherwise
  // SetFormat's result (a success clears the change).
  HRESULT ApplyFormat(int force);

 protected:
  void MarkDirty() { dirty_ = 1; }

 private:
  IAMStreamConfig* stream_config_ = nullptr;
  AM_MEDIA_TYPE* media_type_ = nullptr;
  LONG dirty_ = 0;
};

class AudioFormatView : public MediaTypeHolder {
 public:
  using MediaTypeHolder::MediaTypeHolder;
  // The WAVEFORMATEX for FORMAT_WaveFormatEx, else null.
  WAVEFORMATEX* GetWaveFormat();
  // 0 without a wave format.
  DWORD GetSamplesPerSec();
  // Rate with block alignment and byte rate to match; E_UNEXPECTED without
  // a wave format. Written by ApplyFormat.
  HRESULT SetSamplesPerSec(DWORD rate);
};

class VideoFormatView : public MediaTypeHolder {
 public:
  using MediaTypeHolder::MediaTypeHolder;
  VIDEOINFOHEADER* GetVideoInfo();
  VIDEOINFOHEADER2* GetVideoInfo2();
  // bmiHeader.biHeight, 0 without a header.
  LONG GetHeight();
  // (width, height), (0, 0) without a header.
  SIZE GetFrameSize();
  // Width and height only (image size and rectangles stay).
  void SetFrameSize(SIZE size);
  // 100-ns units.
  void SetAvgTimePerFrame(REFERENCE_TIME time);
  bool IsFourccSubtype();
  // "" without a media type.
  std::string GetSubtypeName();
  // The subtype {fourcc-0000-0010-8000-00AA00389B71} and the header's
  // compression; bit count and image size stay.
  void SetSubtypeFourcc(DWORD fourcc);

 private:
  BITMAPINFOHEADER* Header();
};

}  // namespace kiv

#endif
