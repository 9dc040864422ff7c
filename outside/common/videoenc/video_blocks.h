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
// Both round toward zero more than to the nearest level: the bits saved buy
// a lower quantiser, which pays more than the lowered coefficients cost
// (most of all on noisy pictures). Intra AC levels round up from 5/8 of
// a step; non-intra coefficients lose InterDeadZone(q), a quarter of their
// step 2q, before the division. (A stronger dead zone gains more on noisy
// camera pictures but loses detail in re-encoded clean ones.)
bool QuantizeIntra(const BlockCoding& c, const int16_t coef[64], int q, int16_t levels[64]);
bool QuantizeInter(const BlockCoding& c, const int16_t coef[64], int q, int16_t levels[64]);
inline int InterDeadZone(int q) { return q / 2; }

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
