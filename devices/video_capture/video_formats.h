// The formats of the card's video pins: YUY2, UYVY and YV12 in
// FORMAT_VideoInfo, at the sizes of the TV standard's frame.
//
// Offered (GetMediaType / GetStreamCaps), for the decoder's standard: every
// size of the size table times the three subtypes, YUY2 first, at the
// standard's frame rate (25 or 29.97 frames per second).
// Accepted (SetFormat / connection): one of the three subtypes, a
// VIDEOINFOHEADER with an even width of kMinWidth ... kMaxWidth, a height of
// kMinHeight ... the standard's lines (576 or 480; even for YV12),
// biBitCount and biCompression matching the subtype, an AvgTimePerFrame of
// 0 (the standard's rate) or kMinFrameTime ... kMaxFrameTime.
#ifndef KIV_DEVICES_VIDEO_FORMATS_H
#define KIV_DEVICES_VIDEO_FORMATS_H

#include <windows.h>
#include "dshow/mediatype.h"
#include "dshow/sdk.h"

#include "pixel_format.h"

namespace card {

constexpr int kMinWidth = 32;
constexpr int kMaxWidth = 768;
constexpr int kMinHeight = 24;
constexpr REFERENCE_TIME kFrameTime625 = 400000;
constexpr REFERENCE_TIME kFrameTime525 = 333667;
constexpr REFERENCE_TIME kMinFrameTime = 333333;
constexpr REFERENCE_TIME kMaxFrameTime = 10000000;

int MaxHeight(bool lines525);
REFERENCE_TIME DefaultFrameTime(bool lines525);

// The n-th offered type, false past the end.
bool OfferedVideoType(int n, bool lines525, CMediaType* mt);
int OfferedVideoTypeCount();
// A type for the frame format at frame_time.
void MakeVideoType(const FrameFormat& f, REFERENCE_TIME frame_time, CMediaType* mt);
// S_OK and the frame format and frame time (0 replaced by the default) when
// mt is accepted; VFW_E_INVALIDMEDIATYPE otherwise.
HRESULT ParseVideoType(const AM_MEDIA_TYPE* mt, bool lines525, FrameFormat* f, REFERENCE_TIME* frame_time);
// The stream caps of the standard.
void VideoCaps(bool lines525, VIDEO_STREAM_CONFIG_CAPS* caps);

}  // namespace card

#endif
