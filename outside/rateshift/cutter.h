// One cut: the source's frame index, the kept frames of the GOP being
// collected, and for each finished GOP the choice between copying it as
// coded and re-encoding its kept frames, written into the spliced output.
//
// Frame-exact and join-safe: a GOP is copied only when every frame of it is
// kept and its pictures refer only to frames that are in the output just
// before them (a closed GOP, one without leading B pictures, or an open one
// right after its copied predecessor); an open GOP after a join has only its
// leading B pictures re-encoded; everything else that is kept is decoded and
// re-encoded.
//
// The decoder buffer of the output is modelled frame by frame (vbv_model.h):
// a GOP is copied only when the buffer then lacks no more of what the
// source's held before the same frames than the source's keeps to spare for
// the rest of the stream (so no copied frame can empty it), else it is
// re-encoded too; a constant-rate output is stuffed down to
// the source's content, so the copied frames keep their vbv_delay; each
// re-encode run starts from the buffer the output left and plans each GOP to
// leave what the next source GOP needs. Every picture written gets the
// vbv_delay of the model (0xFFFF for a variable-rate source).
//
// Memory: one GOP decoded, the bytes of at most two GOPs, the index and the
// source's buffer (a few words per frame), all of it, with that of the
// shared decoder and encoder, from the host's allocator (host_heap.h).
#ifndef KIV_RATESHIFT_CUTTER_H
#define KIV_RATESHIFT_CUTTER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bufstream.h"
#include "es_reader.h"
#include "frame_index.h"
#include "reencoder.h"
#include "splice_output.h"
#include "vbv_model.h"
#include "video_settings.h"

namespace kiv::rateshift {

// kCopyAfterLeading: the B pictures shown before the I picture are
// re-encoded (they refer to a frame the output does not hold as coded), the
// rest of the GOP is copied and becomes a closed GOP.
enum class GopAction { kSkip, kCopy, kCopyAfterLeading, kReencode };

// kept: frames of the GOP that stay; after_copied_previous: the output's
// last frame is the previous GOP's last one, copied as coded.
GopAction DecideGop(const IndexedGop& gop, uint32_t kept, bool after_copied_previous);

struct CutStats {
  uint32_t copied_gops = 0, copied_frames = 0;
  uint32_t reencoded_frames = 0, runs = 0;
  uint32_t copies_refused = 0;  // GOPs re-encoded because the buffer was too low for a copy
};

class Cutter {
 public:
  Cutter(ResourceCallback cb, const VideoEncoderSettings& settings);
  ~Cutter();

  void AttachOutput(bufstream_t* bs) { out_.Attach(bs); }
  void DetachOutput() { out_.Attach(nullptr); }
  // Opens the file with an own reader (RS_INPUT_* results, 0 success).
  uint32_t AttachFile(const char* path, int stream_id);
  // The same over any byte source (owned).
  uint32_t AttachSource(std::unique_ptr<mpeg::ByteSource> src, int stream_id);
  // RS_* results.
  int Put(int32_t frame);
  int Finish(bool abort);

  const FrameIndex& index() const { return index_; }
  const CutStats& stats() const { return stats_; }
  const VbvModel& vbv() const { return vbv_; }

 private:
  int FinishGop();
  int Copy(uint32_t g, bool reencode_leading);
  int Reencode(uint32_t g);
  int Decode(uint32_t g);
  // Encodes the decoded displays of GOP g for which keep(i) holds (i:
  // position in the GOP) as one GOP of the run; vbv_after: the buffer
  // content (bits) a copy after them would need, negative for none.
  // new_gop false: they continue the run's GOP (a run's first frame always
  // starts one).
  template <typename Keep>
  int EncodeDecoded(uint32_t g, Keep keep, double vbv_after, bool new_gop = true);
  // The buffer content (bits) before GOP g's I picture that a copy of it
  // after a join needs (behind re-encoded leading B pictures); what the
  // GOP after g needs before its first frame, -1 after the last.
  double CopyNeed(uint32_t g) const;
  double NextGopVbv(uint32_t g) const;
  int EndRun();
  int DrainRun();
  bool Load(uint32_t g);
  // Writes one coded frame, its vbv_delay set from the model, after
  // `stuffing` zero bytes; timing: the source frame whose display it has.
  void PushFrame(std::vector<uint8_t> unit, const IndexedFrame& timing, size_t stuffing = 0);
  void StartVbv(double bits);
  // The buffer content the source had before the frame (coded order) left.
  double SourceVbv(uint32_t frame) const { return source_vbv_[frame]; }
  void Error(const std::string& text) const;

  res_printf_t err_ = nullptr;
  VideoEncoderSettings settings_;
  std::unique_ptr<mpeg::ByteSource> source_;
  EsReader reader_;
  FrameIndex index_;
  video::EncoderConfig config_;
  bool attached_ = false, finished_ = false;
  SpliceOutput out_;

  int64_t last_put_ = -1;
  int64_t gop_ = -1;           // the GOP being collected
  std::vector<bool> kept_;     // its kept frames, by display
  int64_t last_copied_ = -1;   // the GOP copied last, while nothing came after it
  uint32_t out_frames_ = 0;    // frames given to the output so far

  int64_t held_gop_ = -1, prev_gop_ = -1;  // GOPs whose bytes are in memory
  std::vector<uint8_t> held_, prev_;
  GopDecoder decoder_;
  std::unique_ptr<ReencodeRun> run_;
  uint32_t run_base_ = 0;  // output frame number of the run's first frame
  std::vector<uint32_t> run_sources_;  // source display of each frame of the run
  uint32_t run_gop_first_ = 0;         // run frame shown first in the encoder's current GOP
  uint16_t run_matrices_ = 0;          // the matrices the run quantises with
  std::optional<MatrixPair> out_matrices_;  // in force at the output's end, when known
  VbvModel vbv_;                       // the output's decoder buffer
  std::vector<float> source_vbv_;      // the source's, before each frame (coded order) leaves
  std::vector<float> source_margin_;   // the least the source's holds after a frame leaves, from each frame on
  CutStats stats_;
};

}  // namespace kiv::rateshift

#endif
