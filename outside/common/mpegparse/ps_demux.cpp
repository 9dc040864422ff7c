/*
 * Splits an MPEG-1 or MPEG-2 program stream into elementary stream packets. Next reads through a
 * sliding window that Ensure refills, steps over packs and system packets, and has ParsePesHeader
 * find the timestamps and payload. Packet data points into the window, so it holds only until the
 * next call of Next. After damage the search for a start code resumes a few bytes further on.
 */
#include "ps_demux.h"

#include <string.h>

namespace kiv::mpeg {

namespace {
// Larger than the longest packet, 6 + 65535 = 65541 bytes, so Ensure fails on a packet only when
// the source ends.
constexpr size_t kWindow = 256 * 1024;
}

int64_t ReadPesTimestamp(const uint8_t* p) {
  // The 33 bits are spread as 3, 15 and 15 with marker bits between them, which are dropped
  // unchecked. 21 00 05 bf 21 gives (2 << 15) + (191 << 7) + 16 = 90000.
  return (int64_t(p[0] >> 1 & 7) << 30) | (int64_t(p[1]) << 22) | (int64_t(p[2] >> 1) << 15) |
         (int64_t(p[3]) << 7) | (p[4] >> 1);
}

PsDemux::PsDemux(ByteSource* src) : src_(src) {}

bool PsDemux::Rewind() {
  pos_ = len_ = 0;
  base_ = 0;
  eof_ = false;
  return src_->Rewind();
}

bool PsDemux::Ensure(size_t n) {
  if (len_ - pos_ >= n) return true;
  if (n > kWindow) return false;
  // Moving the unread bytes to the front invalidates pointers into buf_, so Next reloads b after
  // calling Ensure. base_ grows by the same amount, keeping base_ + pos_ the offset in the source.
  if (pos_ > 0) {
    memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    base_ += pos_;
    len_ -= pos_;
    pos_ = 0;
  }
  // The window grows to its full size only for sources that fill it.
  if (buf_.size() < kWindow && (len_ + 4096 > buf_.size() || n > buf_.size())) {
    size_t want = buf_.size() ? buf_.size() * 4 : 16384;
    while (want < n) want *= 2;
    buf_.resize(want < kWindow ? want : kWindow);
  }
  while (!eof_ && len_ < n) {
    size_t k = src_->Read(buf_.data() + len_, buf_.size() - len_);
    if (k == 0) eof_ = true;
    len_ += k;
  }
  return len_ - pos_ >= n;
}

bool PsDemux::ParsePesHeader(const uint8_t* p, size_t len, PesPacket* pkt) {
  // p: packet start (00 00 01 id), len: whole packet length.
  size_t i = 6;
  if (len < 7) return false;
  if ((p[6] & 0xc0) == 0x80) {  // MPEG-2 PES header
    if (len < 9) return false;
    // The two flag bits are 2 for a PTS, 3 for PTS and DTS, and 1 is forbidden. With hdr = 10 the
    // timestamps sit at 9 and 14 and the payload starts at 19.
    const uint8_t flags = p[7] >> 6;
    const size_t hdr = p[8];
    i = 9 + hdr;
    if (i > len) return false;
    if (flags & 2) {
      if (hdr < 5) return false;
      pkt->has_pts = true;
      pkt->pts = ReadPesTimestamp(p + 9);
      if (flags == 3) {
        if (hdr < 10) return false;
        pkt->has_dts = true;
        pkt->dts = ReadPesTimestamp(p + 14);
      }
    } else if (flags == 1) {
      return false;
    }
  } else {  // MPEG-1 packet header
    int stuffing = 0;
    while (i < len && p[i] == 0xff) {
      if (++stuffing > 16) return false;
      ++i;
    }
    // An optional two-byte buffer size field, marked by the bits 01, comes before the timestamps.
    if (i < len && (p[i] & 0xc0) == 0x40) i += 2;
    if (i >= len) return false;
    if ((p[i] & 0xf0) == 0x20) {
      if (i + 5 > len) return false;
      pkt->has_pts = true;
      pkt->pts = ReadPesTimestamp(p + i);
      i += 5;
    } else if ((p[i] & 0xf0) == 0x30) {
      if (i + 10 > len) return false;
      pkt->has_pts = pkt->has_dts = true;
      pkt->pts = ReadPesTimestamp(p + i);
      pkt->dts = ReadPesTimestamp(p + i + 5);
      i += 10;
    } else if (p[i] == 0x0f) {
      i += 1;
    } else {
      return false;
    }
  }
  pkt->data = p + i;
  pkt->size = len - i;
  return true;
}

bool PsDemux::Next(PesPacket* pkt) {
  for (;;) {
    if (!Ensure(4)) return false;
    const uint8_t* b = buf_.data() + pos_;
    if (b[0] != 0 || b[1] != 0 || b[2] != 1) {
      // Find the next prefix in what the window holds.
      size_t start = pos_;
      size_t j = pos_ + 1;
      while (j + 2 < len_ && !(buf_[j] == 0 && buf_[j + 1] == 0 && buf_[j + 2] == 1)) ++j;
      // Leading zero bytes (stuffing) are not damage.
      bool zeros = true;
      // 00 00 00 01 moves on by one zero byte and counts as stuffing.
      for (size_t k = start; k < j && zeros; ++k) zeros = buf_[k] == 0;
      if (!zeros) ++damage_;
      // When no prefix is found the last two bytes are kept, as they may begin one that the next
      // read completes.
      pos_ = j + 2 < len_ ? j : len_ - 2;
      if (pos_ == start) pos_ = start + 1;
      continue;
    }
    const uint8_t code = b[3];
    if (code == 0xba) {
      if (!Ensure(14)) return false;
      b = buf_.data() + pos_;
      size_t n;
      if ((b[4] & 0xc0) == 0x40) {
        // The low three bits of byte 13 give the number of stuffing bytes, so an MPEG-2 pack
        // header takes 14 to 21 bytes.
        n = 14 + (b[13] & 7);
        mpeg_version_ = 2;
      } else if ((b[4] & 0xf0) == 0x20) {
        n = 12;
        mpeg_version_ = 1;
      } else {
        ++damage_;
        pos_ += 3;
        continue;
      }
      if (!Ensure(n)) return false;
      ++packs_;
      pos_ += n;
      continue;
    }
    if (code == 0xb9) {
      // Reading goes on after the end code, so streams joined end to end are read through.
      pos_ += 4;
      continue;
    }
    if (code < 0xbb) {  // not a system-level start code
      ++damage_;
      pos_ += 3;
      continue;
    }
    if (!Ensure(6)) return false;
    b = buf_.data() + pos_;
    const size_t len = 6 + (size_t(b[4]) << 8 | b[5]);
    if (!Ensure(len)) return false;  // truncated at the end of the source
    b = buf_.data() + pos_;
    const uint64_t offset = base_ + pos_;
    const bool es = code == 0xbd || (code >= 0xc0 && code <= 0xef);
    if (!es) {
      pos_ += len;
      continue;
    }
    PesPacket p;
    if (!ParsePesHeader(b, len, &p)) {
      ++damage_;
      pos_ += 3;
      continue;
    }
    pos_ += len;
    p.stream_id = code;
    p.offset = offset;
    if (code == 0xbd) {
      // An empty private packet has no sub-stream id to read.
      if (p.size == 0) continue;
      p.sub_id = p.data[0];
    }
    *pkt = p;
    return true;
  }
}

}  // namespace kiv::mpeg
