// The MPEG-1 / MPEG-2 video encoder: GOP structure and picture reordering,
// the macroblock loop and the stream output into a bufstream. Each row of a
// picture is analysed (motion search, mode decision, transform:
// video_analysis.h) and then quantised, written into its own slice and
// reconstructed, rows on helper threads in a wavefront; a slice's quantiser
// follows the bits of the rows a sixth of the picture (at least four) and
// more above it, so the stream is the same for any thread count. The B pictures between two anchors are planned
// together and coded at the same time.
//
// What this encoder does not do (yet): field pictures and field motion
// prediction (interlaced material is coded as frame pictures with a
// field/frame DCT choice per macroblock), a quantiser change inside a slice (one slice per macroblock row carries the
// quantiser), dual prime, 4:2:2, the VBV model for variable bit rate
// (VBR streams are only held to their average rate), the noise sensitivity
// field (no pre-filter) and the refinement ranges of the motion search
// records (the search refines by its own hexagon, cross and half-pel steps).
#ifndef KIV_VIDEOENC_ENCODER_H
#define KIV_VIDEOENC_ENCODER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bitwriter.h"
#include "bufstream.h"
#include "video_analysis.h"
#include "video_blocks.h"
#include "video_headers.h"
#include "video_motion.h"
#include "video_picture.h"
#include "video_ratecontrol.h"
#include "video_settings.h"

namespace kiv::video {

// Everything the encoder takes from the settings block, checked.
struct EncoderConfig {
  bool mpeg2 = true;
  int width = 0, height = 0;                // displayed (encoded) size
  int source_width = 0, source_height = 0;  // size of the pictures handed in
  int mb_width = 0, mb_height = 0;
  int aspect_ratio_code = 2;
  int frame_rate_code = 3;
  double frame_rate = 25;
  double bit_rate = 6e6;
  double header_bit_rate = 6e6;
  bool constant_rate = true;
  int vbv_buffer_size = 112;
  int gop_size = 12, anchor_distance = 3;
  int closed_gop_interval = 1;
  int deinterlace = 0;
  bool interlaced = false;
  bool top_field_first = true;
  bool field_dct = true;
  int intra_dc_precision = 0;
  int fixed_quant = 0;
  int profile_and_level = 0x48;
  bool repeat_sequence_header = true;
  int search_h[8] = {}, search_v[8] = {};
  bool half_pel = true;
  int effort = 4;
  // Threads the encoder may run, the caller's included (0: one per
  // processor): rows of a picture, and the B pictures between two anchors.
  // The stream is the same for any count.
  int threads = 0;
  // Quantiser matrices of the stream (raster order), written into every
  // sequence header; without them the standard ones.
  bool custom_matrices = false;
  uint8_t intra_matrix[64] = {}, non_intra_matrix[64] = {};
  // The decoder buffer's content before the first picture is removed, in
  // bits; negative: 80 % of the buffer. A caller that continues a stream
  // gives what the stream before left in it.
  double vbv_start_bits = -1;
};

// Checks the block and derives the configuration. Every problem found is
// appended to *problems (one text each); true when there is none.
bool ConfigFromSettings(const VideoEncoderSettings& s, EncoderConfig& cfg, std::vector<std::string>* problems);

class Encoder {
 public:
  explicit Encoder(const EncoderConfig& cfg);
  ~Encoder();

  // Results are VID_* codes (vidcodec_api.h).
  int Start(bufstream_t* bs, uint32_t option);
  int PutFrame(const SourceFrame& frame, int frame_value);
  int Finish(bool abort);
  // For the next GOP (the one the next I picture starts): the pictures it
  // will have, and the decoder buffer content it should leave for the
  // picture after it, in bits (constant rate only; negative: no wish).
  // vbv_bits_now, when not negative, replaces the rate control's model of
  // the buffer before the next picture to be coded (a caller that measures
  // the stream written, headers included). Without a plan a GOP is budgeted
  // for gop_size pictures.
  void PlanGop(int pictures, double vbv_bits_after, double vbv_bits_now = -1);
  // The rate control's model of the decoder buffer before the next picture, in bits.
  double VbvFullness() const { return rc_.Fullness(); }
  bool Started() const { return bs_ != nullptr; }
  const std::string& LastError() const { return last_error_; }

 private:
  struct Slot {
    Picture picture;
    uint32_t display_index;
  };
  struct PictureCoding;
  struct SliceState;
  struct MbDecision;
  struct PictureJob;
  int CodeAnchor(Slot& slot, PictureType type);
  int CodePendingB(bool backward_only);
  // The decisions taken before a picture is coded: analysis parameters and
  // rate (ahead: pictures of its type planned before it, not ended yet,
  // that are taken to spend spent_ahead bits).
  void PlanPicture(PictureJob& job, const Picture& cur, PictureType type, int temporal_reference, bool backward_only,
                   Picture* recon, int ahead, double spent_ahead);
  // Analyses the picture and codes each row after it (rows on the pool's
  // helpers and this thread), then coarser until it fits limit bits.
  void CodeJob(PictureJob& job, dsp::WorkerPool* pool, double limit);
  // Codes an analysed picture with the attempts from the first'th on.
  void CodeAttempts(PictureJob& job, double limit, int first);
  // In coding order: the rate control's account, the output.
  int FinishPicture(PictureJob& job);
  // The quantiser-free decisions of a picture's macroblocks (video_analysis.h).
  AnalysisParams AnalysisFor(PictureType type, int temporal_reference, bool backward_only, int* f_fwd,
                             int* f_bwd) const;
  // Levels and coded blocks of one analysed macroblock at the slice's quantiser...
  void QuantiseMacroblock(const PictureCoding& pc, const SliceState& ss, MbDecision& d);
  // ...then writes it (or skips it) and reconstructs it into recon (none: a
  // picture nothing refers to). False when the macroblock was skipped.
  bool CodeMacroblock(BitWriter& bw, const PictureCoding& pc, SliceState& ss, int mx, int my, MbDecision& d,
                      Picture* recon);
  // An attempt at the picture with a quantiser offset: the settings, then
  // each row's slice (in any order once the rows RateLag() above are done),
  // then the picture from its header and slices.
  void StartAttempt(PictureJob& job, int q_offset);
  void CodeRow(PictureJob& job, int my);
  void AssemblePicture(PictureJob& job);
  dsp::WorkerPool* Workers();
  int Emit(BitWriter& bw);
  int FCodeFor(int distance, int* range_h, int* range_v) const;

  EncoderConfig cfg_;
  bufstream_t* bs_ = nullptr;
  bool finished_ = false;
  uint32_t option_ = 0;
  RateControl rc_;
  uint32_t display_count_ = 0;  // pictures received
  int gop_pos_ = 0;             // display position since the last I
  int gops_started_ = 0;
  uint32_t gop_first_display_ = 0;
  uint32_t last_anchor_display_ = 0;
  std::vector<std::unique_ptr<Slot>> pending_b_;
  std::vector<std::unique_ptr<Slot>> free_slots_;
  Picture ref_old_, ref_new_, recon_;
  std::vector<MotionVector> picture_mv_;  // forward vectors of the P picture being coded
  std::vector<MotionVector> anchor_mv_;   // those of the last P picture (none after an I)
  int mean_sad_[4] = {};                  // mean best luma SAD of the last P and B picture
  std::unique_ptr<PictureJob> anchor_job_;
  std::vector<std::unique_ptr<PictureJob>> b_jobs_;  // the B pictures between two anchors
  std::unique_ptr<dsp::WorkerPool> workers_;
  // With threads, every other B picture between two anchors is coded on
  // the side thread, its rows analysed by the second pool.
  std::unique_ptr<dsp::WorkerPool> side_, side_workers_;
  int thread_budget_ = 1;  // every thread the encoder may run, the caller's included
  std::string last_error_;
  QuantMatrices matrices_;
  int planned_pictures_ = 0;
  double planned_vbv_after_ = -1;
};

}  // namespace kiv::video

#endif
