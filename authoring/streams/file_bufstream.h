// The library's file byte streams: a buffered file writer that keeps the
// pack index of a multiplexed DVD file and can continue in numbered
// follow-on files, a buffered file reader (optionally exchanging the bytes of
// every 16-bit pair), and a pass-through writer that diverts the
// multiplexer's 16-byte access-point records into an index side file.
//
// Paths have no length limit of their own: anything the dispatcher accepts
// works here.
//
// The engine has a file stream of its own (engine/media/streams), because
// the two writers keep different promises to their callers: this one keeps
// the bytes a short write left pending, never lets a follow-on file overwrite
// an existing one, reports a failed write when it closes and hands the
// navigation fix-up to its owner; the engine's drops what a short write
// left, truncates follow-on files and runs the fix-up itself. What the rules
// share is shared: the follow-on names (follow_on_name.h) and the fix-up
// (nav_pack_patch.h).
#ifndef KIV_AUTHORING_FILE_BUFSTREAM_H
#define KIV_AUTHORING_FILE_BUFSTREAM_H

#include <stdint.h>
#include <stdio.h>

#include "bufstream.h"
#include "follow_on_name.h"
#include "vobu_tail.h"

namespace dw {

// Side-information codes beyond those of bufstream.h.
enum : uint32_t {
  AUX_INDEX_START = 0xF1000,    // writer: start the pack index
  AUX_INDEX_ENTRY = 0xF2000,    // writer: two words
  AUX_INDEX_MARK = 0xF4000,     // writer: one word for the current segment
  AUX_VOBU_INFO = AUX_VOBU_TAIL,  // writer: a VobuTailRecord (vobu_tail.h)
  AUX_INDEX_RECORD = 0xE0002,   // multiplexer -> wrapper: 16-byte access point
  AUX_LAST_RECORD = 0xE0008,    // wrapper: first word of the last record (4 bytes)
  AUX_RECORD_COUNT = 0xE0009,   // wrapper: number of records (4 bytes)
  AUX_INDEX_END = 0xE0020,      // writer: end seen
  AUX_CELL_START = 0xE0080,     // writer: cell-start mark
  AUX_LIST1_START = 0xE0100, AUX_LIST2_START = 0xE0200, AUX_LIST3_START = 0xE0400,
  AUX_LIST1_ENTRY = 0xE0800, AUX_LIST2_ENTRY = 0xE1000, AUX_LIST3_ENTRY = 0xE2000,
  AUX_PAIR_EXCHANGE = 0xF00004, // reader: exchange the bytes of each pair from now on
  AUX_GET_FILE_SIZE = 0xF00008, // reader: 64-bit size at open
};

constexpr uint32_t kMaxIndexEntries = 50400;
constexpr uint32_t kMaxCellStarts = 999;
constexpr uint32_t kMaxFollowOnFiles = kiv::kMaxFollowOnNumber;

// One output file of a writer that splits while indexing.
struct SegmentNode {
  uint32_t first_entry;  // entry count N when this file was opened
  uint32_t entry_count;  // entries added while this file was current
  uint32_t mark;         // AUX_INDEX_MARK
  char* path;
  SegmentNode* next;
  SegmentNode* prev;
};

struct PackIndex {
  uint32_t indexing;
  uint32_t fixup_disabled;
  uint32_t count;        // N
  uint32_t* first;       // kMaxIndexEntries words each
  uint32_t* second;
  uint32_t* lists[3];    // offset lists, null until their start code
  uint32_t list_count[3];
  uint32_t* cell_starts; // kMaxCellStarts words
  uint32_t cell_count;
  uint32_t vobu_kind, vobu_second, vobu_third;
  uint32_t end_seen;
  SegmentNode* segments;
  SegmentNode* current;
};

// Runs once per segment at close of an indexing writer (unless disabled),
// after the file is closed: the DVD navigation fix-up reads the stream's pack
// index and rewrites that segment's file. 0 on success.
typedef int (*NavFixupFn)(void* user, bufstream_t* stream, const SegmentNode* segment);

struct WriteBehind;  // file_writer.cpp

struct FileStreamState {
  FILE* file;
  uint8_t* buffer;
  uint32_t buffer_size;
  uint32_t fill;          // writer: pending bytes; reader: read position in buffer
  uint32_t buffered;      // reader: bytes held
  uint64_t byte_count;    // writer: bytes of the current file; reader: bytes delivered
  uint64_t file_size;     // reader
  uint32_t split_count;
  char* path;
  size_t number_pos;      // offset of the three digits, set at the first split
  int numbered;
  int pair_exchange, carry_flag;
  uint8_t carry;
  int write_failed;       // sticky: a write of this stream came up short
  int finished;           // writer: file flushed and closed
  res_printf_t reporter;
  NavFixupFn fixup;
  void* fixup_user;
  PackIndex index;
  WriteBehind* behind;    // writer: full buffers written on a thread of their own
};

// Writer: creates (truncates) path. Block size = buffer_size. Null on failure
// (message to reporter when given).
bufstream_t* open_file_bufstream(const char* path, uint32_t buffer_size, res_printf_t reporter);
// Reader. Null on failure.
bufstream_t* open_file_bufstream_read(const char* path, uint32_t buffer_size, res_printf_t reporter);
// Index pass-through into a caller record; target and index may be null. 0 or -1.
int open_bufstream_write_with_index(bufstream_t* record, bufstream_t* target, bufstream_t* index,
                                    res_printf_t reporter);
bufstream_t* new_bufstream_write_with_index(bufstream_t* target, bufstream_t* index, res_printf_t reporter);
void set_bufstream_index_target(bufstream_t* wrapper, bufstream_t* target);

// The writer's state, or null when bs is not an open file writer.
FileStreamState* file_writer_state(bufstream_t* bs);
void file_bufstream_set_fixup(bufstream_t* writer, NavFixupFn fn, void* user);
// From now on each full buffer of the writer is written to its file on a
// thread of the stream's own while the next one fills (a second buffer of
// the same size). A failed write is then seen at the next full buffer, a
// flush, a split or the close (which reports it as before); the bytes of
// the block that failed are lost (the stream has failed). 0, or -1 when the
// memory or the thread cannot be had (the stream goes on writing at once).
int file_bufstream_write_behind(bufstream_t* writer);

// Ends any stream like close_bufstream and says whether everything reached
// the file: -1 when a file writer had a short or failed write at any time,
// including the final write and close of its file (also reported to its
// reporter); 0 otherwise.
int close_file_bufstream(bufstream_t** pbs, int32_t abort);

// Builds the name of follow-on file `number` (1-999) from path: the digits
// are those of the first "000" in the file name itself (never a folder), or
// "000" inserted before the name's extension (or appended). Null when memory
// is short or the number is out of range; the caller frees the result.
char* follow_on_path(const char* path, uint32_t number, size_t* number_pos);

}  // namespace dw

#endif
