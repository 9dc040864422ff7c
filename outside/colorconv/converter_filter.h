// Colorconv.ax's filter, "KIV Colour Converter": the colour converter that
// lets a video renderer which draws only RGB show packed 4:2:2 video.
//   input:  MEDIATYPE_Video, YUY2 or UYVY, FORMAT_VideoInfo or
//           FORMAT_VideoInfo2, even width, at most 4096 x 4096;
//   output: RGB32 (the one type offered) or RGB24 (when asked for) of the
//           same picture size in FORMAT_VideoInfo, bottom-up (positive height) or top-down
//           (negative), a row stride of the DIB's width (which may be
//           larger than the picture, as renderers propose); frame duration
//           passed on.
// Only RGB32 is offered: a renderer that cannot take it is passed over at
// once instead of being tried again with another type (a video mixing
// renderer without a 3-D device breaks on the second try).
// A sample may carry a new output type from the renderer (a dynamic format
// change); pictures are written in that layout from then on. An input
// sample shorter than a picture is dropped.
// Registered at MERIT_UNLIKELY, so intelligent connect puts it between a
// YUV source and a renderer that refuses YUV, and nowhere else.
#ifndef KIV_COLORCONV_CONVERTER_FILTER_H
#define KIV_COLORCONV_CONVERTER_FILTER_H

#include "colour_convert.h"
#include "dshow/transform.h"

// {5A1F3C0E-7B64-4C2D-9E58-2B71D4A0C6F3}
inline constexpr CLSID CLSID_KivColourConverter = {
    0x5A1F3C0E, 0x7B64, 0x4C2D, {0x9E, 0x58, 0x2B, 0x71, 0xD4, 0xA0, 0xC6, 0xF3}};

class ColourConverterFilter : public CTransformFilter {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  ColourConverterFilter(IUnknown* outer, HRESULT* phr);

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int n, CMediaType* out) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  HRESULT SetInputType(const CMediaType* in) override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

 private:
  // What a media type says about the picture.
  struct Shape {
    bool rgb;
    kiv::csc::PackedYuv yuv;
    int width, height;     // the picture
    int bytes_per_pixel;   // RGB only
    ptrdiff_t stride;      // bytes a row of memory
    bool bottom_up;        // RGB only
    long image_bytes;
  };
  static bool ParseInput(const AM_MEDIA_TYPE* mt, Shape* s);
  static bool ParseOutput(const AM_MEDIA_TYPE* mt, Shape* s);

  Shape in_ = {};
  Shape out_ = {};
};

#endif
