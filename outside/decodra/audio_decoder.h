// The MPEG audio decoder filter ("BC MPEG Audio Decoder"): Layer I and II
// (MPEG-1 rates) to interleaved 16-bit PCM at the stream's rate and channel
// count. Input: MPEG-1 audio payload or packet, or MPEG-2 audio, with a
// WAVEFORMATEX block. Frames come out one sample each, stamped from the input
// stamps (the stamp of a packet belongs to the first frame that starts in
// it), else following the previous frame. A damaged frame comes out as
// silence of its length; frames that end before the segment start are not
// delivered.
#ifndef KIV_DECODRA_AUDIO_DECODER_H
#define KIV_DECODRA_AUDIO_DECODER_H

#include "audiodec/mpa_decoder.h"
#include "decoder_filter.h"
#include "mpegparse/audio_framer.h"
#include "outside_filters.h"

class AudioDecoderFilter : public DecoderFilter {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  AudioDecoderFilter(IUnknown* outer, HRESULT* phr);

  HRESULT CheckInputType(const CMediaType* mt) override;
  HRESULT SetInputType(const CMediaType* mt) override;
  HRESULT GetOutputType(int n, CMediaType* mt) override;
  HRESULT CheckOutputType(const CMediaType* mt) override;
  HRESULT SetBuffers(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Process(IMediaSample* sample) override;
  void Drain() override {}
  void Discard() override;

 private:
  HRESULT DeliverFrame(REFERENCE_TIME start);

  kiv::mpeg::AudioFramer framer_{kiv::mpeg::AudioFramer::Kind::kMpeg};
  kiv::audio::MpaDecoder decoder_;
  int rate_ = 0, channels_ = 0;
  REFERENCE_TIME next_time_ = 0;
  bool have_time_ = false;
  int16_t pcm_[1152 * 2];
};

#endif
