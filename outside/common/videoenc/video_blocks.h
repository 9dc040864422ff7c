// Block level: quantisation, the decoder's reconstruction (inverse
// quantisation with mismatch control / oddification) and the coefficient VLCs.
#ifndef KIV_VIDEOENC_BLOCKS_H
#define KIV_VIDEOENC_BLOCKS_H

#include <cstdint>

#include "bitwriter.h"

namespace kiv::video {

// Quantiser matrices other than the standard ones: raster order, weights
// 1-255 (a 0 is taken as 1; the intra DC weight is not used). Quantising
// with them divides plainly (the standard matrices' reciprocal tables are
// exact only for their small weights).
struct QuantMatrices {
  uint8_t intra[64], non_intra[64];
  void Set(const uint8_t intra_weights[64], const uint8_t non_intra_weights[64]);
};

struct BlockCoding {
  bool mpeg2;
  int intra_dc_precision;  // 0-3 (MPEG-1: 0)
  const QuantMatrices* matrices = nullptr;  // null: the standard matrices
};

// Quantises DCT coefficients (raster order) with quantiser scale code q
// (1-31). Intra: levels[0] is the DC value. Returns true when any level of a
// non-intra block (or any AC level of an intra block) is non-zero.
bool QuantizeIntra(const BlockCoding& c, const int16_t coef[64], int q, int16_t levels[64]);
bool QuantizeInter(const BlockCoding& c, const int16_t coef[64], int q, int16_t levels[64]);

// The coefficients a decoder reconstructs from the levels.
void DequantizeIntra(const BlockCoding& c, const int16_t levels[64], int q, int16_t coef[64]);
void DequantizeInter(const BlockCoding& c, const int16_t levels[64], int q, int16_t coef[64]);

// Writes an intra block: DC differential against *dc_pred (updated), then
// the AC run/levels and end of block. luma selects the DC size table.
void WriteIntraBlock(const BlockCoding& c, BitWriter& bw, const int16_t levels[64], bool luma, int* dc_pred);
// Writes a coded non-intra block (at least one level non-zero).
void WriteInterBlock(const BlockCoding& c, BitWriter& bw, const int16_t levels[64]);

}  // namespace kiv::video

#endif
