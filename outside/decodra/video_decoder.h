// The MPEG-1 / MPEG-2 video decoder filter ("BC MPEG Video Decoder").
//
// Input: MPEG-1 payload or MPEG-2 video (FORMAT_MPEGVideo, FORMAT_MPEG2Video
// or FORMAT_VideoInfo). Output: the enabled formats of IBcVideoDecoderFormats
// (YUY2, UYVY, YV12, RGB24 - listed as 0xE436EB7D, the first field of its
// subtype; all enabled at first) at the stream's size, with VIDEOINFOHEADER.
// RGB24 is for the Sample Grabber of the frame grabber, which asks for it. Sample times come from the input stamps of each picture,
// else the previous frame's time plus one frame; frames that end before the
// segment start (the lead-in of a seek) are not delivered, nor, in a segment
// that starts past 0, unstamped frames before the first stamped one.
// IBcVideoDecoderParams: 0x40 deinterlace (0 or 1, applied to frames coded
// interlaced); 0x10 and 0x41 take 0 or 1 and are stored for the callers
// that set them (the decoder itself does not act on them). Other codes:
// E_INVALIDARG; a value out of range: E_INVALIDARG.
// IBcVideoDecoderFormats: GetFormat(index) S_OK in range, S_FALSE past the
// end, E_POINTER for a null out pointer; IsFormatEnabled / EnableFormat
// E_INVALIDARG for a FourCC not in the list. Disabling every format leaves
// nothing to connect with.
#ifndef KIV_DECODRA_VIDEO_DECODER_H
#define KIV_DECODRA_VIDEO_DECODER_H

#include "decoder.h"
#include "decoder_filter.h"
#include "picture_out.h"
#include "outside_filters.h"

class VideoDecoderFilter : public DecoderFilter, public IBcVideoDecoderParams, public IBcVideoDecoderFormats {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  VideoDecoderFilter(IUnknown* outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT CheckInputType(const CMediaType* mt) override;
  HRESULT SetInputType(const CMediaType* mt) override;
  HRESULT GetOutputType(int n, CMediaType* mt) override;
  HRESULT CheckOutputType(const CMediaType* mt) override;
  HRESULT SetBuffers(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Process(IMediaSample* sample) override;
  void Drain() override;
  void Discard() override;

  // IBcVideoDecoderParams
  STDMETHODIMP GetParam(LONG code, LONG* value) override;
  STDMETHODIMP SetParam(LONG code, LONG value) override;
  // IBcVideoDecoderFormats
  STDMETHODIMP GetFormat(LONG index, DWORD* fourcc) override;
  STDMETHODIMP IsFormatEnabled(DWORD fourcc, LONG* enabled) override;
  STDMETHODIMP EnableFormat(DWORD fourcc, LONG enable) override;

 private:
  HRESULT DeliverFrames();
  int FormatIndex(DWORD fourcc) const;
  // The index in the format list of an output type's format; -1 for none.
  int OutputIndex(const CMediaType* mt) const;

  kiv::videodec::VideoDecoder decoder_;
  int width_ = 0, height_ = 0;
  REFERENCE_TIME frame_time_ = 400000;
  std::vector<uint8_t> sequence_;  // from the input format, fed after each reset
  bool need_sequence_ = true;
  REFERENCE_TIME next_time_ = 0;
  bool have_time_ = false;
  bool enabled_[kiv::decodra::kFormatCount] = {true, true, true, true};
  LONG param_10_ = 0, deinterlace_ = 0, param_41_ = 0;
};

#endif
