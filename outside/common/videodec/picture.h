// Frame stores and the per-picture decoding context shared by the slice
// decoder and the picture management.
#ifndef KIV_VIDEODEC_PICTURE_H
#define KIV_VIDEODEC_PICTURE_H

#include <cstdint>
#include <vector>

#include "decoder.h"
#include "headers.h"

namespace kiv::videodec {

struct VideoDecoder::Picture {
  int mb_width = 0, mb_height = 0;  // of the frame
  int width = 0, height_pixels = 0;  // display size of the sequence it was decoded in
  uint8_t* plane[3] = {};
  int stride[3] = {};
  int height[3] = {};
  std::vector<uint8_t> storage[3];  // the planes' memory (Y, Cb, Cr)
  // Frame metadata.
  int coding_type = 0;
  int temporal_reference = 0;
  bool progressive_frame = true;
  bool top_field_first = false;
  bool repeat_first_field = false;
  int64_t pts = -1;
  bool damaged = false;

  // Sizes the planes; grey (or new storage): every sample 128.
  void Allocate(int mbw, int mbh, bool grey = true);
  void FillGrey();
};

// A plane seen as a frame or as one of its fields.
struct PlaneView {
  uint8_t* base;
  int stride;
  int width;
  int height;
};
inline PlaneView FrameView(VideoDecoder::Picture* p, int c) {
  return PlaneView{p->plane[c], p->stride[c], p->stride[c], p->height[c]};
}
// parity: 0 top, 1 bottom.
inline PlaneView FieldView(VideoDecoder::Picture* p, int c, int parity) {
  return PlaneView{p->plane[c] + (parity ? p->stride[c] : 0), p->stride[c] * 2, p->stride[c], p->height[c] / 2};
}

struct VideoDecoder::State {
  const SequenceHeader* seq = nullptr;
  const PictureHeader* pic = nullptr;
  Picture* cur = nullptr;
  Picture* fwd = nullptr;  // forward reference frame (null when none)
  Picture* bwd = nullptr;  // backward reference frame (B pictures)
  bool second_field = false;
  int mb_width = 0;
  int mb_rows = 0;  // macroblock rows of this picture (half the frame's for a field)
  std::vector<uint8_t> mb_done;
  bool damaged = false;
};

// Decodes one slice (the bytes after its start code). Marks the macroblocks
// it decoded in state.mb_done; returns false when the slice was damaged (the
// rest of it is left for concealment; the caller marks the state damaged).
// Slices of different macroblock rows of an MPEG-2 picture touch disjoint
// parts of the state and may be decoded at the same time.
bool DecodeSlice(VideoDecoder::State& state, int slice_vertical_position, const uint8_t* data, size_t size);

// Fills every macroblock of the current picture that no slice decoded, from
// the forward reference (or grey without one).
void ConcealMissing(VideoDecoder::State& state);

}  // namespace kiv::videodec

#endif
