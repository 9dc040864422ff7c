// The advertisement detector's judgement (portable).
//
// Method, after what broadcast advertisement detectors rely on:
//  1. Separators. Broadcasters frame an advertisement block, and often each
//     spot in it, with a few black frames and silence. A run of at least
//     min_black_frames dark, flat pictures (mean luma below black_level,
//     little spread) whose sound is below silence_db is a separator; where
//     no sound is connected the black run alone counts.
//  2. Segments. The separators cut the recording into segments. For each the
//     detector keeps the mean luma histogram and chroma, the share of
//     letterboxed pictures and the mean edge grid.
//  3. Programme reference. The first segment of at least 10 s, every segment
//     longer than max_spot_s, and every segment judged programme feed a
//     reference of what the programme looks like; from its edge grid the
//     detector picks the logo cells: cells whose edges are strong and do not
//     change over time (a station logo, static captions and the like).
//  4. Judgement. A segment that lasts no longer than max_spot_s is
//     advertising when it looks unlike the reference (histogram and chroma
//     distance above 0.3), when the logo cells lose their edges (logo
//     presence below one half), or, with the border check on, when its
//     share of letterboxed pictures differs from the reference's by more
//     than one half.
//  5. Second pass. Given the first pass's list, the frames inside its marks
//     train an advertising reference and the frames outside a programme
//     reference; each segment then goes to the nearer of the two, which
//     corrects segments the first pass misjudged for want of a reference.
//  6. Blocks. Advertising segments that follow each other (only separators
//     between them) form one block, from the first frame of its leading
//     separator to the last frame of its trailing one (the start or the end
//     of the recording where there is none). A block is reported once the
//     segment after it is judged programme, or at the end.
// Frames are numbered from 0 at the first picture given; times are 100 ns.
// Not thread-safe: one caller at a time (the filter holds a lock).
#ifndef KIV_SPOTSIEVE_AD_DETECTOR_H
#define KIV_SPOTSIEVE_AD_DETECTOR_H

#include <stdint.h>

#include <vector>

#include "picture_stats.h"

namespace kiv::spots {

struct DetectorOptions {
  int black_level = 32;       // mean luma below this (and spread below 12): black
  int silence_db = 45;        // sound below -silence_db dBFS: silent
  int min_black_frames = 2;   // shortest separator
  int max_spot_s = 90;        // longest segment that can be advertising
  bool border_check = false;  // letterbox borders as a sign of advertising
  int border_level = 24;      // bands darker than this (centre brighter by 10): letterboxed
};

struct Block {
  int64_t first, last;  // frame numbers, both included
  bool operator==(const Block& o) const { return first == o.first && last == o.last; }
};

class AdDetector {
 public:
  explicit AdDetector(const DetectorOptions& options = DetectorOptions());

  // The marks of the first pass (frame ranges): makes this a second pass.
  void SetFirstPass(const std::vector<Block>& marks);
  // Whether sound is connected; without it black runs alone are separators.
  void SetHasAudio(bool has_audio) { has_audio_ = has_audio; }

  // One picture, with its start time and duration.
  void AddPicture(const PictureStats& s, int64_t time, int64_t duration);
  // Interleaved 16-bit samples starting at time.
  void AddAudio(const int16_t* pcm, int frames, int channels, int rate, int64_t time);
  // The blocks that are settled since the last call. With final set every
  // pending judgement is made from what there is (end of the recording).
  std::vector<Block> TakeBlocks(bool final);

  int64_t pictures() const { return frames_; }

 private:
  struct Acc {
    int64_t n = 0;
    double hist[kBins] = {}, cb = 0, cr = 0, boxed = 0;
    double edge[kCells] = {}, edge2[kCells] = {};
    void Add(const PictureStats& s, bool letterboxed);
    void Merge(const Acc& o);
  };
  struct Run {
    int64_t first = -1, last = -1, t0 = 0, t1 = 0;
    bool valid() const { return first >= 0; }
  };
  enum class Kind { kUnknown, kProgramme, kAdvert };
  struct Segment {
    Acc acc;
    int64_t first = 0, last = -1;  // frames
    int64_t t0 = 0, t1 = 0;
    Run before, after;             // separators around it (after: pending until confirmed)
    bool after_confirmed = false;
    Kind kind = Kind::kUnknown;
  };

  bool IsBlack(const PictureStats& s) const;
  bool Letterboxed(const PictureStats& s) const;
  // -1 unknown (no sound there yet), 0 not silent, 1 silent.
  int SilentOver(int64_t t0, int64_t t1, bool final) const;
  double Distance(const Acc& a, const Acc& ref) const;
  double LogoPresence(const Acc& a, const Acc& ref) const;
  Kind Judge(const Segment& s) const;
  void CloseRun();

  DetectorOptions opt_;
  bool has_audio_ = false;
  bool second_pass_ = false;
  std::vector<Block> marks_;
  Acc ref_, pass_prog_, pass_ad_;

  int64_t frames_ = 0;
  Run run_;                 // the black run being read
  std::vector<Segment> segs_;  // from the first not yet reported
  bool block_open_ = false;
  Block block_{0, 0};
  size_t judged_ = 0;       // segments of segs_ already judged

  // Sound: sum of squares and count per 20 ms window from audio_origin_.
  bool have_audio_origin_ = false;
  int64_t audio_origin_ = 0;
  std::vector<double> win_sum_;
  std::vector<int32_t> win_n_;
  int64_t audio_end_ = 0;
};

}  // namespace kiv::spots

#endif
