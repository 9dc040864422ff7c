/*
 * Sizes a frame store's planes in whole macroblocks, in memory the picture owns.
 */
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
  for (int c = 0; c < 3; ++c) {
    const size_t size = size_t(stride[c]) * height[c];
    // Without grey, a plane whose byte count is unchanged keeps its old samples.
    if (grey || storage[c].size() != size) storage[c].assign(size, 128);
    // Taken afresh because assign may move the memory.
    plane[c] = storage[c].data();
  }
}

void VideoDecoder::Picture::FillGrey() {
  for (auto& s : storage) std::memset(s.data(), 128, s.size());
}

}  // namespace kiv::videodec
