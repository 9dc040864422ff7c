/*
 * Sends small runs of data through CdImageWriter into a scratch file, closes the stream, and
 * checks the raw 2352-byte sectors read back from it. Parity is verified with Galois field
 * arithmetic written out here, so an error in the writer's own tables cannot confirm itself. The
 * EDC comparisons use cd_edc, which has its own test against a known value. finish() has to come
 * after the last write, because it closes the stream before reading the file.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "cd_sector.h"
#include "disc_streams.h"
#include "test_support.h"

namespace {

using namespace imgtest;

// Independent check of the ECMA-130 product code: every P codeword (a column
// of 26 words) and every Q codeword (a diagonal of 43 words plus 2 parity
// words) must have zero syndromes S0 = sum c_k and S1 = sum c_k a^(n-1-k)
// over GF(2^8) with x^8 + x^4 + x^3 + x^2 + 1, on both byte planes.
uint8_t gf_mul(uint8_t a, uint8_t b) {
  // Shift-and-add multiplication: a doubles each round and is reduced by 0x1D when its top bit
  // falls out. For 0x80 times 2, the first round turns a into 0x1D and the second adds it to r.
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1D : 0));
    b >>= 1;
  }
  return r;
}
uint8_t gf_pow_alpha(int e) {
  uint8_t r = 1;
  for (int i = 0; i < e; ++i) r = gf_mul(r, 2);
  return r;
}

bool codeword_ok(const std::vector<uint8_t>& c) {
  uint8_t s0 = 0, s1 = 0;
  int n = static_cast<int>(c.size());
  // The first element gets the highest power and the last gets a^0, so callers must push the words
  // in codeword order; s0 alone would not notice two swapped words.
  for (int k = 0; k < n; ++k) {
    s0 ^= c[k];
    s1 ^= gf_mul(c[k], gf_pow_alpha(n - 1 - k));
  }
  return s0 == 0 && s1 == 0;
}

// Checks a raw Form 1 sector the way a decoder does: EDC, then P and Q over
// the bytes from 12 with the header zeroed (Mode 2).
bool form1_sector_ok(std::vector<uint8_t> s) {
  // s is a copy, so clearing the header below does not change the caller's sector.
  uint32_t edc = le32(&s[2072]);
  if (cd_edc(s.data(), 16, 2071) != edc) return false;
  memset(&s[12], 0, 4);
  const uint8_t* base = &s[12];
  for (int plane = 0; plane < 2; ++plane) {
    for (int col = 0; col < 43; ++col) {
      std::vector<uint8_t> c;
      // Rows are 43 words apart and include the two P parity rows; the highest word reached is 43
      // * 25 + 42 = 1117.
      for (int row = 0; row < 26; ++row) c.push_back(base[2 * (43 * row + col) + plane]);
      if (!codeword_ok(c)) return false;
    }
    for (int diag = 0; diag < 26; ++diag) {
      std::vector<uint8_t> c;
      // A step of 44 words goes one row down and one column right, wrapping at 43 * 26 = 1118.
      // Diagonal 25 starts at word 1075 and continues at 1119 - 1118 = 1.
      for (int k = 0; k < 43; ++k) c.push_back(base[2 * ((43 * diag + 44 * k) % 1118) + plane]);
      c.push_back(base[2 * (1118 + diag) + plane]);
      c.push_back(base[2 * (1144 + diag) + plane]);
      if (!codeword_ok(c)) return false;
    }
  }
  return true;
}

// The writer keeps a pointer to svc in the same object, so an Image must not be copied or moved.
// dir has to be declared before file, whose initializer uses it.
struct Image {
  std::filesystem::path dir = scratch("cdsector");
  std::filesystem::path file = dir / "image.bin";
  DiscServices svc = recording_services();
  CdImageWriter writer;
  Image() {
    writer.out = open_stdio_write_stream(file.string().c_str(), 65536);
    writer.output_name = file.string();
    writer.services = &svc;
  }
  std::vector<uint8_t> finish() {
    close_bufstream(&writer.out, 0);
    return read_all(file);
  }
};

TEST(CdSector, EdcOfKnownBytes) {
  // The CD EDC of an all-zero run is zero; one set bit gives a table entry,
  // which must differ from the plain CRC-32 of the same byte.
  uint8_t zeros[16] = {};
  EXPECT_EQ(cd_edc(zeros, 0, 15), 0u);
  // Both bounds are inclusive, so a range from 5 to 4 is empty.
  EXPECT_EQ(cd_edc(zeros, 5, 4), 0u);
  uint8_t one[1] = {1};
  EXPECT_EQ(cd_edc(one, 0, 0), 0x90910101u);
}

TEST(CdSector, FirstForm1SectorCarriesAddressAndValidCoding) {
  Image img;
  std::vector<uint8_t> zeros(2048, 0);
  ASSERT_EQ(img.writer.write_sectors(zeros.data(), 2048, CD_SECTOR_DATA, false), 0);
  std::vector<uint8_t> data(2048);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  ASSERT_EQ(img.writer.write_sectors(data.data(), 2048, CD_SECTOR_DATA, true), 0);
  std::vector<uint8_t> raw = img.finish();
  ASSERT_EQ(raw.size(), 2u * 2352);
  std::vector<uint8_t> first(raw.begin(), raw.begin() + 2352), second(raw.begin() + 2352, raw.end());
  EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 16),
            (std::vector<uint8_t>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x00, 0x02, 0x00,
                                  2}));
  EXPECT_EQ(std::vector<uint8_t>(first.begin() + 16, first.begin() + 24),
            (std::vector<uint8_t>{0, 0, 0x08, 0, 0, 0, 0x08, 0}));
  EXPECT_TRUE(form1_sector_ok(first));
  EXPECT_EQ(second[14], 0x01);  // 00:02:01
  EXPECT_EQ(second[18], 0x88);  // last: end of file on top of data
  EXPECT_TRUE(form1_sector_ok(second));
  second[100] ^= 1;
  EXPECT_FALSE(form1_sector_ok(second));
}

TEST(CdSector, Form2SplitsPadsAndMarksOnlyTheLastSector) {
  Image img;
  std::vector<uint8_t> data(2325, 0x11);
  // One byte more than the 2324 a Form 2 sector holds: the second sector carries a single data
  // byte and zeros, and it alone gets the 0x80 bit (0x62 becomes 0xE2).
  ASSERT_EQ(img.writer.write_sectors(data.data(), 2325, CD_SECTOR_MPEG, true), 0);
  std::vector<uint8_t> raw = img.finish();
  ASSERT_EQ(raw.size(), 2u * 2352);
  EXPECT_EQ(raw[18], 0x62);
  EXPECT_EQ(raw[16], 1);
  EXPECT_EQ(raw[19], 0x80);
  const uint8_t* s2 = &raw[2352];
  EXPECT_EQ(s2[18], 0xE2);
  EXPECT_EQ(s2[22], 0xE2);
  EXPECT_EQ(s2[24], 0x11);
  EXPECT_EQ(s2[25], 0);
  EXPECT_EQ(le32(&s2[2348]), cd_edc(s2, 16, 2347));
}

TEST(CdSector, SequenceEndMarksOnlyWithinOneSector) {
  Image img;
  std::vector<uint8_t> whole(2324, 0xAA);
  whole[100] = 0, whole[101] = 0, whole[102] = 1, whole[103] = 0xB7;
  std::vector<uint8_t> split(2 * 2324, 0xAA);
  // The code 00 00 01 B7 straddles the boundary at 2324, two bytes on each side, so neither sector
  // gets the low bit that turns 0x62 into 0x63.
  split[2322] = 0, split[2323] = 0, split[2324] = 1, split[2325] = 0xB7;
  ASSERT_EQ(img.writer.write_sectors(whole.data(), 2324, CD_SECTOR_MPEG, false), 0);
  ASSERT_EQ(img.writer.write_sectors(split.data(), 2 * 2324, CD_SECTOR_MPEG, false), 0);
  ASSERT_EQ(img.writer.write_sectors(nullptr, 0, CD_SECTOR_PADDING, false), 0);
  EXPECT_EQ(img.writer.sectors_written, 4u);
  std::vector<uint8_t> raw = img.finish();
  ASSERT_EQ(raw.size(), 4u * 2352);
  EXPECT_EQ(raw[18], 0x63);
  EXPECT_EQ(raw[2352 + 18], 0x62);
  EXPECT_EQ(raw[2 * 2352 + 18], 0x62);
  EXPECT_EQ(raw[3 * 2352 + 18], 0x20);
  EXPECT_EQ(raw[3 * 2352 + 16], 0);
  EXPECT_EQ(raw[3 * 2352 + 14], 0x03);
}

TEST(CdSector, RefusedKindsAndFailedWrites) {
  Image img;
  EXPECT_EQ(img.writer.write_sectors(nullptr, 10, 3, false), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Invalid sector type 3");
  // Zero bytes of data write no sector even with the last flag set, unlike CD_SECTOR_PADDING,
  // which writes one from a null pointer.
  EXPECT_EQ(img.writer.write_sectors(nullptr, 0, CD_SECTOR_DATA, true), 0);
  EXPECT_EQ(img.writer.sectors_written, 0u);
  // Closing the stream first is what makes the next write fail.
  close_bufstream(&img.writer.out, 0);
  uint8_t b[4] = {};
  EXPECT_EQ(img.writer.write_sectors(b, 4, CD_SECTOR_DATA, false), 1);
  EXPECT_EQ(messages().back(), "Cannot write sector to image file " + img.file.string());
}

TEST(CdSector, MsfAddressesInBcd) {
  struct Case {
    uint32_t address;
    uint8_t m, s, f;
  } cases[] = {{150, 0x00, 0x02, 0x00}, {4500 * 12 + 75 * 34 + 56, 0x12, 0x34, 0x56}, {74, 0, 0, 0x74}};
  for (const Case& c : cases) {
    uint8_t out[4];
    msf_address(out, c.address);
    EXPECT_EQ(out[0], c.m);
    EXPECT_EQ(out[1], c.s);
    EXPECT_EQ(out[2], c.f);
    EXPECT_EQ(out[3], 2);
  }
}

}  // namespace
