/*
 * Three cutters split elementary streams into units, recorded as stream offset and size and
 * appended to the caller's queue. In each Scan, q points at the byte with stream position base,
 * and end is the position just past the last byte available, so the window may move between calls
 * as long as unfinished data stays in it. Video units are bounded by the start codes that follow
 * them, while audio frames and subpicture units take their size from their own header or a fixed
 * block size. Incomplete data is left for a later call.
 */
#include "es_units.h"

#include <string.h>

#include "mpegparse/audio_headers.h"
#include "mpegparse/start_code_search.h"
#include "mpegparse/video_headers.h"

namespace kiv::mux {

using namespace kiv::mpeg;

void VideoCutter::Scan(const uint8_t* q, uint64_t base, uint64_t end, std::deque<Unit>* out) {
  if (scanned_ < base) scanned_ = base;
  // The first three bytes may complete a prefix that the last scan began.
  const uint64_t first = scanned_;
  uint64_t i = first;
  // Here c is the code byte and its prefix starts three bytes earlier, possibly before this scan.
  // The block search below starts at the first new byte, so it finds only codes whose code byte
  // lies beyond these three and reports none twice.
  for (; i < end && i < first + 3; ++i) {
    const uint8_t c = q[i - base];
    if ((shift_ & 0xffffff) == 1) codes_.push_back({i - 3, c});
    shift_ = shift_ << 8 | c;
  }
  if (i < end) {
    // From there each 00 00 01 with a byte after it, all inside this scan, is
    // a start code.
    const uint8_t* p = q + (i - 3 - base);
    const uint8_t* const last = q + (end - 1 - base);  // a code byte must follow the prefix
    for (;;) {
      p = FindStartCodePrefix(p, last);
      if (p == last) break;
      codes_.push_back({uint64_t(p - q) + base, p[3]});
      // No prefix can start inside the one just found, but the code byte may be the first zero of
      // the next, so the search resumes there.
      p += 3;
    }
    const uint8_t* e = q + (end - base);
    // More than three new bytes were scanned to get here, so all four reads lie inside the window.
    shift_ = uint32_t(e[-4]) << 24 | uint32_t(e[-3]) << 16 | uint32_t(e[-2]) << 8 | e[-1];
  }
  scanned_ = end;
  // A start code is interpreted once the next one is known (its header bytes
  // are then complete); keep the last one pending.
  size_t k = 0;
  // The next code's position serves as the end of this one's header. The window must still contain
  // the code left pending when Scan or Finish is called again.
  for (; k + 1 < codes_.size(); ++k) Code(q, base, codes_[k + 1].pos, codes_[k].pos, codes_[k].code, out);
  codes_.erase(codes_.begin(), codes_.begin() + ptrdiff_t(k));
}

void VideoCutter::Finish(const uint8_t* q, uint64_t base, uint64_t end, std::deque<Unit>* out) {
  Scan(q, base, end, out);
  for (const Pending& p : codes_) Code(q, base, end, p.pos, p.code, out);
  codes_.clear();
  // Headers at the end with no picture after them do not make a unit.
  if (open_ && have_picture_) Close(end, out);
  open_ = false;
}

// Moves the cutter's own positions after n bytes were inserted into the stream at pos. Units
// already in the output queue are not adjusted here.
void VideoCutter::Inserted(uint64_t pos, uint32_t n) {
  if (scanned_ >= pos) scanned_ += n;
  for (Pending& p : codes_)
    if (p.pos >= pos) p.pos += n;
  if (open_ && cur_.offset >= pos) cur_.offset += n;
}

void VideoCutter::Close(uint64_t at, std::deque<Unit>* out) {
  cur_.size = uint32_t(at - cur_.offset);
  out->push_back(cur_);
  cur_ = Unit();
  open_ = false;
  have_picture_ = false;
  pictures_in_unit_ = 0;
}

void VideoCutter::Code(const uint8_t* q, uint64_t base, uint64_t end, uint64_t pos, uint8_t code,
                       std::deque<Unit>* out) {
  const uint8_t* h = q + (pos - base) + 4;
  const size_t n = end > pos + 4 ? size_t(end - pos - 4) : 0;
  const bool starts_unit = code == kSequenceHeaderCode || code == kGopCode || code == kPictureStartCode;
  // A sequence header, GOP header and picture in a row share a unit, because a unit is closed only
  // once it has a picture. The next of these codes then starts a new one.
  if (starts_unit && open_ && have_picture_) {
    // The second field of a pair stays in the unit of the first.
    const bool second_field = code == kPictureStartCode && structure_ != 3 && pictures_in_unit_ == 1;
    if (!second_field) Close(pos, out);
  }
  if (starts_unit && !open_) {
    open_ = true;
    cur_ = Unit();
    cur_.offset = pos;
  }
  switch (code) {
    case kSequenceHeaderCode: {
      SequenceHeader s;
      if (ParseSequenceHeader(h, n, &s)) {
        width = s.width;
        height = s.height;
        frame_rate_code = s.frame_rate_code;
        // The header counts in units of 400 bit/s, so 15000 is 6000000 bit/s. A VBV unit is 16384
        // bits, or 2048 bytes: 112 gives 229376.
        bit_rate = s.bit_rate_value * 400;
        vbv_bytes = s.vbv_buffer_size * 2048;
      }
      cur_.sequence_header = true;
      break;
    }
    case kExtensionCode: {
      const uint32_t id = ExtensionId(h, n);
      if (id == kSequenceExtensionId) {
        SequenceExtension e;
        if (ParseSequenceExtension(h, n, &e)) {
          mpeg2 = true;
          progressive_sequence = e.progressive_sequence;
        }
      } else if (id == kPictureCodingExtensionId && open_) {
        PictureCodingExtension e;
        if (ParsePictureCodingExtension(h, n, &e)) {
          structure_ = e.picture_structure;
          if (structure_ != 3) {
            cur_.fields = 2;  // the pair shows two fields
          } else if (e.repeat_first_field) {
            // Display time in fields: a progressive sequence repeats whole frames, giving 2 or 3
            // of them, while an interlaced one adds a single field.
            cur_.fields = progressive_sequence ? (e.top_field_first ? 6 : 4) : 3;
          } else {
            cur_.fields = 2;
          }
        }
      }
      break;
    }
    case kGopCode:
      cur_.gop_header = true;
      break;
    case kPictureStartCode: {
      PictureHeader ph;
      if (ParsePictureHeader(h, n, &ph) && pictures_in_unit_ == 0) {
        cur_.picture_type = uint8_t(ph.picture_coding_type);
        cur_.temporal_reference = uint16_t(ph.temporal_reference);
      }
      // A picture counts as a frame until a coding extension says otherwise, which also covers
      // MPEG-1, where none follows.
      structure_ = 3;
      ++pictures_in_unit_;
      have_picture_ = true;
      break;
    }
    case kSequenceEndCode:
      if (open_ && have_picture_) {
        cur_.sequence_end = true;
        // The four bytes of the end code belong to the unit they close.
        Close(pos + 4, out);
      }
      break;
    default:
      break;
  }
}

void AudioCutter::Scan(const uint8_t* q, uint64_t base, uint64_t end, bool finish, std::deque<Unit>* out) {
  if (pos_ < base) pos_ = base;
  if (kind == Kind::kLpcm) {
    // A block size of 0 would never advance pos_, so the loop is skipped for it.
    while (lpcm_block_ && end - pos_ >= lpcm_block_) {
      Unit u;
      u.offset = pos_;
      u.size = lpcm_block_;
      out->push_back(u);
      pos_ += lpcm_block_;
    }
    // At the end of the stream a partial PCM block is still output, as a shorter unit; a partial
    // compressed frame is dropped at the end of this method.
    if (finish && end > pos_) {
      Unit u;
      u.offset = pos_;
      u.size = uint32_t(end - pos_);
      out->push_back(u);
      pos_ = end;
    }
    return;
  }
  while (end - pos_ >= 7) {
    const uint8_t* p = q + (pos_ - base);
    const size_t avail = size_t(end - pos_);
    uint32_t size = 0;
    if (kind != Kind::kAc3) {
      MpegAudioHeader h;
      // The first header that parses fixes the kind and sample rate, with MPEG audio tried before
      // AC-3. Later headers must agree with both, which rejects many chance matches inside the
      // data.
      if (ParseMpegAudioHeader(p, avail, &h) && (kind == Kind::kUnknown || h.sample_rate == sample_rate)) {
        kind = Kind::kMpeg;
        sample_rate = h.sample_rate;
        samples_per_frame = h.samples;
        channels = h.channels();
        bit_rate = h.bitrate;
        size = h.frame_bytes;
      }
    }
    if (!size && kind != Kind::kMpeg) {
      Ac3Header h;
      if (ParseAc3Header(p, avail, &h) && (kind == Kind::kUnknown || h.sample_rate == sample_rate)) {
        kind = Kind::kAc3;
        sample_rate = h.sample_rate;
        // An AC-3 frame holds six blocks of 256 samples.
        samples_per_frame = 1536;
        channels = h.channels;
        bit_rate = h.bitrate;
        size = h.frame_bytes;
      }
    }
    // No header here: move on a single byte and try again, so that a frame can be found at any
    // alignment.
    if (!size) {
      ++pos_;
      ++skipped;
      continue;
    }
    // The frame is not all here yet. pos_ stays at its start, and the next call parses the header
    // again.
    if (avail < size) break;
    Unit u;
    u.offset = pos_;
    u.size = size;
    out->push_back(u);
    pos_ += size;
  }
  if (finish) pos_ = end;
}

void SubpictureCutter::Scan(const uint8_t* q, uint64_t base, uint64_t end, std::deque<Unit>* out) {
  if (pos_ < base) pos_ = base;
  while (end - pos_ >= 4) {
    const uint8_t* p = q + (pos_ - base);
    // The unit opens with its own big-endian length, which includes these two bytes: 0x0c 0x34 is
    // 3124 bytes.
    const uint32_t size = uint32_t(p[0]) << 8 | p[1];
    // Lengths of 0 to 3 are refused; a 0 taken as valid would leave pos_ in place and loop
    // forever.
    if (size < 4) {  // not a unit: drop the byte pair
      pos_ += 2;
      continue;
    }
    // An incomplete unit waits for more data; if none comes, it is never output.
    if (end - pos_ < size) break;
    Unit u;
    u.offset = pos_;
    u.size = size;
    out->push_back(u);
    pos_ += size;
  }
}

}  // namespace kiv::mux
