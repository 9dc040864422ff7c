#include "picture.h"

#include <cstring>

namespace kiv::videodec {

void VideoDecoder::Picture::Allocate(int mbw, int mbh, bool grey) {
  mb_width = mbw;
  mb_height = mbh;
  stride[0] = mbw * 16;
  stride[1] = stride[2] = mbw * 8;
  height[0] = mbh * 16;
  height[1] = height[2] = mbh * 8;
  size_t luma = size_t(stride[0]) * height[0], chroma = size_t(stride[1]) * height[1];
  if (grey || storage.size() != luma + 2 * chroma) storage.assign(luma + 2 * chroma, 128);
  plane[0] = storage.data();
  plane[1] = plane[0] + luma;
  plane[2] = plane[1] + chroma;
}

void VideoDecoder::Picture::FillGrey() { std::memset(storage.data(), 128, storage.size()); }

PlaneView FrameView(VideoDecoder::Picture* p, int c) {
  return PlaneView{p->plane[c], p->stride[c], p->stride[c], p->height[c]};
}

PlaneView FieldView(VideoDecoder::Picture* p, int c, int parity) {
  return PlaneView{p->plane[c] + (parity ? p->stride[c] : 0), p->stride[c] * 2, p->stride[c], p->height[c] / 2};
}

}  // namespace kiv::videodec
