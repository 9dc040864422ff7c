// The index of every coded frame of a video elementary stream, made in one
// pass: where its bytes lie, its picture type, its GOP and its place in
// display order, and for each GOP whether it can be copied as it was coded.
// A frame is a frame picture or a pair of field pictures. Display order
// follows the reordering rule of the standard (a B picture is shown at once,
// an I or P picture when the next one arrives), so it does not depend on
// temporal references that a damaged stream may carry wrongly.
#ifndef KIV_RATESHIFT_FRAME_INDEX_H
#define KIV_RATESHIFT_FRAME_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "es_reader.h"
#include "quant_matrices.h"

namespace kiv::rateshift {

enum PictureCoding : uint8_t { kCodingI = 1, kCodingP = 2, kCodingB = 3 };

struct IndexedFrame {
  uint64_t start = 0;    // offset of the first header that belongs to the frame
  uint64_t picture = 0;  // offset of its (first) picture start code
  uint32_t size = 0;     // bytes from start to the next frame (or the sequence end)
  uint32_t display = 0;  // place in display order, 0-based
  uint32_t gop = 0;
  uint8_t type = 0;      // PictureCoding
  uint8_t structure = 3; // of the first picture: 1 top field, 2 bottom field, 3 frame
  bool top_field_first = false;
  bool repeat_first_field = false;
  bool progressive_frame = true;
  uint16_t vbv_delay = 0xffff;  // of its (first) picture, 90 kHz; 0xFFFF: a variable-rate stream
  bool damaged = false;  // the demultiplexer resynchronised inside it, or a header was bad
  // Quantiser matrices (indexes into FrameIndex::matrix_sets()): in force
  // before its headers are read, those its (first) picture is decoded
  // with, and those in force after it (a second field may change them).
  uint16_t matrices_in = 0, matrices = 0, matrices_out = 0;
};

struct IndexedGop {
  uint32_t first_frame = 0;    // coded order
  uint32_t frame_count = 0;
  uint32_t first_display = 0;  // the GOP's frames are displays first_display .. first_display + frame_count - 1
  uint32_t sequence = 0;       // the sequence header (index into sequences) in force
  bool has_header = false;     // a GOP header starts it (else it starts at an I picture)
  bool closed = false, broken_link = false;
  bool leading_b = false;      // B pictures shown before the first I picture (they use the previous GOP)
  bool copyable = false;       // starts with an I picture, displays contiguous, nothing damaged
};

// What the cutter needs of the sequence.
struct SequenceInfo {
  bool mpeg2 = false;
  int width = 0, height = 0;
  int aspect_ratio_code = 0;
  int frame_rate_code = 0;
  uint32_t bit_rate_value = 0;   // units of 400 bit/s, extension applied
  uint32_t vbv_buffer_size = 0;  // units of 16 kbit, extension applied
  int profile_and_level = 0;
  int chroma_format = 1;
  bool progressive_sequence = true;
  bool top_field_first = false;  // of the first frame
};

class FrameIndex {
 public:
  enum Result { kOk, kNoVideo, kUnsupported, kNoStart };
  // Reads the whole stream from its start.
  Result Build(EsReader& reader);

  const std::vector<IndexedFrame>& frames() const { return frames_; }
  const std::vector<IndexedGop>& gops() const { return gops_; }
  // The bytes of each distinct sequence header with its extensions
  // (start codes included), as they are written before a copied GOP.
  const std::vector<std::vector<uint8_t>>& sequences() const { return sequences_; }
  // Each distinct pair of quantiser matrices met; [0] the standard ones.
  const std::vector<MatrixPair>& matrix_sets() const { return matrix_sets_; }
  const MatrixPair& Matrices(uint16_t id) const { return matrix_sets_[id]; }
  const SequenceInfo& info() const { return info_; }
  // Frame index (coded order) of each display position.
  uint32_t FrameAtDisplay(uint32_t display) const { return by_display_[display]; }
  uint32_t display_count() const { return static_cast<uint32_t>(by_display_.size()); }
  // Frames that ended in damage counted while indexing.
  uint64_t damaged_frames() const { return damaged_frames_; }

 private:
  struct Scan;
  void Finish();

  std::vector<IndexedFrame> frames_;
  std::vector<IndexedGop> gops_;
  std::vector<std::vector<uint8_t>> sequences_;
  std::vector<MatrixPair> matrix_sets_;
  std::vector<uint32_t> by_display_;
  SequenceInfo info_;
  uint64_t damaged_frames_ = 0;
};

}  // namespace kiv::rateshift

#endif
