// Plexcodec through its ordinals: every disc kind multiplexed from
// synthetic streams fed piece by piece, with the pack structure walked.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "pack_walk.h"
#include "plexcodec_api_binding.h"
#include "synth_stream.h"
#include "test_streams.h"

namespace kiv::test {
namespace {

// Global because the error callback gets no context argument. A test that counts or checks
// messages clears it first.
std::vector<std::string> g_errors;
void CaptureError(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  // Bounded by the buffer, so a longer message is cut at 511 characters.
  vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  g_errors.push_back(buf);
}
// The lookup that the tests hand to create: it answers for the error printer alone and gives null
// for any other name.
void* Services(const char* name) {
  return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(CaptureError) : nullptr;
}

// What one run produced. The finish result starts at -1, so a run that stops early reads as a
// failure.
struct Muxed {
  std::vector<uint8_t> bytes;
  std::vector<AuxCall> aux;
  int32_t finish = -1;
};

// Feeds the video in pieces and the audio frame by frame, audio kept abreast.
Muxed Multiplex(PlexcodecApi& api, int32_t type, const Bytes& video, const std::vector<Bytes>& audio_frames,
                bool fail_output = false) {
  Muxed m;
  PlexSettings s;
  api.defaults(&s, type);
  void* mux = api.create(Services, &s);
  EXPECT_NE(nullptr, mux);
  if (!mux) return m;
  TestSink sink;
  sink.fail_writes = fail_output;
  uint8_t options[100] = {};
  // Byte 2 of a little-endian word, so 1 and 3 there make the values noted.
  options[2] = audio_frames.empty() ? 1 : 3;  // 0x10000 / 0x30000
  EXPECT_EQ(0, api.start(mux, options, sink.stream()));
  TestPipe vpipe, apipe;
  uint8_t vs[82], as[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(as, PLEX_STREAM_AUDIO);
  EXPECT_EQ(0, api.add_stream(mux, vs, vpipe.reader()));
  if (!audio_frames.empty()) {
    EXPECT_EQ(0, api.add_stream(mux, as, apipe.reader()));
  }
  // Read after add_stream, so this is the entry in place while the input is bound. Once finish has
  // run the reader has to show a different one.
  auto* original = vpipe.reader()->aux_info;
  size_t a = 0;
  // Pieces of 3000 bytes pay no regard to picture or pack borders, so a start code may be split
  // between two feeds.
  for (size_t v = 0; v < video.size(); v += 3000) {
    vpipe.Feed(video.data() + v, std::min<size_t>(3000, video.size() - v));
    // The number of audio frames due by the end of this piece. With 30000 bytes of video and 80
    // frames that is 8 per piece. The last piece can ask for more than there are, as 12000 * 80 /
    // 10000 = 96 shows, hence the second bound in the loop.
    const size_t want = (v + 3000) * audio_frames.size() / video.size();
    for (; a < want && a < audio_frames.size(); ++a) apipe.Feed(audio_frames[a].data(), audio_frames[a].size(), AUX_TIMESTAMP);
  }
  for (; a < audio_frames.size(); ++a) apipe.Feed(audio_frames[a].data(), audio_frames[a].size(), AUX_TIMESTAMP);
  m.finish = api.finish(mux, 0);
  EXPECT_NE(original, vpipe.reader()->aux_info);  // bound inputs are read through their hook...
  api.free(mux);
  // Copied out because the sink is local to this function.
  m.bytes = sink.bytes;
  m.aux = sink.aux;
  return m;
}

// Counts the start codes with the given last byte; the tests use it to learn how many GOPs went
// in.
size_t CountCodes(const Bytes& es, uint8_t code) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < es.size(); ++i) n += es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1 && es[i + 3] == code;
  return n;
}

// Reads the k-th 32-bit word of a record in host byte order. A record too short to hold it gives
// 0: word 2 needs at least 12 bytes.
uint32_t Word(const AuxCall& c, int k) {
  uint32_t w = 0;
  if (c.info.size() >= size_t(k + 1) * 4) memcpy(&w, c.info.data() + 4 * k, 4);
  return w;
}

TEST(PlexcodecTest, MultiplexesEveryDiscKind) {
  PlexcodecApi api;
  ASSERT_TRUE(api.Load());
  // Four GOPs of 12 pictures. The CD variant below is a copy with a smaller picture and MPEG-1
  // syntax, so the GOP counts stay the same.
  VideoParams dvd;
  dvd.gops = 4;
  dvd.gop_length = 12;
  VideoParams cd = dvd;
  cd.width = 352; cd.height = 288; cd.mpeg2 = false;
  struct Case { const char* label; int32_t type; VideoParams video; bool audio; size_t pack; bool nav; } cases[] = {
      {"dvd with audio", PLEX_TYPE_DVD, dvd, true, 2048, true},
      {"dvd video only", PLEX_TYPE_DVD, dvd, false, 2048, true},
      {"mpeg-2 program stream", PLEX_TYPE_MPEG2, dvd, true, 2048, false},
      {"mpeg-1 system stream", PLEX_TYPE_MPEG1, cd, true, 2048, false},
      {"svcd", PLEX_TYPE_SVCD, dvd, true, 2324, false},
      {"vcd", PLEX_TYPE_VCD, cd, true, 2324, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes video = MakeVideoEs(c.video);
    std::vector<Bytes> audio;
    if (c.audio)
      for (int i = 0; i < 80; ++i) audio.push_back(MakeSilentLayer2Frame());
    Muxed m = Multiplex(api, c.type, video, audio);
    ASSERT_EQ(0, m.finish);
    const bool plain = c.type == PLEX_TYPE_MPEG1 || c.type == PLEX_TYPE_MPEG2;
    const size_t tail = plain ? 4 : 0;  // program end code
    // The size has to be whole packs plus the end code, before the walk below can be relied on to
    // see every pack.
    ASSERT_EQ(0u, (m.bytes.size() - tail) % c.pack);
    auto packs = WalkPacks(m.bytes, c.pack);
    ASSERT_FALSE(packs.empty());
    const size_t gops = CountCodes(video, 0xb8);
    size_t navs = 0, video_packs = 0, audio_packs = 0;
    // Starts below any clock value, so the first pack passes even with an SCR of 0. From there on
    // the clock may stand still but not go back.
    int64_t scr = -1;
    for (size_t i = 0; i < packs.size(); ++i) {
      const PackInfo& p = packs[i];
      ASSERT_TRUE(p.valid) << "pack " << i;
      EXPECT_GE(p.scr, scr) << "pack " << i;
      scr = p.scr;
      // Delivered before it is decoded, and presented no earlier than decoded.
      if (p.has_pts) {
        EXPECT_LT(p.scr / 300, p.dts) << "pack " << i;
        EXPECT_LE(p.dts, p.pts) << "pack " << i;
      }
      video_packs += p.stream_id == 0xe0;
      audio_packs += p.stream_id == 0xc0;
      // The checks from here on apply to navigation packs alone.
      if (!p.nav) continue;
      ++navs;
      // The VOBU runs to the pack before the next navigation pack.
      size_t next = i + 1;
      while (next < packs.size() && !packs[next].nav) ++next;
      // The end address is relative to the navigation pack: a VOBU of a navigation pack and 9
      // others has to say 9.
      EXPECT_EQ(next - i - 1, p.vobu_ea) << "pack " << i;
      EXPECT_EQ(i, p.nav_lbn);
      // Its first video pack starts the GOP.
      size_t v = i + 1;
      while (v < next && packs[v].stream_id != 0xe0) ++v;
      ASSERT_LT(v, next);
      EXPECT_TRUE(packs[v].video_gop_start) << "pack " << v;
    }
    EXPECT_GT(video_packs, 0u);
    EXPECT_EQ(c.audio, audio_packs > 0);
    // Kinds without navigation are required to have none at all, not merely left unchecked.
    EXPECT_EQ(c.nav ? gops : 0u, navs);
    if (c.nav) {
      EXPECT_TRUE(packs[0].nav);
    }

    // Records to the output: the pack index (DVD) and one access point per GOP.
    std::vector<uint32_t> entries, records;
    size_t starts = 0;
    for (const auto& a : m.aux) {
      // The start record has to come ahead of the first index entry.
      if (a.id == 0xf1000) { ++starts; EXPECT_TRUE(entries.empty()); }
      if (a.id == 0xf2000) entries.push_back(Word(a, 0));
      // An access point record is 16 bytes long, and its first word is the sector where the GOP
      // begins.
      if (a.id == 0xe0002) { ASSERT_EQ(16u, a.info.size()); records.push_back(Word(a, 0)); }
    }
    EXPECT_EQ(c.nav ? 1u : 0u, starts);
    EXPECT_EQ(gops, records.size());
    if (c.nav) {
      // Has to hold before the loop below, which takes one entry for each navigation pack without
      // a bounds check.
      ASSERT_EQ(navs, entries.size());
      size_t k = 0;
      for (size_t i = 0; i < packs.size(); ++i) {
        if (packs[i].nav) {
          EXPECT_EQ(i, entries[k++]);
        }
      }
      // The index and the access points agree here because no first sector was announced; with
      // one, the access points would be shifted by it.
      EXPECT_EQ(entries, records);
    }
  }
}

TEST(PlexcodecTest, RejectsBadCalls) {
  PlexcodecApi api;
  ASSERT_TRUE(api.Load());
  PlexSettings s;
  api.defaults(&s, PLEX_TYPE_DVD);
  EXPECT_EQ(2048u, s.pack_size);
  EXPECT_EQ(nullptr, api.create(Services, nullptr));
  void* mux = api.create(Services, &s);
  ASSERT_NE(nullptr, mux);
  uint8_t vs[82], bad[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(bad, 0x12345);
  TestPipe a, b, c;
  // Cleared after the refused create, so the count below covers the calls on this multiplexer
  // only.
  g_errors.clear();
  EXPECT_EQ(-1, api.start(mux, nullptr, nullptr));
  EXPECT_EQ(-1, api.add_stream(mux, bad, a.reader()));
  EXPECT_EQ(-1, api.add_stream(mux, vs, nullptr));
  // All of its entries are null, so there is no function to read through.
  bufstream_t unreadable{};
  EXPECT_EQ(-1, api.add_stream(mux, vs, &unreadable));
  TestSink unwritable;
  // The stream is complete except for the entry that hands out the write position, and start has
  // to notice that one gap.
  unwritable.stream()->get_write_ptr = nullptr;
  EXPECT_EQ(-1, api.start(mux, nullptr, unwritable.stream()));
  // Succeeds after all the refusals, which shows that a refused call leaves the multiplexer
  // usable. It also binds the same reader that was passed with the bad type.
  EXPECT_EQ(0, api.add_stream(mux, vs, a.reader()));
  EXPECT_EQ(-1, api.add_stream(mux, vs, b.reader()));  // one video stream
  // One message for each refusal: the null output, the bad type, the null input, the unreadable
  // input, the unwritable output and the second video stream.
  EXPECT_EQ(6u, g_errors.size());
  auto* hook = a.reader()->aux_info;
  // No start has succeeded on this multiplexer, yet finish returns 0 and still has to unbind the
  // input.
  EXPECT_EQ(0, api.finish(mux, 1));
  EXPECT_NE(hook, a.reader()->aux_info);  // the input's own entry is back
  api.free(mux);
  EXPECT_EQ(-1, api.start(nullptr, nullptr, nullptr));
  EXPECT_EQ(-1, api.finish(nullptr, 0));
}

TEST(PlexcodecTest, ReportsOutputFailure) {
  PlexcodecApi api;
  ASSERT_TRUE(api.Load());
  g_errors.clear();
  VideoParams v;
  // The helper still expects start and add_stream to return 0 here, so a failing output has to
  // come to light in the result of finish and in the error messages.
  Muxed m = Multiplex(api, PLEX_TYPE_DVD, MakeVideoEs(v), {MakeSilentLayer2Frame()}, true);
  EXPECT_EQ(-1, m.finish);
  EXPECT_FALSE(g_errors.empty());
}

TEST(PlexcodecTest, ChapterStartsMarkCells) {
  PlexcodecApi api;
  ASSERT_TRUE(api.Load());
  PlexSettings s;
  api.defaults(&s, PLEX_TYPE_DVD);
  void* mux = api.create(Services, &s);
  ASSERT_NE(nullptr, mux);
  TestSink sink;
  ASSERT_EQ(0, api.start(mux, nullptr, sink.stream()));
  TestPipe vpipe;
  uint8_t vs[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  ASSERT_EQ(0, api.add_stream(mux, vs, vpipe.reader()));
  VideoParams v;
  v.gops = 4;  // GOPs start at frames 0, 6, 12, 18
  const Bytes es = MakeVideoEs(v);
  // Item number 3, with 100 as its first sector.
  uint32_t item[2] = {3, 100};
  // Sent before any video, so that it already applies to the first GOP.
  vpipe.writer()->aux_info(vpipe.writer(), 0, 0xe0001, item, 8);
  vpipe.writer()->aux_info(vpipe.writer(), 0, 0xe0040, nullptr, 0);   // chapter at frame 0
  // Frame 10 lies inside the GOP that starts at 6. A cell can begin only with a GOP, so the mark
  // moves on to the next one.
  vpipe.writer()->aux_info(vpipe.writer(), 10, 0xe0040, nullptr, 0);  // and at frame 10: the GOP at 12
  vpipe.Feed(es.data(), es.size());
  ASSERT_EQ(0, api.finish(mux, 0));
  api.free(mux);
  std::vector<int> order;  // 1 cell start, 2 index entry
  std::vector<uint32_t> record_sectors, record_items;
  for (const auto& a : sink.aux) {
    if (a.id == 0xe0080) order.push_back(1);
    if (a.id == 0xf2000) order.push_back(2);
    // Word 0 of an access point is its sector and word 2 the item it belongs to.
    if (a.id == 0xe0002) { record_sectors.push_back(Word(a, 0)); record_items.push_back(Word(a, 2)); }
  }
  // Each cell start precedes the index entry of its own GOP: cell, GOPs at 0 and 6, cell, GOPs at
  // 12 and 18.
  EXPECT_EQ((std::vector<int>{1, 2, 2, 1, 2, 2}), order);
  ASSERT_EQ(4u, record_sectors.size());
  EXPECT_EQ(100u, record_sectors[0]);  // sectors of the VOB set: the item's first sector added
  for (uint32_t it : record_items) EXPECT_EQ(3u, it);
  auto packs = WalkPacks(sink.bytes, 2048);
  ASSERT_TRUE(packs[0].nav);
  // The navigation pack counts with the same offset as the access points, although it is pack 0 of
  // this output.
  EXPECT_EQ(100u, packs[0].nav_lbn);
}

TEST(PlexcodecTest, StillItemCarriesBothStills) {
  PlexcodecApi api;
  ASSERT_TRUE(api.Load());
  PlexSettings s;
  api.defaults(&s, PLEX_TYPE_VCD);
  s.last_item = 1;
  void* mux = api.create(Services, &s);
  ASSERT_NE(nullptr, mux);
  TestSink sink;
  ASSERT_EQ(0, api.start(mux, nullptr, sink.stream()));
  TestPipe low, high;
  uint8_t ls[82], hs[82], dup[82];
  StreamSettings(ls, PLEX_STREAM_VIDEO);
  // The second picture gets its own stream number, 0xe1, next to the 0xe0 of the normal video
  // stream.
  StreamSettings(hs, PLEX_STREAM_STILL, 0xe1);
  StreamSettings(dup, PLEX_STREAM_STILL, 0xe1);
  ASSERT_EQ(0, api.add_stream(mux, ls, low.reader()));
  ASSERT_EQ(0, api.add_stream(mux, hs, high.reader()));
  TestPipe third;
  EXPECT_EQ(-1, api.add_stream(mux, dup, third.reader()));  // the id is taken
  VideoParams lo;
  // One GOP of a single picture makes the video stream a still.
  lo.width = 352; lo.height = 288; lo.mpeg2 = false; lo.gops = 1; lo.gop_length = 1;
  VideoParams hi = lo;
  hi.width = 704; hi.height = 576;
  const Bytes a = MakeVideoEs(lo), b = MakeVideoEs(hi);
  low.Feed(a.data(), a.size());
  high.Feed(b.data(), b.size());
  ASSERT_EQ(0, api.finish(mux, 0));
  api.free(mux);
  size_t e0 = 0, e1 = 0;
  for (const auto& p : WalkPacks(sink.bytes, 2324)) {
    ASSERT_TRUE(p.valid);
    e0 += p.stream_id == 0xe0;
    e1 += p.stream_id == 0xe1;
  }
  // Each still is small enough for one pack, so a count of 1 shows that it is there and was not
  // written twice.
  EXPECT_EQ(1u, e0);
  EXPECT_EQ(1u, e1);
  EXPECT_EQ(0u, low.unread() + high.unread());
}

TEST(PlexcodecTest, MenuCarriesHighlightAndSubpicture) {
  PlexcodecApi api;
  ASSERT_TRUE(api.Load());
  PlexSettings s;
  api.defaults(&s, PLEX_TYPE_DVD);
  void* mux = api.create(Services, &s);
  ASSERT_NE(nullptr, mux);
  TestSink sink;
  ASSERT_EQ(0, api.start(mux, nullptr, sink.stream()));
  TestPipe vpipe, spipe;
  uint8_t vs[82], ss[82];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(ss, PLEX_STREAM_SUBPICTURE);
  ASSERT_EQ(0, api.add_stream(mux, vs, vpipe.reader()));
  ASSERT_EQ(0, api.add_stream(mux, ss, spipe.reader()));
  std::vector<uint8_t> hli(694);
  // The step of 13 gives 256 different values before the pattern repeats, so data copied from a
  // wrong offset would not match.
  for (size_t i = 0; i < hli.size(); ++i) hli[i] = uint8_t(i * 13 + 5);
  struct { uint32_t still, size; const uint8_t* data; } highlight = {1, 694, hli.data()};
  // With four-byte pointers the record is 12 bytes without padding. With eight-byte pointers it
  // would be 16 and not 24, and the build would stop here.
  static_assert(sizeof(highlight) == 3 * sizeof(void*), "three words");
  // Goes in ahead of the video, since even the first navigation pack has to carry it. The record
  // holds only a pointer to the highlight data, so the vector is kept until the run is over.
  vpipe.writer()->aux_info(vpipe.writer(), 0, 0xe0010, &highlight, sizeof(highlight));
  VideoParams v;
  v.gops = 2;
  const Bytes es = MakeVideoEs(v);
  vpipe.Feed(es.data(), es.size());
  // One subpicture unit: its size in the first two bytes.
  std::vector<uint8_t> spu(300, 0x11);
  // High byte first: 300 is 0x012c, so the unit begins with 01 2c.
  spu[0] = 300 >> 8;
  spu[1] = 300 & 0xff;
  uint8_t rec[16] = {};
  spipe.writer()->write_bytes(spipe.writer(), spu.data(), uint32_t(spu.size()));
  // The record follows the bytes of the unit it belongs to.
  spipe.writer()->aux_info(spipe.writer(), 0, 0xf0004, rec, 16);
  ASSERT_EQ(0, api.finish(mux, 0));
  api.free(mux);

  auto packs = WalkPacks(sink.bytes, 2048);
  size_t navs = 0, sub_packs = 0;
  for (const auto& p : packs) {
    // Subpictures travel in private stream 1, so the pack is known by the substream number 0x20 at
    // the start of its payload.
    sub_packs += p.stream_id == 0xbd && p.sub_id == 0x20;
    if (!p.nav) continue;
    ++navs;
    // The highlight area begins 0x60 bytes into the PCI data, which itself starts at 0x2d, after
    // the packet header and the substream number: 0x2d + 0x60 = 0x8d.
    const uint8_t* n = sink.bytes.data() + p.offset + 0x8d;
    EXPECT_EQ(0, memcmp(n, hli.data(), 2));                 // the highlight status and...
    EXPECT_EQ(0, memcmp(n + 6, hli.data() + 6, 694 - 6));   // ...all but its start time, as given
  }
  // Two GOPs make two navigation packs, so the highlight was compared in both.
  EXPECT_EQ(2u, navs);
  // The 300-byte unit fits into a single pack.
  EXPECT_EQ(1u, sub_packs);
  bool end_seen = false;
  for (const auto& a : sink.aux) end_seen |= a.id == 0xe0020;
  EXPECT_TRUE(end_seen);
}

}  // namespace
}  // namespace kiv::test
