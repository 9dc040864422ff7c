#include "coef_vlc.h"

namespace kiv::videodec {
namespace {

constexpr int kPeekBits = CoefVlc::kFirstBits + CoefVlc::kSecondBits;  // 17

// The entry for a 17-bit pattern from the code table's 16-bit lookup.
CoefVlc::Entry FromCode(const VlcTable& codes, uint32_t pattern) {
  const VlcTable::Entry& e = codes.Lookup(pattern >> 1);
  if (e.length == 0) return {0, CoefVlc::kInvalid, 0};
  if (e.value == kEob) return {0, CoefVlc::kEob, e.length};
  if (e.value == kEscape) return {0, CoefVlc::kEscape, e.length};
  const bool negative = (pattern >> (kPeekBits - 1 - e.length)) & 1;
  const int level = e.value & 0xFF;
  return {static_cast<int16_t>(negative ? -level : level), static_cast<uint8_t>(e.value >> 8),
          static_cast<uint8_t>(e.length + 1)};
}

}  // namespace

void CoefVlc::Build(const VlcTable& codes) {
  for (uint32_t i = 0; i < first_.size(); ++i) {
    const uint32_t pattern = i << kSecondBits;
    const Entry e = FromCode(codes, pattern);
    // An entry whose bits lie within the first ten is the same for every
    // continuation; anything longer (or no code yet) looks at seven more.
    if (e.run != kInvalid && e.length <= kFirstBits) {
      first_[i] = e;
      continue;
    }
    first_[i] = {static_cast<int16_t>(second_.size()), kSecond, 0};
    for (uint32_t k = 0; k < (1u << kSecondBits); ++k) second_.push_back(FromCode(codes, pattern | k));
  }
}

void CoefPairs::Build(const CoefVlc& codes, bool intra) {
  for (uint32_t i = 0; i < table_.size(); ++i) {
    const uint32_t peek = i << (32 - kBits);
    const CoefVlc::Entry a = codes.Lookup(peek);
    Entry& e = table_[i];
    e = Entry{0, 0, 0, kOneCode, 0, 0};
    // The first code: a coefficient within the eleven bits or the end of
    // block, else the one-code look-up (escapes, longer codes).
    if (a.run == CoefVlc::kEob) {
      e = Entry{0, 0, kEobRun, kCoefThenEob, 0, a.length};
      continue;
    }
    if (a.run >= 64 || a.length > kBits) continue;
    e = Entry{static_cast<int16_t>(Factor(a.level, intra)), 0, a.run, kNone, static_cast<uint8_t>(a.run + 1), a.length};
    // The second: known when it ends within the bits left (a prefix code:
    // its bits are all among them). Zeros fill the peek's unknown bits.
    const int left = kBits - a.length;
    if (left == 0) continue;
    const CoefVlc::Entry b = codes.Lookup(peek << a.length);
    if (b.run == CoefVlc::kEob && b.length <= left) {
      e.adv = 0;
      e.off2 = kCoefThenEob;
      e.length = static_cast<uint8_t>(a.length + b.length);
    } else if (b.run < 64 && b.length <= left) {
      e.f2 = static_cast<int16_t>(Factor(b.level, intra));
      e.off2 = static_cast<uint8_t>(b.run + 1);
      e.adv = static_cast<uint8_t>(a.run + 1 + b.run + 1);
      e.length = static_cast<uint8_t>(a.length + b.length);
    }
  }
}

namespace detail {
constinit CoefVlc coef_zero, coef_one;
constinit CoefPairs coef_zero_intra_pairs, coef_zero_pairs, coef_one_pairs;
}  // namespace detail

const CoefVlc& CoefVlcZeroFirst() {
  static const CoefVlc t = [] {
    CoefVlc v;
    v.Build(DctTableZeroFirst());
    return v;
  }();
  return t;
}
const CoefVlc& CoefVlcZero() {
  static const bool built =
      (detail::coef_zero.Build(DctTableZero()), detail::coef_zero_pairs.Build(detail::coef_zero, false),
       detail::coef_zero_intra_pairs.Build(detail::coef_zero, true), true);
  static_cast<void>(built);
  return detail::coef_zero;
}
const CoefVlc& CoefVlcOne() {
  static const bool built =
      (detail::coef_one.Build(DctTableOne()), detail::coef_one_pairs.Build(detail::coef_one, true), true);
  static_cast<void>(built);
  return detail::coef_one;
}

void BuildCodeTables() {
  for (const VlcTable* t : {&AddressIncrementTable(), &MbTypeTable(1), &MbTypeTable(2), &MbTypeTable(3),
                            &MbTypeTable(4), &CodedBlockPatternTable(), &MotionCodeTable(), &DmvectorTable(),
                            &DcSizeLumaTable(), &DcSizeChromaTable()})
    static_cast<void>(t);
  // The look-ups are built from the coefficient code tables.
  for (const CoefVlc* t : {&CoefVlcZeroFirst(), &CoefVlcZero(), &CoefVlcOne()}) static_cast<void>(t);
}

}  // namespace kiv::videodec
