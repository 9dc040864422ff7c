// Moving test pictures for the video encoder tests, in every input FourCC.
#ifndef KIV_VIDEO_FIXTURE_H
#define KIV_VIDEO_FIXTURE_H

#include <cstdint>
#include <vector>

namespace kiv::test {

// A 4:2:0 picture (the reference the decoded output is compared with).
struct Yuv420 {
  int w = 0, h = 0;
  std::vector<uint8_t> y, u, v;
};

// Frame t of a moving sequence: a drifting smooth pattern, a moving sharp
// edged box and a panning texture band. interlaced: the two fields are
// sampled half a frame apart, as a camera records them.
Yuv420 MakeMovingFrame(int w, int h, int t, bool interlaced = false);

// The frame packed in a FourCC (line_step and top_line as the filter passes
// them: bottom-up RGB has a negative step). expected gets the 4:2:0 picture
// the packed frame stands for (after the RGB round trip for RGB FourCCs).
struct PackedFrame {
  std::vector<uint8_t> data;
  const uint8_t* top_line = nullptr;
  int32_t line_step = 0;
};
PackedFrame Pack(const Yuv420& src, uint32_t fourcc, Yuv420* expected);

}  // namespace kiv::test

#endif
