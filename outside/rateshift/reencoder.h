// The re-encoding side of a cut: the shared decoder turns the pictures of a
// GOP into frames (concealing damage), and one run of the shared encoder
// codes kept frames as closed GOPs at the source's size, aspect, frame rate,
// bit rate and field order.
//
// A run quantises with the matrices the source's pictures were decoded
// with (a sequence header's or a quant matrix extension's) and starts its rate control from the decoder buffer the output left (the
// cutter plans each GOP's size and the buffer it must leave for a copy).
//
// What the re-encoder does not do yet: field pictures (re-encoded frames are
// interlaced frame pictures with a field or frame DCT per macroblock; the
// cutter gives each the field order of its source frame) and a change of
// matrices inside a GOP (a GOP of a run quantises with the matrices of its
// first source frame).
#ifndef KIV_RATESHIFT_REENCODER_H
#define KIV_RATESHIFT_REENCODER_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "decoder.h"
#include "video_encoder.h"
#include "frame_index.h"
#include "quant_matrices.h"

namespace kiv::rateshift {

// A decoded frame as the encoder takes it: planar I420, width x height, no padding.
struct PlainFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> i420;
};

// Decodes the pictures of one GOP. The caller feeds the sequence header,
// optionally the whole previous GOP (for B pictures that refer to it), then
// each frame of the GOP with its display number; Frames() afterwards holds
// every display of the GOP that the decoder produced.
class GopDecoder {
 public:
  void Begin(uint32_t first_display, uint32_t count);
  void FeedContext(const uint8_t* data, size_t size);
  void FeedFrame(const uint8_t* data, size_t size, uint32_t display);
  void End();
  // The frame of a display of the GOP; when the decoder gave none (no
  // decodable reference), the nearest frame before it, else after it; null
  // only when the GOP produced nothing.
  const PlainFrame* Frame(uint32_t display) const;
  uint64_t concealed_slices() const { return decoder_.stats().concealed_slices; }

 private:
  void Collect();
  videodec::VideoDecoder decoder_;
  uint32_t first_ = 0;
  std::vector<PlainFrame> frames_;
  std::vector<bool> have_;
};

// Builds the shared decoder's code tables (built on first use and kept for
// the process) now, so that they are made outside any instance's heap.
void PrepareSharedTables();

// Encoder settings for re-encoding this source: the caller's block with
// the source's own values put in. False (with the problems) when the
// encoder cannot take them.
// variable_rate: the source's pictures carry no vbv_delay; its header rate
// is then a maximum, and the re-encoder codes at average_rate (bit/s, the
// source's own average) below it, the header keeping the maximum.
bool ReencodeConfig(const VideoEncoderSettings& base, const SequenceInfo& src, int gop_length, int anchor_distance,
                    bool variable_rate, double average_rate, video::EncoderConfig* cfg,
                    std::vector<std::string>* problems);

// Sets the matrices the run quantises with (and its sequence headers load).
void UseMatrices(const MatrixPair& m, video::EncoderConfig* cfg);

// One encoder run: kept frames in output order in, coded frames out as
// units (one per frame, headers before it included).
class ReencodeRun {
 public:
  explicit ReencodeRun(const video::EncoderConfig& cfg);
  ~ReencodeRun();
  ReencodeRun(const ReencodeRun&) = delete;
  ReencodeRun& operator=(const ReencodeRun&) = delete;

  // VID_* results of the encoder.
  int Start();
  // gop_start: the frame starts a GOP (an I picture).
  int Put(const PlainFrame& frame, bool gop_start);
  // See video::Encoder::PlanGop.
  void PlanGop(int pictures, double vbv_bits_after, double vbv_bits_now) {
    encoder_.PlanGop(pictures, vbv_bits_after, vbv_bits_now);
  }
  int Finish();
  // Coded frames finished so far, in coded order.
  std::deque<std::vector<uint8_t>>& units() { return units_; }
  const std::string& LastError() const { return encoder_.LastError(); }

 private:
  static uint8_t* GetWritePtr(bufstream_t* bs, uint32_t n);
  static uint32_t Commit(bufstream_t* bs, uint32_t n);
  static uint32_t WriteBytes(bufstream_t* bs, const uint8_t* src, uint32_t n);
  static int32_t AuxInfo(bufstream_t* bs, uint32_t position, uint32_t id, void* info, uint32_t size);

  video::Encoder encoder_;
  bufstream_t bs_{};
  std::vector<uint8_t> window_, current_;
  std::deque<std::vector<uint8_t>> units_;
  bool first_ = true;
};

}  // namespace kiv::rateshift

#endif
