// Media types of the splitter's outputs, made from what the probe found.
#ifndef KIV_SPLITPRESS_STREAM_TYPES_H
#define KIV_SPLITPRESS_STREAM_TYPES_H

#include "dshow/mediatype.h"
#include "program_index.h"

// MPEG-1: MEDIASUBTYPE_MPEG1Payload with FORMAT_MPEGVideo (MPEG1VIDEOINFO);
// MPEG-2: the MPEG-2 video subtype with FORMAT_MPEG2Video (MPEG2VIDEOINFO).
// Both carry the sequence header. False when out of memory.
bool MakeVideoStreamType(const kiv::split::VideoInfo& v, CMediaType* mt);
// MEDIASUBTYPE_MPEG1AudioPayload (Layer I/II) with an MPEG1WAVEFORMAT block.
bool MakeAudioStreamType(const kiv::split::AudioInfo& a, CMediaType* mt);

#endif
