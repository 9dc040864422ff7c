/*
 * Feed runs the bytes through a 32-bit shift register, so start codes and headers split between
 * two calls are still recognised. StartCode decides whether the bytes after a code are collected,
 * and the next start code, a full buffer or Finish hands them to HeaderDone, which parses them and
 * updates the description. Frames and fields are counted at the picture header for MPEG-1 but at
 * the picture coding extension for MPEG-2, so the sequence extension has to be seen before the
 * first picture. Without Finish the last header and the length of a lone GOP are lost.
 */
#include "video_scanner.h"

#include "start_code_search.h"

namespace kiv::mpeg {

// The extension supplies the bits above the 12 of the sequence header: 3584 with an extension of 1
// gives 4096 + 3584 = 7680. The other getters join their halves in the same way, shifted by the
// width of the base field.
uint32_t VideoDescription::width() const {
  return seq.width | (mpeg2 ? ext.horizontal_size_extension << 12 : 0);
}
uint32_t VideoDescription::height() const {
  return seq.height | (mpeg2 ? ext.vertical_size_extension << 12 : 0);
}
uint32_t VideoDescription::bit_rate_value() const {
  return seq.bit_rate_value | (mpeg2 ? ext.bit_rate_extension << 18 : 0);
}
uint32_t VideoDescription::vbv_buffer_size() const {
  return seq.vbv_buffer_size | (mpeg2 ? ext.vbv_buffer_size_extension << 10 : 0);
}
double VideoDescription::display_frame_rate() const {
  double r = FrameRateOfCode(static_cast<int>(seq.frame_rate_code));
  // The extension stores numerator and denominator less one, so 0 and 0 leave the rate as it is,
  // and 1 and 0 double it.
  if (mpeg2) r = r * (ext.frame_rate_extension_n + 1) / (ext.frame_rate_extension_d + 1);
  return r;
}
// In 3:2 pulldown two of every four frames repeat a field, so 4 frames last 10 fields and the rate
// is scaled by 8/10: 29.97 becomes 23.976. The scaling starts when at least a quarter of the
// frames repeat.
double VideoDescription::coded_frame_rate() const {
  double r = display_frame_rate();
  // Only film carried with repeated fields changes the rate; a few repeated
  // fields (edits of telecined material) do not.
  if (frames > 0 && repeated * 4 >= frames && fields > 0) r = r * double(frames * 2) / double(fields);
  return r;
}

namespace {

// The index of the first byte at or after i that follows a 00 00 01 prefix
// (the prefix may begin in the bytes before p, whose last three are the low
// bytes of shift), or n when no start code begins before the end of p.
size_t NextStartCode(const uint8_t* p, size_t i, size_t n, uint32_t shift) {
  // This test covers a prefix with two bytes in the register, the next one a prefix with a single
  // byte there. A prefix wholly in the register is excluded by Feed before the call.
  if (i < n && ((shift << 8 | p[i]) & 0xffffff) == 0x000001) return i + 1;
  if (i + 1 < n && ((shift << 16 | uint32_t(p[i]) << 8 | p[i + 1]) & 0xffffff) == 0x000001) return i + 2;
  const uint8_t* const k = FindStartCodePrefix(p + i, p + n);
  if (k != p + n) return size_t(k - p) + 3;
  return n;
}

}  // namespace

void VideoScanner::Feed(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!collecting_ && (shift_ & 0xffffff) != 0x000001) {
      // Between headers only the next start code matters: the bytes before it
      // just pass through the shift register.
      const size_t j = NextStartCode(p, i, n, shift_);
      // The register must end up as if each skipped byte had been shifted in. Four or more bytes
      // replace it entirely; fewer must go in one by one, so that the older bytes are kept.
      if (j - i >= 4) {
        shift_ = uint32_t(p[j - 4]) << 24 | uint32_t(p[j - 3]) << 16 | uint32_t(p[j - 2]) << 8 | p[j - 1];
      } else {
        for (size_t k = i; k < j; ++k) shift_ = shift_ << 8 | p[k];
      }
      i = j;
      // The block ended before a code byte. A prefix at its very end is now in the register, and
      // the next call takes its first byte as the code.
      if (i >= n) break;
    }
    const uint8_t c = p[i];
    if (collecting_) {
      // A header longer than the buffer is parsed from the bytes held so far, and collecting
      // stops. The longest sequence header, 136 bytes, fits.
      if (hdr_len_ < sizeof(hdr_)) hdr_[hdr_len_++] = c;
      else HeaderDone();
    }
    // The register does not yet contain c, so a match means that c is the code byte itself.
    if ((shift_ & 0xffffff) == 0x000001) {
      if (collecting_) {
        // The prefix bytes of this start code went into the header buffer.
        hdr_len_ = hdr_len_ >= 3 ? hdr_len_ - 3 : 0;
        HeaderDone();
      }
      StartCode(c);
    }
    shift_ = shift_ << 8 | c;
  }
}

void VideoScanner::Finish() {
  // No start code follows the last header, so it is parsed here, before the GOP length is taken
  // from the frame count.
  if (collecting_) HeaderDone();
  if (!gop_length_done_ && d_.gops > 0) d_.gop_length = uint32_t(d_.frames - frames_at_gop_);
  if (d_.gops == 0 && !gop_length_done_) d_.gop_length = uint32_t(d_.frames);
}

void VideoScanner::StartCode(uint8_t code) {
  code_ = code;
  collecting_ = false;
  switch (code) {
    case kSequenceHeaderCode:
    case kExtensionCode:
    case kGopCode:
    case kPictureStartCode:
      collecting_ = true;
      hdr_len_ = 0;
      break;
    case kSequenceEndCode:
      ++d_.sequence_ends;
      break;
    default:
      if (code >= kSliceFirst && code <= kSliceLast) in_first_picture_ = false;
      break;
  }
}

void VideoScanner::HeaderDone() {
  collecting_ = false;
  const uint8_t* h = hdr_;
  const size_t n = hdr_len_;
  switch (code_) {
    case kSequenceHeaderCode: {
      SequenceHeader s;
      // Only the first valid sequence header is kept; repeats are parsed and dropped. It also
      // opens the window in which sequence extensions are accepted, which the next valid GOP or
      // picture header closes.
      if (ParseSequenceHeader(h, n, &s) && !seen_first_seq_) {
        d_.seq = s;
        d_.have_sequence = true;
        seen_first_seq_ = true;
        after_first_seq_ = true;
      }
      break;
    }
    case kExtensionCode: {
      const uint32_t id = ExtensionId(h, n);
      if (id == kSequenceExtensionId && after_first_seq_) {
        SequenceExtension e;
        if (ParseSequenceExtension(h, n, &e)) {
          d_.ext = e;
          d_.mpeg2 = true;
        }
      } else if (id == kSequenceDisplayExtensionId && after_first_seq_ && !d_.have_display) {
        SequenceDisplayExtension e;
        if (ParseSequenceDisplayExtension(h, n, &e)) {
          d_.display = e;
          d_.have_display = true;
        }
      } else if (id == kPictureCodingExtensionId) {
        PictureCodingExtension e;
        if (ParsePictureCodingExtension(h, n, &e)) {
          if (!d_.have_coding) {
            d_.coding = e;
            d_.have_coding = true;
          }
          last_picture_structure_ = e.picture_structure;
          if (e.picture_structure != 3) {
            ++d_.field_pictures;
            ++d_.fields;
            // The flag alternates between the fields of a pair, so two field pictures add two
            // fields but one frame.
            if (pending_field_) {
              pending_field_ = 0;
            } else {
              pending_field_ = 1;
              ++d_.frames;  // the pair counts once, at its first field
            }
          } else {
            ++d_.frames;
            d_.fields += 2;
            // A repeating picture lasts 3 fields in an interlaced sequence. In a progressive one
            // it lasts 4 or, with top_field_first, 6, which is two or three whole frames.
            if (e.repeat_first_field) {
              ++d_.repeated;
              // In a progressive sequence repeat_first_field repeats whole frames.
              d_.fields += (d_.ext.progressive_sequence ? (e.top_field_first ? 4 : 2) : 1);
            }
          }
        }
      } else if (id == kPictureDisplayExtensionId && !d_.have_picture_display && d_.have_coding) {
        // The extension does not carry its own number of offsets, so it is worked out from the
        // stored coding extension; that is why have_coding is required above.
        int count = 1;
        const auto& c = d_.coding;
        if (d_.ext.progressive_sequence) {
          count = c.repeat_first_field ? (c.top_field_first ? 3 : 2) : 1;
        } else if (c.picture_structure == 3) {
          count = c.repeat_first_field ? 3 : 2;
        }
        PictureDisplayExtension e;
        if (ParsePictureDisplayExtension(h, n, count, &e)) {
          d_.picture_display = e;
          d_.have_picture_display = true;
        }
      }
      break;
    }
    case kGopCode: {
      GopHeader g;
      if (ParseGopHeader(h, n, &g)) {
        after_first_seq_ = false;
        if (d_.gops == 0) d_.first_gop_closed = g.closed_gop;
        // At the second GOP header the frames counted since the first are the length: 0 at the
        // first and 15 at the second give 15. This must come before frames_at_gop_ and gops are
        // updated.
        if (d_.gops == 1 && !gop_length_done_) {
          d_.gop_length = uint32_t(d_.frames - frames_at_gop_);
          gop_length_done_ = true;
        }
        frames_at_gop_ = d_.frames;
        ++d_.gops;
      }
      break;
    }
    case kPictureStartCode: {
      PictureHeader ph;
      if (ParsePictureHeader(h, n, &ph)) {
        after_first_seq_ = false;
        if (d_.pictures == 0) d_.first_vbv_delay = ph.vbv_delay;
        ++d_.pictures;
        // In coded order the B pictures follow their anchors, so I P B B P has a run of 2 and an
        // anchor distance of 3.
        if (ph.picture_coding_type == 3) {
          ++b_run_;
          if (b_run_ + 1 > d_.anchor_distance) d_.anchor_distance = b_run_ + 1;
        } else {
          b_run_ = 0;
        }
        // MPEG-1 pictures have no coding extension: each is a frame.
        if (!d_.mpeg2) {
          ++d_.frames;
          d_.fields += 2;
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace kiv::mpeg
