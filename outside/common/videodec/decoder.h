// MPEG-1 / MPEG-2 (main profile, 4:2:0) video decoder.
//
// Feed it elementary-stream bytes in any pieces; decoded frames come out in
// display order as 8-bit Y, Cb, Cr planes (4:2:0) of the coded size.
// Damaged data never stops it: a slice that cannot be decoded is concealed
// from the previous reference picture and decoding resumes at the next slice
// or picture; headers it cannot use are skipped until the next good one.
#ifndef KIV_VIDEODEC_DECODER_H
#define KIV_VIDEODEC_DECODER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "headers.h"
#include "worker_pool.h"

namespace kiv::videodec {

struct Frame {
  int width = 0, height = 0;  // display size (horizontal_size x vertical_size)
  int stride = 0;             // luma row length in bytes; chroma rows are stride / 2
  std::vector<uint8_t> y, cb, cr;
  int coding_type = 0;        // of the frame (its first field)
  int temporal_reference = 0;
  bool progressive_frame = true;
  bool top_field_first = false;
  bool repeat_first_field = false;
  int64_t pts = -1;           // as passed to Feed with the picture's first byte
  bool damaged = false;       // something in it was concealed
};

struct DecoderStats {
  uint64_t pictures = 0;         // pictures (frames or fields) decoded
  uint64_t concealed_slices = 0; // slices replaced by concealment
  uint64_t skipped_headers = 0;  // headers that could not be used
};

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Appends bytes; pts (any unit, -1 for none) belongs to the first picture
  // that starts in them.
  void Feed(const uint8_t* data, size_t size, int64_t pts = -1);
  // End of stream: decodes what is buffered and releases the last reference.
  void Flush();
  // Forgets the buffered bytes and references (after a seek). The next
  // frames come after the next I picture.
  void Reset();

  // The next frame in display order; false when none is ready. What *out
  // held before is taken back (its planes serve later frames).
  bool GetFrame(Frame* out);
  size_t FramesReady() const { return ready_.size(); }

  // The last good sequence header; width 0 before the first.
  const SequenceHeader& sequence() const { return seq_; }
  const DecoderStats& stats() const { return stats_; }

  // Threads that decode the slices of an MPEG-2 picture (0: one per
  // processor, the default; 1: all on the caller's thread). The frames are
  // the same for any count.
  void SetThreads(int threads);

  struct Picture;   // a frame store
  struct State;     // decoding state of the current picture

 private:
  void ProcessUnits(bool final);
  void EndSequence();  // outputs the held reference and forgets the references
  void HandleUnit(uint8_t code, const uint8_t* data, size_t size);
  void StartPicture();
  void FinishPicture();
  void CompleteFrame();
  // Queues p as a frame (once). last_use: p is not read again (a picture
  // no other refers to), so its planes move into the frame without a copy.
  void Output(Picture* p, bool last_use = false);
  // A frame store for a picture of mbw x mbh macroblocks: a spare one when
  // there is one. grey: every sample 128 (else only when newly made).
  std::unique_ptr<Picture> NewPicture(int mbw, int mbh, bool grey);
  void Recycle(std::unique_ptr<Picture> p);
  void DecodeHeldSlices();

  std::vector<uint8_t> buf_;
  std::deque<std::pair<size_t, int64_t>> pts_marks_;  // byte offset in buf_, pts
  SequenceHeader seq_;
  bool have_seq_ = false;
  PictureHeader pic_;
  enum class Last { None, Sequence, Picture } last_ = Last::None;
  std::unique_ptr<State> state_;
  std::unique_ptr<Picture> fwd_, bwd_, cur_;  // references and the picture being decoded
  bool cur_is_reference_ = false;
  bool in_picture_ = false;
  bool slices_begun_ = false;  // the current picture's first slice has come
  bool second_field_ = false;
  bool waiting_for_i_ = true;
  int64_t pending_pts_ = -1;
  std::deque<Frame> ready_;
  // Frame stores no longer referenced and the planes of frames handed back
  // through GetFrame, kept for the next pictures (no new memory per frame).
  std::vector<std::unique_ptr<Picture>> spare_pictures_;
  std::vector<Frame> spare_frames_;
  DecoderStats stats_;
  // With helper threads, a picture's slices are held (copied, as the input
  // buffer moves on) until the picture ends, then decoded row by row.
  int threads_ = 1;
  std::unique_ptr<dsp::WorkerPool> workers_;
  struct HeldSlice {
    int vertical_position;
    size_t offset, size;  // in held_bytes_
  };
  std::vector<HeldSlice> held_slices_;
  std::vector<uint8_t> held_bytes_;
};

}  // namespace kiv::videodec

#endif
