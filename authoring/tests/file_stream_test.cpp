// File writer splitting, pack index and close; file reader specifics; the
// index pass-through.
#include <gtest/gtest.h>

#include <stdarg.h>
#include <string.h>

#include <filesystem>

#include "file_bufstream.h"
#include "sysfile.h"
#include "test_util.h"

using namespace dw;
using dwtest::ScratchDir;

namespace {

// Checks file-backed streams by working through the bufstream_t function pointers and comparing
// the files left in a scratch folder. A writer starts on one file, moves to numbered follow-on
// files on request, and writes out what it still buffers when closed; the result of that close
// tells whether the writing succeeded. Calls to aux_info carry queries, flushes and index records
// beside the data, and the index gathered this way goes to a fix-up callback at close. The
// pass-through stream sits in front of a writer, is closed first, and leaves its target and index
// streams open for the caller to close.
const char kSep[2] = {kPathSep, 0};

struct FollowOnCase {
  const char* path;
  uint32_t number;
  const char* expect;  // null: refused
};

// The number goes in as three digits before the last dot of the file name, or at the end if the
// name has no dot. A name that ends in 000 has those digits replaced, so avseq000.mpg becomes
// avseq001.mpg and not avseq000001.mpg. Numbers outside 1 to 999 give null.
TEST(FollowOnPath, NumbersOnlyTheFileNameItself) {
  const FollowOnCase cases[] = {
      {"C:\\out\\title.vob", 1, "C:\\out\\title001.vob"},
      {"C:\\out\\title.vob", 2, "C:\\out\\title002.vob"},
      {"avseq000.mpg", 1, "avseq001.mpg"},
      {"C:\\out\\noext", 1, "C:\\out\\noext001"},
      {"C:\\2000\\title.vob", 1, "C:\\2000\\title001.vob"},     // digits of a folder stay
      {"/tmp/run000/take000.mpg", 12, "/tmp/run000/take012.mpg"},
      {"C:\\dir.d\\noext", 3, "C:\\dir.d\\noext003"},          // a dot in a folder is no extension
      {"a.b.c", 999, "a.b999.c"},
      {"x.vob", 1000, nullptr},                                // room for 999 follow-on files
      {"x.vob", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char* got = follow_on_path(c.path, c.number, nullptr);
    if (!c.expect) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.expect);
    }
    // The caller owns the returned path and releases it with free, which also accepts the null of
    // a refused case.
    free(got);
  }
}

uint32_t FileNumber(bufstream_t* bs) {
  // Starts at a value no test expects, so a query that returns 0 without filling in the number is
  // noticed.
  uint32_t n = 0xFFFF;
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_FILE_NUMBER, &n, 4), 0);
  return n;
}
// On a writer this counts the bytes of the current file, on a reader the bytes delivered so far.
uint64_t ByteCount(bufstream_t* bs) {
  uint64_t n = ~0ull;
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_BYTE_COUNT, &n, 8), 0);
  return n;
}

TEST(FileWriter, SplitsIntoNumberedFilesWithTheirOwnBytes) {
  ScratchDir dir;
  std::string first = dir.Path("title.vob");
  bufstream_t* bs = open_file_bufstream(first.c_str(), 4096, nullptr);
  ASSERT_NE(bs, nullptr);
  const uint8_t* text = reinterpret_cast<const uint8_t*>("first-second-third");
  ASSERT_EQ(bs->write_bytes(bs, text, 6), 6u);
  ASSERT_EQ(bs->next_file(bs), 0u);
  // The second file is filled through a borrowed buffer and the others through write_bytes, so
  // both ways of writing meet a split.
  uint8_t* p = bs->get_write_ptr(bs, 7);
  memcpy(p, text + 6, 7);
  bs->commit(bs, 7);
  // 7 and not 13: the count starts again with each follow-on file.
  EXPECT_EQ(ByteCount(bs), 7u);
  EXPECT_EQ(FileNumber(bs), 1u);
  // The side call does the same as next_file; this is the second split, hence title002.vob below.
  ASSERT_EQ(bs->aux_info(bs, 0, AUX_NEXT_FILE, nullptr, 0), 0);
  ASSERT_EQ(bs->write_bytes(bs, text + 13, 5), 5u);
  char name[4096];
  ASSERT_EQ(bs->aux_info(bs, 0, AUX_GET_FILE_NAME, name, sizeof name), 0);
  EXPECT_EQ(std::string(name), dir.Path("title002.vob"));
  EXPECT_EQ(close_file_bufstream(&bs, 0), 0);
  // Closing also clears the caller's pointer.
  EXPECT_EQ(bs, nullptr);
  auto str = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
  EXPECT_EQ(str(dwtest::ReadFile(first)), "first-");
  EXPECT_EQ(str(dwtest::ReadFile(dir.Path("title001.vob"))), "second-");
  EXPECT_EQ(str(dwtest::ReadFile(dir.Path("title002.vob"))), "third");
}

// Writing each full buffer behind on a thread gives the files the same
// bytes as writing it at once, through committed blocks, direct writes,
// flushes and splits into follow-on files.
TEST(FileWriter, WritingBehindGivesTheSameFiles) {
  enum Step { kCommit, kDirect, kFlush, kSplit };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"blocks", {kCommit, kCommit, kCommit, kCommit, kCommit, kCommit, kCommit}},
      {"direct between blocks", {kCommit, kDirect, kCommit, kCommit, kDirect, kDirect, kCommit}},
      {"flushes", {kCommit, kFlush, kCommit, kCommit, kFlush, kDirect, kFlush}},
      {"splits", {kCommit, kCommit, kSplit, kCommit, kDirect, kSplit, kCommit, kCommit}},
  };
  // Smaller than two 700-byte pieces and than one 2500-byte direct write, so blocks straddle the
  // buffer's end and direct writes exceed it.
  const uint32_t kBuffer = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // files[0] holds the results of writing at once, files[1] those of writing behind.
    std::vector<std::vector<uint8_t>> files[2];
    for (int behind = 0; behind < 2; ++behind) {
      ScratchDir dir;
      bufstream_t* bs = open_file_bufstream(dir.Path("take.vob").c_str(), kBuffer, nullptr);
      ASSERT_NE(bs, nullptr);
      if (behind) {
        // Switched on directly after opening, before any byte is written.
        ASSERT_EQ(file_bufstream_write_behind(bs), 0);
      }
      uint32_t next = 0, splits = 0;
      auto bytes = [&](uint32_t n) {
        std::vector<uint8_t> v(n);
        // The counter runs on through all steps and splits. As 7 is odd, the byte pattern repeats
        // only after 256 bytes, so a block that is lost, doubled or out of order shows up in the
        // comparison.
        for (uint8_t& b : v) b = uint8_t(next++ * 7);
        return v;
      };
      for (Step step : c.steps) {
        if (step == kCommit) {
          // 700-byte pieces: every other one fills the buffer and hands it on.
          const std::vector<uint8_t> v = bytes(700);
          uint8_t* p = bs->get_write_ptr(bs, 700);
          ASSERT_NE(p, nullptr);
          memcpy(p, v.data(), 700);
          EXPECT_EQ(bs->commit(bs, 700), 700u);
        } else if (step == kDirect) {
          const std::vector<uint8_t> v = bytes(2500);
          EXPECT_EQ(bs->write_bytes(bs, v.data(), 2500), 2500u);
        } else if (step == kFlush) {
          bs->aux_info(bs, 0, AUX_FLUSH, nullptr, 0);
        } else {
          ASSERT_EQ(bs->next_file(bs), 0u);
          ++splits;
        }
      }
      // The files are complete only after the close, so they are read back afterwards.
      EXPECT_EQ(close_file_bufstream(&bs, 0), 0);
      files[behind].push_back(dwtest::ReadFile(dir.Path("take.vob")));
      // Two splits make three files: take.vob, take001.vob and take002.vob.
      for (uint32_t k = 1; k <= splits; ++k) {
        char name[32];
        snprintf(name, sizeof name, "take%03u.vob", k);
        files[behind].push_back(dwtest::ReadFile(dir.Path(name)));
      }
    }
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(files[1].size(), files[0].size());
    for (size_t k = 0; k < files[0].size(); ++k) {
      // Two empty results would compare equal, so emptiness is checked on its own.
      EXPECT_FALSE(files[0][k].empty()) << "file " << k;
      EXPECT_EQ(files[1][k], files[0][k]) << "file " << k;
    }
  }
}

TEST(FileWriter, SplitNeverTruncatesAFileThatIsAlreadyThere) {
  ScratchDir dir;
  dwtest::WriteFile(dir.Path("movie001.mpg"), {'k', 'e', 'e', 'p'});
  bufstream_t* bs = open_file_bufstream(dir.Path("movie.mpg").c_str(), 512, nullptr);
  ASSERT_NE(bs, nullptr);
  // next_file returns 0 on success and the all-ones value on failure; here the name it needs,
  // movie001.mpg, is taken.
  EXPECT_EQ(bs->next_file(bs), (uint32_t)-1);
  EXPECT_EQ(dwtest::ReadFile(dir.Path("movie001.mpg")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  // The stream has no file now: writes fail and close says so.
  EXPECT_EQ(bs->write_bytes(bs, reinterpret_cast<const uint8_t*>("x"), 1), 0u);
  EXPECT_EQ(close_file_bufstream(&bs, 0), -1);
}

TEST(FileWriter, FileNameQueryNeedsRoomForTheTerminatingZero) {
  ScratchDir dir;
  std::string path = dir.Path("a.bin");
  bufstream_t* bs = open_file_bufstream(path.c_str(), 64, nullptr);
  std::vector<char> buf(path.size() + 1, 'x');
  // The buffer has room for the zero, but the size passed in is one short of it, and the size is
  // what counts.
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_FILE_NAME, buf.data(), (uint32_t)path.size()), -1);
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_FILE_NAME, nullptr, 100), -1);
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_FILE_NAME, buf.data(), (uint32_t)buf.size()), 0);
  EXPECT_STREQ(buf.data(), path.c_str());
  close_bufstream(&bs, 0);
}

TEST(FileStreams, PathsFarLongerThan256BytesWork) {
  ScratchDir dir;
  std::string folder = dir.folder();
  for (int i = 0; i < 6; ++i) {
    folder += std::string(60, char('a' + i)) + kSep;
    // create_directory makes a single level, so each folder has to exist before the next one is
    // made inside it.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
  }
  std::string path = folder + "long.vob";
  // The six levels add 6 x 61 = 366 characters and the file name 8 more, on top of the scratch
  // folder's own length.
  ASSERT_GT(path.size(), 380u);
  bufstream_t* w = open_file_bufstream(path.c_str(), 256, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->write_bytes(w, reinterpret_cast<const uint8_t*>("one"), 3), 3u);
  ASSERT_EQ(w->next_file(w), 0u);
  EXPECT_EQ(w->write_bytes(w, reinterpret_cast<const uint8_t*>("two"), 3), 3u);
  EXPECT_EQ(close_file_bufstream(&w, 0), 0);
  bufstream_t* r = open_file_bufstream_read((folder + "long001.vob").c_str(), 64, nullptr);
  ASSERT_NE(r, nullptr);
  uint8_t got[3];
  // On a reader, write_bytes fills the caller's buffer from the file.
  EXPECT_EQ(r->write_bytes(r, got, 3), 3u);
  EXPECT_EQ(memcmp(got, "two", 3), 0);
  close_bufstream(&r, 0);
}

#ifndef _WIN32
std::vector<std::string> g_reports;
// Formats a stream's message as printf would and keeps it. The list is shared by the tests, so
// each one clears it before opening its stream.
void Report(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  g_reports.push_back(buf);
}

TEST(FileWriter, AFailedFinalWriteIsReportedAsFailure) {
  // /dev/full takes the open and refuses every byte.
  g_reports.clear();
  bufstream_t* bs = open_file_bufstream("/dev/full", 1024, Report);
  ASSERT_NE(bs, nullptr);
  uint8_t* p = bs->get_write_ptr(bs, 100);
  memset(p, 1, 100);
  // 100 bytes do not fill the 1024-byte buffer, so nothing is written yet and the failure first
  // appears when the close writes them out.
  bs->commit(bs, 100);
  EXPECT_EQ(close_file_bufstream(&bs, 0), -1);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0], "BUFSTRM:Unable to write file /dev/full.");
}

// Written behind, a refused block is seen at the next full buffer (which
// then fails) and reported at the close.
TEST(FileWriter, AFailedWriteBehindFailsTheNextBlockAndTheClose) {
  g_reports.clear();
  bufstream_t* bs = open_file_bufstream("/dev/full", 65536, Report);
  ASSERT_NE(bs, nullptr);
  ASSERT_EQ(file_bufstream_write_behind(bs), 0);
  int refused_at = -1;
  // The limit of four blocks ends the loop even if no request is refused; refused_at then stays -1
  // and the check below fails.
  for (int k = 0; k < 4 && refused_at < 0; ++k) {
    uint8_t* p = bs->get_write_ptr(bs, 65536);
    if (!p) {
      refused_at = k;
      break;
    }
    memset(p, 1, 65536);
    bs->commit(bs, 65536);
  }
  EXPECT_EQ(refused_at, 2) << "block 0 goes behind at block 1; its failure shows at block 2";
  EXPECT_EQ(close_file_bufstream(&bs, 0), -1);
  // The failure shows both at a request and at the close, but is reported once.
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0], "BUFSTRM:Unable to write file /dev/full.");
}
#endif

// ---- pack index -------------------------------------------------------------

struct FixupLog {
  std::vector<std::pair<uint32_t, std::string>> calls;  // first entry, file name
};
// Receives the pointer given to file_bufstream_set_fixup as user. The folder is cut off because it
// differs from run to run; for a path without a separator, npos + 1 is 0 and the whole name is
// kept.
int LogFixup(void* user, bufstream_t*, const SegmentNode* node) {
  std::string path = node->path;
  static_cast<FixupLog*>(user)->calls.push_back({node->first_entry, path.substr(path.find_last_of("/\\") + 1)});
  return 0;
}

// Sends one index entry as an 8-byte record; the index keeps its two words in the arrays first and
// second.
void Entry(bufstream_t* bs, uint32_t a, uint32_t b) {
  uint32_t rec[2] = {a, b};
  bs->aux_info(bs, 0, AUX_INDEX_ENTRY, rec, 8);
}

TEST(PackIndex, CloseRunsTheFixUpOncePerFileInOrder) {
  for (bool disabled : {false, true}) {
    ScratchDir dir;
    FixupLog log;
    bufstream_t* bs = open_file_bufstream(dir.Path("vts.vob").c_str(), 2048, nullptr);
    file_bufstream_set_fixup(bs, LogFixup, &log);
    Entry(bs, 9, 9);  // before the start: ignored
    bs->aux_info(bs, 0, AUX_INDEX_START, nullptr, 0);
    Entry(bs, 1, 10);
    Entry(bs, 2, 20);
    bs->next_file(bs);
    Entry(bs, 3, 30);
    bs->next_file(bs);
    // Turns off the fix-up at close, though the entries gathered so far stay in the index, as the
    // count of 3 shows.
    if (disabled) bs->aux_info(bs, 0, AUX_INDEX_FLAG, nullptr, 0);
    FileStreamState* s = file_writer_state(bs);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->index.count, 3u);
    // The index keeps a linked list with one node per file: two entries were made before the first
    // split and one before the second.
    EXPECT_EQ(s->index.segments->entry_count, 2u);
    EXPECT_EQ(s->index.segments->next->entry_count, 1u);
    // The fix-ups run here. Each node's first_entry is the number of entries made before its file
    // began, giving 0, 2 and 3; the last file has no entries, so its 3 equals the total count.
    close_bufstream(&bs, 0);
    using Call = std::pair<uint32_t, std::string>;
    if (disabled)
      EXPECT_TRUE(log.calls.empty());
    else
      EXPECT_EQ(log.calls, (std::vector<Call>{{0, "vts.vob"}, {2, "vts001.vob"}, {3, "vts002.vob"}}));
  }
}

TEST(PackIndex, RecordsBeyondTheLimitsAreDropped) {
  ScratchDir dir;
  bufstream_t* bs = open_file_bufstream(dir.Path("x.vob").c_str(), 2048, nullptr);
  bs->aux_info(bs, 0, AUX_INDEX_START, nullptr, 0);
  for (uint32_t i = 0; i < kMaxIndexEntries; ++i) Entry(bs, i, i);
  // The index is full by now, so this entry must neither be counted nor overwrite the last slot.
  Entry(bs, 0xAAAA, 0xBBBB);
  FileStreamState* s = file_writer_state(bs);
  EXPECT_EQ(s->index.count, kMaxIndexEntries);
  EXPECT_EQ(s->index.first[kMaxIndexEntries - 1], kMaxIndexEntries - 1);
  for (int i = 0; i < 1005; ++i) bs->aux_info(bs, 0, AUX_CELL_START, nullptr, 0);
  EXPECT_EQ(s->index.cell_count, kMaxCellStarts);
  bs->aux_info(bs, 0, AUX_LIST2_START, nullptr, 0);
  // Entries of this list travel in the offset argument, with no record attached: the call with
  // offset 7 is found again in slot 7.
  for (uint32_t i = 0; i < kMaxIndexEntries + 3; ++i) bs->aux_info(bs, i, AUX_LIST2_ENTRY, nullptr, 0);
  EXPECT_EQ(s->index.list_count[1], kMaxIndexEntries);
  EXPECT_EQ(s->index.lists[1][7], 7u);
  uint32_t vobu[4] = {5, 6, 7, 100};
  bs->aux_info(bs, 0, AUX_VOBU_INFO, vobu, 16);
  EXPECT_EQ(s->index.vobu_kind, 2u);
  // The record's fourth word, 100, has been added to the second value of the latest entry, which
  // was kMaxIndexEntries - 1 before.
  EXPECT_EQ(s->index.second[kMaxIndexEntries - 1], kMaxIndexEntries - 1 + 100);
  close_bufstream(&bs, 0);
}

// ---- reader ---------------------------------------------------------------

TEST(FileReader, PairExchangeKeepsTheOddLastByte) {
  ScratchDir dir;
  dwtest::WriteFile(dir.Path("p.bin"), {1, 2, 3, 4, 5});
  // Reads of 1 and 3 bytes cut through the swapped pairs, so the reader has to carry half a pair
  // over to the next call. The 5 has no partner and comes out unchanged.
  for (uint32_t chunk : {1u, 3u, 5u}) {
    SCOPED_TRACE(chunk);
    bufstream_t* r = open_file_bufstream_read(dir.Path("p.bin").c_str(), 16, nullptr);
    r->aux_info(r, 0, AUX_PAIR_EXCHANGE, nullptr, 0);
    std::vector<uint8_t> out;
    uint8_t buf[8];
    uint32_t got;
    while ((got = r->write_bytes(r, buf, chunk)) > 0) out.insert(out.end(), buf, buf + got);
    EXPECT_EQ(out, (std::vector<uint8_t>{2, 1, 4, 3, 5}));
    uint64_t size = 0;
    r->aux_info(r, 0, AUX_GET_FILE_SIZE, &size, 8);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(ByteCount(r), 5u);
    close_bufstream(&r, 0);
  }
}

TEST(FileReader, OpenFailureIsReportedAndGivesNoStream) {
  ScratchDir dir;
  EXPECT_EQ(open_file_bufstream_read(dir.Path("missing.bin").c_str(), 64, nullptr), nullptr);
  // The writer creates no missing folders; opening inside one just gives null.
  EXPECT_EQ(open_file_bufstream(dir.Path("no/such/folder.bin").c_str(), 64, nullptr), nullptr);
}

// ---- index pass-through -----------------------------------------------------

TEST(IndexPassThrough, DivertsAccessPointsAndCountsThemEvenWithoutAnIndexFile) {
  for (bool with_index : {true, false}) {
    ScratchDir dir;
    bufstream_t* target = open_file_bufstream(dir.Path("avseq01.mpg").c_str(), 2324, nullptr);
    // Null is accepted as the index stream; records are then counted but stored nowhere.
    bufstream_t* index = with_index ? open_file_bufstream(dir.Path("avseq01.rlb").c_str(), 256, nullptr) : nullptr;
    bufstream_t* w = new_bufstream_write_with_index(nullptr, index, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_write_ptr(w, 10), nullptr);  // no target yet
    // Without a target the space is reported as the all-ones value, not as 0.
    EXPECT_EQ(w->space_left(w), (uint32_t)-1);
    set_bufstream_index_target(w, target);
    EXPECT_EQ(w->block_size(w), 2324u);
    // The first word of a record is what AUX_LAST_RECORD returns later, here 17 from rec2.
    uint32_t rec1[4] = {0, 1, 2, 3}, rec2[4] = {17, 5, 6, 7};
    EXPECT_EQ(w->aux_info(w, 0, AUX_INDEX_RECORD, rec1, 16), 0);
    EXPECT_EQ(w->aux_info(w, 0, AUX_INDEX_RECORD, rec2, 16), 0);
    EXPECT_EQ(w->aux_info(w, 0, AUX_INDEX_RECORD, rec2, 15), 0);  // wrong size: not a record
    uint32_t last = 0, count = 0;
    w->aux_info(w, 0, AUX_LAST_RECORD, &last, 4);
    w->aux_info(w, 0, AUX_RECORD_COUNT, &count, 4);
    EXPECT_EQ(last, 17u);
    // The 15-byte call was not counted.
    EXPECT_EQ(count, 2u);
    // Other codes reach the target.
    w->write_bytes(w, reinterpret_cast<const uint8_t*>("abcd"), 4);
    // Only the four data bytes reached the target; the 32 bytes of records did not.
    EXPECT_EQ(ByteCount(w), 4u);
    close_bufstream(&w, 0);
    // Also run with a null index, which counts as a successful close.
    EXPECT_EQ(close_file_bufstream(&index, 0), 0);
    EXPECT_EQ(close_file_bufstream(&target, 0), 0);
    if (with_index) {
      // The index file is the two 16-byte records as they lie in memory, one after the other, with
      // no header.
      std::vector<uint8_t> expect(32);
      memcpy(expect.data(), rec1, 16);
      memcpy(expect.data() + 16, rec2, 16);
      EXPECT_EQ(dwtest::ReadFile(dir.Path("avseq01.rlb")), expect);
    } else {
      EXPECT_FALSE(dwtest::FileExists(dir.Path("avseq01.rlb")));
    }
  }
}

TEST(IndexPassThrough, CallerRecordIsNotFreedByDestroy) {
  bufstream_t record;
  ASSERT_EQ(open_bufstream_write_with_index(&record, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(record.flags, 0u);
  bufstream_t* p = &record;
  close_bufstream(&p, 0);  // must not free the stack record
  // The record lives on the stack and can still be read after the close; its cleared state shows
  // that the stream was taken down.
  EXPECT_EQ(record.state, nullptr);
}

}  // namespace
