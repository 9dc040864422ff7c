// The picture generator: what the card's video decoder puts out for the
// source it is set to, drawn into a frame of the negotiated format.
//
// A station's picture: its pattern, a box that moves with every frame, its
// name, the wall clock, the frame counter and the marker (marker.h). A
// station with breaks sends black separator frames and an advertisement
// block at the times of programme.h. Between stations there is only noise;
// a detuned station is noisy (reception.h). The picture controls apply last.
#ifndef KIV_DEVICES_PICTURE_H
#define KIV_DEVICES_PICTURE_H

#include <stdint.h>

#include <vector>

#include "picture_controls.h"
#include "pixel_format.h"
#include "programme.h"
#include "reception.h"
#include "stations.h"

namespace card {

struct WallClock {
  int hour = 0, minute = 0, second = 0;
};

// Everything one frame depends on.
struct Scene {
  const Station* station = nullptr;  // null: no picture, only noise
  Segment segment = Segment::kProgramme;
  int advert_spot = -1;
  int noise = 0;        // 0 ... 255
  bool colour = true;
  uint32_t frame_number = 0;
  WallClock clock;
  PictureControls controls;
};

// The scene of source at stream time t (100-ns units): the tuned station as
// received at tuned_hz, or an external input.
Scene DescribeScene(Source source, uint32_t tuned_hz, int64_t stream_time);

class PictureGenerator {
 public:
  // Draws scene into frame (FrameBytes(f) bytes). False for a format the
  // card cannot deliver (see FrameBytes); the frame is then untouched.
  bool Render(const Scene& scene, const FrameFormat& f, uint8_t* frame);

 private:
  void Compose(const Scene& scene);
  void DrawPattern(const Station& s, uint32_t frame_number);
  void DrawAdvert(int spot, uint32_t frame_number);
  void DrawTexts(const Scene& scene);
  void DrawMarker(uint8_t marker, uint32_t frame_number);
  void FillRect(int x, int y, int w, int h, uint8_t yy, uint8_t u, uint8_t v);
  void DrawText(int x, int y, int scale, const char* text, uint8_t yy);
  void AddNoise(int amount, bool colour, uint32_t seed);
  void Adjust(const PictureControls& c);
  void Pack(const FrameFormat& f, uint8_t* frame) const;

  // The picture in planar 4:2:2: Y w by h, U and V w/2 by h.
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> y_, u_, v_;
};

}  // namespace card

#endif
