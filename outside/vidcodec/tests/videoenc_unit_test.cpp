// The encoder core's own pieces: VLC tables are prefix-free (and complete
// where the standard's table is), the transform pair round-trips, the
// buffer model counts the headers in front of a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "video_blocks.h"
#include "video_dct.h"
#include "video_ratecontrol.h"
#include "video_tables.h"

namespace kiv::video {
namespace {

std::string Bits(Vlc v) {
  std::string s;
  for (int i = v.length - 1; i >= 0; --i) s += ((v.code >> i) & 1) ? '1' : '0';
  return s;
}

// Returns the Kraft sum; fails the test when one code is a prefix of another.
double CheckPrefixFree(const std::vector<Vlc>& codes, const char* name) {
  double kraft = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_GT(codes[i].length, 0) << name << " entry " << i;
    kraft += std::ldexp(1.0, -codes[i].length);
    for (size_t j = 0; j < codes.size(); ++j) {
      if (i == j) continue;
      std::string a = Bits(codes[i]), b = Bits(codes[j]);
      EXPECT_FALSE(b.compare(0, a.size(), a) == 0 && a.size() <= b.size())
          << name << ": " << a << " (" << i << ") prefixes " << b << " (" << j << ")";
    }
  }
  return kraft;
}

TEST(VideoTables, VariableLengthCodesArePrefixFree) {
  struct Table {
    const char* name;
    std::vector<Vlc> codes;
    bool complete;  // the code space is used up (Kraft sum 1)
  };
  std::vector<Vlc> inc(kAddressIncrement + 1, kAddressIncrement + 34);
  inc.push_back(kAddressEscape);
  std::vector<Vlc> mv;
  mv.push_back(kMotionCode[0]);
  for (int i = 1; i <= 16; ++i)  // with the sign bit
    for (int s = 0; s < 2; ++s) mv.push_back({static_cast<uint16_t>(kMotionCode[i].code << 1 | s), static_cast<uint8_t>(kMotionCode[i].length + 1)});
  std::vector<Vlc> coef{kEndOfBlock, kEscape};
  for (int i = 0; i < kRunLevelCount; ++i)
    for (int s = 0; s < 2; ++s)
      coef.push_back({static_cast<uint16_t>(kRunLevel[i].vlc.code << 1 | s), static_cast<uint8_t>(kRunLevel[i].vlc.length + 1)});
  auto types = [](const MbTypeVlc* t, int n) {
    std::vector<Vlc> v;
    for (int i = 0; i < n; ++i) v.push_back(t[i].vlc);
    return v;
  };
  const Table tables[] = {
      {"address increment", inc, false},
      {"coded block pattern", std::vector<Vlc>(kCodedBlockPattern, kCodedBlockPattern + 64), false},
      {"motion code", mv, false},
      {"dc size luma", std::vector<Vlc>(kDcSizeLuma, kDcSizeLuma + 12), true},
      {"dc size chroma", std::vector<Vlc>(kDcSizeChroma, kDcSizeChroma + 12), true},
      {"dct coefficients", coef, false},
      {"mb type I", types(kMbTypeI, kMbTypeICount), false},
      {"mb type P", types(kMbTypeP, kMbTypePCount), false},
      {"mb type B", types(kMbTypeB, kMbTypeBCount), false},
  };
  for (const Table& t : tables) {
    double kraft = CheckPrefixFree(t.codes, t.name);
    if (t.complete) EXPECT_DOUBLE_EQ(kraft, 1.0) << t.name;
    else EXPECT_LE(kraft, 1.0) << t.name;
  }
}

TEST(VideoTables, ZigzagIsAPermutation) {
  std::vector<int> seen(64, 0);
  for (int i = 0; i < 64; ++i) ++seen[kZigzag[i]];
  for (int i = 0; i < 64; ++i) EXPECT_EQ(seen[i], 1) << i;
}

TEST(VideoDct, RoundTripAndScaling) {
  int16_t in[64], coef[64], out[64];
  for (int i = 0; i < 64; ++i) in[i] = 100;
  ForwardDct(in, coef);
  EXPECT_EQ(coef[0], 800);  // 8 x the mean
  for (int i = 1; i < 64; ++i) EXPECT_EQ(coef[i], 0);
  uint32_t seed = 7;
  for (int i = 0; i < 64; ++i) {
    seed = seed * 1103515245 + 12345;
    in[i] = static_cast<int16_t>(static_cast<int>((seed >> 16) % 511) - 255);
  }
  ForwardDct(in, coef);
  InverseDct(coef, out);
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(out[i], in[i], 1) << i;
}

// The factorised transforms against the textbook definition.
TEST(VideoDct, MatchesTheDefinitionOnRandomAndExtremeBlocks) {
  const double pi = 3.14159265358979323846;
  auto C = [](int u) { return u == 0 ? std::sqrt(0.5) : 1.0; };
  uint32_t seed = 99;
  for (int trial = 0; trial < 200; ++trial) {
    int16_t in[64], coef[64], back[64];
    for (int i = 0; i < 64; ++i) {
      seed = seed * 1103515245 + 12345;
      int r = static_cast<int>((seed >> 16) % 511) - 255;
      in[i] = static_cast<int16_t>(trial < 2 ? (trial ? -255 : 255) : trial < 4 ? (i & 1 ? 255 : -255) : r);
    }
    ForwardDct(in, coef);
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            s += in[y * 8 + x] * std::cos((2 * x + 1) * u * pi / 16) * std::cos((2 * y + 1) * v * pi / 16);
        s *= C(u) * C(v) / 4;
        ASSERT_NEAR(coef[v * 8 + u], std::clamp(s, -2048.0, 2047.0), 1.0) << trial << " " << u << "," << v;
      }
    InverseDct(coef, back);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        double s = 0;
        for (int v = 0; v < 8; ++v)
          for (int u = 0; u < 8; ++u)
            s += C(u) * C(v) / 4 * coef[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                 std::cos((2 * y + 1) * v * pi / 16);
        ASSERT_NEAR(back[y * 8 + x], std::clamp(s, -256.0, 255.0), 1.0) << trial;
      }
  }
}


// The quantisers divide by reciprocal multiplies: every quantiser scale,
// both standards, coefficients at the ends of their range and at the
// non-intra dead zone's edge, against plain division.
TEST(VideoBlocks, QuantisersMatchPlainDivision) {
  uint32_t seed = 17;
  for (bool mpeg2 : {false, true}) {
    const BlockCoding bc{mpeg2, 0};
    const int max_level = mpeg2 ? 2047 : 255;
    for (int q = 1; q <= 31; ++q)
      for (int n = 0; n < 40; ++n) {
        int16_t coef[64], intra[64], inter[64];
        for (int i = 0; i < 64; ++i) {
          seed = seed * 1103515245 + 12345;
          const int dead = InterDeadZone(q);
          const int extreme[] = {-2048, 2047, -1, 1, 0, 2 * q + dead, -2 * q - dead, 2 * q + dead - 1};
          coef[i] = static_cast<int16_t>(n < 8 ? extreme[(i + n) % 8] : static_cast<int>((seed >> 12) % 4096) - 2048);
        }
        coef[0] = static_cast<int16_t>(std::abs(coef[0]));  // an intra DC is never negative
        const bool any_intra = QuantizeIntra(bc, coef, q, intra);
        const bool any_inter = QuantizeInter(bc, coef, q, inter);
        bool want_intra = false, want_inter = false;
        for (int i = 0; i < 64; ++i) {
          const int a = std::abs(coef[i]);
          const int d_intra = q * kDefaultIntraMatrix[i], d_inter = q * kDefaultNonIntraMatrix[i];
          const int li = std::min((8 * a + 3 * d_intra / 8) / d_intra, max_level);
          const int ln = std::min(std::max(8 * a - 8 * InterDeadZone(q), 0) / d_inter, max_level);
          if (i > 0) {
            ASSERT_EQ(intra[i], coef[i] < 0 ? -li : li) << "intra q " << q << " coefficient " << coef[i];
            want_intra |= li != 0;
          }
          ASSERT_EQ(inter[i], coef[i] < 0 ? -ln : ln) << "inter q " << q << " coefficient " << coef[i];
          want_inter |= ln != 0;
        }
        EXPECT_EQ(any_intra, want_intra) << q;
        EXPECT_EQ(any_inter, want_inter) << q;
      }
  }
}

// Sequence and GOP headers leave the decoder's buffer with the picture after
// them: the picture's limit is that much lower, and the buffer after it too
// (the model once left them out and let a picture underflow by their size);
// they arrive before the picture's start code, where its delay starts.
TEST(VideoRateControl, HeadersCountAgainstThePictureAfterThem) {
  RateControl rc;
  rc.Init(RateParams{1150000, 25, 40 * 16384.0, 12, 3, true, 0, 1, 200000});
  rc.StartGop(12);
  const double limit = rc.MaxPictureBits(), per_picture = 1150000 / 25.0;
  const uint16_t delay = rc.VbvDelay();
  rc.SpendHeaderBits(160);
  EXPECT_DOUBLE_EQ(rc.MaxPictureBits(), limit - 160);
  // The delay runs from the picture's start code, after the headers.
  EXPECT_EQ(rc.VbvDelay(), static_cast<uint16_t>((200000 - 160) * 90000.0 / 1150000));
  EXPECT_LT(rc.VbvDelay(), delay);
  rc.EndPicture(rc.Plan(kPictureI), 50000, 8);
  EXPECT_DOUBLE_EQ(rc.Fullness(), 200000 - 160 - 50000 + per_picture);
  // Spent once: the next picture's limit is the buffer's content alone.
  EXPECT_DOUBLE_EQ(rc.MaxPictureBits(), rc.Fullness());
}

// Pictures beyond the GOP's plan (the end of a stream turns its last B
// pictures into P pictures) bring one picture's share to what the GOP has
// left: a variable-rate stream once coded them with an unbounded target, at
// quantiser 1.
TEST(VideoRateControl, PicturesBeyondThePlanGetOnePicturesShare) {
  for (bool constant : {false, true}) {
    SCOPED_TRACE(constant ? "constant" : "variable");
    RateControl rc;
    rc.Init(RateParams{6000000, 25, 112 * 16384.0, 12, 3, constant, 0, 1});
    rc.StartGop(1);  // an I picture alone
    rc.EndPicture(rc.Plan(kPictureI), 200000, 6);
    const double left = 240000 - 200000;
    for (PictureType type : {kPictureP, kPictureB}) {
      const PictureRate r = rc.Plan(type);
      EXPECT_TRUE(std::isfinite(r.target)) << type;
      EXPECT_LE(r.target, left + 240000) << type;
    }
  }
}

}  // namespace
}  // namespace kiv::video
