// FrameGrabGraph: the playback graph cut down to take one picture out of an
// MPEG recording. reader -> splitter -> video decoder (deinterlacing) ->
// the system's Sample Grabber (asking for RGB24) -> Null Renderer; no audio.
// GrabFrame runs it for 40 ms (longer, up to 3 s, until the grabber holds a
// first sample), takes the sample the grabber holds and returns
// it as a ".bmp" file image (bitmap_image.h) in CoTaskMem memory, scaled down
// to the target. The picture is whatever reached the grabber first: one from
// the beginning of the recording; nothing is sought.
//
// The graph has no listener: its reports go nowhere. Windows only; runs on
// the caller's thread, which blocks for the build, the wait and the stop.
#ifndef KIV_ENGINE_MEDIA_FRAMEGRAB_FRAME_GRAB_GRAPH_H
#define KIV_ENGINE_MEDIA_FRAMEGRAB_FRAME_GRAB_GRAPH_H

#include <windows.h>
#include <strmif.h>

#include <string>

#include "bitmap_image.h"
#include "playback_graph.h"

struct ISampleGrabber;

namespace kiv {

class FrameGrabGraph : public PlaybackGraph {
 public:
  FrameGrabGraph();
  ~FrameGrabGraph() override;

  // The chain above for ".MPEG" / ".MPG" (a filter that cannot be made is
  // reported to no one and the connection fails); any other file through the
  // graph manager's RenderFile. E_FAIL without graph; the first failing load
  // or connection.
  HRESULT BuildGraph() override;
  HRESULT ReleaseGraph() override;

  // The sample as a file image: out size 0 first; then PlanBitmap's checks
  // (E_FAIL, E_INVALIDARG); E_OUTOFMEMORY when the image cannot be had;
  // S_OK with *bitmap (CoTaskMem, the caller frees it) and *size set and
  // *target settled.
  virtual HRESULT MakeBitmap(const AM_MEDIA_TYPE& type, const BYTE* buffer, ULONG buffer_size, BYTE** bitmap,
                             ULONG* size, FrameSize* target);
  // The file image of bottom-up 24-bit pixels (3 x W bytes a row) scaled to
  // target: its byte count, 0 when the memory cannot be had (*bitmap null).
  virtual ULONG BuildBmpFile(const BYTE* pixels, const FrameSize& frame, BYTE** bitmap, const FrameSize& target);
  // One picture of the file. E_POINTER for a null bitmap or size pointer;
  // E_UNEXPECTED for a file that is not ".MPEG" / ".MPG" (nothing is built)
  // or when the grabber cannot be made; the build's failure (dsStateError
  // set); S_OK without a picture (outs
  // untouched) when no sample came within 3 s; else MakeBitmap's result.
  // A target value of 0 takes the frame's size. reserved is not used.
  virtual HRESULT GrabFrame(const std::string& path, BYTE** bitmap, ULONG* size, FrameSize* target, LONG reserved);

 private:
  ISampleGrabber* grabber_ = nullptr;
};

// A new grab graph with its filter graph, or null (nothing is left behind).
FrameGrabGraph* CreateFrameGrabGraph();

}  // namespace kiv

#endif
