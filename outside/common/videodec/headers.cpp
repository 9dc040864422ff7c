/*
 * Turns the bits after a start code into sequence and picture settings, refusing values the
 * decoder cannot use. The base headers fill a fresh struct and the extensions amend it, so a base
 * header must be parsed before its extension. Apart from the sequence extension, the parsers work
 * on a local copy and store it after the last check, so a refused header leaves the earlier
 * settings intact. The sequence extension writes straight into the caller's struct, and
 * VideoDecoder drops the sequence when it fails.
 */
#include "headers.h"

#include <cstring>

namespace kiv::videodec {

namespace {

// A matrix sent in zigzag order.
void ReadMatrix(BitReader& br, uint8_t* raster) {
  // The loop doesn't test for the end of the unit; callers check overrun afterwards, before they
  // store the matrix.
  for (int i = 0; i < 64; ++i) raster[kZigzagScan[i]] = static_cast<uint8_t>(br.Read(8));
}

void DefaultMatrices(SequenceHeader* seq) {
  std::memcpy(seq->intra_matrix, kDefaultIntraMatrix, 64);
  std::memset(seq->non_intra_matrix, 16, 64);
}

// A zero weight would cancel its coefficient whatever the level.
bool ValidMatrix(const uint8_t* m) {
  for (int i = 0; i < 64; ++i)
    if (m[i] == 0) return false;
  return true;
}

}  // namespace

bool ParseSequenceHeader(BitReader& br, SequenceHeader* seq) {
  SequenceHeader s;
  s.width = static_cast<int>(br.Read(12));
  s.height = static_cast<int>(br.Read(12));
  s.aspect_code = static_cast<int>(br.Read(4));
  s.frame_rate_code = static_cast<int>(br.Read(4));
  s.bit_rate = br.Read(18);
  br.Skip(1);  // marker
  s.vbv_buffer_size = static_cast<int>(br.Read(10));
  br.Skip(1);  // constrained_parameters_flag
  // Set before the two flags are read, so a matrix that isn't sent returns to its default, not to
  // the previous sequence's.
  DefaultMatrices(&s);
  if (br.ReadFlag()) ReadMatrix(br, s.intra_matrix);
  if (br.ReadFlag()) ReadMatrix(br, s.non_intra_matrix);
  if (br.overrun || s.width == 0 || s.height == 0 || s.frame_rate_code == 0 || s.frame_rate_code > 8 ||
      !ValidMatrix(s.intra_matrix) || !ValidMatrix(s.non_intra_matrix))
    return false;
  *seq = s;  // an extension that follows turns it into MPEG-2
  return true;
}

bool ParseSequenceExtension(BitReader& br, SequenceHeader* seq) {
  seq->profile_level = static_cast<int>(br.Read(8));
  seq->progressive_sequence = br.ReadFlag();
  seq->chroma_format = static_cast<int>(br.Read(2));
  // The base fields hold the low bits, so OR puts the extension above them: width 1920 with
  // extension 1 gives 1920 + 4096 = 6016.
  seq->width |= static_cast<int>(br.Read(2)) << 12;
  seq->height |= static_cast<int>(br.Read(2)) << 12;
  seq->bit_rate |= br.Read(12) << 18;
  br.Skip(1);
  seq->vbv_buffer_size |= static_cast<int>(br.Read(8)) << 10;
  br.Skip(1);  // low_delay
  seq->frame_rate_ext_n = static_cast<int>(br.Read(2));
  seq->frame_rate_ext_d = static_cast<int>(br.Read(5));
  if (br.overrun || seq->chroma_format != 1) return false;  // 4:2:0 only (main profile)
  seq->mpeg2 = true;
  return true;
}

bool ParsePictureHeader(BitReader& br, PictureHeader* pic) {
  PictureHeader p;
  p.temporal_reference = static_cast<int>(br.Read(10));
  p.coding_type = static_cast<int>(br.Read(3));
  p.vbv_delay = static_cast<int>(br.Read(16));
  // One code serves both horizontal and vertical here; a picture coding extension replaces all
  // four values.
  if (p.coding_type == 2 || p.coding_type == 3) {
    p.full_pel[0] = br.ReadFlag();
    p.f_code[0][0] = p.f_code[0][1] = static_cast<int>(br.Read(3));
    if (p.f_code[0][0] == 0) return false;
  }
  if (p.coding_type == 3) {
    p.full_pel[1] = br.ReadFlag();
    p.f_code[1][0] = p.f_code[1][1] = static_cast<int>(br.Read(3));
    if (p.f_code[1][0] == 0) return false;
  }
  if (br.overrun || p.coding_type < 1 || p.coding_type > 4) return false;
  *pic = p;
  return true;
}

bool ParsePictureCodingExtension(BitReader& br, PictureHeader* pic) {
  // Starts from the picture header, which keeps the coding type and temporal reference.
  PictureHeader p = *pic;
  for (int s = 0; s < 2; ++s)
    for (int t = 0; t < 2; ++t) p.f_code[s][t] = static_cast<int>(br.Read(4));
  p.intra_dc_precision = static_cast<int>(br.Read(2));
  p.picture_structure = static_cast<int>(br.Read(2));
  p.top_field_first = br.ReadFlag();
  p.frame_pred_frame_dct = br.ReadFlag();
  p.concealment_motion_vectors = br.ReadFlag();
  p.q_scale_type = br.ReadFlag();
  p.intra_vlc_format = br.ReadFlag();
  p.alternate_scan = br.ReadFlag();
  p.repeat_first_field = br.ReadFlag();
  br.Skip(1);  // chroma_420_type
  p.progressive_frame = br.ReadFlag();
  if (br.overrun || p.picture_structure == 0) return false;
  // f_code 15 means "not used"; other values outside 1..9 are reserved.
  for (int s = 0; s < 2; ++s)
    for (int t = 0; t < 2; ++t)
      if (p.f_code[s][t] == 0 || (p.f_code[s][t] > 9 && p.f_code[s][t] != 15)) return false;
  // A field picture (structure 1 or 2) has the flag forced off, whatever was sent.
  if (p.picture_structure != 3) p.frame_pred_frame_dct = false;
  *pic = p;
  return true;
}

// A matrix that isn't sent keeps its current value here. New ones stay in force for later pictures
// until the next sequence header.
bool ParseQuantMatrixExtension(BitReader& br, SequenceHeader* seq) {
  SequenceHeader s = *seq;
  if (br.ReadFlag()) ReadMatrix(br, s.intra_matrix);
  if (br.ReadFlag()) ReadMatrix(br, s.non_intra_matrix);
  // Chroma matrices are 4:2:2/4:4:4 only and skipped.
  if (br.overrun || !ValidMatrix(s.intra_matrix) || !ValidMatrix(s.non_intra_matrix)) return false;
  std::memcpy(seq->intra_matrix, s.intra_matrix, 64);
  std::memcpy(seq->non_intra_matrix, s.non_intra_matrix, 64);
  return true;
}

}  // namespace kiv::videodec
