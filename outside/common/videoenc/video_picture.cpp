/*
 * Turns source frames into the encoder's padded planar 4:2:0 pictures. ConvertPicture chooses
 * between two routes: planar input that already has the visible size is copied plane by plane in
 * CopyPlanar, while other accepted input is expanded by ToFull to one Y, U and V sample per pixel,
 * line-doubled by KeepField if asked, placed in the coded area and averaged down to half-size
 * chroma. Neither route fills the reduced luma, so Reduce has to run once the luma is in place.
 * The output planes are indexed without being resized here and must be allocated beforehand.
 */
#include "video_picture.h"

#include <algorithm>
#include <cstdlib>

#include "pixel_ops.h"
#include "vidcodec_api.h"

namespace kiv::video {
namespace {

// A further format needs its constant here, an entry in IsKnownFourCC and a branch in ToFull;
// without the entry ConvertPicture rejects it before ToFull is reached.
constexpr uint32_t kBGR3 = VID_FOURCC('B', 'G', 'R', '3');
constexpr uint32_t kBGR4 = VID_FOURCC('B', 'G', 'R', '4');
constexpr uint32_t kBGRA = VID_FOURCC('B', 'G', 'R', 'A');
constexpr uint32_t kR565 = VID_FOURCC('R', '5', '6', '5');
constexpr uint32_t kR555 = VID_FOURCC('R', '5', '5', '5');
constexpr uint32_t kYUY2 = VID_FOURCC('Y', 'U', 'Y', '2');
constexpr uint32_t kUYVY = VID_FOURCC('U', 'Y', 'V', 'Y');
constexpr uint32_t kYV12 = VID_FOURCC('Y', 'V', '1', '2');
constexpr uint32_t kI420 = VID_FOURCC('I', '4', '2', '0');
constexpr uint32_t kVUYA = VID_FOURCC('V', 'U', 'Y', 'A');

uint8_t Clip(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Fixed-point conversion with weights scaled by 256; the 128 rounds before the shift. White gives
// (4096 + 220 * 255 + 128) >> 8 = 235 and black gives 16. The chroma weights add up to zero, so
// greys give exactly 128.
void RgbToYuv(int r, int g, int b, uint8_t& y, uint8_t& u, uint8_t& v) {
  y = Clip((16 * 256 + 66 * r + 129 * g + 25 * b + 128) >> 8);
  u = Clip((128 * 256 - 38 * r - 74 * g + 112 * b + 128) >> 8);
  v = Clip((128 * 256 + 112 * r - 94 * g - 18 * b + 128) >> 8);
}

// Full-resolution planes of the source.
struct Full {
  int w, h;
  std::vector<uint8_t> y, u, v;
};

// Expands the source to one sample of each component per pixel, so that field selection and
// placement at odd offsets need no knowledge of the input's subsampling.
bool ToFull(const SourceFrame& s, Full& f) {
  f.w = s.width;
  f.h = s.height;
  size_t n = static_cast<size_t>(s.width) * s.height;
  f.y.resize(n);
  f.u.resize(n);
  f.v.resize(n);
  const bool planar = s.fourcc == kYV12 || s.fourcc == kI420;
  if (planar) {
    // The chroma addressing halves width, height and step, which needs even dimensions. A negative
    // step fails here too, so planar input is top-down.
    if ((s.width & 1) || (s.height & 1) || s.line_step < s.width) return false;
    const uint8_t* yp = s.top_line;
    const uint8_t* p1 = yp + static_cast<size_t>(s.line_step) * s.height;
    const uint8_t* p2 = p1 + static_cast<size_t>(s.line_step / 2) * (s.height / 2);
    // The two formats differ just in plane order: I420 stores U first, YV12 stores V first.
    const uint8_t* up = s.fourcc == kI420 ? p1 : p2;
    const uint8_t* vp = s.fourcc == kI420 ? p2 : p1;
    int cstep = s.line_step / 2;
    for (int j = 0; j < s.height; ++j)
      for (int i = 0; i < s.width; ++i) {
        size_t o = static_cast<size_t>(j) * s.width + i;
        f.y[o] = yp[static_cast<size_t>(j) * s.line_step + i];
        // Each chroma sample is repeated over a 2x2 block; averaging that block again later
        // returns the same value.
        f.u[o] = up[static_cast<size_t>(j / 2) * cstep + i / 2];
        f.v[o] = vp[static_cast<size_t>(j / 2) * cstep + i / 2];
      }
    return true;
  }
  for (int j = 0; j < s.height; ++j) {
    // The signed offset lets a negative step walk bottom-up images from their top line.
    const uint8_t* line = s.top_line + static_cast<ptrdiff_t>(j) * s.line_step;
    for (int i = 0; i < s.width; ++i) {
      size_t o = static_cast<size_t>(j) * s.width + i;
      switch (s.fourcc) {
        case kBGR3: RgbToYuv(line[3 * i + 2], line[3 * i + 1], line[3 * i], f.y[o], f.u[o], f.v[o]); break;
        case kBGR4:
        case kBGRA: RgbToYuv(line[4 * i + 2], line[4 * i + 1], line[4 * i], f.y[o], f.u[o], f.v[o]); break;
        case kR565:
        case kR555: {
          // The pixel is a little-endian 16-bit word. Repeating the high bits in the low ones
          // stretches the range fully: 31 becomes 248 | 7 = 255, where a plain shift would stop at
          // 248.
          unsigned px = line[2 * i] | (line[2 * i + 1] << 8);
          int r, g, b;
          if (s.fourcc == kR565) {
            r = (px >> 11) & 31; g = (px >> 5) & 63; b = px & 31;
            r = (r << 3) | (r >> 2); g = (g << 2) | (g >> 4); b = (b << 3) | (b >> 2);
          } else {
            r = (px >> 10) & 31; g = (px >> 5) & 31; b = px & 31;
            r = (r << 3) | (r >> 2); g = (g << 3) | (g >> 2); b = (b << 3) | (b >> 2);
          }
          RgbToYuv(r, g, b, f.y[o], f.u[o], f.v[o]);
          break;
        }
        case kYUY2: {
          // Two pixels share four bytes. Pixel 5 lies in the group at byte 8 and takes its luma
          // from q[2], with the same U and V as pixel 4.
          const uint8_t* q = line + (i / 2) * 4;
          f.y[o] = q[(i & 1) * 2]; f.u[o] = q[1]; f.v[o] = q[3];
          break;
        }
        case kUYVY: {
          const uint8_t* q = line + (i / 2) * 4;
          f.y[o] = q[1 + (i & 1) * 2]; f.u[o] = q[0]; f.v[o] = q[2];
          break;
        }
        case kVUYA: f.v[o] = line[4 * i]; f.u[o] = line[4 * i + 1]; f.y[o] = line[4 * i + 2]; break;
        default: return false;
      }
    }
  }
  return true;
}

// Overwrites one line of each pair with the other: field 1 keeps the even lines, any other value
// the odd ones. With an odd height the last line has no partner and stays as it is.
void KeepField(Full& f, int field) {
  for (auto* plane : {&f.y, &f.u, &f.v})
    for (int j = 0; j + 1 < f.h; j += 2) {
      uint8_t* a = plane->data() + static_cast<size_t>(j) * f.w;
      uint8_t* b = a + f.w;
      if (field == 1) std::copy(a, a + f.w, b);
      else std::copy(b, b + f.w, a);
    }
}

}  // namespace

// Works from the current luma, so it must be called again whenever y changes. Dimensions that are
// multiples of 16 divide by 4 without leaving samples over.
void Picture::Reduce() {
  quarter_width = width / 4;
  quarter_height = height / 4;
  quarter.resize(static_cast<size_t>(quarter_width) * quarter_height);
  const dsp::PixelOps& ops = dsp::Ops();
  for (int j = 0; j < quarter_height; ++j)
    ops.reduce4(quarter.data() + static_cast<size_t>(j) * quarter_width, y.data() + static_cast<size_t>(4 * j) * width,
                width, quarter_width);
}

bool IsKnownFourCC(uint32_t c) {
  return c == kBGR3 || c == kBGR4 || c == kBGRA || c == kR565 || c == kR555 || c == kYUY2 || c == kUYVY ||
         c == kYV12 || c == kI420 || c == kVUYA;
}

bool IsBottomUpFourCC(uint32_t c) { return c == kBGR3 || c == kBGR4 || c == kBGRA || c == kR565 || c == kR555; }

namespace {

// Planar 4:2:0 input of the visible size: the planes are copied straight in
// and the padding repeats the last line and column.
bool CopyPlanar(const SourceFrame& s, int visible_w, int visible_h, Picture& out) {
  if ((s.width & 1) || (s.height & 1) || s.line_step < s.width) return false;
  const int W = out.width, H = out.height, cstep = s.line_step / 2;
  const uint8_t* yp = s.top_line;
  const uint8_t* p1 = yp + static_cast<size_t>(s.line_step) * s.height;
  const uint8_t* p2 = p1 + static_cast<size_t>(cstep) * (s.height / 2);
  auto copy = [](const uint8_t* src, int step, int w, int h, uint8_t* dst, int dw, int dh) {
    for (int j = 0; j < dh; ++j) {
      const uint8_t* line = src + static_cast<size_t>(std::min(j, h - 1)) * step;
      uint8_t* d = dst + static_cast<size_t>(j) * dw;
      std::copy(line, line + w, d);
      std::fill(d + w, d + dw, line[w - 1]);
    }
  };
  copy(yp, s.line_step, visible_w, visible_h, out.y.data(), W, H);
  copy(s.fourcc == kI420 ? p1 : p2, cstep, visible_w / 2, visible_h / 2, out.u.data(), W / 2, H / 2);
  copy(s.fourcc == kI420 ? p2 : p1, cstep, visible_w / 2, visible_h / 2, out.v.data(), W / 2, H / 2);
  return true;
}

}  // namespace

bool ConvertPicture(const SourceFrame& src, int visible_w, int visible_h, int deinterlace, Picture& out) {
  if (!src.top_line || src.width <= 0 || src.height <= 0 || !IsKnownFourCC(src.fourcc)) return false;
  // The shortcut applies just where nothing has to be moved, cropped or line-doubled. It gives the
  // same picture as the long route.
  if ((src.fourcc == kYV12 || src.fourcc == kI420) && deinterlace == 0 && src.width == visible_w &&
      src.height == visible_h && !(visible_w & 1) && !(visible_h & 1))
    return CopyPlanar(src, visible_w, visible_h, out);
  Full f;
  if (!ToFull(src, f)) return false;
  if (deinterlace == 1 || deinterlace == 2) KeepField(f, deinterlace);
  const int W = out.width, H = out.height;
  // Negative offsets crop, positive ones frame. A 704 wide source in 720 visible columns gets ox =
  // 8 and a black bar on both sides; a 736 wide one gets ox = -8, so column 0 reads source column
  // 8.
  const int ox = (visible_w - f.w) / 2, oy = (visible_h - f.h) / 2;
  // Luma and full-resolution chroma of the coded area.
  std::vector<uint8_t> cu(static_cast<size_t>(W) * H), cv(static_cast<size_t>(W) * H);
  for (int j = 0; j < H; ++j) {
    // Clamping comes before the offset is applied, so the padding repeats whatever the visible
    // edge shows, including a black frame.
    int vj = std::min(j, visible_h - 1);  // repeat the last visible line
    int sj = vj - oy;
    for (int i = 0; i < W; ++i) {
      int vi = std::min(i, visible_w - 1);
      int si = vi - ox;
      size_t o = static_cast<size_t>(j) * W + i;
      if (si < 0 || sj < 0 || si >= f.w || sj >= f.h) {
        out.y[o] = 16;
        cu[o] = cv[o] = 128;
      } else {
        size_t so = static_cast<size_t>(sj) * f.w + si;
        out.y[o] = f.y[so];
        cu[o] = f.u[so];
        cv[o] = f.v[so];
      }
    }
  }
  for (int j = 0; j < H / 2; ++j)
    for (int i = 0; i < W / 2; ++i) {
      // Chroma is reduced after placement, so a block across the frame's edge mixes picture and
      // neutral 128. The 2 rounds the mean of the four samples.
      size_t a = static_cast<size_t>(2 * j) * W + 2 * i, b = a + W;
      size_t o = static_cast<size_t>(j) * (W / 2) + i;
      out.u[o] = static_cast<uint8_t>((cu[a] + cu[a + 1] + cu[b] + cu[b + 1] + 2) >> 2);
      out.v[o] = static_cast<uint8_t>((cv[a] + cv[a + 1] + cv[b] + cv[b + 1] + 2) >> 2);
    }
  return true;
}

}  // namespace kiv::video
