/*
 * Drives the file-backed stream through its record's function entries, then compares the files on
 * disk with the bytes put in. Data takes two ways: in place, where get_write_ptr hands out room in
 * the buffer and commit counts the bytes in, or through write_bytes, which goes to the file after
 * what is pending. Committed bytes stay pending until a request does not fit, write_bytes is
 * called, the file changes or the stream is closed, so the moment of each file read matters. The
 * naming of follow-on files is also tested alone, without a stream.
 */
#include "file_bufstream.h"

#include <gtest/gtest.h>
#include <stdarg.h>
#include <string.h>

#include <string>
#include <vector>

#include "stream_test_files.h"

namespace kiv {
namespace {

using kivtest::ReadFile;
using kivtest::ScratchFolder;

// The printer is a plain variadic function with no context argument, so what it was told is kept
// in globals. This one holds the last message only.
std::string printed;
// Grows with every message and is not reset by the printer, so a test that compares it must set it
// to zero first.
int printed_count = 0;
// vsnprintf cuts the text at 511 characters. The longest message compared here holds a path a
// little over 255 characters, so it arrives whole.
void Printer(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  printed = text;
  ++printed_count;
}

// A repeatable pattern. k * 13 alone repeats every 256 bytes; the k / 4093 term shifts it, so a
// piece displaced by a whole 4096 bytes shows up. With seed 1, bytes 0 and 256 are both 1 but byte
// 4096 is 2.
std::string Bytes(size_t n, uint8_t seed) {
  std::string s(n, '\0');
  for (size_t k = 0; k < n; ++k) s[k] = char(uint8_t(seed + k * 13 + k / 4093));
  return s;
}

std::string FileName(bufstream_t* bs) {
  // Zeroed, so a request that writes nothing yields an empty name rather than stray bytes.
  char name[300] = {};
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_FILE_NAME, name, sizeof name), 0);
  return name;
}

TEST(FileBufstream, OpenFillsTheRecord) {
  ScratchFolder dir;
  bufstream_t* bs = open_file_bufstream(dir.File("out.mpg").c_str(), 0x40000, nullptr);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->block_size(bs), 0x40000u);
  EXPECT_EQ(bs->space_left(bs), 0x40000u);
  EXPECT_EQ(bs->flags, 1u);
  // The OR is zero only if all three reserved fields are zero.
  EXPECT_EQ(bs->reserved9 | bs->reserved10 | bs->reserved12, 0u);
  EXPECT_EQ(FileName(bs), dir.File("out.mpg"));
  close_bufstream(&bs, 0);
  EXPECT_EQ(bs, nullptr);
  EXPECT_TRUE(kivtest::FileExists(dir.File("out.mpg")));
}

TEST(FileBufstream, OpenFailuresGoToThePrinter) {
  ScratchFolder dir;
  const std::string missing = dir.File("no such folder") + "/x.mpg";
  printed_count = 0;
  EXPECT_EQ(open_file_bufstream(missing.c_str(), 4096, Printer), nullptr);
  EXPECT_EQ(printed, "BUFSTRM:Unable to open file " + missing + " for writing.");
  EXPECT_EQ(open_file_bufstream(missing.c_str(), 4096, nullptr), nullptr);  // no printer: just null
  // Still 1: the call without a printer must not reach the one used before it.
  EXPECT_EQ(printed_count, 1);

  // A path that does not fit the 255 characters of the name is refused
  // before any file is made.
  const std::string long_path = dir.File(std::string(260 - dir.Folder().size(), 'a') + ".mpg");
  // The padding shrinks as the folder's path grows, so the whole path passes 255 characters
  // wherever the scratch folder lies. This check proves the sum before the refusal is tested.
  ASSERT_GT(long_path.size(), 255u);
  EXPECT_EQ(open_file_bufstream(long_path.c_str(), 4096, Printer), nullptr);
  EXPECT_EQ(printed, "BUFSTRM:File name " + long_path + " is too long.");
  EXPECT_FALSE(kivtest::FileExists(long_path));
  EXPECT_EQ(open_file_bufstream(nullptr, 4096, Printer), nullptr);
}

// In-place writes gather in the buffer; write_bytes passes the pending bytes
// first and then its own run in one piece, whatever its size.
TEST(FileBufstream, BytesReachTheFileInOrder) {
  ScratchFolder dir;
  const std::string path = dir.File("film.mpg");
  bufstream_t* bs = open_file_bufstream(path.c_str(), 0x40000, nullptr);
  ASSERT_NE(bs, nullptr);
  std::string expect;
  // Sizes chosen around the 0x40000 buffer: a leaves 0x10000 free, b (0x20000) therefore cannot
  // follow it, and big is four times the whole buffer.
  const std::string a = Bytes(0x30000, 1), b = Bytes(0x20000, 2), big = Bytes(0x100000, 3);
  uint8_t* p = bs->get_write_ptr(bs, uint32_t(a.size()));
  ASSERT_NE(p, nullptr);
  memcpy(p, a.data(), a.size());
  EXPECT_EQ(bs->commit(bs, uint32_t(a.size())), a.size());
  expect += a;
  // Exactly the room left: the current place, nothing written yet.
  EXPECT_EQ(bs->get_write_ptr(bs, 0x10000), p + a.size());
  EXPECT_EQ(ReadFile(path).size(), 0u);
  // Does not fit: the pending bytes go out and the place is the buffer start.
  uint8_t* q = bs->get_write_ptr(bs, uint32_t(b.size()));
  // The buffer is reused from its start, so a place handed out earlier must not be relied on after
  // a later get_write_ptr.
  EXPECT_EQ(q, p);
  EXPECT_EQ(ReadFile(path).size(), a.size());
  memcpy(q, b.data(), b.size());
  bs->commit(bs, uint32_t(b.size()));
  expect += b;
  EXPECT_EQ(bs->write_bytes(bs, reinterpret_cast<const uint8_t*>(big.data()), uint32_t(big.size())), big.size());
  expect += big;
  EXPECT_EQ(ReadFile(path), expect);  // nothing left in the buffer
  uint64_t count = 0;
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_BYTE_COUNT, &count, 8), 0);
  // 0x30000 + 0x20000 + 0x100000 = 0x150000 bytes, whichever way they were written.
  EXPECT_EQ(count, expect.size());
  // More than the buffer can never be handed out in place.
  EXPECT_EQ(bs->get_write_ptr(bs, 0x40001), nullptr);
  // Committed but never passed on: close writes it.
  p = bs->get_write_ptr(bs, 3);
  memcpy(p, "end", 3);
  bs->commit(bs, 3);
  expect += "end";
  close_bufstream(&bs, 1);
  EXPECT_EQ(ReadFile(path), expect);
}

// A commit larger than the buffer's room is cut to it: the stream never
// passes on bytes from beyond its buffer.
TEST(FileBufstream, CommitNeverRunsPastTheBuffer) {
  ScratchFolder dir;
  const std::string path = dir.File("c.mpg");
  bufstream_t* bs = open_file_bufstream(path.c_str(), 16, nullptr);
  ASSERT_NE(bs, nullptr);
  uint8_t* p = bs->get_write_ptr(bs, 16);
  memset(p, 'x', 16);
  // The return value is the number of bytes taken, 16 of the 100 claimed, not the number asked
  // for.
  EXPECT_EQ(bs->commit(bs, 100), 16u);
  EXPECT_EQ(bs->space_left(bs), 0u);
  uint64_t count = 0;
  bs->aux_info(bs, 0, AUX_GET_BYTE_COUNT, &count, 8);
  // Nothing has been passed to the file yet, so the byte count includes pending bytes.
  EXPECT_EQ(count, 16u);
  close_bufstream(&bs, 0);
  EXPECT_EQ(ReadFile(path), std::string(16, 'x'));
}

TEST(FileBufstream, SideInformationRequests) {
  ScratchFolder dir;
  const std::string path = dir.File("take.mpg");
  bufstream_t* bs = open_file_bufstream(path.c_str(), 64, nullptr);
  ASSERT_NE(bs, nullptr);
  // From here on 10 bytes have gone to the file and 4 more are pending; the checks below depend on
  // that split.
  ASSERT_EQ(bs->write_bytes(bs, reinterpret_cast<const uint8_t*>("0123456789"), 10), 10u);
  uint8_t* p = bs->get_write_ptr(bs, 4);
  memcpy(p, "abcd", 4);
  bs->commit(bs, 4);

  // A result of 0 does not mean that an answer was written: a wrong size for the count or number,
  // or an unknown id, also gives 0 and leaves the memory alone. Only the name request reports -1.
  // That is why result and written are separate columns.
  struct Case {
    const char* label;
    uint32_t id;
    uint32_t size;
    int32_t result;
    bool written;
  };
  const Case cases[] = {
      {"byte count, 8 bytes", AUX_GET_BYTE_COUNT, 8, 0, true},
      {"byte count, 4 bytes", AUX_GET_BYTE_COUNT, 4, 0, false},
      {"file number, 4 bytes", AUX_GET_FILE_NUMBER, 4, 0, true},
      {"file number, 8 bytes", AUX_GET_FILE_NUMBER, 8, 0, false},
      {"name without room for its zero", AUX_GET_FILE_NAME, uint32_t(path.size()), -1, false},
      {"name with its zero", AUX_GET_FILE_NAME, uint32_t(path.size() + 1), 0, true},
      {"unknown id", 0x12345, 8, 0, false},
  };
  for (const Case& c : cases) {
    // 0xAB marks untouched memory. It works because no expected answer starts with that byte: the
    // count starts with 14, the file number with 0 and the name with a path character.
    std::vector<uint8_t> info(300, 0xAB);
    EXPECT_EQ(bs->aux_info(bs, 0, c.id, info.data(), c.size), c.result) << c.label;
    EXPECT_EQ(info[0] != 0xAB, c.written) << c.label;
    if (c.id == AUX_GET_BYTE_COUNT && c.written) {
      uint64_t v;
      memcpy(&v, info.data(), 8);
      // 10 bytes written plus 4 pending.
      EXPECT_EQ(v, 14u) << c.label;
    }
    if (c.id == AUX_GET_FILE_NUMBER && c.written) {
      // The first file has number 0; follow-on files count from 1.
      EXPECT_EQ(info[0] | info[1] | info[2] | info[3], 0) << c.label;
    }
    if (c.id == AUX_GET_FILE_NAME && c.written) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(info.data())), path);
    }
  }
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_FILE_NAME, nullptr, 300), -1);
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_GET_BYTE_COUNT, nullptr, 8), 0);

  // A flush hands the file's own buffering to the system, not the stream's
  // pending bytes.
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_FLUSH, nullptr, 0), 0);
  EXPECT_EQ(ReadFile(path), "0123456789");
  close_bufstream(&bs, 0);
  EXPECT_EQ(ReadFile(path), "0123456789abcd");
}

TEST(FileBufstream, FollowOnNames) {
  // counter_at is the index of the three counter digits, or -1 while the name has no known
  // counter. In C:\rec\film001.mpg the digits start at index 11. With -1, a 000 in the last path
  // component is counted up in place; otherwise the digits go before its last dot, or at the end.
  struct Case {
    const char* label;
    const char* name;
    int32_t counter_at;
    const char* next;
  };
  const Case cases[] = {
      {"extension", "C:\\rec\\film.mpg", -1, "C:\\rec\\film001.mpg"},
      {"counting on", "C:\\rec\\film001.mpg", 11, "C:\\rec\\film002.mpg"},
      {"carry into the tens", "film009.mpg", 4, "film010.mpg"},
      {"carry into the hundreds", "film099.mpg", 4, "film100.mpg"},
      {"no dot", "name", -1, "name001"},
      {"the name holds 000", "take000.mpg", -1, "take001.mpg"},
      {"first 000 of the name", "a000b000.mpg", -1, "a001b000.mpg"},
      {"a folder's 000 is not counted", "C:\\cd000\\film.mpg", -1, "C:\\cd000\\film001.mpg"},
      {"a folder's dot is not the extension", "/tmp/my.folder/film", -1, "/tmp/my.folder/film001"},
      {"last dot of the name", "film.part.mpg", -1, "film.part001.mpg"},
      {"past 999", "film999.mpg", 4, nullptr},
  };
  for (const Case& c : cases) {
    char out[kNameChars] = {};
    const int32_t at = next_follow_on_name(c.name, c.counter_at, out);
    // A null next marks a case that must fail; out is not examined then.
    if (!c.next) {
      EXPECT_EQ(at, -1) << c.label;
      continue;
    }
    EXPECT_EQ(std::string(out), c.next) << c.label;
    // Must stop the test here, since a negative position would put the pointers below in front of
    // their strings.
    ASSERT_GE(at, 0) << c.label;
    EXPECT_EQ(std::string(out + at, 3), std::string(c.next + at, 3)) << c.label;
  }
  char out[kNameChars];
  EXPECT_EQ(next_follow_on_name(std::string(253, 'x').c_str(), -1, out), -1);  // "000" does not fit
  // 252 + 3 = 255 characters, the longest name accepted.
  EXPECT_GE(next_follow_on_name(std::string(252, 'x').c_str(), -1, out), 0);
}

TEST(FileBufstream, NextFileContinuesInNumberedFiles) {
  ScratchFolder dir;
  bufstream_t* bs = open_file_bufstream(dir.File("film.mpg").c_str(), 16, nullptr);
  ASSERT_NE(bs, nullptr);
  // Eleven parts with ten file changes between them, enough to carry the counter from 009 to 010.
  // Each part is still pending when the change is asked for, so the change itself must write it to
  // the old file.
  for (int k = 0; k <= 10; ++k) {
    const std::string text = "part" + std::to_string(k);
    uint8_t* p = bs->get_write_ptr(bs, uint32_t(text.size()));
    memcpy(p, text.data(), text.size());
    bs->commit(bs, uint32_t(text.size()));
    // The last part stays pending in film010.mpg for the close to write.
    if (k == 10) break;
    // Every other one through the side-information code.
    if (k % 2) {
      EXPECT_EQ(bs->aux_info(bs, 0, AUX_NEXT_FILE, nullptr, 0), 0);
    }
    else EXPECT_EQ(bs->next_file(bs), 0u);
    // Starts at 99 so that the 0 expected below must come from the call: the byte count begins
    // anew with each file.
    uint64_t count = 99;
    uint32_t number = 0;
    bs->aux_info(bs, 0, AUX_GET_BYTE_COUNT, &count, 8);
    bs->aux_info(bs, 0, AUX_GET_FILE_NUMBER, &number, 4);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(number, uint32_t(k + 1));
  }
  EXPECT_EQ(FileName(bs), dir.File("film010.mpg"));
  close_bufstream(&bs, 0);
  EXPECT_EQ(ReadFile(dir.File("film.mpg")), "part0");
  EXPECT_EQ(ReadFile(dir.File("film001.mpg")), "part1");
  EXPECT_EQ(ReadFile(dir.File("film009.mpg")), "part9");
  EXPECT_EQ(ReadFile(dir.File("film010.mpg")), "part10");
}

// When the next name cannot be made the stream is left without a file:
// further writes fail and close writes nothing.
TEST(FileBufstream, AFailedNextFileLeavesNoFile) {
  ScratchFolder dir;
  // A name whose "000" would pass the 255 characters.
  std::string path = dir.File(std::string(253 - dir.Folder().size(), 'n'));
  // 254 characters are accepted by the open, but 254 + 3 = 257 are too many for the follow-on
  // name.
  ASSERT_EQ(path.size(), 254u);
  bufstream_t* bs = open_file_bufstream(path.c_str(), 16, nullptr);
  ASSERT_NE(bs, nullptr);
  ASSERT_EQ(bs->write_bytes(bs, reinterpret_cast<const uint8_t*>("keep"), 4), 4u);
  uint8_t* p = bs->get_write_ptr(bs, 3);
  memcpy(p, "abc", 3);
  bs->commit(bs, 3);
  EXPECT_EQ(bs->next_file(bs), uint32_t(-1));
  EXPECT_EQ(bs->get_write_ptr(bs, 1), nullptr);
  EXPECT_EQ(bs->write_bytes(bs, reinterpret_cast<const uint8_t*>("x"), 1), 0u);
  close_bufstream(&bs, 0);
  EXPECT_EQ(ReadFile(path), "keepabc");  // what was pending at the change was written
}

TEST(FileBufstream, ClosingTellsWhetherEveryByteReachedItsFile) {
  ScratchFolder dir;
  const auto bytes = [](const char* t) { return reinterpret_cast<const uint8_t*>(t); };
  const struct {
    const char* name;
    bool block_follow_on;  // a folder stands where the follow-on file would go
    bool next_file;
    bool ok;
  } cases[] = {
      {"one file", false, false, true},
      {"with a follow-on file", false, true, true},
      {"follow-on file cannot be made", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first four letters and the ok digit give each case its own file in the shared folder,
    // such as with1.mpg and foll0.mpg.
    const std::string path = dir.File(std::string(c.name).substr(0, 4) + std::to_string(c.ok) + ".mpg");
    const std::string follow_on = path.substr(0, path.size() - 4) + "001.mpg";
    // Here the follow-on name is valid, but a folder cannot be opened as a file for writing, so
    // the change fails at the open and not at the naming.
    if (c.block_follow_on) std::filesystem::create_directory(follow_on);
    bufstream_t* bs = open_file_bufstream(path.c_str(), 16, nullptr);
    ASSERT_NE(bs, nullptr);
    ASSERT_EQ(bs->write_bytes(bs, bytes("head"), 4), 4u);
    // The result is left aside on purpose: the failure has to show in what the close returns.
    if (c.next_file) bs->next_file(bs);
    uint8_t* p = bs->get_write_ptr(bs, 4);
    // Null after the failed change, so the tail is never accepted, and the close must still report
    // false.
    if (p) {
      memcpy(p, "tail", 4);
      bs->commit(bs, 4);
    }
    EXPECT_EQ(close_file_bufstream(&bs), c.ok);
    EXPECT_EQ(bs, nullptr);
    EXPECT_EQ(ReadFile(path), c.next_file ? "head" : "headtail");
  }
  bufstream_t* none = nullptr;
  // With no stream to close the answer is false, not true.
  EXPECT_FALSE(close_file_bufstream(&none));
}

}  // namespace
}  // namespace kiv
