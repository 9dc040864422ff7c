/*
 * Serialises already decided header structs into a BitWriter, field by field in bitstream order.
 * The sequence and picture writers share one path for both standards: they emit the MPEG-1 layout
 * first, then return early or append the MPEG-2 extension. Values too wide for the base fields are
 * split between the two parts. No state is kept between calls, so the caller is responsible for
 * the order of headers; only the vbv_delay patch works on finished bytes.
 */
#include "video_headers.h"

#include "mpeg_video_tables.h"

namespace kiv::video {

void WriteSequenceHeader(BitWriter& bw, const SequenceHeader& h) {
  bw.StartCode(0xB3);
  bw.Put(static_cast<uint32_t>(h.width) & 0xfff, 12);
  bw.Put(static_cast<uint32_t>(h.height) & 0xfff, 12);
  bw.Put(static_cast<uint32_t>(h.aspect_ratio_code), 4);
  bw.Put(static_cast<uint32_t>(h.frame_rate_code), 4);
  // Low 18 bits here, the upper 12 in the extension: 6 Mbit/s is 15000 units, which fits here and
  // leaves the extension part 0.
  bw.Put(h.bit_rate_400 & 0x3ffff, 18);
  bw.Put(1, 1);  // marker
  bw.Put(static_cast<uint32_t>(h.vbv_buffer_size) & 0x3ff, 10);
  // Forced to 0 for MPEG-2, whatever the struct says.
  bw.PutBit(!h.mpeg2 && h.constrained_parameters);
  // load_intra_quantiser_matrix, load_non_intra_quantiser_matrix, each
  // followed by its weights in zigzag order.
  for (const uint8_t* m : {h.intra_matrix, h.non_intra_matrix}) {
    bw.PutBit(m != nullptr);
    if (m)
      for (int i = 0; i < 64; ++i) bw.Put(m[kZigzagScan[i]], 8);
  }
  if (!h.mpeg2) return;
  bw.StartCode(0xB5);
  bw.Put(1, 4);  // sequence extension
  bw.Put(static_cast<uint32_t>(h.profile_and_level), 8);
  bw.PutBit(h.progressive_sequence);
  bw.Put(1, 2);  // chroma_format 4:2:0
  // With both size extensions 0, the 12-bit fields above carry the whole size, so 4095 is the
  // largest width or height.
  bw.Put(0, 2);  // horizontal_size_extension
  bw.Put(0, 2);  // vertical_size_extension
  bw.Put((h.bit_rate_400 >> 18) & 0xfff, 12);
  bw.Put(1, 1);  // marker
  bw.Put((static_cast<uint32_t>(h.vbv_buffer_size) >> 10) & 0xff, 8);
  bw.Put(0, 1);  // low_delay
  bw.Put(0, 2);  // frame_rate_extension_n
  bw.Put(0, 5);  // frame_rate_extension_d
}

void WriteGopHeader(BitWriter& bw, const GopHeader& h) {
  bw.StartCode(0xB8);
  // The fallback to 25 also keeps the divisions below from dividing by zero.
  uint32_t fps = h.fps_nominal > 0 ? static_cast<uint32_t>(h.fps_nominal) : 25;
  uint32_t n = h.frame_number;
  // Frame 3723 at 25 fps gives 148 seconds and 23 pictures, so the time code reads 0:02:28:23.
  uint32_t pictures = n % fps, seconds = n / fps;
  bw.Put(0, 1);  // drop_frame_flag
  bw.Put((seconds / 3600) % 24, 5);
  bw.Put((seconds / 60) % 60, 6);
  bw.Put(1, 1);  // marker
  bw.Put(seconds % 60, 6);
  bw.Put(pictures, 6);
  bw.PutBit(h.closed_gop);
  bw.PutBit(h.broken_link);
}

void PatchVbvDelay(std::vector<uint8_t>& bytes, uint16_t vbv_delay) {
  // After the start code (32 bits), temporal_reference (10) and the type (3).
  constexpr int kFirstBit = 45;
  // The field ends at bit 61, so fewer than 8 bytes are left untouched.
  if (bytes.size() * 8 < kFirstBit + 16) return;
  for (int k = 0; k < 16; ++k) {
    const int bit = kFirstBit + k;
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit & 7));
    // Bits are both set and cleared, so the value written earlier does not matter.
    if ((vbv_delay >> (15 - k)) & 1) bytes[bit >> 3] |= mask;
    else bytes[bit >> 3] &= static_cast<uint8_t>(~mask);
  }
}

void WritePictureHeader(BitWriter& bw, const PictureHeader& h) {
  bw.StartCode(0x00);
  bw.Put(static_cast<uint32_t>(h.temporal_reference) & 0x3ff, 10);
  bw.Put(static_cast<uint32_t>(h.type), 3);
  bw.Put(h.vbv_delay, 16);
  if (h.type == kPictureP || h.type == kPictureB) {
    bw.Put(0, 1);  // full_pel_forward_vector
    // MPEG-2 puts the fixed value 7 here and the real codes in the extension below.
    bw.Put(h.mpeg2 ? 7u : static_cast<uint32_t>(h.f_code_forward), 3);
  }
  if (h.type == kPictureB) {
    bw.Put(0, 1);  // full_pel_backward_vector
    bw.Put(h.mpeg2 ? 7u : static_cast<uint32_t>(h.f_code_backward), 3);
  }
  bw.Put(0, 1);  // extra_bit_picture
  if (!h.mpeg2) return;
  bw.StartCode(0xB5);
  bw.Put(8, 4);  // picture coding extension
  bool fwd = h.type != kPictureI, bwd = h.type == kPictureB;
  // Horizontal and vertical share one code; 15 marks a direction the picture type does not use.
  bw.Put(fwd ? static_cast<uint32_t>(h.f_code_forward) : 15u, 4);
  bw.Put(fwd ? static_cast<uint32_t>(h.f_code_forward) : 15u, 4);
  bw.Put(bwd ? static_cast<uint32_t>(h.f_code_backward) : 15u, 4);
  bw.Put(bwd ? static_cast<uint32_t>(h.f_code_backward) : 15u, 4);
  bw.Put(static_cast<uint32_t>(h.intra_dc_precision), 2);
  bw.Put(3, 2);  // picture_structure: frame
  bw.PutBit(h.top_field_first);
  bw.PutBit(h.frame_pred_frame_dct);
  bw.Put(0, 1);  // concealment_motion_vectors
  bw.Put(0, 1);  // q_scale_type: linear
  bw.Put(0, 1);  // intra_vlc_format
  bw.Put(0, 1);  // alternate_scan
  bw.Put(0, 1);  // repeat_first_field
  bw.PutBit(h.progressive_frame);  // chroma_420_type
  bw.PutBit(h.progressive_frame);
  bw.Put(0, 1);  // composite_display_flag
}

void WriteSliceHeader(BitWriter& bw, int row, int q) {
  // Slice start codes run from 0x01 to 0xAF, so row must stay within 0 to 174.
  bw.StartCode(static_cast<uint8_t>(row + 1));
  bw.Put(static_cast<uint32_t>(q), 5);
  bw.Put(0, 1);  // extra_bit_slice
}

void WriteSequenceEnd(BitWriter& bw) { bw.StartCode(0xB7); }

}  // namespace kiv::video
