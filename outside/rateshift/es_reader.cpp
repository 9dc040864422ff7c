/*
 * Delivers one video elementary stream as a flat run of bytes, taken from a bare stream or out of
 * PES packets. Rewind decides which of the two the source is and resets the state for a new pass.
 * Read then serves both kinds and is the one place that advances the position, which SkipTo relies
 * on.
 */
#include "es_reader.h"

#include <algorithm>
#include <cstring>

namespace kiv::rateshift {

bool EsReader::Open(mpeg::ByteSource* src, int stream_id) {
  src_ = src;
  // An id outside 0xe0-0xef becomes 0, so the first video packet picks the stream.
  wanted_id_ = stream_id >= 0xe0 && stream_id <= 0xef ? stream_id : 0;
  return Rewind();
}

bool EsReader::Rewind() {
  if (!src_ || !src_->Rewind()) return false;
  pos_ = 0;
  packet_ = nullptr;
  packet_left_ = 0;
  stream_id_ = wanted_id_;
  // A file that begins with a sequence header is the elementary stream.
  head_.assign(4, 0);
  // A source shorter than four bytes shrinks head_, which fails the size test below and goes to
  // the demultiplexer.
  head_.resize(src_->Read(head_.data(), 4));
  head_pos_ = 0;
  static const uint8_t kSeq[4] = {0, 0, 1, 0xb3};
  elementary_ = head_.size() == 4 && std::memcmp(head_.data(), kSeq, 4) == 0;
  if (elementary_) {
    demux_.reset();
    return true;
  }
  if (!src_->Rewind()) return false;
  head_.clear();
  demux_ = std::make_unique<mpeg::PsDemux>(src_);
  return true;
}

bool EsReader::NextPacket() {
  mpeg::PesPacket pkt;
  while (demux_->Next(&pkt)) {
    if (pkt.stream_id < 0xe0 || pkt.stream_id > 0xef) continue;
    if (stream_id_ == 0) stream_id_ = pkt.stream_id;
    if (pkt.stream_id != stream_id_ || pkt.size == 0) continue;
    // Not copied: Read uses the packet up before it asks for the next one.
    packet_ = pkt.data;
    packet_left_ = pkt.size;
    return true;
  }
  return false;
}

size_t EsReader::Read(uint8_t* dst, size_t n) {
  size_t done = 0;
  if (elementary_) {
    while (done < n && head_pos_ < head_.size()) dst[done++] = head_[head_pos_++];
    while (done < n) {
      size_t k = src_->Read(dst + done, n - done);
      if (k == 0) break;
      done += k;
    }
  } else if (demux_) {
    while (done < n) {
      if (packet_left_ == 0 && !NextPacket()) break;
      size_t k = std::min(packet_left_, n - done);
      std::memcpy(dst + done, packet_, k);
      packet_ += k;
      packet_left_ -= k;
      done += k;
    }
  }
  pos_ += done;
  return done;
}

bool EsReader::SkipTo(uint64_t to) {
  uint8_t scratch[16384];
  while (pos_ < to) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof scratch, to - pos_));
    if (Read(scratch, want) != want) return false;
  }
  return pos_ == to;
}

}  // namespace kiv::rateshift
