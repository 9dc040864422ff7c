/*
 * Translates between a rate with a channel count and DirectShow's 16-bit PCM media types. Types
 * are offered by index from two small tables, and a proposed type is parsed against the same rate
 * table, so a rate added there is both offered and accepted. The capability ranges in AudioCaps
 * are written out by hand and have to be kept in step with the tables.
 */
#include "audio_formats.h"

#include <string.h>

#include <dshow.h>

namespace card {
namespace {

// The order sets the index of each offered type: the first is 48000 Hz stereo.
const DWORD kRates[] = {48000, 44100, 32000};
const int kChannels[] = {2, 1};
constexpr int kRateCount = sizeof kRates / sizeof kRates[0];
constexpr int kChannelCount = sizeof kChannels / sizeof kChannels[0];

}  // namespace

int OfferedAudioTypeCount() { return kRateCount * kChannelCount; }

void MakeAudioType(const AudioFormat& f, CMediaType* mt) {
  mt->ResetFormatBuffer();
  mt->SetType(&MEDIATYPE_Audio);
  mt->SetSubtype(&MEDIASUBTYPE_PCM);
  mt->SetFormatType(&FORMAT_WaveFormatEx);
  mt->SetTemporalCompression(FALSE);
  // Two bytes per channel at 16 bits, so a stereo sample takes 4 bytes.
  mt->SetSampleSize(static_cast<ULONG>(2 * f.channels));
  auto* w = reinterpret_cast<WAVEFORMATEX*>(mt->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
  if (!w) return;
  w->wFormatTag = WAVE_FORMAT_PCM;
  w->nChannels = static_cast<WORD>(f.channels);
  w->nSamplesPerSec = f.rate;
  w->wBitsPerSample = 16;
  w->nBlockAlign = static_cast<WORD>(2 * f.channels);
  // For 44100 Hz stereo: 44100 * 4 = 176400 bytes per second.
  w->nAvgBytesPerSec = f.rate * w->nBlockAlign;
  w->cbSize = 0;
}

bool OfferedAudioType(int n, CMediaType* mt) {
  if (n < 0 || n >= OfferedAudioTypeCount()) return false;
  // Channels vary fastest. With n = 3, 3 / 2 = 1 picks 44100 Hz and 3 % 2 = 1 picks mono.
  MakeAudioType(AudioFormat{kRates[n / kChannelCount], kChannels[n % kChannelCount]}, mt);
  return true;
}

HRESULT ParseAudioType(const AM_MEDIA_TYPE* mt, AudioFormat* f) {
  // The 2 bytes taken off are cbSize, which plain PCM format blocks may lack; it isn't read below.
  if (!mt || !IsEqualGUID(mt->majortype, MEDIATYPE_Audio) || !IsEqualGUID(mt->subtype, MEDIASUBTYPE_PCM) ||
      !IsEqualGUID(mt->formattype, FORMAT_WaveFormatEx) || !mt->pbFormat || mt->cbFormat < sizeof(WAVEFORMATEX) - 2)
    return VFW_E_INVALIDMEDIATYPE;
  const auto* w = reinterpret_cast<const WAVEFORMATEX*>(mt->pbFormat);
  bool pcm = w->wFormatTag == WAVE_FORMAT_PCM;
  // The size is checked before the cast, because SubFormat lies beyond a plain WAVEFORMATEX.
  if (w->wFormatTag == WAVE_FORMAT_EXTENSIBLE && mt->cbFormat >= sizeof(WAVEFORMATEXTENSIBLE)) {
    const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(w);
    pcm = IsEqualGUID(x->SubFormat, KSDATAFORMAT_SUBTYPE_PCM);
  }
  if (!pcm || w->wBitsPerSample != 16 || (w->nChannels != 1 && w->nChannels != 2)) return VFW_E_INVALIDMEDIATYPE;
  bool rate_ok = false;
  for (DWORD r : kRates) rate_ok |= r == w->nSamplesPerSec;
  // The derived fields must agree with the rate and channels: 48000 Hz stereo passes only with a
  // block of 4 and 192000 bytes per second.
  if (!rate_ok || w->nBlockAlign != 2 * w->nChannels || w->nAvgBytesPerSec != w->nSamplesPerSec * w->nBlockAlign)
    return VFW_E_INVALIDMEDIATYPE;
  // A null f is allowed, for callers that just want the type checked.
  if (f) *f = AudioFormat{w->nSamplesPerSec, w->nChannels};
  return S_OK;
}

void AudioCaps(AUDIO_STREAM_CONFIG_CAPS* caps) {
  memset(caps, 0, sizeof *caps);
  caps->guid = MEDIATYPE_Audio;
  caps->MinimumChannels = 1;
  caps->MaximumChannels = 2;
  caps->ChannelsGranularity = 1;
  caps->MinimumBitsPerSample = 16;
  caps->MaximumBitsPerSample = 16;
  caps->BitsPerSampleGranularity = 1;
  // These two are the lowest and highest entries of kRates.
  caps->MinimumSampleFrequency = 32000;
  caps->MaximumSampleFrequency = 48000;
  // The rates between are not all offered: 32000, 44100 and 48000 only.
  caps->SampleFrequencyGranularity = 100;
}

}  // namespace card
