/*
 * Reads quantiser matrices from MPEG sequence headers and quant matrix extensions, and rewrites
 * such units to load other ones. Both kinds share a layout: a load flag, then, if it is set, 64
 * values in zigzag order. The readers parse into a local pair and assign the caller's last, so a
 * failed read changes nothing. The rewriters find their place by scanning for start codes and
 * carry the other bytes over.
 */
#include "quant_matrices.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bitreader.h"
#include "bitwriter.h"
#include "mpeg_video_tables.h"
#include "mpegparse/video_headers.h"

namespace kiv::rateshift {

namespace {

// The bits of a sequence header before load_intra_quantiser_matrix.
constexpr int kSequenceFixedBits = 62;

// A loaded matrix: 64 values in zigzag order, none of them zero.
bool ReadMatrix(BitReader& br, uint8_t* raster) {
  // Filled apart from raster, so a truncated matrix or one with a zero leaves the caller's values
  // alone.
  uint8_t m[64];
  for (int i = 0; i < 64; ++i) m[kZigzagScan[i]] = static_cast<uint8_t>(br.Read(8));
  if (br.overrun || std::count(m, m + 64, 0) != 0) return false;
  std::memcpy(raster, m, 64);
  return true;
}

void WriteMatrix(BitWriter& bw, const uint8_t* raster) {
  for (int i = 0; i < 64; ++i) bw.Put(raster[kZigzagScan[i]], 8);
}

// Offset of the next start code at or after `from`, or the size.
size_t NextStartCode(const std::vector<uint8_t>& b, size_t from) {
  // The sum avoids size - 3, which would wrap for buffers under three bytes. The code byte after
  // the prefix may be missing; callers check for it.
  for (size_t i = from; i + 3 <= b.size(); ++i)
    if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1) return i;
  return b.size();
}

bool IsExtensionWithId(const std::vector<uint8_t>& b, size_t at, uint32_t id) {
  return at + 4 < b.size() && b[at + 3] == 0xb5 && (b[at + 4] >> 4) == id;
}

}  // namespace

bool MatrixPair::operator==(const MatrixPair& o) const {
  return std::memcmp(intra, o.intra, 64) == 0 && std::memcmp(non_intra, o.non_intra, 64) == 0;
}

bool MatrixPair::Standard() const { return *this == StandardMatrices(); }

MatrixPair StandardMatrices() {
  MatrixPair m;
  std::memcpy(m.intra, kDefaultIntraMatrix, 64);
  std::memcpy(m.non_intra, kDefaultNonIntraMatrix, 64);
  return m;
}

bool ReadSequenceMatrices(const uint8_t* p, size_t n, MatrixPair* m) {
  BitReader br(p, n);
  br.Skip(kSequenceFixedBits);
  // A flag of 0 in a sequence header means the standard matrix, whatever *m held before.
  MatrixPair r = StandardMatrices();
  if (br.ReadFlag() && !ReadMatrix(br, r.intra)) return false;
  if (br.ReadFlag() && !ReadMatrix(br, r.non_intra)) return false;
  if (br.overrun) return false;
  *m = r;
  return true;
}

bool ApplyQuantMatrixExtension(const uint8_t* p, size_t n, MatrixPair* m) {
  BitReader br(p, n);
  if (br.Read(4) != mpeg::kQuantMatrixExtensionId) return false;
  // Unlike a sequence header, an extension leaves a matrix whose flag is 0 as it was.
  MatrixPair r = *m;
  if (br.ReadFlag() && !ReadMatrix(br, r.intra)) return false;
  if (br.ReadFlag() && !ReadMatrix(br, r.non_intra)) return false;
  if (br.overrun) return false;
  *m = r;
  return true;
}

std::vector<uint8_t> SequenceLoading(const std::vector<uint8_t>& sequence, const MatrixPair& m) {
  MatrixPair own;
  // 12 bytes are the start code plus the shortest body: 62 fixed bits and two flags make 64 bits.
  if (sequence.size() < 12 || sequence[3] != 0xb3 || !ReadSequenceMatrices(sequence.data() + 4, sequence.size() - 4, &own))
    return sequence;
  if (own == m) return sequence;
  BitWriter bw;
  for (int i = 0; i < 4; ++i) bw.Put(sequence[i], 8);
  BitReader br(sequence.data() + 4, sequence.size() - 4);
  bw.Put(br.Read(32), 32);
  bw.Put(br.Read(kSequenceFixedBits - 32), kSequenceFixedBits - 32);
  // A standard matrix costs just a 0 flag. The body comes to 64, 576 or 1088 bits, whole bytes in
  // each case.
  const bool load_intra = !std::equal(m.intra, m.intra + 64, kDefaultIntraMatrix);
  const bool load_non_intra = !std::equal(m.non_intra, m.non_intra + 64, kDefaultNonIntraMatrix);
  bw.PutBit(load_intra);
  if (load_intra) WriteMatrix(bw, m.intra);
  bw.PutBit(load_non_intra);
  if (load_non_intra) WriteMatrix(bw, m.non_intra);
  bw.AlignZero();
  std::vector<uint8_t> out = bw.Bytes();
  // Skips the old matrices. With no zero value they hold at most 14 zero bits in a row, and a
  // start code prefix needs 23, so the search cannot stop inside them.
  const size_t rest = NextStartCode(sequence, 4);
  out.insert(out.end(), sequence.begin() + static_cast<ptrdiff_t>(rest), sequence.end());
  return out;
}

bool LoadPictureMatrices(std::vector<uint8_t>& unit, const MatrixPair& m) {
  size_t picture = NextStartCode(unit, 0);
  while (picture < unit.size() && (picture + 3 >= unit.size() || unit[picture + 3] != 0x00))
    picture = NextStartCode(unit, picture + 3);
  if (picture >= unit.size()) return false;
  // The picture's extensions and user data up to its first slice.
  constexpr size_t kNotFound = SIZE_MAX;
  size_t coding = kNotFound, own = kNotFound, own_end = kNotFound;
  for (size_t at = NextStartCode(unit, picture + 4); at < unit.size(); at = NextStartCode(unit, at + 4)) {
    const uint8_t code = at + 3 < unit.size() ? unit[at + 3] : 0;
    // Another code, normally the first slice, ends the picture's headers; a prefix without its
    // code byte counts as 0 and ends them too.
    if (code != 0xb5 && code != 0xb2) break;
    const size_t end = NextStartCode(unit, at + 4);
    if (IsExtensionWithId(unit, at, mpeg::kPictureCodingExtensionId) && coding == kNotFound) coding = end;
    if (IsExtensionWithId(unit, at, mpeg::kQuantMatrixExtensionId) && own == kNotFound) {
      own = at;
      own_end = end;
    }
  }
  // Nothing has been changed yet, so unit is intact on failure.
  if (coding == kNotFound) return false;
  BitWriter bw;
  bw.StartCode(0xb5);
  bw.Put(mpeg::kQuantMatrixExtensionId, 4);
  bw.PutBit(true);
  WriteMatrix(bw, m.intra);
  bw.PutBit(true);
  WriteMatrix(bw, m.non_intra);
  bw.PutBit(false);  // chroma matrices: 4:2:2 and 4:4:4 only
  bw.PutBit(false);
  bw.AlignZero();
  if (own != kNotFound) unit.erase(unit.begin() + static_cast<ptrdiff_t>(own), unit.begin() + static_cast<ptrdiff_t>(own_end));
  // Erasing bytes before the insertion point moves it down: an old extension at 8 to 141 and a
  // coding extension ending at 150 give 17. With none found, own is SIZE_MAX and the test fails.
  if (own < coding) coding -= own_end - own;
  unit.insert(unit.begin() + static_cast<ptrdiff_t>(coding), bw.Bytes().begin(), bw.Bytes().end());
  return true;
}

}  // namespace kiv::rateshift
