// One contract, every bufstream of the library: what a producer writes comes
// out unchanged, what a consumer reads is the stream's bytes in order, and
// the entries keep the promises the codecs rely on. Each implementation is
// driven by the same seeded random sequence of calls against a plain byte
// vector as the reference.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <random>

#include "fifo_bufstream.h"
#include "file_bufstream.h"
#include "test_util.h"

using namespace dw;
using dwtest::ScratchDir;

namespace {

// ---- writing side ----------------------------------------------------------

struct WriterHarness {
  virtual ~WriterHarness() = default;
  virtual bufstream_t* stream() = 0;
  virtual void Pump() {}                      // lets a consumer take bytes
  virtual std::vector<uint8_t> Finish() = 0;  // ends the stream, returns its bytes
};

struct FifoWriter : WriterHarness {
  Fifo* fifo = open_pipe_bufstream(64 * 1024, 4097);
  std::vector<uint8_t> out;
  std::mt19937 rng{7};
  ~FifoWriter() override { close_pipe_bufstream(fifo); }
  bufstream_t* stream() override { return &fifo->write_side; }
  void Drain(uint32_t most) {
    bufstream_t* b = &fifo->read_side;
    while (most) {
      uint32_t n = std::min({b->space_left(b), most, b->block_size(b)});
      if (!n) break;
      const uint8_t* p = b->get_write_ptr(b, n);
      ASSERT_NE(p, nullptr);
      out.insert(out.end(), p, p + n);
      ASSERT_EQ(b->commit(b, n), n);
      most -= n;
    }
  }
  void Pump() override { Drain(rng() % 20000); }
  std::vector<uint8_t> Finish() override {
    Drain(UINT32_MAX);
    return out;
  }
};

struct FileWriter : WriterHarness {
  ScratchDir dir;
  std::string path = dir.Path("out.bin");
  bufstream_t* bs = open_file_bufstream(path.c_str(), 5000, nullptr);
  ~FileWriter() override { close_bufstream(&bs, 0); }
  bufstream_t* stream() override { return bs; }
  std::vector<uint8_t> Finish() override {
    EXPECT_EQ(close_file_bufstream(&bs, 0), 0);
    return dwtest::ReadFile(path);
  }
};

// The pass-through over a file writer, with an index side file.
struct IndexWriter : WriterHarness {
  ScratchDir dir;
  std::string path = dir.Path("out.bin");
  bufstream_t* target = open_file_bufstream(path.c_str(), 3000, nullptr);
  bufstream_t* index = open_file_bufstream(dir.Path("out.rlb").c_str(), 64, nullptr);
  bufstream_t* wrapper = new_bufstream_write_with_index(target, index, nullptr);
  ~IndexWriter() override {
    close_bufstream(&wrapper, 0);
    close_bufstream(&target, 0);
    close_bufstream(&index, 0);
  }
  bufstream_t* stream() override { return wrapper; }
  std::vector<uint8_t> Finish() override {
    close_bufstream(&wrapper, 0);
    EXPECT_EQ(close_file_bufstream(&target, 0), 0);
    return dwtest::ReadFile(path);
  }
};

struct WriterCase {
  const char* name;
  std::function<std::unique_ptr<WriterHarness>()> make;
  bool copies_all;  // write_bytes takes everything (files) or what fits (FIFO)
};

const WriterCase kWriters[] = {
    {"fifo", [] { return std::make_unique<FifoWriter>(); }, false},
    {"file_writer", [] { return std::make_unique<FileWriter>(); }, true},
    {"index_passthrough", [] { return std::make_unique<IndexWriter>(); }, true},
};

class WriterConformance : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterConformance, RandomCallsDeliverExactlyTheAcceptedBytes) {
  auto h = GetParam().make();
  bufstream_t* bs = h->stream();
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->flags, GetParam().name == std::string("index_passthrough") ? 0u : 1u);
  const uint32_t block = bs->block_size(bs);
  ASSERT_GT(block, 0u);
  std::mt19937 rng(1234);
  std::vector<uint8_t> model;
  uint8_t next = 0;
  for (int op = 0; op < 3000; ++op) {
    const uint32_t n = rng() % (block + 1);
    if (rng() % 2) {
      const uint32_t room = bs->space_left(bs);
      uint8_t* p = bs->get_write_ptr(bs, n);
      if (n <= room) {
        ASSERT_NE(p, nullptr) << "request of " << n << " with " << room << " free";
      }
      if (p) {
        uint32_t k = n ? rng() % (n + 1) : 0;
        for (uint32_t i = 0; i < n; ++i) p[i] = uint8_t(next + i);
        ASSERT_EQ(bs->commit(bs, k), k);
        for (uint32_t i = 0; i < k; ++i) model.push_back(uint8_t(next + i));
        next = uint8_t(next + k);
      }
    } else {
      std::vector<uint8_t> src(n);
      for (uint32_t i = 0; i < n; ++i) src[i] = uint8_t(next + i);
      uint32_t copied = bs->write_bytes(bs, src.data(), n);
      ASSERT_LE(copied, n);
      if (GetParam().copies_all) { ASSERT_EQ(copied, n); }
      model.insert(model.end(), src.begin(), src.begin() + copied);
      next = uint8_t(next + copied);
    }
    h->Pump();
  }
  EXPECT_EQ(h->Finish(), model);
}

TEST_P(WriterConformance, UnknownSideInformationIsIgnored) {
  auto h = GetParam().make();
  bufstream_t* bs = h->stream();
  uint32_t word = 0x55;
  EXPECT_EQ(bs->aux_info(bs, 0, 0x12345, &word, 4), 0);
  EXPECT_EQ(word, 0x55u);
  EXPECT_EQ(bs->write_bytes(bs, reinterpret_cast<const uint8_t*>("abc"), 3), 3u);
  EXPECT_EQ(h->Finish(), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

INSTANTIATE_TEST_SUITE_P(All, WriterConformance, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- reading side ----------------------------------------------------------

struct ReaderHarness {
  virtual ~ReaderHarness() = default;
  virtual bufstream_t* stream() = 0;
};

struct FifoReader : ReaderHarness {
  Fifo* fifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
  explicit FifoReader(const std::vector<uint8_t>& bytes) {
    bufstream_t* a = &fifo->write_side;
    EXPECT_EQ(a->write_bytes(a, bytes.data(), (uint32_t)bytes.size()), bytes.size());
  }
  ~FifoReader() override { close_pipe_bufstream(fifo); }
  bufstream_t* stream() override { return &fifo->read_side; }
};

struct FileReader : ReaderHarness {
  ScratchDir dir;
  bufstream_t* bs;
  FileReader(const std::vector<uint8_t>& bytes, bool exchange) {
    std::string path = dir.Path("in.bin");
    dwtest::WriteFile(path, bytes);
    bs = open_file_bufstream_read(path.c_str(), 6001, nullptr);
    if (exchange && bs) bs->aux_info(bs, 0, AUX_PAIR_EXCHANGE, nullptr, 0);
  }
  ~FileReader() override { close_bufstream(&bs, 0); }
  bufstream_t* stream() override { return bs; }
};

std::vector<uint8_t> Exchanged(std::vector<uint8_t> v) {
  for (size_t i = 0; i + 1 < v.size(); i += 2) std::swap(v[i], v[i + 1]);
  return v;
}

struct ReaderCase {
  const char* name;
  std::function<std::unique_ptr<ReaderHarness>(const std::vector<uint8_t>&)> make;
  bool exchanged;
  bool partial_copies;  // write_bytes delivers what is left (file) or nothing (FIFO)
};

const ReaderCase kReaders[] = {
    {"fifo", [](const auto& b) { return std::make_unique<FifoReader>(b); }, false, false},
    {"file_reader", [](const auto& b) { return std::make_unique<FileReader>(b, false); }, false, true},
    {"file_reader_exchanging", [](const auto& b) { return std::make_unique<FileReader>(b, true); }, true, true},
};

class ReaderConformance : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderConformance, RandomCallsReadTheStreamInOrder) {
  for (size_t size : {0u, 1u, 7u, 100001u}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> bytes = dwtest::RandomBytes(size, 99);
    const std::vector<uint8_t> expect = GetParam().exchanged ? Exchanged(bytes) : bytes;
    auto h = GetParam().make(bytes);
    bufstream_t* bs = h->stream();
    ASSERT_NE(bs, nullptr);
    const uint32_t block = bs->block_size(bs);
    std::mt19937 rng(4321);
    size_t pos = 0;
    for (int op = 0; op < 20000 && pos < expect.size(); ++op) {
      const uint32_t n = rng() % (block + 1);
      const size_t left = expect.size() - pos;
      ASSERT_LE(bs->space_left(bs), left);
      if (rng() % 2) {
        const uint8_t* p = bs->get_write_ptr(bs, n);
        ASSERT_EQ(p != nullptr, n <= left) << "request of " << n << " with " << left << " left";
        if (!p) continue;
        ASSERT_TRUE(std::equal(p, p + n, expect.begin() + pos));
        uint32_t k = n ? rng() % (n + 1) : 0;
        ASSERT_EQ(bs->commit(bs, k), k);
        pos += k;
      } else {
        std::vector<uint8_t> dst(n);
        uint32_t got = bs->write_bytes(bs, dst.data(), n);
        if (GetParam().partial_copies)
          ASSERT_EQ(got, std::min<size_t>(n, left));
        else
          ASSERT_EQ(got, n <= left ? n : 0u);
        ASSERT_TRUE(std::equal(dst.begin(), dst.begin() + got, expect.begin() + pos));
        pos += got;
      }
    }
    ASSERT_EQ(pos, expect.size());
    uint8_t byte;
    EXPECT_EQ(bs->write_bytes(bs, &byte, 1), 0u) << "read past the end";
    EXPECT_EQ(bs->get_write_ptr(bs, 1), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(All, ReaderConformance, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the FIFO against a reference queue, both sides interleaved -------------

TEST(FifoModel, InterleavedRandomTrafficMatchesAQueue) {
  const uint32_t capacity = 50000;
  Fifo* f = open_pipe_bufstream(capacity, 1025);
  ASSERT_NE(f, nullptr);
  bufstream_t* a = &f->write_side;
  bufstream_t* b = &f->read_side;
  std::deque<uint8_t> model;
  std::mt19937 rng(2024);
  uint8_t next = 0;
  for (int op = 0; op < 200000; ++op) {
    const uint32_t block = a->block_size(a);
    const uint32_t n = rng() % 3 == 0 ? rng() % 3000 : rng() % (block + 1);
    const uint32_t free_room = a->space_left(a);
    ASSERT_EQ(b->space_left(b), model.size());
    // No room is ever lost beyond the held-back byte; a tail moved into the
    // margin by a wrapping read may lend the writer up to the margin.
    ASSERT_GE(free_room + model.size() + 1, capacity);
    ASSERT_LE(free_room + model.size(), capacity + block);
    switch (rng() % 4) {
      case 0: {
        uint8_t* p = a->get_write_ptr(a, n);
        if (n <= block && n <= free_room) { ASSERT_NE(p, nullptr); }
        if (n > free_room) { ASSERT_EQ(p, nullptr); }
        if (!p) break;
        for (uint32_t i = 0; i < n; ++i) p[i] = next++;
        ASSERT_EQ(a->commit(a, n), n);
        for (uint32_t i = 0; i < n; ++i) model.push_back(uint8_t(next - n + i));
        break;
      }
      case 1: {
        std::vector<uint8_t> src(n);
        for (auto& c : src) c = next++;
        uint32_t copied = a->write_bytes(a, src.data(), n);
        ASSERT_EQ(copied, std::min(n, free_room));
        next = uint8_t(next - n + copied);
        model.insert(model.end(), src.begin(), src.begin() + copied);
        break;
      }
      case 2: {
        const uint8_t* p = b->get_write_ptr(b, n);
        if (n <= block && n <= model.size()) { ASSERT_NE(p, nullptr); }
        if (n > model.size()) { ASSERT_EQ(p, nullptr); }
        if (!p) break;
        ASSERT_TRUE(std::equal(p, p + n, model.begin()));
        uint32_t k = rng() % (n + 1);
        ASSERT_EQ(b->commit(b, k), k);
        model.erase(model.begin(), model.begin() + k);
        break;
      }
      default: {
        std::vector<uint8_t> dst(n);
        uint32_t got = b->write_bytes(b, dst.data(), n);
        if (got == 0 && n) {
          ASSERT_FALSE(n <= block && n <= model.size());
          break;
        }
        ASSERT_EQ(got, n);
        ASSERT_TRUE(std::equal(dst.begin(), dst.end(), model.begin()));
        model.erase(model.begin(), model.begin() + n);
        break;
      }
    }
  }
  close_pipe_bufstream(f);
}

}  // namespace
