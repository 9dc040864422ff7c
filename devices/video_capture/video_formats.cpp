#include "video_formats.h"

#include <string.h>

#include <dshow.h>

namespace card {
namespace {

struct Size {
  int w, h625, h525;
};
// Full frame, the 704 and 480 columns of the disc formats, half and quarter
// resolution.
const Size kSizes[] = {
    {720, 576, 480}, {704, 576, 480}, {480, 576, 480}, {352, 576, 480},
    {640, 480, 480}, {352, 288, 240}, {320, 240, 240}, {176, 144, 120},
};
const PixelFormat kPixels[] = {PixelFormat::kYUY2, PixelFormat::kUYVY, PixelFormat::kYV12};
constexpr int kSizeCount = sizeof kSizes / sizeof kSizes[0];
constexpr int kPixelCount = sizeof kPixels / sizeof kPixels[0];

GUID SubtypeOf(PixelFormat p) {
  GUID g = MEDIASUBTYPE_YUY2;
  g.Data1 = FourCCOf(p);
  return g;
}

}  // namespace

int MaxHeight(bool lines525) { return lines525 ? 480 : 576; }
REFERENCE_TIME DefaultFrameTime(bool lines525) { return lines525 ? kFrameTime525 : kFrameTime625; }
int OfferedVideoTypeCount() { return kSizeCount * kPixelCount; }

void MakeVideoType(const FrameFormat& f, REFERENCE_TIME frame_time, CMediaType* mt) {
  mt->ResetFormatBuffer();
  mt->SetType(&MEDIATYPE_Video);
  GUID sub = SubtypeOf(f.pixels);
  mt->SetSubtype(&sub);
  mt->SetFormatType(&FORMAT_VideoInfo);
  mt->SetTemporalCompression(FALSE);
  ULONG bytes = static_cast<ULONG>(FrameBytes(f));
  mt->SetSampleSize(bytes);
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  if (!vih) return;
  vih->AvgTimePerFrame = frame_time;
  vih->dwBitRate = static_cast<DWORD>(static_cast<ULONGLONG>(bytes) * 8 * 10000000 / frame_time);
  vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih->bmiHeader.biWidth = f.width;
  vih->bmiHeader.biHeight = f.height;
  vih->bmiHeader.biPlanes = 1;
  vih->bmiHeader.biBitCount = static_cast<WORD>(BitsPerPixel(f.pixels));
  vih->bmiHeader.biCompression = FourCCOf(f.pixels);
  vih->bmiHeader.biSizeImage = bytes;
}

bool OfferedVideoType(int n, bool lines525, CMediaType* mt) {
  if (n < 0 || n >= OfferedVideoTypeCount()) return false;
  const Size& s = kSizes[n / kPixelCount];
  FrameFormat f{kPixels[n % kPixelCount], s.w, lines525 ? s.h525 : s.h625};
  MakeVideoType(f, DefaultFrameTime(lines525), mt);
  return true;
}

HRESULT ParseVideoType(const AM_MEDIA_TYPE* mt, bool lines525, FrameFormat* f, REFERENCE_TIME* frame_time) {
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Video) || !IsEqualGUID(mt->formattype, FORMAT_VideoInfo) ||
      !mt->pbFormat || mt->cbFormat < sizeof(VIDEOINFOHEADER))
    return VFW_E_INVALIDMEDIATYPE;
  PixelFormat p;
  GUID base = mt->subtype;
  base.Data1 = MEDIASUBTYPE_YUY2.Data1;
  if (!IsEqualGUID(base, MEDIASUBTYPE_YUY2) || !PixelFormatFromFourCC(mt->subtype.Data1, &p))
    return VFW_E_INVALIDMEDIATYPE;
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
  const BITMAPINFOHEADER& b = vih->bmiHeader;
  if (b.biCompression != FourCCOf(p) || b.biBitCount != BitsPerPixel(p)) return VFW_E_INVALIDMEDIATYPE;
  if (b.biWidth < kMinWidth || b.biWidth > kMaxWidth || (b.biWidth & 1)) return VFW_E_INVALIDMEDIATYPE;
  // Top-down YUV: a negative height means the same here.
  long h = b.biHeight < 0 ? -static_cast<long>(b.biHeight) : b.biHeight;
  if (h < kMinHeight || h > MaxHeight(lines525)) return VFW_E_INVALIDMEDIATYPE;
  if (p == PixelFormat::kYV12 && (h & 1)) return VFW_E_INVALIDMEDIATYPE;
  REFERENCE_TIME t = vih->AvgTimePerFrame;
  if (t == 0) t = DefaultFrameTime(lines525);
  if (t < kMinFrameTime || t > kMaxFrameTime) return VFW_E_INVALIDMEDIATYPE;
  FrameFormat out{p, static_cast<int>(b.biWidth), static_cast<int>(h)};
  if (b.biSizeImage != 0 && b.biSizeImage < FrameBytes(out)) return VFW_E_INVALIDMEDIATYPE;
  if (f) *f = out;
  if (frame_time) *frame_time = t;
  return S_OK;
}

void VideoCaps(bool lines525, VIDEO_STREAM_CONFIG_CAPS* caps) {
  memset(caps, 0, sizeof *caps);
  int h = MaxHeight(lines525);
  caps->guid = FORMAT_VideoInfo;
  caps->VideoStandard = lines525 ? AnalogVideo_NTSC_M : AnalogVideo_PAL_B;
  caps->InputSize = SIZE{720, h};
  caps->MinCroppingSize = SIZE{kMinWidth, kMinHeight};
  caps->MaxCroppingSize = SIZE{kMaxWidth, h};
  caps->CropGranularityX = 2;
  caps->CropGranularityY = 1;
  caps->CropAlignX = 2;
  caps->CropAlignY = 1;
  caps->MinOutputSize = SIZE{kMinWidth, kMinHeight};
  caps->MaxOutputSize = SIZE{kMaxWidth, h};
  caps->OutputGranularityX = 2;
  caps->OutputGranularityY = 1;
  caps->StretchTapsX = 2;
  caps->StretchTapsY = 2;
  caps->ShrinkTapsX = 2;
  caps->ShrinkTapsY = 2;
  caps->MinFrameInterval = kMinFrameTime;
  caps->MaxFrameInterval = kMaxFrameTime;
  caps->MinBitsPerSecond = static_cast<LONG>(static_cast<LONGLONG>(kMinWidth) * kMinHeight * 12 / 10);
  caps->MaxBitsPerSecond = static_cast<LONG>(static_cast<LONGLONG>(kMaxWidth) * h * 16 * 30);
}

}  // namespace card
