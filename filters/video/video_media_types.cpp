// The video filter's media types: which inputs it takes and what the input
// implies for the settings, and the output types it offers and accepts.
#include "video_filter.h"

#include <string.h>

#include "video_formats.h"

namespace {

struct SubtypeFourCC {
  const GUID* subtype;
  uint32_t fourcc;
};
// Searched before the compression code, so a known subtype decides. Plain RGB gets in only through
// this table, because its compression code BI_RGB is 0 and FourCCFromCompression returns 0 for
// that.
const SubtypeFourCC kSubtypes[] = {
    {&MEDIASUBTYPE_RGB24, MakeFourCC('B', 'G', 'R', '3')}, {&MEDIASUBTYPE_RGB32, MakeFourCC('B', 'G', 'R', '4')},
    {&MEDIASUBTYPE_YUY2, MakeFourCC('Y', 'U', 'Y', '2')},  {&MEDIASUBTYPE_YV12, MakeFourCC('Y', 'V', '1', '2')},
    {&MEDIASUBTYPE_UYVY, MakeFourCC('U', 'Y', 'V', 'Y')},  {&MEDIASUBTYPE_IYUV, MakeFourCC('I', '4', '2', '0')},
    {&MEDIASUBTYPE_AYUV, MakeFourCC('V', 'U', 'Y', 'A')},
};

// The bitmap header of a VIDEOINFOHEADER or VIDEOINFOHEADER2 block, or null
// when the format is another one or too short to hold it.
const BITMAPINFOHEADER* BitmapHeader(const CMediaType* pmt, REFERENCE_TIME* frame_duration) {
  // The length is tested before the cast, because the header is read straight from the format
  // block. The returned pointer leads into that block and lasts no longer than it does. When the
  // result is null, *frame_duration keeps its old value.
  if (IsEqualGUID(*pmt->FormatType(), FORMAT_VideoInfo) && pmt->FormatLength() >= sizeof(VIDEOINFOHEADER) &&
      pmt->Format()) {
    auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->Format());
    if (frame_duration) *frame_duration = vih->AvgTimePerFrame;
    return &vih->bmiHeader;
  }
  if (IsEqualGUID(*pmt->FormatType(), FORMAT_VideoInfo2) && pmt->FormatLength() >= sizeof(VIDEOINFOHEADER2) &&
      pmt->Format()) {
    auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(pmt->Format());
    if (frame_duration) *frame_duration = vih->AvgTimePerFrame;
    return &vih->bmiHeader;
  }
  return nullptr;
}

uint32_t InputFourCC(const CMediaType* pmt) {
  if (!IsEqualGUID(*pmt->Type(), MEDIATYPE_Video)) return 0;
  for (const SubtypeFourCC& s : kSubtypes)
    if (IsEqualGUID(*pmt->Subtype(), *s.subtype)) return s.fourcc;
  const BITMAPINFOHEADER* bmi = BitmapHeader(pmt, nullptr);
  return bmi ? FourCCFromCompression(bmi->biCompression) : 0;
}

}  // namespace

// Sizes are not looked at, so SetInputType can still refuse a type that passed here, for instance
// one with a known subtype but no bitmap header.
HRESULT VideoEncoderFilter::CheckInputType(const CMediaType* pmt) { return InputFourCC(pmt) ? S_OK : S_FALSE; }

HRESULT VideoEncoderFilter::SetInputType(const CMediaType* pmt) {
  uint32_t fourcc = InputFourCC(pmt);
  REFERENCE_TIME duration = 0;
  const BITMAPINFOHEADER* bmi = BitmapHeader(pmt, &duration);
  // This and the other refusals come before the first member is written, so a refused type leaves
  // the filter as it was.
  if (!bmi || !fourcc) return E_INVALIDARG;
  int32_t width = bmi->biWidth;
  int32_t height = bmi->biHeight < 0 ? -bmi->biHeight : bmi->biHeight;
  // A picture without lines or columns cannot be encoded.
  if (width <= 0 || height <= 0) return E_INVALIDARG;

  // Durations are in units of 100 ns: 333667 gives 29.97 and code 4, 400000 gives 25 and code 3.
  // Without a duration the number of lines decides the rate.
  double rate = duration > 0 ? 10000000.0 / static_cast<double>(duration) : DefaultRate(height);
  int code = FrameRateCode(rate);

  uint64_t line;
  uint64_t picture;
  // The line is that of the luma plane, one byte per pixel, and the two colour planes add half as
  // much again: 352x288 gives 352 bytes a line and 152064 a picture.
  if (bmi->biBitCount == 12 || IsTwelveBitFourCC(fourcc)) {
    line = static_cast<uint64_t>(width);
    picture = line * static_cast<uint64_t>(height) * 3 / 2;
  } else {
    uint64_t image = bmi->biSizeImage;
    // At 350x240 in RGB24 a line of 1050 bytes is rounded up to 1052, which makes an image of
    // 252480 bytes.
    if (image == 0) {
      // Uncompressed RGB may leave the size out: whole DWORD-aligned lines.
      image = ((static_cast<uint64_t>(width) * bmi->biBitCount + 31) / 32) * 4 * static_cast<uint64_t>(height);
    }
    // Dividing the stated image size keeps any line padding in the result. A remainder is dropped,
    // so the picture size covers whole lines only.
    line = image / static_cast<uint64_t>(height);
    picture = line * static_cast<uint64_t>(height);
  }
  // Sizes a 32-bit sample cannot hold are refused rather than wrapped.
  if (line == 0 || picture > 0x7fffffff) return E_INVALIDARG;

  if (width != input_width_ || height != input_height_) {
    settings_.encoded_width = -1;
    settings_.encoded_height = -1;
  }
  // Stored before ApplyDefaults is called below, since that reads the input size through
  // SourceSize.
  input_width_ = width;
  input_height_ = height;
  input_fourcc_ = fourcc;
  frame_rate_code_ = code;
  frame_rate_ = RateForCode(code);
  settings_.source_width = width;
  settings_.source_height = height;
  settings_.frame_rate_code = code;
  // The narrowing casts from here on lose nothing: the picture is at most 0x7fffffff bytes and a
  // line is no longer than the picture.
  picture_bytes_ = static_cast<uint32_t>(picture);
  // RGB24 at 352x240 with lines of 1056 bytes starts at offset 1056 * 239 = 252384 and steps by
  // -1056.
  if (IsBottomUpFourCC(fourcc)) {
    line_step_ = -static_cast<int32_t>(line);
    first_line_offset_ = static_cast<uint32_t>(line) * static_cast<uint32_t>(height - 1);
  } else {
    line_step_ = static_cast<int32_t>(line);
    first_line_offset_ = 0;
  }
  // A 720x480 input at 29.97 gives type 4 and mode 0. The source size is stored again in there,
  // this time with the limits applied.
  ApplyDefaults(MpegTypeForSize(width, height), VideoModeForCode(code));
  return S_OK;
}

HRESULT VideoEncoderFilter::GetOutputType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  const bool mpeg1 = settings_.mpeg_type == VIDEO_TYPE_MPEG1 || settings_.mpeg_type == VIDEO_TYPE_VCD;
  // MPEG-1 and VCD offer four types: the major type alternates between stream and video, and the
  // subtype changes after the first two. The other MPEG types offer two, both with the MPEG-2
  // subtype.
  if (n >= (mpeg1 ? 4 : 2)) return VFW_S_NO_MORE_ITEMS;

  pmt->SetType(n % 2 == 0 ? &MEDIATYPE_Stream : &MEDIATYPE_Video);
  // Rate mode 1 announces the plain bit rate, other modes the maximum.
  const LONG bit_rate = static_cast<LONG>(settings_.rate_mode == 1 ? settings_.bit_rate : settings_.max_bit_rate);
  // The test avoids a division by zero and leaves the duration at 0; a rate of 25 gives 400000.
  const REFERENCE_TIME frame_time =
      settings_.frame_rate > 0 ? static_cast<REFERENCE_TIME>(10000000.0 / settings_.frame_rate) : 0;
  // Takes pointers to the single fields because the two format blocks embed different header
  // structs, VIDEOINFOHEADER and VIDEOINFOHEADER2, which place them differently.
  auto fill = [&](RECT* source, DWORD* rate, REFERENCE_TIME* avg, BITMAPINFOHEADER* bmi) {
    source->right = input_width_;
    source->bottom = input_height_;
    *rate = static_cast<DWORD>(bit_rate);
    *avg = frame_time;
    bmi->biSize = sizeof(BITMAPINFOHEADER);
    bmi->biWidth = input_width_;
    bmi->biHeight = input_height_;
    bmi->biXPelsPerMeter = 0;
    bmi->biYPelsPerMeter = 0;
  };
  if (mpeg1) {
    pmt->SetSubtype(n < 2 ? &MEDIASUBTYPE_MPEG1Video : &MEDIASUBTYPE_MPEG1Payload);
    pmt->SetFormatType(&FORMAT_MPEGVideo);
    auto* info = reinterpret_cast<MPEG1VIDEOINFO*>(pmt->AllocFormatBuffer(sizeof(MPEG1VIDEOINFO)));
    if (info) fill(&info->hdr.rcSource, &info->hdr.dwBitRate, &info->hdr.AvgTimePerFrame, &info->hdr.bmiHeader);
  } else {
    pmt->SetSubtype(&MEDIASUBTYPE_MPEG2_VIDEO);
    pmt->SetFormatType(&FORMAT_MPEG2Video);
    auto* info = reinterpret_cast<MPEG2VIDEOINFO*>(pmt->AllocFormatBuffer(sizeof(MPEG2VIDEOINFO)));
    if (info) {
      fill(&info->hdr.rcSource, &info->hdr.dwBitRate, &info->hdr.AvgTimePerFrame, &info->hdr.bmiHeader);
      info->dwProfile = static_cast<DWORD>(settings_.profile);
      info->dwLevel = static_cast<DWORD>(settings_.level);
    }
  }
  pmt->SetTemporalCompression(TRUE);
  pmt->SetVariableSize();
  return S_OK;
}

// Major type and subtype must both match, in any combination. S_FALSE passes the SUCCEEDED macro,
// so a caller has to compare the result with S_OK.
HRESULT VideoEncoderFilter::CheckOutputType(const CMediaType* pmt) {
  const bool major = IsEqualGUID(*pmt->Type(), MEDIATYPE_Stream) || IsEqualGUID(*pmt->Type(), MEDIATYPE_Video);
  const bool sub = IsEqualGUID(*pmt->Subtype(), MEDIASUBTYPE_MPEG1Video) ||
                   IsEqualGUID(*pmt->Subtype(), MEDIASUBTYPE_MPEG2_VIDEO);
  return major && sub ? S_OK : S_FALSE;
}
