// Sequential reader of the video elementary stream inside a source: either
// the file is the elementary stream itself, or the packets of one video
// stream of an MPEG-1 system / MPEG-2 program stream, taken through the
// shared demultiplexer (which skips and counts damage instead of failing).
// Positions are offsets in the elementary stream.
#ifndef KIV_RATESHIFT_ES_READER_H
#define KIV_RATESHIFT_ES_READER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mpegparse/byte_source.h"
#include "mpegparse/ps_demux.h"

namespace kiv::rateshift {

class EsReader {
 public:
  // src is not owned and must outlive the reader. stream_id: the video
  // stream to follow (0xe0-0xef), or 0 for the first one found. False when the
  // source cannot be read from its start.
  bool Open(mpeg::ByteSource* src, int stream_id);
  // Copies up to n bytes of the elementary stream; fewer only at its end.
  size_t Read(uint8_t* dst, size_t n);
  // Moves forward to elementary-stream offset `to` (>= position()); false
  // when the stream ends first.
  bool SkipTo(uint64_t to);
  // Back to the start (for a second pass).
  bool Rewind();

  uint64_t position() const { return pos_; }
  // Resynchronisations of the demultiplexer so far (0 for an elementary stream).
  uint64_t damage() const { return demux_ ? demux_->damage() : 0; }
  bool elementary() const { return elementary_; }
  int stream_id() const { return stream_id_; }

 private:
  bool NextPacket();

  mpeg::ByteSource* src_ = nullptr;
  std::unique_ptr<mpeg::PsDemux> demux_;
  bool elementary_ = false;
  int wanted_id_ = 0;
  int stream_id_ = 0;
  std::vector<uint8_t> head_;  // bytes read to recognise the kind, replayed first
  size_t head_pos_ = 0;
  const uint8_t* packet_ = nullptr;
  size_t packet_left_ = 0;
  uint64_t pos_ = 0;
};

}  // namespace kiv::rateshift

#endif
