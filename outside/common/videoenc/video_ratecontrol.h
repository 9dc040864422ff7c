// Rate control: bits per picture from the GOP's remaining budget and the
// complexity of each picture type, a quantiser per slice from the deviation
// of the bits spent against the picture's target, and the VBV model of the
// decoder's buffer that keeps constant bit rate streams within it (no
// underflow: a picture never exceeds the buffer's content; no overflow:
// stuffing is added).
#ifndef KIV_VIDEOENC_RATECONTROL_H
#define KIV_VIDEOENC_RATECONTROL_H

#include <cstdint>

#include "video_headers.h"

namespace kiv::video {

struct RateParams {
  double bit_rate;     // bits per second
  double frame_rate;   // pictures per second
  double vbv_bits;     // buffer size in bits
  int gop_size;        // N
  int anchor_distance; // M
  bool constant;       // CBR with the VBV model
  int fixed_quant;     // 1-31 for every slice, 0 = controlled
  int min_quant;       // lowest quantiser scale code used
  double start_bits = -1;  // buffer content before the first picture (negative: 80 %)
};

// What the rate control decided for one picture before it is coded.
struct PictureRate {
  PictureType type = kPictureI;
  double target = 0;  // bits
  double d0 = 0;      // the type's accumulated deviation (the first slice's quantiser)
};

class RateControl {
 public:
  void Init(const RateParams& p);
  // vbv_after: the buffer content wanted before the picture after the GOP
  // (constant rate; negative: none); a GOP that starts below it is given
  // that much less.
  void StartGop(int pictures, double vbv_after = -1);
  // The target of the next picture of this type. ahead: pictures of the same
  // type planned before it but not ended yet, taken as spending spent_ahead
  // bits between them (so that B pictures between two anchors can be
  // planned together and coded at the same time).
  PictureRate Plan(PictureType type, int ahead = 0, double spent_ahead = 0) const;
  // Quantiser for the next slice after bits_so_far bits for mb_done
  // macroblocks (scaled to 0..1000).
  int SliceQuant(const PictureRate& r, uint64_t bits_so_far, int mb_done) const;
  // Bits of the headers written in front of the next picture (sequence and
  // GOP headers): the decoder's buffer gives them up with that picture, so
  // they count against its limit and are spent with it.
  void SpendHeaderBits(uint64_t bits) { header_bits_ += static_cast<double>(bits); }
  // Largest size the next picture may have (VBV underflow limit), in bits;
  // the same for the picture after `ahead` others that take spent_ahead bits.
  double MaxPictureBits(int ahead = 0, double spent_ahead = 0) const;
  // After the picture, in coding order: its size in bits and the mean
  // quantiser used. Returns the number of zero stuffing bytes to add in
  // front of the next start code.
  uint32_t EndPicture(const PictureRate& r, uint64_t bits, double mean_q);
  // 90 kHz vbv_delay of the picture about to be written (0xFFFF for VBR),
  // from the arrival of its start code (after its headers).
  uint16_t VbvDelay() const;
  double Fullness() const { return vbv_; }
  // Replaces the model's buffer content (bits, at most the buffer).
  void SetFullness(double bits) { vbv_ = bits < p_.vbv_bits ? bits : p_.vbv_bits; }

 private:
  RateParams p_{};
  double per_picture_ = 0;
  double remaining_ = 0;  // bits left for the GOP
  int np_ = 0, nb_ = 0;   // P and B pictures left in the GOP
  double xi_ = 0, xp_ = 0, xb_ = 0;
  double reaction_ = 0;
  double vbv_ = 0;        // decoder buffer content before the next picture is removed
  double header_bits_ = 0;  // in front of the next picture
  double d0_[4] = {};
};

}  // namespace kiv::video

#endif
