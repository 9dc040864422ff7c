#include "motion.h"

#include <algorithm>
#include <cstring>

#include "macroblock.h"
#include "pixel_ops.h"

namespace kiv::videodec {
namespace {

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int ChromaVector(int v) { return v / 2; }  // truncates toward zero

// A block whose reads leave the view: the edge samples repeat.
[[gnu::noinline]] void PredictBlockAtEdge(const PlaneView& ref, int x0, int y0, int hx, int hy, int w, int h,
                                          uint8_t* dst, int dst_stride, bool average) {
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst + y * dst_stride;
    for (int x = 0; x < w; ++x) {
      auto at = [&](int xx, int yy) -> int {
        return ref.base[Clamp(yy, 0, ref.height - 1) * ref.stride + Clamp(xx, 0, ref.width - 1)];
      };
      int xx = x0 + x, yy = y0 + y, p;
      if (!hx && !hy)
        p = at(xx, yy);
      else if (hx && !hy)
        p = (at(xx, yy) + at(xx + 1, yy) + 1) >> 1;
      else if (!hx && hy)
        p = (at(xx, yy) + at(xx, yy + 1) + 1) >> 1;
      else
        p = (at(xx, yy) + at(xx + 1, yy) + at(xx, yy + 1) + at(xx + 1, yy + 1) + 2) >> 2;
      d[x] = static_cast<uint8_t>(average ? (d[x] + p + 1) >> 1 : p);
    }
  }
}

// Predicts a w x h block (w 16 or 8) whose top-left lies at (bx, by) of the
// view, moved by (mvx, mvy) half pels, into dst; with average, the result is
// averaged with what dst holds. Blocks whose reads stay inside the view go
// through the routine table; the rest repeat the edge samples.
template <int w>
[[gnu::always_inline]] inline void PredictBlock(const PlaneView& ref, int bx, int by, int h, int mvx, int mvy,
                                                uint8_t* dst, int dst_stride, bool average) {
  const int x0 = bx + (mvx >> 1), y0 = by + (mvy >> 1);
  const int hx = mvx & 1, hy = mvy & 1;
  if (x0 >= 0 && y0 >= 0 && x0 + w + hx <= ref.width && y0 + h + hy <= ref.height) {
    const dsp::PixelOps& ops = dsp::Ops();
    const uint8_t* src = ref.base + y0 * ref.stride + x0;
    const int phase = hx | (hy << 1);
    if (!average) {
      (w == 16 ? ops.pred16 : ops.pred8)[phase](dst, dst_stride, src, ref.stride, h);
    } else {
      (w == 16 ? ops.pred_avg16 : ops.pred_avg8)[phase](dst, dst_stride, src, ref.stride, h);
    }
    return;
  }
  PredictBlockAtEdge(ref, x0, y0, hx, hy, w, h, dst, dst_stride, average);
}

// The reference frame a prediction direction uses.
VideoDecoder::Picture* Reference(VideoDecoder::State& s, int dir) { return dir == 0 ? s.fwd : s.bwd; }

// The frame holding the reference field for field pictures: the
// opposite-parity field of the second field of a P frame is the first field
// of this frame.
VideoDecoder::Picture* ReferenceFrameOfField(VideoDecoder::State& s, int dir, int select) {
  int parity = s.pic->picture_structure == kBottomField ? 1 : 0;
  if (dir == 0 && s.second_field && s.pic->coding_type == kPictureP && select != parity) return s.cur;
  return Reference(s, dir);
}

PlaneView ReferenceField(VideoDecoder::State& s, int dir, int c, int select) {
  return FieldView(ReferenceFrameOfField(s, dir, select), c, select);
}

// Whether every reference field or frame this motion needs exists.
bool HasReferences(VideoDecoder::State& s, const MbMotion& m, int dir) {
  if (s.pic->picture_structure == kFramePicture) return Reference(s, dir) != nullptr;
  int parity = s.pic->picture_structure == kBottomField ? 1 : 0;
  if (m.motion_type == kMotionDualPrime)
    return ReferenceFrameOfField(s, 0, parity) && ReferenceFrameOfField(s, 0, 1 - parity);
  int n = m.motion_type == kMotion16x8 ? 2 : 1;
  for (int r = 0; r < n; ++r)
    if (!ReferenceFrameOfField(s, dir, m.field_select[r][dir])) return false;
  return true;
}

// Dual-prime differential vector for the field of parity `to` predicted from
// the opposite field.
void DualPrimeVector(const MbMotion& m, bool frame_picture, bool top_field_first, int target_parity, int* dx,
                     int* dy) {
  int mx = m.mv[0][0][0], my = m.mv[0][0][1];
  int mult, e;
  if (!frame_picture) {
    mult = 1;
    e = target_parity == 0 ? -1 : 1;
  } else if (target_parity == 0) {  // top field from the bottom reference field
    mult = top_field_first ? 1 : 3;
    e = -1;
  } else {
    mult = top_field_first ? 3 : 1;
    e = 1;
  }
  *dx = ((mx * mult + (mx > 0 ? 1 : 0)) >> 1) + m.dmv[0];
  *dy = ((my * mult + (my > 0 ? 1 : 0)) >> 1) + e + m.dmv[1];
}

// The macroblock's place in the picture being decoded: a frame, or the
// field of this picture.
inline PlaneView Target(VideoDecoder::State& s, int c) {
  return s.pic->picture_structure == kFramePicture ? FrameView(s.cur, c)
                                                   : FieldView(s.cur, c, s.pic->picture_structure == kBottomField);
}

// Luma (c 0) blocks are 16 wide, chroma 8.
inline void Predict(int c, const PlaneView& ref, int bx, int by, int h, int mvx, int mvy, uint8_t* dst, int dst_stride,
                    bool average) {
  if (c == 0)
    PredictBlock<16>(ref, bx, by, h, mvx, mvy, dst, dst_stride, average);
  else
    PredictBlock<8>(ref, bx, by, h, mvx, mvy, dst, dst_stride, average);
}

void PredictOtherMotion(VideoDecoder::State& s, int mbx, int mby, const MbMotion& m, uint8_t* const dst[3],
                        const int dst_stride[3], bool* predicted);

}  // namespace

void PredictMacroblock(VideoDecoder::State& s, int mbx, int mby, const MbMotion& m) {
  const bool frame_picture = s.pic->picture_structure == kFramePicture;
  uint8_t* dst[3];
  int dst_stride[3];
  for (int c = 0; c < 3; ++c) {
    const PlaneView v = Target(s, c);
    const int size = c == 0 ? 16 : 8;
    dst[c] = v.base + mby * size * v.stride + mbx * size;
    dst_stride[c] = v.stride;
  }
  bool averaged = false;
  if (frame_picture && m.motion_type == kMotionFrame) {
    // The common case, straight: one vector per direction, luma and the
    // two chroma blocks from it.
    for (int dir = 0; dir < 2; ++dir) {
      if (!(m.flags & (dir == 0 ? kMbMotionForward : kMbMotionBackward))) continue;
      VideoDecoder::Picture* ref = Reference(s, dir);
      if (!ref) continue;  // a damaged stream: leave it grey
      const int vx = m.mv[0][dir][0], vy = m.mv[0][dir][1];
      const int cx = ChromaVector(vx), cy = ChromaVector(vy);
      PredictBlock<16>(FrameView(ref, 0), mbx * 16, mby * 16, 16, vx, vy, dst[0], dst_stride[0], averaged);
      PredictBlock<8>(FrameView(ref, 1), mbx * 8, mby * 8, 8, cx, cy, dst[1], dst_stride[1], averaged);
      PredictBlock<8>(FrameView(ref, 2), mbx * 8, mby * 8, 8, cx, cy, dst[2], dst_stride[2], averaged);
      averaged = true;
    }
  } else {
    PredictOtherMotion(s, mbx, mby, m, dst, dst_stride, &averaged);
  }
  if (!averaged)
    for (int c = 0; c < 3; ++c) {
      const int size = c == 0 ? 16 : 8;
      for (int y = 0; y < size; ++y) std::memset(dst[c] + y * dst_stride[c], 128, static_cast<size_t>(size));
    }
}

namespace {

// Field, dual-prime and 16x8 motion, and frame motion in field pictures.
void PredictOtherMotion(VideoDecoder::State& s, int mbx, int mby, const MbMotion& m, uint8_t* const dst[3],
                        const int dst_stride[3], bool* predicted) {
  const bool frame_picture = s.pic->picture_structure == kFramePicture;
  bool averaged = false;
  for (int dir = 0; dir < 2; ++dir) {
    int flag = dir == 0 ? kMbMotionForward : kMbMotionBackward;
    if (!(m.flags & flag)) continue;
    if (!HasReferences(s, m, dir)) continue;  // a damaged stream: leave it grey
    bool avg = averaged;
    for (int c = 0; c < 3; ++c) {
      int size = c == 0 ? 16 : 8;
      int stride = dst_stride[c];
      if (frame_picture && m.motion_type == kMotionFrame) {
        int vx = m.mv[0][dir][0], vy = m.mv[0][dir][1];
        if (c) vx = ChromaVector(vx), vy = ChromaVector(vy);
        Predict(c, FrameView(Reference(s, dir), c), mbx * size, mby * size, size, vx, vy, dst[c], stride, avg);
      } else if (frame_picture && m.motion_type == kMotionField) {
        for (int f = 0; f < 2; ++f) {
          int vx = m.mv[f][dir][0], vy = m.mv[f][dir][1];
          if (c) vx = ChromaVector(vx), vy = ChromaVector(vy);
          Predict(c, FieldView(Reference(s, dir), c, m.field_select[f][dir]), mbx * size, mby * size / 2,
                  size / 2, vx, vy, dst[c] + f * stride, stride * 2, avg);
        }
      } else if (frame_picture && m.motion_type == kMotionDualPrime) {
        for (int f = 0; f < 2; ++f) {
          int vx = m.mv[0][0][0], vy = m.mv[0][0][1], dx = 0, dy = 0;
          DualPrimeVector(m, true, s.pic->top_field_first, f, &dx, &dy);
          if (c) vx = ChromaVector(vx), vy = ChromaVector(vy), dx = ChromaVector(dx), dy = ChromaVector(dy);
          Predict(c, FieldView(s.fwd, c, f), mbx * size, mby * size / 2, size / 2, vx, vy,
                  dst[c] + f * stride, stride * 2, false);
          Predict(c, FieldView(s.fwd, c, 1 - f), mbx * size, mby * size / 2, size / 2, dx, dy,
                  dst[c] + f * stride, stride * 2, true);
        }
      } else if (!frame_picture && m.motion_type == kMotionField) {
        int vx = m.mv[0][dir][0], vy = m.mv[0][dir][1];
        if (c) vx = ChromaVector(vx), vy = ChromaVector(vy);
        Predict(c, ReferenceField(s, dir, c, m.field_select[0][dir]), mbx * size, mby * size, size, vx, vy,
                dst[c], stride, avg);
      } else if (!frame_picture && m.motion_type == kMotion16x8) {
        for (int half = 0; half < 2; ++half) {
          int vx = m.mv[half][dir][0], vy = m.mv[half][dir][1];
          if (c) vx = ChromaVector(vx), vy = ChromaVector(vy);
          Predict(c, ReferenceField(s, dir, c, m.field_select[half][dir]), mbx * size,
                  mby * size + half * size / 2, size / 2, vx, vy, dst[c] + half * (size / 2) * stride, stride, avg);
        }
      } else {  // dual prime in a field picture
        int parity = s.pic->picture_structure == kBottomField ? 1 : 0;
        int vx = m.mv[0][0][0], vy = m.mv[0][0][1], dx = 0, dy = 0;
        DualPrimeVector(m, false, false, parity, &dx, &dy);
        if (c) vx = ChromaVector(vx), vy = ChromaVector(vy), dx = ChromaVector(dx), dy = ChromaVector(dy);
        Predict(c, ReferenceField(s, 0, c, parity), mbx * size, mby * size, size, vx, vy, dst[c], stride, false);
        Predict(c, ReferenceField(s, 0, c, 1 - parity), mbx * size, mby * size, size, dx, dy, dst[c], stride, true);
      }
    }
    averaged = true;
  }
  *predicted = averaged;
}

}  // namespace

void ConcealMissing(VideoDecoder::State& s) {
  const bool frame_picture = s.pic->picture_structure == kFramePicture;
  int parity = s.pic->picture_structure == kBottomField ? 1 : 0;
  VideoDecoder::Picture* ref = s.pic->coding_type == kPictureB && s.bwd ? s.bwd : s.fwd;
  for (int a = 0; a < s.mb_width * s.mb_rows; ++a) {
    if (s.mb_done[a]) continue;
    s.damaged = true;
    int mbx = a % s.mb_width, mby = a / s.mb_width;
    for (int c = 0; c < 3; ++c) {
      PlaneView dst = frame_picture ? FrameView(s.cur, c) : FieldView(s.cur, c, parity);
      int size = c == 0 ? 16 : 8;
      for (int y = 0; y < size; ++y) {
        uint8_t* d = dst.base + (mby * size + y) * dst.stride + mbx * size;
        if (ref && ref != s.cur) {
          PlaneView src = frame_picture ? FrameView(ref, c) : FieldView(ref, c, parity);
          std::memcpy(d, src.base + (mby * size + y) * src.stride + mbx * size, size);
        } else {
          std::memset(d, c == 0 ? 16 : 128, size);
        }
      }
    }
  }
}

}  // namespace kiv::videodec
