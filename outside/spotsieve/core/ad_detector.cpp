/*
 * Turns picture measurements and sound into frame ranges of advertising. AddPicture puts each
 * picture either in the current black run or in the newest segment, and CloseRun turns a long
 * enough run into the boundary between two segments. AddAudio sums sound energy into windows,
 * which SilentOver looks up by a separator's times, so pictures and sound must come with times on
 * one common axis. TakeBlocks decides: it first settles separators against the sound, then judges
 * the closed segments in order and extends or ends the open block.
 */
#include "ad_detector.h"

#include <math.h>

#include <algorithm>

namespace kiv::spots {

namespace {
constexpr int64_t kSecond = 10000000;
constexpr int64_t kWindow = 200000;     // 20 ms of sound per level window
constexpr int64_t kEdgeMargin = 400000;  // sound near a separator's ends is not judged
constexpr double kLookThreshold = 0.3;
constexpr double kLogoThreshold = 0.5;
constexpr double kMinLeadSeconds = 10;
}  // namespace

// Keeps plain sums, not means, so that Merge can join two stretches by adding them; readers divide
// by n and must check it for zero first. The squared edges let LogoPresence work out how much a
// cell varies over time.
void AdDetector::Acc::Add(const PictureStats& s, bool letterboxed) {
  ++n;
  for (int i = 0; i < kBins; ++i) hist[i] += s.hist[i];
  cb += s.mean_cb;
  cr += s.mean_cr;
  boxed += letterboxed ? 1 : 0;
  for (int i = 0; i < kCells; ++i) {
    edge[i] += s.edges[i];
    edge2[i] += double(s.edges[i]) * s.edges[i];
  }
}

void AdDetector::Acc::Merge(const Acc& o) {
  n += o.n;
  for (int i = 0; i < kBins; ++i) hist[i] += o.hist[i];
  cb += o.cb;
  cr += o.cr;
  boxed += o.boxed;
  for (int i = 0; i < kCells; ++i) {
    edge[i] += o.edge[i];
    edge2[i] += o.edge2[i];
  }
}

AdDetector::AdDetector(const DetectorOptions& options) : opt_(options) {}

void AdDetector::SetFirstPass(const std::vector<Block>& marks) {
  marks_ = marks;
  std::sort(marks_.begin(), marks_.end(), [](const Block& a, const Block& b) { return a.first < b.first; });
  second_pass_ = true;
}

// The spread test keeps out dark scenes with bright spots: mean 20 with spread 15 is not black.
bool AdDetector::IsBlack(const PictureStats& s) const { return s.mean_y < opt_.black_level && s.dev_y < 12; }

// The centre must also be clearly brighter, or any dark picture would count: at the default level
// 24, bands at 16 with the centre at 30 are not letterboxed, with the centre at 40 they are.
bool AdDetector::Letterboxed(const PictureStats& s) const {
  return s.border_y < opt_.border_level && s.centre_y > opt_.border_level + 10;
}

// Black pictures take a frame number but enter no segment's sums, so separators do not colour the
// look of what they divide.
void AdDetector::AddPicture(const PictureStats& s, int64_t time, int64_t duration) {
  const int64_t index = frames_++;
  if (IsBlack(s)) {
    if (!run_.valid()) {
      run_.first = index;
      run_.t0 = time;
    }
    run_.last = index;
    run_.t1 = time + duration;
    return;
  }
  // Must come before cur is taken below: it may append a segment, which changes the last one and
  // can move the vector's storage.
  if (run_.valid()) CloseRun();
  if (segs_.empty()) segs_.push_back(Segment());
  Segment& cur = segs_.back();
  if (cur.acc.n == 0) {
    cur.first = index;
    cur.t0 = time;
  }
  cur.acc.Add(s, Letterboxed(s));
  cur.last = index;
  cur.t1 = time + duration;
  // Both references grow as the pictures arrive. Until each holds at least one picture, Judge
  // falls back on the first-pass rules.
  if (second_pass_) {
    const bool marked = std::any_of(marks_.begin(), marks_.end(),
                                    [&](const Block& b) { return index >= b.first && index <= b.last; });
    (marked ? pass_ad_ : pass_prog_).Add(s, Letterboxed(s));
  }
}

void AdDetector::CloseRun() {
  const Run r = run_;
  run_ = Run();
  // Both ends count: frames 10 to 11 are two pictures and pass the default minimum, frame 10 alone
  // does not. After a dropped run the current segment simply goes on.
  if (r.last - r.first + 1 < opt_.min_black_frames) return;
  if (!segs_.empty()) {
    if (segs_.back().acc.n == 0 && !segs_.back().before.valid()) {
      segs_.back().before = r;  // nothing before it yet: the recording starts with a separator
      return;
    }
    segs_.back().after = r;
  }
  Segment next;
  next.before = r;
  next.first = r.last + 1;
  next.t0 = r.t1;
  segs_.push_back(next);
}

void AdDetector::AddAudio(const int16_t* pcm, int frames, int channels, int rate, int64_t time) {
  if (!pcm || frames <= 0 || channels <= 0 || rate <= 0) return;
  if (!have_audio_origin_) {
    have_audio_origin_ = true;
    audio_origin_ = time;
  }
  const int64_t start = time - audio_origin_;
  // Each sample is placed by its own time, so a buffer may straddle windows. At 48000 Hz a window
  // gathers 960 samples.
  for (int i = 0; i < frames; ++i) {
    const int64_t pos = start + int64_t(i) * kSecond / rate;
    if (pos < 0) continue;
    const size_t w = size_t(pos / kWindow);
    if (w >= win_sum_.size()) {
      if (w > win_sum_.size() + 30000) return;  // a jump of ten minutes: broken time stamps
      win_sum_.resize(w + 1, 0);
      win_n_.resize(w + 1, 0);
    }
    double v = 0;
    for (int c = 0; c < channels; ++c) v += pcm[size_t(i) * channels + c];
    v /= channels;
    win_sum_[w] += v * v;
    ++win_n_[w];
  }
  audio_end_ = std::max(audio_end_, time + int64_t(frames) * kSecond / rate);
}

int AdDetector::SilentOver(int64_t t0, int64_t t1, bool final) const {
  if (!have_audio_origin_ || audio_end_ < t1) {
    if (!final) return -1;
    if (!have_audio_origin_) return 1;  // no sound ever came: the picture decides
  }
  int64_t a = t0 + kEdgeMargin, b = t1 - kEdgeMargin;
  // A separator of 80 ms or less has nothing left between the margins, so the one window at its
  // middle is judged: two pictures of 40 ms from 0 give a = b = 400000, window 2.
  if (a >= b) a = b = (t0 + t1) / 2;
  int64_t w0 = (a - audio_origin_) / kWindow, w1 = (b - audio_origin_) / kWindow;
  if (w0 < 0) w0 = 0;
  double sum = 0;
  int64_t n = 0;
  for (int64_t w = w0; w <= w1 && w < int64_t(win_sum_.size()); ++w) {
    sum += win_sum_[size_t(w)];
    n += win_n_[size_t(w)];
  }
  if (n == 0) return 1;  // no samples at all there: a gap is silence
  const double rms = sqrt(sum / double(n));
  // At the default of 45 dB, silence means an rms below about 184 of 32768. The -200 stands in for
  // the logarithm of zero.
  const double db = rms > 0 ? 20 * log10(rms / 32768.0) : -200;
  return db < -opt_.silence_db ? 1 : 0;
}

// The halved histogram part runs from 0 (same shares) to 1 (no bin in common). Chroma means that
// are each 16 off add 32 / 128 = 0.25, not enough alone to pass kLookThreshold.
double AdDetector::Distance(const Acc& a, const Acc& ref) const {
  if (!a.n || !ref.n) return 0;
  double d = 0;
  for (int i = 0; i < kBins; ++i) d += fabs(a.hist[i] / a.n - ref.hist[i] / ref.n);
  d *= 0.5;
  d += (fabs(a.cb / a.n - ref.cb / ref.n) + fabs(a.cr / a.n - ref.cr / ref.n)) / 128.0;
  return d;
}

double AdDetector::LogoPresence(const Acc& a, const Acc& ref) const {
  if (!a.n || !ref.n) return 1;
  double presence = 0;
  int cells = 0;
  for (int c = 0; c < kCells; ++c) {
    const double mean = ref.edge[c] / ref.n;
    const double var = ref.edge2[c] / ref.n - mean * mean;
    if (mean < 8 || sqrt(var > 0 ? var : 0) > 0.35 * mean) continue;  // weak or changing: not a logo cell
    // Capped at 1, so a busy cell cannot make up for one that lost its edges. With no usable cell
    // the answer is 1, and the logo has no say.
    presence += std::min(1.0, (a.edge[c] / a.n) / mean);
    ++cells;
  }
  return cells ? presence / cells : 1;
}

AdDetector::Kind AdDetector::Judge(const Segment& s) const {
  const double seconds = double(s.t1 - s.t0) / kSecond;
  if (seconds > opt_.max_spot_s) return Kind::kProgramme;
  if (second_pass_ && pass_prog_.n && pass_ad_.n) {
    const double dp = Distance(s.acc, pass_prog_) + (1 - LogoPresence(s.acc, pass_prog_));
    const double da = Distance(s.acc, pass_ad_) + (1 - LogoPresence(s.acc, pass_ad_));
    return da < dp ? Kind::kAdvert : Kind::kProgramme;
  }
  if (!ref_.n) {
    // With no reference yet, only a long enough segment with no separator before it is taken as
    // programme.
    if (!s.before.valid() && seconds >= kMinLeadSeconds) return Kind::kProgramme;
    return Kind::kUnknown;
  }
  if (Distance(s.acc, ref_) > kLookThreshold) return Kind::kAdvert;
  if (LogoPresence(s.acc, ref_) < kLogoThreshold) return Kind::kAdvert;
  if (opt_.border_check && fabs(s.acc.boxed / s.acc.n - ref_.boxed / ref_.n) > 0.5) return Kind::kAdvert;
  return Kind::kProgramme;
}

std::vector<Block> AdDetector::TakeBlocks(bool final) {
  std::vector<Block> out;
  if (final && run_.valid()) CloseRun();
  // Separators wait for their sound; one that is not silent joins the two
  // segments around it again.
  for (size_t i = judged_; i + 1 < segs_.size(); ++i) {
    Segment& s = segs_[i];
    if (s.after_confirmed) continue;
    const int silent = has_audio_ ? SilentOver(s.after.t0, s.after.t1, final) : 1;
    // Later separators wait too, so that segments are settled in order.
    if (silent < 0) break;
    if (silent == 1) {
      s.after_confirmed = true;
      continue;
    }
    Segment& next = segs_[i + 1];
    if (next.acc.n) {
      if (!s.acc.n) {
        s.first = next.first;
        s.t0 = next.t0;
      }
      s.acc.Merge(next.acc);
      s.last = next.last;
      s.t1 = next.t1;
    }
    s.after = next.after;
    s.after_confirmed = next.after_confirmed;
    segs_.erase(segs_.begin() + long(i + 1));
    // Looks at the same segment again, now with the separator it took over. At index 0 the
    // unsigned value wraps and the loop's increment brings it back to 0.
    --i;
  }
  if (final && !ref_.n && !(second_pass_ && pass_prog_.n && pass_ad_.n)) {
    // No programme stretch was long enough: the longest segment stands for it.
    size_t best = segs_.size();
    for (size_t i = judged_; i < segs_.size(); ++i)
      if (segs_[i].acc.n && (best == segs_.size() || segs_[i].acc.n > segs_[best].acc.n)) best = i;
    if (best < segs_.size()) ref_.Merge(segs_[best].acc);
  }
  for (size_t i = judged_; i < segs_.size(); ++i) {
    Segment& s = segs_[i];
    const bool closed = s.after_confirmed || (final && i + 1 == segs_.size());
    if (!closed) {
      // A segment still growing past the longest spot is programme: the
      // block before it can be reported now.
      if (block_open_ && double(s.t1 - s.t0) / kSecond > opt_.max_spot_s) {
        out.push_back(block_);
        block_open_ = false;
      }
      break;
    }
    Kind k;
    if (!s.acc.n) {
      // An empty segment has no look to judge, so it takes the side of what came before and does
      // not split an open block.
      k = block_open_ ? Kind::kAdvert : Kind::kProgramme;  // two separators in a row
    } else {
      k = Judge(s);
      if (k == Kind::kUnknown) break;
      if (k == Kind::kProgramme) ref_.Merge(s.acc);
    }
    s.kind = k;
    if (k == Kind::kAdvert) {
      if (!block_open_) {
        block_open_ = true;
        block_.first = s.before.valid() ? s.before.first : s.first;
      }
      // Each further advert moves the end on. An empty last segment has neither, so the block
      // keeps the end of the separator before it.
      if (s.after.valid())
        block_.last = s.after.last;
      else if (s.acc.n)
        block_.last = s.last;
    } else if (block_open_) {
      out.push_back(block_);
      block_open_ = false;
    }
    judged_ = i + 1;
  }
  if (final && block_open_) {
    out.push_back(block_);
    block_open_ = false;
  }
  return out;
}

}  // namespace kiv::spots
