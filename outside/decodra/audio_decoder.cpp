/*
 * DirectShow filter that decodes MPEG audio packets to 16-bit PCM. The accepted input type fixes
 * the rate and channel count, from which the single output type is built and checked. Process cuts
 * packets into frames with the framer, and DeliverFrame decodes each one and sends it downstream
 * in a sample of its own. The two share a running clock, next_time_, that stamps frames for which
 * the packet has no time of its own; Discard clears it along with the framer and decoder.
 */
#include "audio_decoder.h"

#include <mmreg.h>
#include <string.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include "mpeg_media_types.h"

CUnknown* AudioDecoderFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) AudioDecoderFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

AudioDecoderFilter::AudioDecoderFilter(IUnknown* outer, HRESULT* phr)
    : DecoderFilter(KIV_GRAPH_NAME_AUDIO_DECODER, outer, CLSID_BcMpegAudioDecoder, phr) {}

// Refusal is S_FALSE, which SUCCEEDED counts as success, so callers have to compare with S_OK. The
// format length is checked before the block is read as a WAVEFORMATEX.
HRESULT AudioDecoderFilter::CheckInputType(const CMediaType* mt) {
  if (!IsEqualGUID(mt->majortype, MEDIATYPE_Audio)) return S_FALSE;
  if (!IsEqualGUID(mt->subtype, MEDIASUBTYPE_MPEG1AudioPayload) && !IsEqualGUID(mt->subtype, MEDIASUBTYPE_MPEG1Packet) &&
      !IsEqualGUID(mt->subtype, KIV_MEDIASUBTYPE_MPEG2_AUDIO))
    return S_FALSE;
  if (!IsEqualGUID(mt->formattype, FORMAT_WaveFormatEx) || !mt->Format() || mt->FormatLength() < sizeof(WAVEFORMATEX))
    return S_FALSE;
  auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt->Format());
  bool rate_ok = wf->nSamplesPerSec == 32000 || wf->nSamplesPerSec == 44100 || wf->nSamplesPerSec == 48000;
  return rate_ok && (wf->nChannels == 1 || wf->nChannels == 2) ? S_OK : S_FALSE;
}

HRESULT AudioDecoderFilter::SetInputType(const CMediaType* mt) {
  auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt->Format());
  if (!wf) return VFW_E_TYPE_NOT_ACCEPTED;
  // These two values govern the output from here on: the offered type, the check of a proposed
  // type, and the layout and duration of each delivered frame.
  rate_ = static_cast<int>(wf->nSamplesPerSec);
  channels_ = wf->nChannels;
  return S_OK;
}

HRESULT AudioDecoderFilter::GetOutputType(int n, CMediaType* mt) {
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  auto* wf = reinterpret_cast<WAVEFORMATEX*>(mt->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
  if (!wf) return E_OUTOFMEMORY;
  mt->SetType(&MEDIATYPE_Audio);
  mt->SetSubtype(&MEDIASUBTYPE_PCM);
  mt->SetFormatType(&FORMAT_WaveFormatEx);
  wf->wFormatTag = WAVE_FORMAT_PCM;
  wf->nChannels = static_cast<WORD>(channels_);
  wf->nSamplesPerSec = static_cast<DWORD>(rate_);
  wf->wBitsPerSample = 16;
  // Bytes for one sample of all channels: stereo gives 4, which at 48000 Hz makes 192000 bytes per
  // second.
  wf->nBlockAlign = static_cast<WORD>(2 * channels_);
  wf->nAvgBytesPerSec = wf->nSamplesPerSec * wf->nBlockAlign;
  mt->SetSampleSize(wf->nBlockAlign);
  return S_OK;
}

HRESULT AudioDecoderFilter::CheckOutputType(const CMediaType* mt) {
  if (!IsEqualGUID(mt->majortype, MEDIATYPE_Audio) || !IsEqualGUID(mt->subtype, MEDIASUBTYPE_PCM) ||
      !IsEqualGUID(mt->formattype, FORMAT_WaveFormatEx) || !mt->Format() || mt->FormatLength() < sizeof(WAVEFORMATEX))
    return S_FALSE;
  auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt->Format());
  // Rate and channel count must equal the input's, as nothing here resamples and DeliverFrame
  // writes channels_ channels.
  return wf->wFormatTag == WAVE_FORMAT_PCM && wf->wBitsPerSample == 16 && wf->nChannels == channels_ &&
                 static_cast<int>(wf->nSamplesPerSec) == rate_
             ? S_OK
             : S_FALSE;
}

HRESULT AudioDecoderFilter::SetBuffers(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  ALLOCATOR_PROPERTIES want = *request, got = {};
  // Room for 1152 samples of two 16-bit channels, 4608 bytes, requested for mono as well.
  const LONG size = 1152 * 2 * 2;
  if (want.cBuffers < 8) want.cBuffers = 8;
  if (want.cbBuffer < size) want.cbBuffer = size;
  if (want.cbAlign < 1) want.cbAlign = 1;
  HRESULT hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  // An allocator may succeed and still grant less than asked, so the actual size decides.
  return got.cbBuffer < size ? E_FAIL : S_OK;
}

HRESULT AudioDecoderFilter::Process(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
  size_t n = static_cast<size_t>(sample->GetActualDataLength() > 0 ? sample->GetActualDataLength() : 0);
  REFERENCE_TIME start = 0, stop = 0;
  bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
  size_t pos = 0;
  while (pos < n) {
    size_t took = framer_.Feed(data + pos, n - pos);
    pos += took;
    if (!framer_.frame()) {
      // No frame and no bytes taken means no progress; without this exit the loop would never end.
      if (took == 0) break;
      continue;
    }
    // A frame that completes having taken fewer of this packet's bytes than
    // its size began in an earlier packet: the stamp belongs to the next one.
    REFERENCE_TIME t = have_time_ ? next_time_ : 0;
    // With 576-byte frames of which 200 bytes came earlier, the first frame completes at pos 376
    // and continues the running clock; the next completes at 952 and takes the stamp. Clearing
    // timed lets the stamp be used once, and later frames follow from next_time_.
    if (timed && pos >= framer_.frame_size()) {
      t = start;
      timed = false;
    }
    HRESULT hr = DeliverFrame(t);
    // Anything but S_OK ends the packet, S_FALSE included, which is how a downstream pin asks for
    // no more data. The remaining bytes are not fed.
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

HRESULT AudioDecoderFilter::DeliverFrame(REFERENCE_TIME start) {
  const uint8_t* frame = framer_.frame();
  kiv::audio::MpaDecoder::Result r = decoder_.DecodeFrame(frame, framer_.frame_size(), pcm_);
  uint32_t samples = framer_.mpeg().samples;
  // Returns before the clock moves, so such a frame takes up no time. A damaged frame goes on and
  // is delivered as silence of the same length, which keeps later audio in place.
  if (r == kiv::audio::MpaDecoder::kUnsupported || samples == 0) return S_OK;
  if (r == kiv::audio::MpaDecoder::kDamaged) memset(pcm_, 0, sizeof pcm_);
  int rate = rate_ > 0 ? rate_ : static_cast<int>(framer_.mpeg().sample_rate);
  // In units of 100 ns: 1152 samples at 48000 Hz last 240000, or 24 ms. The input type's rate
  // takes precedence over the frame header's.
  REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(samples) * 10000000 / rate;
  next_time_ = stop;
  have_time_ = true;
  // Frames that end at or before time zero are dropped here, after decoding and after the clock
  // has advanced, so the frames behind them keep their times.
  if (stop <= 0 || !output_.IsConnected()) return S_OK;
  // The stream's channel count may differ from the frame's (a damaged
  // header): write what the output type promises.
  size_t bytes = static_cast<size_t>(samples) * channels_ * 2;
  IMediaSample* out = nullptr;
  HRESULT hr = output_.GetDeliveryBuffer(&out, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* dst = nullptr;
  out->GetPointer(&dst);
  if (bytes > static_cast<size_t>(out->GetSize())) bytes = static_cast<size_t>(out->GetSize());
  uint32_t have = decoder_.channels();
  if (r == kiv::audio::MpaDecoder::kOk && have == static_cast<uint32_t>(channels_)) {
    memcpy(dst, pcm_, bytes);
  } else if (r == kiv::audio::MpaDecoder::kOk && have == 1 && channels_ == 2) {
    auto* o = reinterpret_cast<int16_t*>(dst);
    for (uint32_t i = 0; i < samples; ++i) o[2 * i] = o[2 * i + 1] = pcm_[i];
  } else if (r == kiv::audio::MpaDecoder::kOk && have == 2 && channels_ == 1) {
    auto* o = reinterpret_cast<int16_t*>(dst);
    // The sum is formed as int, so two samples of 32767 give 65534 and halve to 32767 without
    // overflow.
    for (uint32_t i = 0; i < samples; ++i) o[i] = static_cast<int16_t>((pcm_[2 * i] + pcm_[2 * i + 1]) / 2);
  } else {
    memset(dst, 0, bytes);
  }
  out->SetActualDataLength(static_cast<long>(bytes));
  out->SetTime(&start, &stop);
  out->SetSyncPoint(TRUE);
  hr = output_.Deliver(out);
  // Gives up the reference obtained from GetDeliveryBuffer, whether or not the delivery succeeded.
  out->Release();
  return hr;
}

// Drops any partly collected frame, so that bytes fed afterwards are not joined to it. Until a
// packet brings a new stamp, times start again from zero.
void AudioDecoderFilter::Discard() {
  framer_.Reset();
  decoder_.Reset();
  next_time_ = 0;
  have_time_ = false;
}
