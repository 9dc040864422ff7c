// The multiplexer core where the library entries cannot reach: DVD output
// that continues in a new file when a file size is set.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "mux/multiplexer.h"
#include "mux/mux_records.h"
#include "pack_walk.h"
#include "synth_stream.h"

namespace kiv::test {
namespace {

class Sink : public mux::MuxSink {
 public:
  bool WritePack(const uint8_t* d, size_t n) override {
    files.back().insert(files.back().end(), d, d + n);
    return true;
  }
  void Aux(uint32_t, uint32_t id, const void* info, uint32_t size) override {
    uint32_t w[4] = {};
    if (info) memcpy(w, info, size < 16 ? size : 16);
    if (id == mux::kAuxIndexEntry) entries.push_back({uint32_t(files.size() - 1), w[0]});
    if (id == mux::kAuxIndexRecord) records.push_back(w[0]);
  }
  bool NextFile() override {
    files.emplace_back();
    return true;
  }
  std::vector<std::vector<uint8_t>> files{1};
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // (file, sector in the file)
  std::vector<uint32_t> records;                       // sectors in the whole output
};

TEST(MultiplexerTest, DvdOutputSplitsOnlyWhenAsked) {
  struct Case {
    const char* label;
    uint32_t file_sectors;
    bool splits;
  };
  const Case cases[] = {
      {"a few sectors a file", 6, true},  // a VOBU of this stream takes a few sectors
      {"no limit", 0, false},             // the disc build's way: one output per item
  };
  VideoParams p;
  p.gops = 5;
  const Bytes es = MakeVideoEs(p);
  // Pictures big enough for several sectors each.
  Bytes big;
  for (size_t i = 0; i < es.size(); ++i) {
    big.push_back(es[i]);
    if (i + 4 < es.size() && es[i + 1] == 0 && es[i + 2] == 0 && es[i + 3] == 1 && es[i + 4] == 0x01)
      big.insert(big.end(), 1500, 0x55);  // slice data
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    mux::MuxConfig cfg;
    cfg.kind = mux::MuxKind::kDvd;
    cfg.file_sectors = c.file_sectors;
    Sink sink;
    mux::Multiplexer m(cfg, &sink);
    const int v = m.AddStream(mux::StreamKind::kVideo);
    ASSERT_GE(v, 0);
    ASSERT_TRUE(m.Push(v, big.data(), big.size()));
    ASSERT_TRUE(m.Finish());
    EXPECT_EQ(c.splits, sink.files.size() > 1);
    ASSERT_EQ(5u, sink.entries.size());
    ASSERT_EQ(5u, sink.records.size());
    uint32_t before = 0;
    size_t k = 0;
    for (size_t f = 0; f < sink.files.size(); ++f) {
      // Each file holds whole VOBUs; the index entries count sectors in their file.
      ASSERT_EQ(0u, sink.files[f].size() % 2048);
      auto packs = WalkPacks(sink.files[f], 2048);
      ASSERT_FALSE(packs.empty());
      EXPECT_TRUE(packs.front().nav);
      if (c.file_sectors) { EXPECT_LE(packs.size(), c.file_sectors); }
      for (size_t i = 0; i < packs.size(); ++i) {
        if (!packs[i].nav) continue;
        ASSERT_LT(k, sink.entries.size());
        EXPECT_EQ(f, sink.entries[k].first);
        EXPECT_EQ(i, sink.entries[k].second);
        EXPECT_EQ(before + i, sink.records[k]);  // the access points count the whole output
        EXPECT_EQ(before + i, packs[i].nav_lbn);
        ++k;
      }
      before += uint32_t(packs.size());
    }
    EXPECT_EQ(5u, k);
  }
}

}  // namespace
}  // namespace kiv::test
