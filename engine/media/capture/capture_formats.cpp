/*
 * Reads and changes the format of a capture pin through IAMStreamConfig and turns subtypes into
 * names for the log. A holder fetches the media type on first use and keeps that one copy; the
 * audio and video views edit it in place and mark it dirty. ApplyFormat sends the copy to the pin,
 * and the destructor sends it once more if it is still dirty. Two views on one pin therefore hold
 * separate copies, and the later one sees the earlier one's changes once they are written.
 */
#include "capture_formats.h"

#include <uuids.h>

#include "dshow_utils.h"

namespace kiv {

namespace {

// DirectShow's subtype family {E436EB78-524F-11CE-9F53-0020AF0BA770} and
// onwards, by Data1.
constexpr DWORD kFamilyBase = 0xE436EB78;
// The position is the distance of Data1 from kFamilyBase, so the order must not change: 0xE436EB7D
// minus the base is 5, "RGB24".
const char* const kFamilyNames[] = {
    "RGB1",         "RGB4",        "RGB8",         "RGB565",     "RGB555",     "RGB24",
    "RGB32",        "Overlay",     "MPEG1Packet",  "MPEG1Payload", "MPEG1SystemStream", "MPEG1System",
    "MPEG1VideoCD", "MPEG1Video",  "MPEG1Audio",   "Avi",        "QTMovie",    "Asf",
};

}  // namespace

// The characters are taken from the low byte up: 0x32595559 gives 59, 55, 59, 32 in hexadecimal,
// which reads "YUY2".
std::string SubtypeName(const GUID& subtype) {
  if (subtype.Data2 == 0) {
    char text[5];
    for (int i = 0; i < 4; ++i) text[i] = char((subtype.Data1 >> (8 * i)) & 0xFF);
    text[4] = 0;
    return text;
  }
  // The subtraction is unsigned, so a Data1 below the base wraps to a huge index and falls out of
  // the range check too.
  const DWORD index = subtype.Data1 - kFamilyBase;
  if (index < sizeof kFamilyNames / sizeof kFamilyNames[0]) return kFamilyNames[index];
  return "Unknown";
}

MediaTypeHolder::MediaTypeHolder(IPin* pin) {
  if (pin && FAILED(pin->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&stream_config_))))
    stream_config_ = nullptr;
}

MediaTypeHolder::~MediaTypeHolder() {
  if (media_type_) {
    // The write comes before the delete because ApplyFormat still uses the media type.
    ApplyFormat(0);
    DeleteMediaType(media_type_);
  }
  if (stream_config_) stream_config_->Release();
}

AM_MEDIA_TYPE* MediaTypeHolder::GetMediaType() {
  if (!media_type_ && stream_config_ && FAILED(stream_config_->GetFormat(&media_type_))) media_type_ = nullptr;
  return media_type_;
}

// After a refusal dirty_ stays set, so a later call tries the same format again.
HRESULT MediaTypeHolder::ApplyFormat(int force) {
  if (!stream_config_) return E_NOINTERFACE;
  if (!GetMediaType()) return E_FAIL;
  if (!dirty_ && !force) return S_OK;
  const HRESULT hr = stream_config_->SetFormat(media_type_);
  if (SUCCEEDED(hr)) dirty_ = 0;
  return hr;
}

WAVEFORMATEX* AudioFormatView::GetWaveFormat() {
  AM_MEDIA_TYPE* mt = GetMediaType();
  // The two bytes less admit the 16-byte form of the structure that ends before cbSize.
  if (!mt || !IsEqualGUID(mt->formattype, FORMAT_WaveFormatEx) || mt->cbFormat < sizeof(WAVEFORMATEX) - 2 ||
      !mt->pbFormat)
    return nullptr;
  return reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat);
}

DWORD AudioFormatView::GetSamplesPerSec() {
  WAVEFORMATEX* wave = GetWaveFormat();
  return wave ? wave->nSamplesPerSec : 0;
}

// The dependent fields follow the rate: 16 bits, 2 channels and 48000 give a block of 4 bytes and
// 192000 bytes a second.
HRESULT AudioFormatView::SetSamplesPerSec(DWORD rate) {
  WAVEFORMATEX* wave = GetWaveFormat();
  if (!wave) return E_UNEXPECTED;
  wave->nSamplesPerSec = rate;
  wave->nBlockAlign = WORD(wave->wBitsPerSample * wave->nChannels / 8);
  wave->nAvgBytesPerSec = wave->nBlockAlign * rate;
  MarkDirty();
  return S_OK;
}

VIDEOINFOHEADER* VideoFormatView::GetVideoInfo() {
  AM_MEDIA_TYPE* mt = GetMediaType();
  if (!mt || !IsEqualGUID(mt->formattype, FORMAT_VideoInfo) || mt->cbFormat < sizeof(VIDEOINFOHEADER) ||
      !mt->pbFormat)
    return nullptr;
  return reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
}

VIDEOINFOHEADER2* VideoFormatView::GetVideoInfo2() {
  AM_MEDIA_TYPE* mt = GetMediaType();
  if (!mt || !IsEqualGUID(mt->formattype, FORMAT_VideoInfo2) || mt->cbFormat < sizeof(VIDEOINFOHEADER2) ||
      !mt->pbFormat)
    return nullptr;
  return reinterpret_cast<VIDEOINFOHEADER2*>(mt->pbFormat);
}

// Both header kinds carry a BITMAPINFOHEADER, so size and compression code can ignore which one
// the pin uses.
BITMAPINFOHEADER* VideoFormatView::Header() {
  if (VIDEOINFOHEADER* v = GetVideoInfo()) return &v->bmiHeader;
  if (VIDEOINFOHEADER2* v2 = GetVideoInfo2()) return &v2->bmiHeader;
  return nullptr;
}

LONG VideoFormatView::GetHeight() {
  BITMAPINFOHEADER* h = Header();
  return h ? h->biHeight : 0;
}

SIZE VideoFormatView::GetFrameSize() {
  BITMAPINFOHEADER* h = Header();
  SIZE size = {0, 0};
  if (h) size = {h->biWidth, h->biHeight};
  return size;
}

void VideoFormatView::SetFrameSize(SIZE size) {
  BITMAPINFOHEADER* h = Header();
  if (!h) return;
  h->biWidth = size.cx;
  h->biHeight = size.cy;
  MarkDirty();
}

void VideoFormatView::SetAvgTimePerFrame(REFERENCE_TIME time) {
  if (VIDEOINFOHEADER* v = GetVideoInfo()) {
    v->AvgTimePerFrame = time;
    MarkDirty();
  } else if (VIDEOINFOHEADER2* v2 = GetVideoInfo2()) {
    v2->AvgTimePerFrame = time;
    MarkDirty();
  }
}

bool VideoFormatView::IsFourccSubtype() {
  AM_MEDIA_TYPE* mt = GetMediaType();
  return mt && mt->subtype.Data2 == 0;
}

std::string VideoFormatView::GetSubtypeName() {
  AM_MEDIA_TYPE* mt = GetMediaType();
  return mt ? SubtypeName(mt->subtype) : std::string();
}

void VideoFormatView::SetSubtypeFourcc(DWORD fourcc) {
  AM_MEDIA_TYPE* mt = GetMediaType();
  if (!mt) return;
  MarkDirty();
  mt->subtype = {fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
  if (BITMAPINFOHEADER* h = Header()) h->biCompression = fourcc;
}

}  // namespace kiv
