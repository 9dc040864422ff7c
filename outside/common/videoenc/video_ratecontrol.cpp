/*
 * Shares out a GOP's bits among its pictures and steers the quantiser towards each share. After
 * Init, StartGop adds the GOP's budget; then, for each picture, Plan sets a target, SliceQuant
 * turns the running deviation into a quantiser, and EndPicture books the real size. The
 * complexities, deviations and buffer level updated by EndPicture feed the next Plan, so pictures
 * must be ended in coding order.
 */
#include "video_ratecontrol.h"

#include <algorithm>
#include <cmath>

namespace kiv::video {

namespace {
constexpr double kKp = 1.0, kKb = 1.4;
}

void RateControl::Init(const RateParams& p) {
  p_ = p;
  if (p_.frame_rate <= 0) p_.frame_rate = 25;
  if (p_.min_quant < 1) p_.min_quant = 1;
  per_picture_ = p_.bit_rate / p_.frame_rate;
  xi_ = 160.0 * p_.bit_rate / 115.0;
  xp_ = 60.0 * p_.bit_rate / 115.0;
  xb_ = 42.0 * p_.bit_rate / 115.0;
  reaction_ = 2.0 * per_picture_;
  // Makes the first slice of each type start at quantiser 10, as SliceQuant multiplies by 31 /
  // reaction_.
  for (double& d : d0_) d = 10.0 * reaction_ / 31.0;
  remaining_ = 0;
  vbv_ = p_.start_bits >= 0 ? std::min(p_.start_bits, p_.vbv_bits) : 0.8 * p_.vbv_bits;
}

void RateControl::StartGop(int pictures, double vbv_after) {
  // Added to what the last GOP left, so savings and overspending carry over.
  remaining_ += per_picture_ * pictures;
  if (p_.constant && vbv_after >= 0) remaining_ -= std::max(0.0, vbv_after - vbv_);
  int m = std::max(1, p_.anchor_distance);
  int anchors = (pictures + m - 1) / m;
  np_ = std::max(0, anchors - 1);
  nb_ = std::max(0, pictures - anchors);
}

PictureRate RateControl::Plan(PictureType type, int ahead, double spent_ahead) const {
  // A picture beyond the GOP's plan (as the P pictures the last B pictures
  // become at the end of a stream) brings one picture's share to what is
  // left, rather than taking an unbounded target.
  const bool beyond = (type == kPictureP && np_ - ahead <= 0) || (type == kPictureB && nb_ - ahead <= 0);
  double r = std::max(remaining_ - spent_ahead + (beyond ? per_picture_ : 0), per_picture_ / 8);
  // The pictures ahead leave their count for this one (at least itself).
  const int np = type == kPictureP ? std::max(np_ - ahead, 1) : np_;
  const int nb = type == kPictureB ? std::max(nb_ - ahead, 1) : nb_;
  double t;
  switch (type) {
    // The other pictures are counted in units of this one. With the starting complexities, 4 P and
    // 10 B pictures, the divisor is 1 + 1.5 + 1.875 = 4.375.
    case kPictureI: t = r / (1 + np * xp_ / (xi_ * kKp) + nb * xb_ / (xi_ * kKb)); break;
    case kPictureP: t = r / (np + nb * kKp * xb_ / (kKb * xp_)); break;
    default: t = r / (nb + np * kKb * xp_ / (kKp * xb_)); break;
  }
  t = std::max(t, per_picture_ / 8);
  // Keeps a tenth of the limit in reserve for a picture that overshoots its target.
  if (p_.constant) t = std::min(t, 0.9 * MaxPictureBits(ahead, spent_ahead));
  PictureRate pr;
  pr.type = type;
  pr.target = t;
  pr.d0 = d0_[type];
  return pr;
}

int RateControl::SliceQuant(const PictureRate& pr, uint64_t bits_so_far, int mb_done) const {
  if (p_.fixed_quant > 0) return std::clamp(p_.fixed_quant, 1, 31);
  // With reaction_ 320000, d0 103226, target 200000 and 120000 bits spent at mb_done 500, d is
  // 123226 and the quantiser 12.
  double d = pr.d0 + static_cast<double>(bits_so_far) - pr.target * mb_done / 1000.0;
  int q = static_cast<int>(std::lround(d * 31.0 / reaction_));
  return std::clamp(q, p_.min_quant, 31);
}

double RateControl::MaxPictureBits(int ahead, double spent_ahead) const {
  return p_.constant ? std::max(vbv_ - header_bits_ - spent_ahead + ahead * per_picture_, per_picture_) : 1e18;
}

uint32_t RateControl::EndPicture(const PictureRate& pr, uint64_t bits, double mean_q) {
  const PictureType type = pr.type;
  double s = static_cast<double>(bits);
  double x = s * mean_q;
  // Matches the extra share Plan granted; it must be tested before the counts are decremented.
  if ((type == kPictureP && np_ == 0) || (type == kPictureB && nb_ == 0)) remaining_ += per_picture_;  // beyond the plan
  switch (type) {
    case kPictureI: xi_ = x; break;
    case kPictureP: xp_ = x; --np_; break;
    default: xb_ = x; --nb_; break;
  }
  np_ = std::max(np_, 0);
  nb_ = std::max(nb_, 0);
  d0_[type] += s - pr.target;
  d0_[type] = std::max(d0_[type], 0.0);
  remaining_ -= s + header_bits_;
  const double headers = header_bits_;
  header_bits_ = 0;
  if (!p_.constant) return 0;
  vbv_ = vbv_ - s - headers + per_picture_;
  uint32_t stuffing = 0;
  if (vbv_ > p_.vbv_bits) {
    // Rounded up to whole bytes: 100 bits too many take 13 bytes, leaving the buffer 4 bits below
    // full.
    stuffing = static_cast<uint32_t>(std::ceil((vbv_ - p_.vbv_bits) / 8.0));
    vbv_ -= 8.0 * stuffing;
    remaining_ -= 8.0 * stuffing;
  }
  return stuffing;
}

// Call it after SpendHeaderBits and before EndPicture, which clears the header bits and moves the
// buffer on. 1200000 bits at 4 Mbit/s give 27000; the cap at 65534 keeps 0xFFFF for variable rate.
uint16_t RateControl::VbvDelay() const {
  if (!p_.constant) return 0xFFFF;
  // The time from the picture's start code: the headers in front of it
  // came before.
  double d = (vbv_ - header_bits_) * 90000.0 / p_.bit_rate;
  return static_cast<uint16_t>(std::clamp(d, 0.0, 65534.0));
}

}  // namespace kiv::video
