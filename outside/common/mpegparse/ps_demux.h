// Demultiplexer for MPEG-1 system streams and MPEG-2 program streams.
//
// A resynchronising state machine over a fixed 256 KiB window of the source:
// at each step it expects a start code prefix; a pack header, system header,
// program end or a packet with a valid header is consumed whole; anything else
// (a damaged header, a packet that overruns its length, stray bytes) is
// counted as damage and the scan moves on to the next 00 00 01. Packets whose
// declared length runs past the end of the source end the stream.
#ifndef KIV_MPEGPARSE_PS_DEMUX_H
#define KIV_MPEGPARSE_PS_DEMUX_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "byte_source.h"

namespace kiv::mpeg {

struct PesPacket {
  uint8_t stream_id = 0;     // 0xbd, 0xc0-0xdf, 0xe0-0xef
  uint8_t sub_id = 0;        // private stream 1: the first payload byte; else 0
  const uint8_t* data = nullptr;  // payload after the packet header (for 0xbd including the sub-stream id)
  size_t size = 0;
  bool has_pts = false, has_dts = false;
  int64_t pts = 0, dts = 0;  // 90 kHz
  uint64_t offset = 0;       // file offset of the packet start code
};

class PsDemux {
 public:
  explicit PsDemux(ByteSource* src);
  // The next elementary-stream packet. Valid until the next call. False at the
  // end of the source.
  bool Next(PesPacket* pkt);
  // Back to the start of the source.
  bool Rewind();

  int mpeg_version() const { return mpeg_version_; }  // 1 or 2 from the pack headers, 0 before one
  uint64_t damage() const { return damage_; }
  uint64_t packs() const { return packs_; }

 private:
  bool Ensure(size_t n);  // at least n bytes from pos_ in the window
  bool ParsePesHeader(const uint8_t* p, size_t len, PesPacket* pkt);

  ByteSource* src_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0, len_ = 0;
  uint64_t base_ = 0;  // file offset of buf_[0]
  bool eof_ = false;
  int mpeg_version_ = 0;
  uint64_t damage_ = 0, packs_ = 0;
};

// Reads a 33-bit time stamp in the 5-byte PES form.
int64_t ReadPesTimestamp(const uint8_t* p);

}  // namespace kiv::mpeg

#endif
