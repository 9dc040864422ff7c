// Writing packs of a program stream into a fixed-size buffer: pack header
// (MPEG-1 or MPEG-2 form), optional system header, one PES packet and the
// padding that fills the pack to its size.
#ifndef KIV_MUX_PACK_WRITER_H
#define KIV_MUX_PACK_WRITER_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::mux {

struct SystemHeaderInfo {
  uint32_t rate_bound = 0;  // units of 50 bytes/s
  int audio_bound = 0, video_bound = 0;
  // Per stream: id and P-STD buffer size in bytes.
  struct Stream { uint8_t id; uint32_t buffer_bytes; } streams[8];
  int stream_count = 0;
  bool dvd_private_streams = false;  // also list private streams 1 and 2 (DVD)
};

struct PacketInfo {
  uint8_t stream_id = 0;
  bool has_pts = false, has_dts = false;
  int64_t pts = 0, dts = 0;  // 90 kHz
  // Bytes that come first in the payload (the sub-stream header of private
  // stream 1), and the data.
  const uint8_t* sub_header = nullptr;
  size_t sub_header_size = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
  // MPEG-1 only: the P-STD buffer field (0 = leave out).
  uint32_t mpeg1_buffer_bytes = 0;
};

class PackWriter {
 public:
  PackWriter(bool mpeg2, uint32_t pack_size) : mpeg2_(mpeg2), pack_size_(pack_size) {}

  // Bytes of packet header for a packet with these time stamps.
  size_t PesHeaderSize(bool has_pts, bool has_dts, bool mpeg1_buffer) const;
  size_t PackHeaderSize() const { return mpeg2_ ? 14 : 12; }
  static size_t SystemHeaderSize(const SystemHeaderInfo& s);
  // Room for payload (sub-header plus data) in a pack.
  size_t PayloadRoom(bool system_header, const SystemHeaderInfo* s, bool has_pts, bool has_dts,
                     bool mpeg1_buffer) const;

  // Writes one whole pack of pack_size bytes into out. The packet's data is
  // cut to what fits; returns the number of data bytes taken. data_at, when
  // given, receives where in the pack the data starts.
  size_t Write(uint8_t* out, int64_t scr27, uint32_t mux_rate, const SystemHeaderInfo* sys, const PacketInfo& p,
               size_t* data_at = nullptr);
  // A pack that holds only a padding packet.
  void WritePadding(uint8_t* out, int64_t scr27, uint32_t mux_rate);

  size_t WritePackHeader(uint8_t* out, int64_t scr27, uint32_t mux_rate) const;
  static size_t WriteSystemHeader(uint8_t* out, const SystemHeaderInfo& s);
  static void WritePaddingPacket(uint8_t* out, size_t total);
  static void WriteTimestamp(uint8_t* p, uint8_t prefix, int64_t t);

  uint32_t pack_size() const { return pack_size_; }
  bool mpeg2() const { return mpeg2_; }

 private:
  bool mpeg2_;
  uint32_t pack_size_;
};

}  // namespace kiv::mux

#endif
