/*
 * Checks program chain tables byte by byte: playing times packed as BCD, the layout that build_pgc
 * gives to general information, commands, program map and cell tables, and the error that
 * write_pgc reports for a part it can't write. The layout tests with cells start from title_of,
 * change a few fields and compare bytes at fixed offsets or at offsets read from the table itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pgc.h"
#include "test_support.h"

namespace {

using namespace imgtest;
using Bytes = std::vector<uint8_t>;

DvdVideoInfo pal_video() { return DvdVideoInfo{}; }
DvdVideoInfo ntsc_video() {
  DvdVideoInfo v;
  v.height = 480;
  v.frame_ticks = 900900;
  v.frame_rate_code = 4;
  return v;
}

Bytes time_bytes(const std::array<uint8_t, 4>& t) { return Bytes(t.begin(), t.end()); }

// Hours, minutes, seconds and frames take one BCD byte each, and the frame byte also carries the
// rate in its top two bits: 0x40 for PAL, 0xC0 for NTSC. So 45 NTSC pictures are 1 second and 15
// frames, which ends in 0x01 and 0xC0 | 0x15 = 0xD5.
TEST(PlayingTime, PicturesToBcd) {
  struct Case {
    const char* label;
    DvdVideoInfo video;
    uint32_t pictures;
    bool pal;
    Bytes bcd;
  } cases[] = {
      {"PAL 10 s", pal_video(), 250, true, {0x00, 0x00, 0x10, 0x40}},
      {"NTSC 1 s 15 frames", ntsc_video(), 45, false, {0x00, 0x00, 0x01, 0xD5}},
      {"PAL 1 h 1 min 1 s 1 frame", pal_video(), (3661 * 25) + 1, true, {0x01, 0x01, 0x01, 0x41}},
      {"PAL 12 h", pal_video(), 12 * 3600 * 25, true, {0x12, 0x00, 0x00, 0x40}},
  };
  for (const Case& c : cases) EXPECT_EQ(time_bytes(dvd_playing_time(c.video, c.pictures, c.pal)), c.bcd) << c.label;
}

// A field lasts 450450 ticks, half a picture. Three pictures are a pair of five fields plus a
// single picture, which counts two fields with pulldown 1 and three with pulldown 2.
TEST(PlayingTime, PulldownCountsFiveFieldsPerPair) {
  DvdVideoInfo v = ntsc_video();
  v.pulldown = 1;
  EXPECT_EQ(dvd_picture_ticks(v, 3), 5u * 450450 + 900900);
  v.pulldown = 2;
  EXPECT_EQ(dvd_picture_ticks(v, 3), 5u * 450450 + 900900 + 450450);
  EXPECT_EQ(dvd_picture_ticks(v, 4), 10u * 450450);
}

// 24 + 2 frames are one more than a PAL second, so the carry runs through 59 seconds and 59
// minutes to the hour and leaves frame 1. The NTSC second is full at 30.
TEST(PlayingTime, SumCarriesFramesSecondsAndMinutes) {
  std::array<uint8_t, 4> total{0x00, 0x59, 0x59, 0x40 | 0x24};
  dvd_add_playing_time(total, {0x00, 0x00, 0x00, 0x40 | 0x02}, true);
  EXPECT_EQ(time_bytes(total), (Bytes{0x01, 0x00, 0x00, 0x41}));
  std::array<uint8_t, 4> ntsc{0x00, 0x00, 0x00, 0xC0 | 0x29};
  dvd_add_playing_time(ntsc, {0x00, 0x00, 0x00, 0xC0 | 0x01}, false);
  EXPECT_EQ(time_bytes(ntsc), (Bytes{0x00, 0x00, 0x01, 0xC0}));
}

// Needs at least one cell, since the last one gets the still time. Cell k covers sectors 100k to
// 100k + 99 and holds k + 1 seconds of PAL pictures.
DvdPgcEntry title_of(int cells) {
  DvdPgcEntry e;
  e.number = 2;
  e.audio = true;
  e.palette[5] = 0x77;
  for (int k = 0; k < cells; ++k) {
    DvdCell c;
    c.pictures = 25 * (k + 1);
    c.first_sector = 100 * k;
    c.last_vobu_start = 100 * k + 90;
    c.last_sector = 100 * k + 99;
    e.cells.push_back(c);
  }
  e.cells.back().still = 255;
  return e;
}

TEST(Pgc, TablesFollowTheGeneralInformation) {
  DvdPgcEntry e = title_of(3);
  e.next = 3;
  e.previous = 1;
  Bytes b = build_pgc(e, true);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(b[3], 3);
  EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 8), (Bytes{0x00, 0x00, 0x06, 0x40}));  // 1 + 2 + 3 s
  EXPECT_EQ(be32(&b[8]), 1u);
  EXPECT_EQ(be16(&b[12]), 0x8000);
  EXPECT_EQ(be32(&b[28]), 0u);
  EXPECT_EQ(be16(&b[156]), 3);
  EXPECT_EQ(be16(&b[158]), 1);
  EXPECT_EQ(b[164 + 5], 0x77);
  EXPECT_EQ(be16(&b[228]), 0);  // no commands
  // The parts follow each other: three map entries at 236 are padded to four bytes, 24-byte cell
  // entries start at 240 and 4-byte position entries at 312, for 324 bytes in all.
  uint16_t pgmap = be16(&b[230]), pbit = be16(&b[232]), posit = be16(&b[234]);
  EXPECT_EQ(pgmap, 236);
  EXPECT_EQ(Bytes(b.begin() + pgmap, b.begin() + pgmap + 4), (Bytes{1, 2, 3, 0}));
  EXPECT_EQ(pbit, pgmap + 4);
  EXPECT_EQ(posit, pbit + 3 * 24);
  EXPECT_EQ(b.size(), posit + 3u * 4);
  EXPECT_EQ(b[pbit], 0x03);
  EXPECT_EQ(b[pbit + 24], 0x09);
  EXPECT_EQ(b[pbit + 48 + 2], 255);
  EXPECT_EQ(be32(&b[pbit + 24 + 8]), 100u);
  EXPECT_EQ(be32(&b[pbit + 24 + 16]), 190u);
  EXPECT_EQ(be32(&b[pbit + 24 + 20]), 199u);
  EXPECT_EQ(Bytes(b.begin() + posit + 8, b.begin() + posit + 12), (Bytes{0, 2, 0, 3}));
}

TEST(Pgc, CommandTableCountsAndEndAddress) {
  DvdPgcEntry e = title_of(2);
  e.pre.push_back({0x20, 0xB4, 0, 0, 0, 1, 0, 2});
  Bytes b = build_pgc(e, true);
  EXPECT_EQ(be16(&b[228]), 236);
  // The last two bytes hold the offset of the table's final byte: 8 for the header plus 8 for one
  // command, minus 1, is 15. Three commands give 31.
  EXPECT_EQ(Bytes(b.begin() + 236, b.begin() + 244), (Bytes{0, 1, 0, 0, 0, 0, 0, 15}));
  EXPECT_EQ(Bytes(b.begin() + 244, b.begin() + 252), (Bytes{0x20, 0xB4, 0, 0, 0, 1, 0, 2}));
  EXPECT_EQ(be16(&b[230]), 252);
  // pre, post and cell commands in this order
  e.post.push_back({0x20, 0x07, 0, 0, 0, 0, 0, 1});
  e.cell_commands.push_back({0x30, 0x05, 0, 4, 0, 1, 0, 0});
  b = build_pgc(e, true);
  EXPECT_EQ(Bytes(b.begin() + 236, b.begin() + 244), (Bytes{0, 1, 0, 1, 0, 1, 0, 31}));
  EXPECT_EQ(b[252], 0x20);
  EXPECT_EQ(b[252 + 1], 0x07);
  EXPECT_EQ(b[260 + 3], 4);
}

TEST(Pgc, FirstPlayHasNoCellsAndNoPalette) {
  DvdPgcEntry fp;
  fp.number = 0;
  fp.audio = true;
  fp.subpicture = true;
  fp.palette[0] = 0x55;
  // Without cells the playing time comes from this count: 250 pictures at 25 per second are 10
  // seconds.
  fp.pictures = 250;
  fp.pre = {{0x71, 0, 0, 0, 0, 1, 0, 0}, {0x30, 0x06, 0, 0, 0, 0x42, 0, 0}};
  Bytes b = build_pgc(fp, true);
  ASSERT_EQ(b.size(), 236u + 8 + 16);
  EXPECT_EQ(b[2], 0);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 8), (Bytes{0x00, 0x00, 0x10, 0x40}));
  EXPECT_EQ(be16(&b[12]), 0);
  EXPECT_EQ(be32(&b[28]), 0u);
  EXPECT_EQ(b[164], 0);
  EXPECT_EQ(Bytes(b.begin() + 228, b.begin() + 236), (Bytes{0, 236, 0, 0, 0, 0, 0, 0}));
}

TEST(Pgc, MenuCarriesSubpictureStream) {
  DvdPgcEntry e = title_of(1);
  e.subpicture = true;
  e.audio = false;
  Bytes b = build_pgc(e, false);
  EXPECT_EQ(be32(&b[28]), 0x80000000u);
  EXPECT_EQ(be16(&b[12]), 0);
  EXPECT_EQ(b[7] & 0xC0, 0xC0);
}

// A stream that takes the first n bytes and then refuses.
struct LimitedSink {
  static uint32_t write(bufstream_t* bs, const uint8_t*, uint32_t n) {
    uint32_t& left = *static_cast<uint32_t*>(bs->state);
    if (n > left) return 0;
    left -= n;
    return n;
  }
};

TEST(Pgc, ShortWritesNameThePart) {
  DvdPgcEntry e = title_of(2);
  e.pre.push_back({0x20, 0xB4, 0, 0, 0, 1, 0, 2});
  struct Case {
    uint32_t room;
    const char* message;
  } cases[] = {
      {0, "PGCI:Unable to write the PGC_GI to the output bufstream"},
      {236, "PGCI:Unable to write the PGC_CMDTI to the output bufstream"},
      {244, "PGCI:Unable to write the pre commands to the output bufstream"},
      {252, "PGCI:Unable to write the PGC_PGMAP to the output bufstream"},
      {254, "PGCI:Unable to write the C_PBIT to the output bufstream"},
      {254 + 48, "PGCI:Unable to write the C_POSIT to the output bufstream"},
  };
  // Each room equals the size of the parts before the one that must fail: 236, then 8 for the
  // command header, 8 for the command, 2 map bytes and 48 for two cell entries.
  for (const Case& c : cases) {
    uint32_t left = c.room;
    bufstream_t bs{};
    bs.write_bytes = LimitedSink::write;
    bs.state = &left;
    DiscServices svc = recording_services();
    EXPECT_EQ(write_pgc(svc, &bs, e, true), 1);
    ASSERT_EQ(messages().size(), 1u) << c.room;
    EXPECT_EQ(messages()[0], c.message);
  }
  uint32_t left = 1000;
  bufstream_t bs{};
  bs.write_bytes = LimitedSink::write;
  bs.state = &left;
  DiscServices svc = recording_services();
  EXPECT_EQ(write_pgc(svc, &bs, e, true), 0);
  EXPECT_EQ(1000 - left, build_pgc(e, true).size());
}

}  // namespace
