// The quantiser matrices a picture is decoded with: loaded by a sequence
// header, changed for the picture and those after it by a quant matrix
// extension, back to the header's at the next sequence header. A cut has to
// keep them: a copied picture must meet the matrices it was coded with, a
// decoder started inside the stream must be given them, and a re-encode
// quantises with them.
#ifndef KIV_RATESHIFT_QUANT_MATRICES_H
#define KIV_RATESHIFT_QUANT_MATRICES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::rateshift {

// Intra and non-intra matrices in raster order (4:2:0: the chroma ones are the same).
struct MatrixPair {
  uint8_t intra[64];
  uint8_t non_intra[64];
  bool operator==(const MatrixPair& o) const;
  bool Standard() const;
};

MatrixPair StandardMatrices();

// The matrices a sequence header loads; p, n: the bytes after its start
// code. False when it cannot be read (m unchanged).
bool ReadSequenceMatrices(const uint8_t* p, size_t n, MatrixPair* m);
// Applies a quant matrix extension to m; p, n: the bytes after its start
// code, identifier included. False when it cannot be read (m unchanged).
bool ApplyQuantMatrixExtension(const uint8_t* p, size_t n, MatrixPair* m);

// A sequence header (start code included, its extensions after it) that
// loads m instead of its own matrices; the header as it is when it cannot
// be read. Repeated sequence headers may differ in their matrices only.
std::vector<uint8_t> SequenceLoading(const std::vector<uint8_t>& sequence, const MatrixPair& m);
// Gives the first picture of the unit a quant matrix extension that loads
// both matrices of m (after its picture coding extension, in place of one it
// had). False when the unit has no picture coding extension (MPEG-1, which
// has no such extension).
bool LoadPictureMatrices(std::vector<uint8_t>& unit, const MatrixPair& m);

}  // namespace kiv::rateshift

#endif
