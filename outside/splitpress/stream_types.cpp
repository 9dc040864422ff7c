/*
 * Fills a caller's CMediaType from probed MPEG stream parameters. Each maker sets the type
 * identifiers first, then allocates the format block and writes it field by field. The video maker
 * forks on the mpeg2 flag into two block layouts that share one header helper, and ends by copying
 * the sequence header into the block's tail. A failed allocation is the one false result, and it
 * leaves the identifiers already set.
 */
#include "stream_types.h"

#include <string.h>

#include <amvideo.h>
#include <dvdmedia.h>
#include <mmreg.h>
#include <uuids.h>

#include "mpeg_media_types.h"

namespace {

// Display aspect of an MPEG-2 aspect_ratio_information code; 0 when square
// pixels (code 1) or unknown.
void AspectOf(const kiv::split::VideoInfo& v, DWORD* x, DWORD* y) {
  *x = v.width;
  *y = v.height;
  if (!v.mpeg2) return;
  // Code 1 and unlisted codes keep the frame size as the ratio, so 352x288 gives 352:288.
  switch (v.aspect_ratio_information) {
    case 2: *x = 4; *y = 3; break;
    case 3: *x = 16; *y = 9; break;
    case 4: *x = 221; *y = 100; break;
    default: break;
  }
}

void FillVideoHeader(const kiv::split::VideoInfo& v, REFERENCE_TIME* frame_time, DWORD* bit_rate,
                     BITMAPINFOHEADER* bmi) {
  *frame_time = v.frame_time;
  *bit_rate = v.bit_rate;
  bmi->biSize = sizeof(BITMAPINFOHEADER);
  bmi->biWidth = static_cast<LONG>(v.width);
  bmi->biHeight = static_cast<LONG>(v.height);
}

}  // namespace

bool MakeVideoStreamType(const kiv::split::VideoInfo& v, CMediaType* mt) {
  mt->SetType(&MEDIATYPE_Video);
  mt->SetTemporalCompression(TRUE);
  mt->SetVariableSize();
  if (!v.mpeg2) {
    mt->SetSubtype(&MEDIASUBTYPE_MPEG1Payload);
    mt->SetFormatType(&FORMAT_MPEGVideo);
    // MPEG1VIDEOINFO already declares one byte of the sequence header, so the sum leaves room to
    // spare for the copy.
    ULONG n = sizeof(MPEG1VIDEOINFO) + static_cast<ULONG>(v.sequence_size);
    auto* info = reinterpret_cast<MPEG1VIDEOINFO*>(mt->AllocFormatBuffer(n));
    if (!info) return false;
    FillVideoHeader(v, &info->hdr.AvgTimePerFrame, &info->hdr.dwBitRate, &info->hdr.bmiHeader);
    info->cbSequenceHeader = static_cast<DWORD>(v.sequence_size);
    memcpy(info->bSequenceHeader, v.sequence, v.sequence_size);
    return true;
  }
  mt->SetSubtype(&KIV_MEDIASUBTYPE_MPEG2_VIDEO);
  mt->SetFormatType(&KIV_FORMAT_MPEG2Video);
  ULONG n = sizeof(MPEG2VIDEOINFO) + static_cast<ULONG>(v.sequence_size);
  auto* info = reinterpret_cast<MPEG2VIDEOINFO*>(mt->AllocFormatBuffer(n));
  if (!info) return false;
  FillVideoHeader(v, &info->hdr.AvgTimePerFrame, &info->hdr.dwBitRate, &info->hdr.bmiHeader);
  AspectOf(v, &info->hdr.dwPictAspectRatioX, &info->hdr.dwPictAspectRatioY);
  // Counted in bytes, although dwSequenceHeader is declared as an array of DWORD.
  info->cbSequenceHeader = static_cast<DWORD>(v.sequence_size);
  memcpy(info->dwSequenceHeader, v.sequence, v.sequence_size);
  return true;
}

bool MakeAudioStreamType(const kiv::split::AudioInfo& a, CMediaType* mt) {
  mt->SetType(&MEDIATYPE_Audio);
  mt->SetSubtype(&MEDIASUBTYPE_MPEG1AudioPayload);
  mt->SetFormatType(&FORMAT_WaveFormatEx);
  mt->SetVariableSize();
  auto* wf = reinterpret_cast<MPEG1WAVEFORMAT*>(mt->AllocFormatBuffer(sizeof(MPEG1WAVEFORMAT)));
  if (!wf) return false;
  const auto& h = a.header;
  wf->wfx.wFormatTag = WAVE_FORMAT_MPEG;
  wf->wfx.nChannels = static_cast<WORD>(h.channels());
  wf->wfx.nSamplesPerSec = h.sample_rate;
  // Bits to bytes: 192000 bit/s gives 24000.
  wf->wfx.nAvgBytesPerSec = h.bitrate / 8;
  wf->wfx.nBlockAlign = 1;
  // cbSize counts just the bytes that follow the WAVEFORMATEX part.
  wf->wfx.cbSize = sizeof(MPEG1WAVEFORMAT) - sizeof(WAVEFORMATEX);
  wf->fwHeadLayer = static_cast<WORD>(h.layer == 1 ? ACM_MPEG_LAYER1 : ACM_MPEG_LAYER2);
  wf->dwHeadBitrate = h.bitrate;
  static const WORD kModes[4] = {ACM_MPEG_STEREO, ACM_MPEG_JOINTSTEREO, ACM_MPEG_DUALCHANNEL,
                                 ACM_MPEG_SINGLECHANNEL};
  // Indexed by the two-bit mode of the MPEG audio frame header; the mask keeps the index within
  // the four entries.
  wf->fwHeadMode = kModes[h.mode & 3];
  wf->fwHeadFlags = ACM_MPEG_ID_MPEG1;
  return true;
}
