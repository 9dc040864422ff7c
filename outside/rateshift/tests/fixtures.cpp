#include "fixtures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bitwriter.h"
#include "codectest.h"
#include "cut_harness.h"
#include "quant_matrices.h"
#include "splice_output.h"
#include "video_defaults.h"
#include "video_encoder.h"
#include "vidcodec_api.h"

namespace kiv::test {

namespace {

using Bytes = std::vector<uint8_t>;

// Start code offsets of the stream, with the stream's size at the end.
std::vector<size_t> StartCodes(const Bytes& es) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 3 < es.size(); ++i)
    if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1) at.push_back(i);
  at.push_back(es.size());
  return at;
}

// The stream split into its first sequence header (with its extensions) and
// its pictures (each from its start code up to the next picture, GOP,
// sequence header or sequence end).
struct Split {
  Bytes sequence;
  std::vector<Bytes> pictures;
};

Split SplitStream(const Bytes& es) {
  Split s;
  const std::vector<size_t> at = StartCodes(es);
  Bytes* open = nullptr;
  for (size_t k = 0; k + 1 < at.size(); ++k) {
    const uint8_t code = es[at[k] + 3];
    if (code == 0xb3) open = s.sequence.empty() ? &s.sequence : nullptr;
    else if (code == 0x00) open = &s.pictures.emplace_back();
    else if (code == 0xb8 || code == 0xb7) open = nullptr;
    if (open) open->insert(open->end(), es.begin() + static_cast<ptrdiff_t>(at[k]), es.begin() + static_cast<ptrdiff_t>(at[k + 1]));
  }
  return s;
}

// Offset of the picture coding extension's bytes after its start code, or 0.
size_t CodingExtension(const Bytes& pic) {
  for (size_t i = 4; i + 8 < pic.size(); ++i)
    if (pic[i] == 0 && pic[i + 1] == 0 && pic[i + 2] == 1 && pic[i + 3] == 0xb5 && (pic[i + 4] >> 4) == 8) return i + 4;
  return 0;
}

void SetTemporalReference(Bytes& pic, int tr) {
  pic[4] = static_cast<uint8_t>(tr >> 2);
  pic[5] = static_cast<uint8_t>((pic[5] & 0x3f) | ((tr & 3) << 6));
}

// Pictures first_time, first_time + 1, ... of the moving picture.
bool Encode(const video::EncoderConfig& cfg, int w, int h, int count, int first_time, Bytes* out) {
  video::Encoder enc(cfg);
  MemorySink sink;
  if (enc.Start(sink.stream(), 0) != VID_OK) return false;
  for (int i = 0; i < count; ++i) {
    const Bytes pic = MovingPicture(w, h, first_time + i);
    video::SourceFrame f{pic.data(), w, w, h, VID_FOURCC('I', '4', '2', '0')};
    if (enc.PutFrame(f, 0) != VID_OK) return false;
  }
  if (enc.Finish(false) != VID_OK) return false;
  *out = sink.bytes;
  return true;
}

// A P field picture whose every macroblock is the macroblock above or below
// it in the opposite-parity field of the same frame (field prediction, zero
// vector, nothing coded): the second field of an I/P field pair.
// intra_dc_precision as in the first field's extension.
Bytes PredictedField(int w, int h, int temporal_reference, bool top, int intra_dc_precision) {
  BitWriter bw;
  bw.StartCode(0x00);
  bw.Put(static_cast<uint32_t>(temporal_reference), 10);
  bw.Put(2, 3);        // P
  bw.Put(0xffff, 16);  // vbv_delay: variable rate
  bw.PutBit(false);    // full_pel_forward_vector
  bw.Put(7, 3);        // forward_f_code: 7 in MPEG-2
  bw.PutBit(false);    // extra_bit_picture
  bw.StartCode(0xb5);
  bw.Put(8, 4);  // picture coding extension
  bw.Put(1, 4);  // f_code[0][0], [0][1]: one, the vectors are zero
  bw.Put(1, 4);
  bw.Put(15, 4);  // no backward vectors
  bw.Put(15, 4);
  bw.Put(static_cast<uint32_t>(intra_dc_precision), 2);
  bw.Put(top ? 1 : 2, 2);  // picture_structure
  bw.Put(0, 8);  // top_field_first .. chroma_420_type: 0 (field DCT and prediction, zigzag)
  bw.PutBit(false);  // progressive_frame
  bw.PutBit(false);  // composite_display_flag
  const int mb_w = (w + 15) / 16, rows = (h / 2 + 15) / 16;
  for (int row = 0; row < rows; ++row) {
    bw.StartCode(static_cast<uint8_t>(row + 1));
    bw.Put(8, 5);      // quantiser_scale_code (nothing is coded)
    bw.PutBit(false);  // extra_bit_slice
    for (int mb = 0; mb < mb_w; ++mb) {
      bw.PutBit(true);     // macroblock_address_increment 1
      bw.Put(1, 3);        // macroblock_type 001: forward prediction, no coded blocks
      bw.Put(1, 2);        // field_motion_type: field
      bw.PutBit(top);      // motion_vertical_field_select: the other parity (1 bottom)
      bw.PutBit(true);     // motion_code 0, horizontal
      bw.PutBit(true);     // motion_code 0, vertical
    }
  }
  bw.AlignZero();
  return bw.Bytes();
}

}  // namespace

bool MakeFieldPictureRecording(const std::string& path, int w, int h, int frames, bool top_first, bool constant_rate,
                               bool predicted_second) {
  constexpr int kGop = 6;
  if (predicted_second && constant_rate) return false;  // its buffer timing would be another
  // Each field coded alone as an intra picture of half the height at twice
  // the frame rate: an intra macroblock of a frame picture without field
  // DCT is written as in a field picture, and the pictures' buffer timing is
  // that of fields.
  VideoEncoderSettings s;
  video::FillDefaults(s, VIDEO_TYPE_MPEG2, VIDEO_MODE_PAL);
  s.source_width = s.encoded_width = w;
  s.source_height = s.encoded_height = h / 2;
  s.frame_rate_code = 6;
  s.gop_size = 1;
  s.anchor_distance = 1;
  s.progressive_frame = 1;
  s.bit_rate = s.max_bit_rate = 6e6;
  if (!constant_rate) s.rate_mode = 0;
  video::EncoderConfig cfg;
  Bytes es;
  if (!video::ConfigFromSettings(s, cfg, nullptr) || !Encode(cfg, w, h / 2, 2 * frames, 0, &es))
    return false;
  Split split = SplitStream(es);
  if (split.sequence.size() < 12 || split.pictures.size() != static_cast<size_t>(2 * frames)) return false;
  // The sequence: full height, 25 frames a second, interlaced.
  Bytes& seq = split.sequence;
  seq[5] = static_cast<uint8_t>((seq[5] & 0xf0) | ((h >> 8) & 15));
  seq[6] = static_cast<uint8_t>(h & 0xff);
  seq[7] = static_cast<uint8_t>((seq[7] & 0xf0) | 3);
  rateshift::ForEachStartCode(seq, 0xb5, [&](size_t i) {
    if ((seq[i + 4] >> 4) == 1) seq[i + 5] &= 0xf7;  // progressive_sequence 0
  });
  Bytes out;
  for (int i = 0; i < 2 * frames; ++i) {
    const int t = i / 2;
    if (i % 2 == 0 && t % kGop == 0) {
      out.insert(out.end(), seq.begin(), seq.end());
      const Bytes gh = rateshift::MakeGopHeader(static_cast<uint32_t>(t), 3, true, false);
      out.insert(out.end(), gh.begin(), gh.end());
    }
    Bytes& pic = split.pictures[static_cast<size_t>(i)];
    SetTemporalReference(pic, t % kGop);
    const size_t x = CodingExtension(pic);
    if (!x) return false;
    const bool top = (i % 2 == 0) == top_first;
    if (predicted_second && i % 2 == 1) {
      const Bytes p = PredictedField(w, h, t % kGop, top, (pic[x + 2] >> 2) & 3);
      out.insert(out.end(), p.begin(), p.end());
      continue;
    }
    pic[x + 2] = static_cast<uint8_t>((pic[x + 2] & 0xfc) | (top ? 1 : 2));  // picture_structure
    pic[x + 3] &= 0x3c;  // top_field_first, frame_pred_frame_dct, repeat_first_field, chroma_420_type 0
    pic[x + 4] &= 0x7f;  // progressive_frame 0
    out.insert(out.end(), pic.begin(), pic.end());
  }
  out.insert(out.end(), {0, 0, 1, 0xb7});
  return WriteFile(path, out);
}

bool MakeMatrixExtensionRecording(const std::string& path, int w, int h, int frames) {
  constexpr int kSegment = 24;
  Bytes out;
  for (int first = 0, j = 0; first < frames; first += kSegment, ++j) {
    const int count = std::min(kSegment, frames - first);
    rateshift::MatrixPair m;
    for (int i = 0; i < 64; ++i) {
      const int rise = i % 8 + i / 8;
      m.intra[i] = static_cast<uint8_t>(i == 0 ? 8 : std::min(255, 10 + rise * (2 + j % 3)));
      m.non_intra[i] = static_cast<uint8_t>(std::min(255, 12 + rise * (1 + j % 2) + j));
    }
    VideoEncoderSettings s;
    video::FillDefaults(s, VIDEO_TYPE_MPEG2, VIDEO_MODE_PAL);
    s.source_width = s.encoded_width = w;
    s.source_height = s.encoded_height = h;
    s.gop_size = 12;
    s.anchor_distance = 3;
    s.closed_gop_interval = 0;
    s.progressive_frame = 1;
    s.rate_mode = 0;
    video::EncoderConfig cfg;
    if (!video::ConfigFromSettings(s, cfg, nullptr)) return false;
    cfg.custom_matrices = true;
    std::copy(m.intra, m.intra + 64, cfg.intra_matrix);
    std::copy(m.non_intra, m.non_intra + 64, cfg.non_intra_matrix);
    Bytes es;
    if (!Encode(cfg, w, h, count, first, &es)) return false;
    // One sequence header at the start, loading the standard matrices; the
    // GOP headers' time codes continue; the segment's matrices come with its
    // pictures.
    const std::vector<size_t> at = StartCodes(es);
    bool first_picture = true;
    for (size_t k = 0; k + 1 < at.size(); ++k) {
      Bytes unit(es.begin() + static_cast<ptrdiff_t>(at[k]), es.begin() + static_cast<ptrdiff_t>(at[k + 1]));
      const uint8_t code = unit[3];
      if (code == 0xb3) {
        if (!out.empty()) {
          while (k + 2 < at.size() && es[at[k + 1] + 3] == 0xb5) ++k;  // its extensions
          continue;
        }
        for (; k + 2 < at.size() && es[at[k + 1] + 3] == 0xb5; ++k)
          unit.insert(unit.end(), es.begin() + static_cast<ptrdiff_t>(at[k + 1]), es.begin() + static_cast<ptrdiff_t>(at[k + 2]));
        unit = rateshift::SequenceLoading(unit, rateshift::StandardMatrices());
      } else if (code == 0xb7) {
        continue;
      } else if (code == 0xb8) {
        rateshift::ShiftGopTimeCodes(unit, static_cast<uint32_t>(first), 3);
      } else if (code == 0x00) {
        // The picture with its extensions, then its matrices.
        for (; k + 2 < at.size() && (es[at[k + 1] + 3] == 0xb5 || es[at[k + 1] + 3] == 0xb2); ++k)
          unit.insert(unit.end(), es.begin() + static_cast<ptrdiff_t>(at[k + 1]), es.begin() + static_cast<ptrdiff_t>(at[k + 2]));
        if ((first_picture || j % 2 == 1) && !rateshift::LoadPictureMatrices(unit, m)) return false;
        first_picture = false;
      }
      out.insert(out.end(), unit.begin(), unit.end());
    }
  }
  out.insert(out.end(), {0, 0, 1, 0xb7});
  return WriteFile(path, out);
}

}  // namespace kiv::test
