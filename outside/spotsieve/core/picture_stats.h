// What the advertisement detector measures in one picture (portable): the
// luma level and spread (black frames), a 16-bin luma histogram and the
// mean chroma (the look of a stretch of programme), the mean luma of the
// top and bottom bands against the centre (letterbox borders), and a grid
// of edge strengths (a station logo is a patch of edges that stays put).
// Samples every 4th pixel of every 2nd line, which is plenty for averages.
#ifndef KIV_SPOTSIEVE_PICTURE_STATS_H
#define KIV_SPOTSIEVE_PICTURE_STATS_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::spots {

constexpr int kGridW = 16, kGridH = 12, kCells = kGridW * kGridH, kBins = 16;

// Where the samples of a YUV picture lie. Chroma lines: one per luma line
// (4:2:2) or one per two (4:2:0, c_vshift 1); cb/cr may be null.
struct PictureView {
  int width = 0, height = 0;
  const uint8_t* y = nullptr;
  int y_step = 1;         // bytes between horizontally adjacent luma samples
  ptrdiff_t y_stride = 0;
  const uint8_t* cb = nullptr;
  const uint8_t* cr = nullptr;
  int c_step = 1;         // bytes between chroma samples of one line
  ptrdiff_t c_stride = 0;
  int c_vshift = 0;
};

// The views of the formats the detector reads; false for a size it cannot
// use (below 16 x 16, or odd for 4:2:0).
bool ViewYuy2(const uint8_t* p, int w, int h, PictureView* v);
bool ViewUyvy(const uint8_t* p, int w, int h, PictureView* v);
bool ViewI420(const uint8_t* p, int w, int h, bool yv12, PictureView* v);

struct PictureStats {
  float mean_y = 0, dev_y = 0;
  float hist[kBins] = {};  // fractions, summing to 1
  float mean_cb = 128, mean_cr = 128;
  float border_y = 0;      // mean luma of the top and bottom eighths
  float centre_y = 0;      // mean luma of the middle three quarters
  float edges[kCells] = {};  // mean |horizontal luma step| per grid cell
};

void MeasurePicture(const PictureView& v, PictureStats* s);

}  // namespace kiv::spots

#endif
