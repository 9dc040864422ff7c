/*
 * Draws synthetic TV pictures from a Scene and packs them into the caller's pixel format.
 * DescribeScene chooses station, noise and advert state; Render then runs Compose, Adjust and Pack
 * in that order. They share three planes: full-size luma, and chroma at half width but full
 * height. Each path through Compose repaints the planes completely, which matters because Adjust
 * alters them in place and would otherwise work on its own earlier result.
 */
#include "picture.h"

#include <stdio.h>
#include <string.h>

#include "font.h"
#include "marker.h"

namespace card {
namespace {

struct Yuv {
  uint8_t y, u, v;
};

// 75% colour bars, BT.601: white, yellow, cyan, green, magenta, red, blue, black.
const Yuv kBars[8] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                      {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};
// The advertisement spots' colour fields, one pair per spot.
const Yuv kAdvertColours[][2] = {{{81, 90, 240}, {210, 16, 146}},
                                 {{145, 54, 34}, {41, 240, 110}},
                                 {{170, 166, 16}, {106, 202, 222}}};
// Black and white also draw the marker; their luma of 16 and 235 lies well clear of the 80 to 176
// range that ReadMarker rejects.
constexpr Yuv kBlack = {16, 128, 128};
constexpr Yuv kWhite = {235, 128, 128};

// A small fast generator; the noise needs no quality, only no pattern.
struct XorShift {
  // Must not be 0: shifts and XORs of zero yield zero for ever.
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};

}  // namespace

Scene DescribeScene(Source source, uint32_t tuned_hz, int64_t stream_time) {
  Scene s;
  if (stream_time < 0) stream_time = 0;
  switch (source) {
    case Source::kComposite: s.station = &CompositeSource(); break;
    case Source::kSVideo: s.station = &SVideoSource(); break;
    case Source::kTuner: {
      Reception r = Receive(tuned_hz);
      // Without horizontal lock there is no station at all, which Compose takes as the sign for
      // pure noise. The advert lookup below is then skipped as well.
      s.station = r.horizontal_lock ? r.station : nullptr;
      s.noise = r.horizontal_lock ? r.noise : 255;
      s.colour = r.colour;
      break;
    }
  }
  if (s.station && s.station->has_ads) {
    s.segment = SegmentAt(stream_time);
    s.advert_spot = AdvertSpotAt(stream_time);
  }
  return s;
}

// Clips to the frame first, so callers may pass rectangles that stick out or are empty.
void PictureGenerator::FillRect(int x, int y, int w, int h, uint8_t yy, uint8_t u, uint8_t v) {
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  if (x + w > w_) w = w_ - x;
  if (y + h > h_) h = h_ - y;
  if (w <= 0 || h <= 0) return;
  // Chroma covers each pixel pair the rectangle touches, even by half: x = 3, w = 2 gives cx = 1
  // and cw = 2, the pairs 2-3 and 4-5.
  int cx = x / 2, cw = (x + w + 1) / 2 - cx;
  for (int r = y; r < y + h; ++r) {
    memset(&y_[static_cast<size_t>(r) * w_ + x], yy, w);
    memset(&u_[static_cast<size_t>(r) * (w_ / 2) + cx], u, cw);
    memset(&v_[static_cast<size_t>(r) * (w_ / 2) + cx], v, cw);
  }
}

// Paints only the set dots, each a scale x scale square, and leaves the background alone. The step
// of kGlyphWidth + 1 leaves one blank column between letters.
void PictureGenerator::DrawText(int x, int y, int scale, const char* text, uint8_t yy) {
  for (const char* p = text; *p; ++p, x += (kGlyphWidth + 1) * scale) {
    const uint8_t* rows = Glyph(*p);
    for (int r = 0; r < kGlyphHeight; ++r)
      for (int c = 0; c < kGlyphWidth; ++c)
        if (rows[r] & (0x10 >> c)) FillRect(x + c * scale, y + r * scale, scale, scale, yy, 128, 128);
  }
}

void PictureGenerator::DrawPattern(const Station& s, uint32_t frame_number) {
  int cw = w_ / 2;
  // One row of the pattern band, then copied down; the checker and the grid
  // alternate between two rows.
  std::vector<uint8_t> ry(w_), ru(cw), rv(cw), ry2(w_), ru2(cw), rv2(cw);
  for (int x = 0; x < w_; ++x) {
    Yuv a{}, b{};
    switch (s.pattern) {
      // On a 720 pixel line each bar is 90 wide: x = 89 gives bar 0, x = 90 bar 1.
      case Pattern::kColourBars: a = b = kBars[x * 8 / w_]; break;
      case Pattern::kGradient: a = b = Yuv{static_cast<uint8_t>(16 + x * 219 / w_), 150, 100}; break;
      case Pattern::kChecker: {
        bool odd = (x * 8 / w_) & 1;
        a = odd ? Yuv{200, 100, 160} : Yuv{50, 160, 100};
        b = odd ? Yuv{50, 160, 100} : Yuv{200, 100, 160};
        break;
      }
      case Pattern::kGrid: {
        // At width 720 a two pixel line starts every 45 pixels. The inner fallback to 1 avoids a
        // modulo by zero on frames narrower than 16.
        bool line = (x % (w_ / 16 ? w_ / 16 : 1)) < 2;
        a = line ? kWhite : Yuv{41, 240, 110};
        b = kWhite;
        break;
      }
    }
    ry[x] = a.y;
    ry2[x] = b.y;
    // A pixel pair shares one chroma value, taken from its even pixel.
    if ((x & 1) == 0) {
      ru[x / 2] = a.u; rv[x / 2] = a.v;
      ru2[x / 2] = b.u; rv2[x / 2] = b.v;
    }
  }
  int band = h_ * 2 / 3;
  int cell = h_ / 6 ? h_ / 6 : 1;
  int grid = h_ / 12 ? h_ / 12 : 1;
  for (int r = 0; r < band; ++r) {
    // With 576 lines the checker changes row every 96 lines, while the grid uses its all-white row
    // for the first 2 of every 48.
    bool second = s.pattern == Pattern::kChecker ? (r / cell) & 1 : s.pattern == Pattern::kGrid ? (r % grid) < 2 : false;
    memcpy(&y_[static_cast<size_t>(r) * w_], second ? ry2.data() : ry.data(), w_);
    memcpy(&u_[static_cast<size_t>(r) * cw], second ? ru2.data() : ru.data(), cw);
    memcpy(&v_[static_cast<size_t>(r) * cw], second ? rv2.data() : rv.data(), cw);
  }
  // Lower band: a grey ramp behind the texts.
  for (int x = 0; x < w_; ++x) ry[x] = static_cast<uint8_t>(40 + x * 60 / w_);
  for (int r = band; r < h_; ++r) {
    memcpy(&y_[static_cast<size_t>(r) * w_], ry.data(), w_);
    memset(&u_[static_cast<size_t>(r) * cw], 128, cw);
    memset(&v_[static_cast<size_t>(r) * cw], 128, cw);
  }
  // The moving box: one box width per 8 frames across the picture.
  int box = w_ / 12 ? w_ / 12 : 2;
  int span = w_ - box;
  // At width 720 the box is 60 wide and span 660, so frame 8 puts it at 60 and frame 88 back at 0.
  // The modulo by span keeps it inside the picture.
  int pos = span > 0 ? static_cast<int>((frame_number * static_cast<uint32_t>(box) / 8) % static_cast<uint32_t>(span)) : 0;
  FillRect(pos, band - box, box, box, kWhite.y, kWhite.u, kWhite.v);
}

void PictureGenerator::DrawAdvert(int spot, uint32_t frame_number) {
  // spot must not be negative, as % would then give a negative index; Compose passes 0 for such
  // spots.
  const Yuv* pair = kAdvertColours[spot % 3];
  // The field colours swap every 10 frames, so the block is full of motion.
  const Yuv& a = pair[(frame_number / 10) & 1];
  const Yuv& b = pair[((frame_number / 10) + 1) & 1];
  FillRect(0, 0, w_, h_ / 2, a.y, a.u, a.v);
  FillRect(0, h_ / 2, w_, h_ - h_ / 2, b.y, b.u, b.v);
}

void PictureGenerator::DrawTexts(const Scene& scene) {
  // The smaller of the two ratios, so the text fits both ways: 720x576 gives 8. The small type is
  // then 8 * 3 / 5 = 4.
  int scale = w_ / 90 < h_ / 72 ? w_ / 90 : h_ / 72;
  if (scale < 1) scale = 1;
  int line = (kGlyphHeight + 2) * scale;
  int y = h_ * 2 / 3 + line / 2;
  // Reads scene.station for anything but an advert, so it must not be null; Compose has returned
  // by then if it is.
  const char* name = scene.segment == Segment::kAdvert ? "ADVERT" : scene.station->name;
  int width = static_cast<int>(strlen(name)) * (kGlyphWidth + 1) * scale;
  FillRect((w_ - width) / 2 - scale, y - scale, width + 2 * scale, line, kBlack.y, kBlack.u, kBlack.v);
  DrawText((w_ - width) / 2, y, scale, name, kWhite.y);
  char text[32];
  // The clock on the left, the frame counter on the right, in smaller type.
  int small = scale * 3 / 5 < 1 ? 1 : scale * 3 / 5;
  // The modulo keeps each field to two digits, just as the frame counter below is cut to six, the
  // number its right-aligned position assumes.
  snprintf(text, sizeof text, "%02d:%02d:%02d", scene.clock.hour % 100, scene.clock.minute % 100,
           scene.clock.second % 100);
  DrawText(scale * 2, y + line + scale, small, text, kWhite.y);
  snprintf(text, sizeof text, "%06u", static_cast<unsigned>(scene.frame_number % 1000000));
  int cw = 6 * (kGlyphWidth + 1) * small;
  DrawText(w_ - cw - scale * 2, y + line + scale, small, text, kWhite.y);
}

void PictureGenerator::DrawMarker(uint8_t marker, uint32_t frame_number) {
  MarkerGeometry g = MarkerLayout(w_, h_);
  bool row0[kMarkerRow0Blocks], row1[kMarkerRow1Blocks];
  // The cast keeps the low 16 bits, so the counter in the picture restarts at 0 on frame 65536.
  MarkerBits(marker, static_cast<uint16_t>(frame_number), row0, row1);
  for (int i = 0; i < kMarkerRow0Blocks; ++i) {
    const Yuv& c = row0[i] ? kWhite : kBlack;
    FillRect(g.left + i * g.block_w, g.top, g.block_w, g.block_h, c.y, c.u, c.v);
  }
  for (int i = 0; i < kMarkerRow1Blocks; ++i) {
    const Yuv& c = row1[i] ? kWhite : kBlack;
    FillRect(g.left + i * g.block_w, g.top + g.block_h, g.block_w, g.block_h, c.y, c.u, c.v);
  }
}

void PictureGenerator::AddNoise(int amount, bool colour, uint32_t seed) {
  // Seeding from the frame number makes a frame's noise repeatable. The set low bit keeps the
  // state from being zero, even for frame 0.
  XorShift rng{seed * 2654435761u | 1u};
  size_t n = y_.size();
  // Full noise replaces the picture, whatever was in the planes, and takes four pixels from each
  // random number for speed.
  if (amount >= 255) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      uint32_t r = rng.Next();
      memcpy(&y_[i], &r, 4);
    }
    for (; i < n; ++i) y_[i] = static_cast<uint8_t>(rng.Next());
    memset(u_.data(), 128, u_.size());
    memset(v_.data(), 128, v_.size());
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // noise runs from -128 to 127, so an amount of 64 shifts luma by -64 to +63. The sum can leave
    // the byte range and is clamped.
    int noise = static_cast<int>(rng.Next() & 0xFF) - 128;
    int y = y_[i] + noise * amount / 128;
    y_[i] = static_cast<uint8_t>(y < 0 ? 0 : y > 255 ? 255 : y);
  }
  if (!colour) {
    memset(u_.data(), 128, u_.size());
    memset(v_.data(), 128, v_.size());
  }
}

void PictureGenerator::Adjust(const PictureControls& c) {
  PictureAdjust adjust(c);
  if (adjust.IsNeutral()) return;
  for (uint8_t& y : y_) y = adjust.Luma(y);
  for (size_t i = 0; i < u_.size(); ++i) adjust.Chroma(&u_[i], &v_[i]);
}

// The marker goes on after pattern and texts so that nothing covers it. Noise comes last and
// affects the marker too, so a weak station's marker may become unreadable.
void PictureGenerator::Compose(const Scene& scene) {
  if (!scene.station) {
    AddNoise(255, false, scene.frame_number);
    return;
  }
  if (scene.segment == Segment::kSeparator) {
    FillRect(0, 0, w_, h_, kBlack.y, kBlack.u, kBlack.v);
    // Returns ahead of the noise step, so a separator stays plain black even on a noisy station.
    return;
  }
  if (scene.segment == Segment::kAdvert) {
    DrawAdvert(scene.advert_spot < 0 ? 0 : scene.advert_spot, scene.frame_number);
    DrawTexts(scene);
    DrawMarker(kMarkerAdvert, scene.frame_number);
  } else {
    DrawPattern(*scene.station, scene.frame_number);
    DrawTexts(scene);
    DrawMarker(scene.station->marker, scene.frame_number);
  }
  if (scene.noise > 0) AddNoise(scene.noise, scene.colour, scene.frame_number);
}

// Writes rows without padding, so frame must have room for FrameBytes(f) bytes.
void PictureGenerator::Pack(const FrameFormat& f, uint8_t* frame) const {
  int cw = w_ / 2;
  switch (f.pixels) {
    case PixelFormat::kYUY2:
    case PixelFormat::kUYVY: {
      bool yuy2 = f.pixels == PixelFormat::kYUY2;
      for (int r = 0; r < h_; ++r) {
        const uint8_t* py = &y_[static_cast<size_t>(r) * w_];
        const uint8_t* pu = &u_[static_cast<size_t>(r) * cw];
        const uint8_t* pv = &v_[static_cast<size_t>(r) * cw];
        uint8_t* out = frame + static_cast<size_t>(r) * w_ * 2;
        for (int i = 0; i < cw; ++i, out += 4) {
          if (yuy2) {
            out[0] = py[2 * i]; out[1] = pu[i]; out[2] = py[2 * i + 1]; out[3] = pv[i];
          } else {
            out[0] = pu[i]; out[1] = py[2 * i]; out[2] = pv[i]; out[3] = py[2 * i + 1];
          }
        }
      }
      return;
    }
    case PixelFormat::kYV12: {
      memcpy(frame, y_.data(), y_.size());
      // YV12 stores the V plane ahead of U, each a quarter of the luma size.
      uint8_t* pv = frame + y_.size();
      uint8_t* pu = pv + y_.size() / 4;
      for (int r = 0; r < h_ / 2; ++r) {
        const uint8_t* u0 = &u_[static_cast<size_t>(2 * r) * cw];
        const uint8_t* v0 = &v_[static_cast<size_t>(2 * r) * cw];
        for (int i = 0; i < cw; ++i) {
          // YV12 has half as many chroma rows, so two are averaged, with the + 1 rounding halves
          // up: 100 and 101 give 101.
          pu[static_cast<size_t>(r) * cw + i] = static_cast<uint8_t>((u0[i] + u0[i + cw] + 1) / 2);
          pv[static_cast<size_t>(r) * cw + i] = static_cast<uint8_t>((v0[i] + v0[i + cw] + 1) / 2);
        }
      }
      return;
    }
  }
}

bool PictureGenerator::Render(const Scene& scene, const FrameFormat& f, uint8_t* frame) {
  if (!frame || FrameBytes(f) == 0) return false;
  // The planes are reallocated only when the size changes, so a generator kept for a stream of
  // equal frames reuses its memory.
  if (f.width != w_ || f.height != h_) {
    w_ = f.width;
    h_ = f.height;
    y_.assign(static_cast<size_t>(w_) * h_, 0);
    u_.assign(static_cast<size_t>(w_ / 2) * h_, 128);
    v_.assign(static_cast<size_t>(w_ / 2) * h_, 128);
  }
  Compose(scene);
  Adjust(scene.controls);
  Pack(f, frame);
  return true;
}

}  // namespace card
