// Incremental scan of a video elementary stream: fed in pieces of any size,
// it finds the start codes, parses the headers it needs and keeps the
// description and counts of the stream. Header bytes are gathered into a small
// fixed buffer; nothing grows with the stream.
#ifndef KIV_MPEGPARSE_VIDEO_SCANNER_H
#define KIV_MPEGPARSE_VIDEO_SCANNER_H

#include <stddef.h>
#include <stdint.h>

#include "video_headers.h"

namespace kiv::mpeg {

struct VideoDescription {
  bool have_sequence = false;
  SequenceHeader seq;
  bool mpeg2 = false;  // a sequence extension follows the first sequence header
  SequenceExtension ext;
  bool have_display = false;
  SequenceDisplayExtension display;
  bool have_picture_display = false;
  PictureDisplayExtension picture_display;
  bool have_coding = false;
  PictureCodingExtension coding;  // of the first picture
  uint32_t first_vbv_delay = 0;
  bool first_gop_closed = false;

  uint64_t pictures = 0;      // picture headers
  uint64_t frames = 0;        // frames: frame pictures plus pairs of field pictures
  uint64_t fields = 0;        // displayed fields (repeat_first_field counted)
  uint64_t repeated = 0;      // pictures with repeat_first_field
  uint64_t field_pictures = 0;
  uint64_t gops = 0;
  uint32_t gop_length = 0;    // frames of the first complete GOP (or of the whole stream without a second GOP)
  uint32_t anchor_distance = 1;  // largest run of B pictures plus one
  uint64_t sequence_ends = 0;

  // Width, height, bit rate and VBV size with the MPEG-2 extensions applied.
  uint32_t width() const;
  uint32_t height() const;
  uint32_t bit_rate_value() const;  // units of 400 bit/s
  uint32_t vbv_buffer_size() const; // units of 16 kbit
  // The sequence's frame rate: the rate at which frames are displayed.
  double display_frame_rate() const;
  // The rate of coded pictures: the display rate, scaled down when pictures
  // repeat fields (3:2 pulldown of film: 23.976 coded in a 29.97 sequence).
  double coded_frame_rate() const;
};

class VideoScanner {
 public:
  void Feed(const uint8_t* p, size_t n);
  // Call once at the end of the stream.
  void Finish();
  const VideoDescription& description() const { return d_; }

 private:
  void StartCode(uint8_t code);
  void HeaderDone();

  VideoDescription d_;
  uint32_t shift_ = 0xffffffff;
  uint8_t code_ = 0;
  bool collecting_ = false;
  uint8_t hdr_[160];
  size_t hdr_len_ = 0;
  bool seen_first_seq_ = false;
  bool after_first_seq_ = false;  // the next extension belongs to the first sequence header
  bool in_first_picture_ = false;
  uint32_t last_picture_structure_ = 3;
  uint32_t pending_field_ = 0;  // first field of a pair seen
  uint64_t frames_at_gop_ = 0;
  uint32_t b_run_ = 0;
  bool gop_length_done_ = false;
};

}  // namespace kiv::mpeg

#endif
