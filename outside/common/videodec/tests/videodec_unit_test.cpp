#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bitreader.h"
#include "coef_vlc.h"
#include "decoder.h"
#include "headers.h"
#include "idct.h"
#include "vlc.h"

namespace kiv::videodec {
namespace {

TEST(VideoDecoderTables, EveryTableIsPrefixFree) {
  struct Case {
    const char* name;
    const VlcTable* table;
  } cases[] = {
      {"address increment", &AddressIncrementTable()}, {"I types", &MbTypeTable(1)},
      {"P types", &MbTypeTable(2)},                    {"B types", &MbTypeTable(3)},
      {"coded block pattern", &CodedBlockPatternTable()}, {"motion code", &MotionCodeTable()},
      {"dual prime", &DmvectorTable()},                {"dc luma", &DcSizeLumaTable()},
      {"dc chroma", &DcSizeChromaTable()},             {"dct zero first", &DctTableZeroFirst()},
      {"dct zero", &DctTableZero()},                   {"dct one", &DctTableOne()},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.table->prefix_free()) << c.name;
}

TEST(VideoDecoderTables, KnownCodes) {
  struct Case {
    const char* label;
    const VlcTable* table;
    uint32_t bits;  // left-aligned in table.bits()
    int length;
    int value;
  } cases[] = {
      {"eob in table zero", &DctTableZero(), 0b10u << 14, 2, kEob},
      {"run 0 level 1 first", &DctTableZeroFirst(), 0b1u << 15, 1, 1},
      {"run 0 level 1 later", &DctTableZero(), 0b11u << 14, 2, 1},
      {"eob in table one", &DctTableOne(), 0b0110u << 12, 4, kEob},
      {"run 31 level 1", &DctTableZero(), 0b0000000000011011u, 16, (31 << 8) | 1},
      {"escape", &DctTableOne(), 0b000001u << 10, 6, kEscape},
      {"increment 33", &AddressIncrementTable(), 0b00000011000u, 11, 33},
  };
  for (const Case& c : cases) {
    const VlcTable::Entry& e = c.table->Lookup(c.bits);
    EXPECT_EQ(e.length, c.length) << c.label;
    EXPECT_EQ(e.value, c.value) << c.label;
  }
}

// The two-step coefficient lookup against the code tables, on every 17-bit
// pattern (a code of up to 16 bits and its sign).
TEST(VideoDecoderTables, CoefficientLookupMatchesTheCodeTables) {
  struct Case {
    const char* name;
    const CoefVlc* lookup;
    const VlcTable* codes;
  } cases[] = {
      {"dct zero first", &CoefVlcZeroFirst(), &DctTableZeroFirst()},
      {"dct zero", &CoefVlcZero(), &DctTableZero()},
      {"dct one", &CoefVlcOne(), &DctTableOne()},
  };
  for (const Case& c : cases) {
    int mismatches = 0;
    for (uint32_t p = 0; p < (1u << 17); ++p) {
      const VlcTable::Entry& want = c.codes->Lookup(p >> 1);
      const CoefVlc::Entry got = c.lookup->Lookup(p << 15);
      bool same;
      if (want.length == 0) {
        same = got.run == CoefVlc::kInvalid;
      } else if (want.value == kEob || want.value == kEscape) {
        same = got.run == (want.value == kEob ? CoefVlc::kEob : CoefVlc::kEscape) && got.length == want.length;
      } else {
        const bool negative = (p >> (16 - want.length)) & 1;
        const int level = (want.value & 0xFF) * (negative ? -1 : 1);
        same = got.run == (want.value >> 8) && got.level == level && got.length == want.length + 1;
      }
      if (!same && ++mismatches <= 3) ADD_FAILURE() << c.name << ": pattern " << p;
    }
    EXPECT_EQ(mismatches, 0) << c.name;
  }
  // Spot checks with known codes: "0100 s" is run 0 level 2 in table zero,
  // "0000 0000 0001 1011 s" run 31 level 1 (16 bits), "10" end of block.
  struct Known {
    const CoefVlc* lookup;
    uint32_t peek;  // left-aligned
    int run, level, length;
  } known[] = {
      {&CoefVlcZero(), 0b01001u << 27, 0, -2, 5},
      {&CoefVlcZero(), 0b00000000000110110u << 15, 31, 1, 17},
      {&CoefVlcZero(), 0b00000000000110111u << 15, 31, -1, 17},
      {&CoefVlcZero(), 0b10u << 30, CoefVlc::kEob, 0, 2},
      {&CoefVlcZeroFirst(), 0b10u << 30, 0, 1, 2},
      {&CoefVlcOne(), 0b000001u << 26, CoefVlc::kEscape, 0, 6},
  };
  for (const Known& k : known) {
    const CoefVlc::Entry e = k.lookup->Lookup(k.peek);
    EXPECT_EQ(e.run, k.run) << k.peek;
    EXPECT_EQ(e.level, k.level) << k.peek;
    EXPECT_EQ(e.length, k.length) << k.peek;
  }
}

// The two-code look-up against two one-code look-ups in a row, on every
// 17-bit pattern: the same coefficients (or coefficient and end of block, or
// end of block) and bits, and the one-code look-up where the first code is
// neither a short coefficient nor the end of block.
TEST(VideoDecoderTables, CoefficientPairsMatchTwoSingleLookups) {
  struct Case {
    const char* name;
    const CoefVlc* codes;
    const CoefPairs* pairs;
    bool intra;  // the levels' form
  } cases[] = {
      {"dct zero", &CoefVlcZero(), &detail::coef_zero_pairs, false},
      {"dct zero, intra", &CoefVlcZero(), &detail::coef_zero_intra_pairs, true},
      {"dct one, intra", &CoefVlcOne(), &detail::coef_one_pairs, true},
  };
  for (const Case& c : cases) {
    int mismatches = 0, pairs = 0, ends = 0;
    for (uint32_t p = 0; p < (1u << 17); ++p) {
      const uint32_t peek = p << 15;
      const CoefPairs::Entry& e = c.pairs->Lookup(peek);
      const CoefVlc::Entry a = c.codes->Lookup(peek);
      const bool short_coefficient = a.run < 64 && a.length <= CoefPairs::kBits;
      bool same;
      if (e.adv == 0 && e.off2 == CoefPairs::kOneCode) {
        same = !short_coefficient && a.run != CoefVlc::kEob;
      } else if (a.run == CoefVlc::kEob) {
        same = e.adv == 0 && e.off2 == CoefPairs::kCoefThenEob && e.run1 == CoefPairs::kEobRun && e.f1 == 0 &&
               e.length == a.length;
      } else {
        const CoefVlc::Entry b = c.codes->Lookup(peek << a.length);
        same = short_coefficient && e.run1 == a.run && e.f1 == CoefPairs::Factor(a.level, c.intra);
        if (e.adv == 0) {
          same = same && e.off2 == CoefPairs::kCoefThenEob && b.run == CoefVlc::kEob && e.length == a.length + b.length;
          ends += same;
        } else if (e.off2 == CoefPairs::kNone) {
          same = same && e.f2 == 0 && e.adv == a.run + 1 && e.length == a.length;
        } else {
          same = same && b.run < 64 && e.off2 == b.run + 1 && e.f2 == CoefPairs::Factor(b.level, c.intra) && e.adv == a.run + b.run + 2 &&
                 e.length == a.length + b.length && e.length <= CoefPairs::kBits;
          pairs += same;
        }
      }
      if (!same && ++mismatches <= 3) ADD_FAILURE() << c.name << ": pattern " << p;
    }
    EXPECT_EQ(mismatches, 0) << c.name;
    // Both kinds of two-code entries exist in each table.
    EXPECT_GT(pairs, 0) << c.name;
    EXPECT_GT(ends, 0) << c.name;
  }
  // Known: "110 111" is +1, -1 at runs 0 and 0 (factors 3 and -3 outside
  // intra blocks, 2 and -2 in them); "011 10" is run 1 level -1 then the
  // end of block (table zero).
  const CoefPairs::Entry& two = detail::coef_zero_pairs.Lookup(0b110111u << 26);
  EXPECT_EQ(two.f1, 3);
  EXPECT_EQ(two.f2, -3);
  EXPECT_EQ(detail::coef_zero_intra_pairs.Lookup(0b110111u << 26).f2, -2);
  EXPECT_EQ(two.adv, 2);
  EXPECT_EQ(two.length, 6);
  const CoefPairs::Entry& end = detail::coef_zero_pairs.Lookup(0b011110u << 26);
  EXPECT_EQ(end.run1, 1);
  EXPECT_EQ(end.f1, -3);
  EXPECT_EQ(end.off2, CoefPairs::kCoefThenEob);
  EXPECT_EQ(end.length, 6);
}

TEST(VideoDecoderIdct, DcAndSingleCoefficient) {
  int16_t b[64] = {};
  b[0] = 1024;  // mid grey in an intra block
  InverseDct(b);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], 128);
  int16_t c[64] = {};
  c[1] = 200;  // a horizontal cosine: symmetric left/right halves, opposite signs
  InverseDct(c);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c[y * 8 + x], -c[y * 8 + 7 - x]);
  EXPECT_GT(c[0], 0);
}

TEST(VideoDecoderBits, ReadsPastTheEndAsZeroAndFlagsIt) {
  const uint8_t data[] = {0xA5, 0xF0};
  BitReader br(data, sizeof data);
  EXPECT_EQ(br.Read(4), 0xAu);
  EXPECT_EQ(br.ReadSigned(4), 5);
  EXPECT_EQ(br.Read(8), 0xF0u);
  EXPECT_FALSE(br.overrun);
  EXPECT_EQ(br.Read(12), 0u);
  EXPECT_TRUE(br.overrun);
}

TEST(VideoDecoderHeaders, RefusesUnusableSequenceHeaders) {
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    bool ok;
  } cases[] = {
      // 352x288, aspect 1, 25 fps (code 3), bit rate, marker, vbv, no matrices
      {"cif", {0x16, 0x01, 0x20, 0x13, 0xFF, 0xFF, 0xE0, 0x18}, true},
      {"zero width", {0x00, 0x00, 0x00, 0x13, 0xFF, 0xFF, 0xE0, 0x18}, false},
      {"forbidden frame rate", {0x16, 0x01, 0x20, 0x10, 0xFF, 0xFF, 0xE0, 0x18}, false},
      {"truncated", {0x16, 0x01}, false},
  };
  for (const Case& c : cases) {
    BitReader br(c.bytes.data(), c.bytes.size());
    SequenceHeader s;
    EXPECT_EQ(ParseSequenceHeader(br, &s), c.ok) << c.label;
    if (c.ok) {
      EXPECT_EQ(s.width, 352);
      EXPECT_EQ(s.height, 288);
      EXPECT_EQ(s.frame_rate_code, 3);
    }
  }
}

TEST(VideoDecoderStream, GarbageGivesNoFrameAndNoFault) {
  std::vector<uint8_t> junk(10000);
  unsigned seed = 1;
  for (auto& b : junk) b = static_cast<uint8_t>((seed = seed * 69069 + 1) >> 24);
  VideoDecoder dec;
  dec.Feed(junk.data(), junk.size());
  dec.Flush();
  Frame f;
  EXPECT_FALSE(dec.GetFrame(&f));
}

// A stream that ends with its sequence end code (as encoders write it):
// the end code handled during Flush must not start the flush again.
TEST(VideoDecoderStream, SequenceEndAtTheEndOfTheStream) {
  const uint8_t tail[] = {0, 0, 1, 0xB8, 0, 0, 0, 0, 0, 0, 1, 0xB7};
  VideoDecoder dec;
  dec.Feed(tail, sizeof tail);
  dec.Flush();
  Frame f;
  EXPECT_FALSE(dec.GetFrame(&f));
  dec.Feed(tail, sizeof tail);  // and it can go on after
  dec.Flush();
  EXPECT_FALSE(dec.GetFrame(&f));
}

// A P picture whose second coding extension (a field, before any slice)
// finds no reference and is skipped: the first extension's start must not
// stay in force, or the end of the picture conceals a frame's macroblock
// rows in a field (beyond the planes; the sanitizers of the host build see
// it). A fuzzer's find, kept as it came.
TEST(VideoDecoderStream, PictureSkippedByASecondCodingExtensionTakesNoState) {
  const uint8_t stream[] = {
      0x00, 0x00, 0x01, 0xB3, 0x04, 0x00, 0x40, 0x13, 0xFF, 0xFF, 0xE0, 0x18,  // sequence 64x64
      0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00,              // sequence extension
      0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8,                          // I picture
      0x00, 0x00, 0x01, 0xB5, 0x8F, 0xFF, 0xF3, 0x41, 0x80,                    // coding extension
      0x00, 0x00, 0x01, 0x01,                                                  // slice 1 (empty)
      0x00, 0x00, 0x01, 0x00, 0x00, 0x97, 0xFF, 0xFB, 0x80,                    // P picture
      0x00, 0x00, 0x01, 0xB5, 0x81, 0x1F, 0x97, 0xFF, 0xFB,                    // coding extension: frame
      0x00, 0x00, 0x01, 0xB5, 0x81, 0x1F, 0xFE, 0x8D, 0x00,                    // and again: bottom field
  };
  VideoDecoder dec;
  dec.Feed(stream, sizeof stream);
  dec.Flush();
  Frame f;
  while (dec.GetFrame(&f)) {
    EXPECT_EQ(f.width, 64);
    EXPECT_EQ(f.height, 64);
    EXPECT_GE(f.y.size(), size_t(64) * 64);
  }
}

}  // namespace
}  // namespace kiv::videodec
