// The video feeder: one picture unit per call, copied byte by byte where
// start codes are looked for, on the copied bytes and on the reader's
// look-ahead; the picture data between start codes goes in blocks (skim).
// A unit's bytes are held until the unit is whole: an incomplete last
// picture of a truncated input never reaches the multiplexer.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "feeders.h"
#include "mpegparse/start_code_search.h"

namespace dw {
namespace {

// A picture unit's bytes: a growing block whose room is not cleared first
// (the bytes are read straight into it).
class UnitBytes {
 public:
  UnitBytes() { reserve(64 * 1024); }  // room for most pictures from the start
  ~UnitBytes() { free(data_); }
  UnitBytes(const UnitBytes&) = delete;
  UnitBytes& operator=(const UnitBytes&) = delete;
  uint8_t* data() { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  void clear() { size_ = 0; }
  // n more bytes at the end, not yet written; null when memory is short.
  uint8_t* extend(size_t n) {
    if (size_ + n > capacity_ && !reserve(std::max(size_ + n, capacity_ * 2))) return nullptr;
    uint8_t* p = data_ + size_;
    size_ += n;
    return p;
  }
  void shrink(size_t n) { size_ = n < size_ ? n : size_; }
  bool append(const uint8_t* p, size_t n) {
    uint8_t* to = extend(n);
    if (to && n) memcpy(to, p, n);
    return to != nullptr;
  }
  bool push_back(uint8_t b) {
    if (size_ == capacity_ && !reserve(capacity_ ? capacity_ * 2 : 64)) return false;
    data_[size_++] = b;
    return true;
  }

 private:
  bool reserve(size_t n) {
    if (n <= capacity_) return true;
    uint8_t* p = static_cast<uint8_t*>(realloc(data_, n));
    if (!p) return false;
    data_ = p;
    capacity_ = n;
    return true;
  }
  uint8_t* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

struct Copier {
  dvd_engine_context* ctx;
  MpegReader* in;
  bufstream_t* out;
  const char* what;
  uint32_t bytes = 0;
  uint32_t last4 = 0xFFFFFFFFu;
  bool failed = false, eof = false;
  uint32_t skim_from = 0;     // skim looks again from this byte count on
  // Not a buffer kept in thread storage: an object with a destructor there
  // is torn down by the runtime's thread-exit machinery inside the library's
  // module, which a build's end must not depend on.
  UnitBytes held;  // the unit's bytes not yet written

  bool put(const uint8_t* p, uint32_t n) {
    if (!held.append(p, n)) return out_of_memory();
    for (uint32_t k = 0; k < n; ++k) last4 = last4 << 8 | p[k];
    bytes += n;
    return true;
  }
  bool out_of_memory() {
    ctx->svc.err_printf("Unable to allocate memory for the %s unit", what);
    failed = true;
    return false;
  }
  // Writes the held bytes; false (with the message) when the output refuses them.
  bool flush() {
    const uint32_t n = static_cast<uint32_t>(held.size());
    uint32_t done = n ? out->write_bytes(out, held.data(), n) : 0;
    // What the output did not take at once goes byte by byte, so that a
    // refusal stops at the byte it refused.
    for (; done < n; ++done)
      if (out->write_bytes(out, &held[done], 1) != 1) {
        ctx->svc.err_printf("Unable to write %d bytes to the %s bufstream", 1, what);
        failed = true;
        return false;
      }
    held.clear();
    return true;
  }
  // Copies one byte; false at the end of the input or after a failed write.
  bool byte(uint8_t* value = nullptr) {
    uint8_t b;
    if (!mpeg_reader_quick_byte(in, &b) && mpeg_reader_read(in, &b, 1) != 1) {
      eof = true;
      return false;
    }
    if (value) *value = b;
    if (!held.push_back(b)) return out_of_memory();
    last4 = last4 << 8 | b;
    ++bytes;
    return true;
  }
  // Copies in one block the bytes ahead that the byte loop of the picture
  // data would take without a look: every byte before the one where the
  // next 00 00 01 of the input starts (where next_is_unit_start could hold)
  // and none that would complete a start code. Stops at the buffered run's
  // end. The number of bytes copied (0: go on byte by byte).
  uint32_t skim() {
    if (bytes < skim_from) return 0;
    // Wherever skimming finds nothing, a start code or a packet's end is
    // near: the byte loop takes the next four before it looks again.
    skim_from = bytes + 4;
    const uint8_t* run;
    const uint32_t avail = mpeg_reader_run(in, &run);
    if (avail < 8) return 0;
    // A prefix in the last three bytes copied, the look-ahead's four and the
    // run's first two (each window of three of them, held in a register).
    uint32_t w = last4;
    if ((w & 0xFFFFFF) == 1) return 0;
    const uint32_t l = in->lookahead;
    const uint8_t next[6] = {static_cast<uint8_t>(l >> 24), static_cast<uint8_t>(l >> 16),
                             static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(l), run[0], run[1]};
    for (uint8_t b : next) {
      w = w << 8 | b;
      if ((w & 0xFFFFFF) == 1) return 0;
    }
    // A prefix at run[i] starts at input byte i + 4; run[avail - 2] and on
    // may start one that the run does not show whole.
    uint32_t limit = avail;
    const uint8_t* const end = run + avail;
    const uint8_t* const prefix = kiv::mpeg::FindStartCodePrefix(run, end);
    if (prefix != end) limit = static_cast<uint32_t>(prefix - run) + 4;
    return take(limit < avail ? limit : avail);
  }
  // Copies n input bytes in one block (n at most the buffered run).
  uint32_t take(uint32_t n) {
    if (n < 4) return 0;
    const size_t at = held.size();
    uint8_t* to = held.extend(n);
    if (!to) return out_of_memory();
    n = mpeg_reader_read(in, to, n);
    held.shrink(at + n);
    for (uint32_t k = n < 4 ? 0 : n - 4; k < n; ++k) last4 = last4 << 8 | held[at + k];
    bytes += n;
    return n;
  }
  bool copy(uint32_t n) {
    for (uint32_t k = 0; k < n; ++k)
      if (!byte()) return false;
    return true;
  }
  // The start code just completed by the copied bytes, or -1.
  int start_code() const { return (last4 & 0xFFFFFF00u) == 0x100 && bytes >= 4 ? static_cast<int>(last4 & 0xFF) : -1; }
  // The next bytes of the input are one of these start codes.
  bool next_is_unit_start() const {
    if (in->lookahead_count < 4) return false;
    uint32_t l = in->lookahead;
    return l == 0x100 || l == 0x1B3 || l == 0x1B8;
  }
};

void send(bufstream_t* out, uint32_t id, const void* record, uint32_t size, uint32_t offset = 0) {
  out->aux_info(out, offset, id, const_cast<void*>(record), size);
}

void picture_times(const VideoInfo& v, uint32_t tr, PictureRecord& rec) {
  const int64_t T = v.frame_duration, T1 = v.frame_and_half, half = v.half_frame;
  const int64_t count = v.pictures_fed, gop = v.since_gop;
  const int64_t d = count - gop + tr;
  if (v.pulldown == 1 || v.pulldown == 2) {
    const bool mode2 = v.pulldown == 2;
    rec.decoding_time = (count / 2) * (T + T1) + ((count & 1) ? (mode2 ? T : T1) : 0);
    if (!mode2 && count > 0) rec.decoding_time -= half;
    rec.presentation_time = (d / 2) * (T + T1) + T + ((d & 1) ? (mode2 ? T1 : T) : 0);
    if (gop == 0) rec.gop_offset = static_cast<uint32_t>((T + T1) * (tr / 2) + ((tr & 1) ? (mode2 ? T1 : T) : 0));
  } else {
    rec.decoding_time = count * T;
    rec.presentation_time = (d + 1) * T;
    if (gop == 0) rec.gop_offset = static_cast<uint32_t>(tr * T);
  }
}

// A picture that the input's end cut short: its second field is missing, or
// its last slice is above the bottom macroblock row. MPEG-2 only: there a
// slice never spans rows, so the bottom row always starts a slice (an MPEG-1
// slice may run across rows). A height of 0 (not known) is never cut short.
bool picture_cut_short(const VideoInfo& v, uint32_t structure, bool second_field_missing, uint32_t last_slice_row) {
  if (second_field_missing) return true;
  if (!v.mpeg2 || v.height == 0 || v.height > 2800) return false;
  const bool field = structure == 1 || structure == 2;
  const uint32_t rows = field ? (v.height + 31) / 32 : (v.height + 15) / 16;
  return last_slice_row < rows;
}

}  // namespace

int feed_video_picture(dvd_engine_context* ctx, MpegReader* reader, bufstream_t* out, VideoInfo* video,
                       bool end_code, bool scan_info, bool report_size, const char* name) {
  Copier c{ctx, reader, out, "video"};
  // The input ends inside this picture: leave it out, and with it the
  // audio that would play past the last whole picture.
  auto left_out = [&]() {
    ctx->svc.wrn_printf("The last picture of %s is incomplete and was left out", name ? name : "the video");
    send(out, AUX_END_OF_VIDEO, nullptr, 0);
    return 1;
  };
  int64_t header_at = -1, picture_at = -1;
  uint8_t flags = 0;
  bool last = false;
  // 1. Headers up to the picture start code.
  while (picture_at < 0) {
    if (!c.byte()) return 1;
    int code = c.start_code();
    if (code == 0xB3) {
      if (header_at < 0) header_at = c.bytes - 4;
      flags |= 1;
      send(out, AUX_SEQUENCE_HEADER, &video->class_code, 24);
    } else if (code == 0xB8) {
      video->since_gop = 0;
      if (header_at < 0) header_at = c.bytes - 4;
      flags |= 2;
      send(out, AUX_GOP_HEADER, nullptr, 0);
    } else if (code == 0xB7) {
      // A sequence end without a picture: the video ends here.
      if (!c.flush()) return 1;
      send(out, AUX_END_OF_VIDEO, nullptr, 0);
      return 1;
    } else if (code == 0x00) {
      picture_at = c.bytes - 4;
    }
  }
  // 2. Temporal reference and coding type.
  uint8_t b1 = 0, b2 = 0;
  if (!c.byte(&b1) || !c.byte(&b2)) return 1;
  const uint32_t tr = static_cast<uint32_t>(b1) << 2 | b2 >> 6;
  const uint32_t type = (b2 >> 3) & 7;
  // 3. The picture coding extension of MPEG-2.
  uint32_t structure = 3, rff = 0;
  if (video->mpeg2) {
    // The extension follows the picture header; meeting the next unit first
    // means it is missing.
    while (c.start_code() != 0xB5) {
      if (c.next_is_unit_start()) break;
      if (!c.byte()) return 1;
    }
    uint8_t id = 0, e1 = 0, e2 = 0, e3 = 0;
    if (c.start_code() == 0xB5 && !c.byte(&id)) return 1;
    if ((id & 0xF0) != 0x80) {
      ctx->svc.err_printf("Invalid MPEG2 Video stream, no picture coding extension present");
      return 1;
    }
    if (!c.byte(&e1) || !c.byte(&e2) || !c.byte(&e3) || !c.byte()) return 1;
    structure = e2 & 3;
    rff = (e3 >> 1) & 1;
    if (rff && video->pulldown == 3)
      video->pulldown = ((video->pictures_fed - video->since_gop + tr) % 2 == 0) ? 2 : 1;
  }
  PictureRecord rec{};
  // 4. Scan information of SVCD I-pictures.
  if (scan_info && type == 1) {
    for (;;) {
      if (!c.byte()) return c.failed ? 1 : left_out();
      int code = c.start_code();
      if (code == 0xB2) {
        int64_t at = c.bytes - 4;
        uint8_t u1 = 0, u2 = 0;
        if (!c.byte(&u1) || !c.byte(&u2)) return c.failed ? 1 : left_out();
        if (u1 == 0x10 && u2 == 0x0E) {
          rec.scan_position = static_cast<int16_t>(at - (header_at >= 0 ? header_at : picture_at));
        } else {
          rec.scan_position = static_cast<int16_t>(-(at - (header_at >= 0 ? header_at : picture_at)));
          rec.bytes = 18;
        }
        break;
      }
      if (code == 0x01) {
        int64_t at = c.bytes - 4;
        rec.scan_position = static_cast<int16_t>(-(at - (header_at >= 0 ? header_at : picture_at)));
        rec.bytes = 18;
        break;
      }
    }
  }
  // 5.
  uint32_t header[3] = {type, tr, rff};
  send(out, AUX_PICTURE_HEADER, header, 12);
  // 6. The picture data; a field picture runs through its second field.
  bool second_field_pending = structure == 1 || structure == 2;
  uint32_t last_slice_row = 0;
  for (;;) {
    if (c.next_is_unit_start()) {
      if (!second_field_pending) break;
      second_field_pending = false;
      last_slice_row = 0;
      if (!c.copy(4)) break;
      continue;
    }
    if (c.skim()) continue;
    if (!c.byte()) break;
    const int code = c.start_code();
    if (code == 0xB7) {
      last = true;
      break;
    }
    if (code >= 0x01 && code <= 0xAF) last_slice_row = static_cast<uint32_t>(code);
  }
  if (c.failed) return 1;
  if (c.eof && !last && picture_cut_short(*video, structure, second_field_pending, last_slice_row)) return left_out();
  // 7.
  if (end_code && !last) {
    static const uint8_t kEnd[4] = {0, 0, 1, 0xB7};
    if (!c.put(kEnd, 4)) return 1;
    last = true;
  }
  const uint32_t start = static_cast<uint32_t>(header_at >= 0 ? header_at : picture_at);
  rec.bytes += c.bytes - start;
  if (!c.flush()) return 1;
  // 8.
  if (report_size) send(out, AUX_STILL_SIZE, nullptr, 0, c.bytes - start);
  // 9. and 10.
  rec.coding_type = static_cast<uint16_t>(type);
  rec.flags = flags;
  rec.picture_offset = static_cast<uint16_t>(picture_at - start);
  picture_times(*video, tr, rec);
  video->pictures_fed += 1;
  video->since_gop += 1;
  video->running_time += video->frame_duration + (rff ? video->half_frame : 0);
  send(out, AUX_PICTURE_UNIT, &rec, sizeof rec);
  if (last) {
    send(out, AUX_END_OF_VIDEO, nullptr, 0);
    return 1;
  }
  return 0;
}

}  // namespace dw
