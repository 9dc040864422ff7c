// The formats of the sound card's capture pin: 16-bit PCM, stereo or mono,
// at 48, 44.1 or 32 kHz, in FORMAT_WaveFormatEx. Offered in that order,
// stereo first; accepted: any of them (a WAVEFORMATEX or WAVEFORMATEXTENSIBLE
// with WAVE_FORMAT_PCM, nBlockAlign and nAvgBytesPerSec consistent).
#ifndef KIV_DEVICES_AUDIO_FORMATS_H
#define KIV_DEVICES_AUDIO_FORMATS_H

#include <windows.h>
#include <mmreg.h>
#include "dshow/mediatype.h"
#include "dshow/sdk.h"

namespace card {

struct AudioFormat {
  DWORD rate = 48000;
  int channels = 2;
};

int OfferedAudioTypeCount();
bool OfferedAudioType(int n, CMediaType* mt);
void MakeAudioType(const AudioFormat& f, CMediaType* mt);
// S_OK and the format when accepted, VFW_E_INVALIDMEDIATYPE otherwise.
HRESULT ParseAudioType(const AM_MEDIA_TYPE* mt, AudioFormat* f);
void AudioCaps(AUDIO_STREAM_CONFIG_CAPS* caps);

}  // namespace card

#endif
