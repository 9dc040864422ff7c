// Buffered file writer with pack index and numbered follow-on files.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "background_job.h"
#include "file_bufstream.h"
#include "follow_on_name.h"
#include "sysfile.h"

namespace dw {

// Buffers output for one file at a time behind a bufstream_t, whose function pointers all work on
// the FileStreamState in its state field. Callers get room from WGet, fill it and report it
// through WCommit; WritePending empties the buffer when a request no longer fits, directly or by
// swapping buffers with a background job. WAux collects index data along the way, and NextFile
// moves on to a numbered file with its own index segment. Write failures stick in write_failed
// until FinishFile reports them, after which WClose runs the fixups and frees the state.
static FileStreamState* St(bufstream_t* bs) { return static_cast<FileStreamState*>(bs->state); }

struct WriteBehind {
  kiv::BackgroundJob job;
  uint8_t* spare;  // the buffer that is not filling: being written, or free
  // The write on the thread.
  FILE* file;
  // Points at the same memory as spare while a write is running, so only spare is ever freed.
  const uint8_t* block;
  uint32_t size;
  // Runs on the job's thread and reads only this struct, so the stream may go on filling its other
  // buffer meanwhile.
  static bool Write(void* p) {
    const WriteBehind* w = static_cast<const WriteBehind*>(p);
    return fwrite(w->block, 1, w->size, w->file) == w->size;
  }
};

// Waits for the buffer being written behind; false (and the sticky failure)
// when its write came up short.
static bool WaitBehind(FileStreamState* s) {
  if (!s->behind || s->behind->job.Wait()) return true;
  s->write_failed = 1;
  return false;
}

static char* CopyString(const char* s) {
  size_t n = strlen(s) + 1;
  char* c = (char*)malloc(n);
  if (c) memcpy(c, s, n);
  return c;
}

// Writes the pending bytes. false (and the sticky failure) when short.
static bool WritePending(FileStreamState* s) {
  if (s->fill == 0) return true;
  if (!s->file) {
    s->write_failed = 1;
    return false;
  }
  if (s->behind) {
    // The full buffer goes to the thread; the other one fills meanwhile.
    if (!WaitBehind(s)) return false;
    WriteBehind* w = s->behind;
    w->file = s->file;
    w->block = s->buffer;
    w->size = s->fill;
    w->job.Start(WriteBehind::Write, w);
    // With A full and B spare, the job writes A, filling goes on in B, and A becomes the spare.
    // Returning true here means handed over, not written; a short write shows up at the next wait.
    s->buffer = w->spare;
    w->spare = const_cast<uint8_t*>(w->block);
    s->fill = 0;
    return true;
  }
  size_t n = fwrite(s->buffer, 1, s->fill, s->file);
  // If 3000 of 4096 bytes were written, the last 1096 move to the front and fill becomes 1096.
  if (n != s->fill) {
    // Keep what did not reach the file pending.
    memmove(s->buffer, s->buffer + n, s->fill - n);
    s->fill -= (uint32_t)n;
    s->write_failed = 1;
    return false;
  }
  s->fill = 0;
  return true;
}

static uint32_t WSpace(bufstream_t* bs) { return St(bs)->buffer_size - St(bs)->fill; }

// Returns n contiguous bytes, or null when n exceeds the whole buffer or emptying it fails. With a
// 4096-byte buffer holding 4000, a request for 96 fits in place, while 97 empties the buffer
// first. Fetch the pointer again after each flush, since write-behind swaps the buffers.
static uint8_t* WGet(bufstream_t* bs, uint32_t n) {
  FileStreamState* s = St(bs);
  if (n > s->buffer_size) return nullptr;
  if (s->fill + n <= s->buffer_size) return s->buffer + s->fill;
  if (!WritePending(s)) return nullptr;
  return s->buffer;
}

// Clamps n to the free space and returns what was accepted. The bytes enter byte_count now, before
// they reach the file.
static uint32_t WCommit(bufstream_t* bs, uint32_t n) {
  FileStreamState* s = St(bs);
  if (n > s->buffer_size - s->fill) n = s->buffer_size - s->fill;
  s->fill += n;
  s->byte_count += n;
  return n;
}

static uint32_t WCopy(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  FileStreamState* s = St(bs);
  // Buffered bytes must land before src to keep the stream in order, and the job must be done with
  // the FILE before this thread writes to it. This runs for n == 0 too, so an empty copy still
  // empties the buffer.
  if (!WritePending(s) || !WaitBehind(s) || !s->file || (n && !src)) return 0;
  if (n == 0) return 0;
  size_t w = fwrite(src, 1, n, s->file);
  s->byte_count += w;
  if (w != n) {
    s->write_failed = 1;
    return 0;
  }
  return n;
}

static uint32_t WBlock(bufstream_t* bs) { return St(bs)->buffer_size; }

// Copies the path because NextFile frees the stream's own copy while the segment lives on until
// close.
static SegmentNode* NewSegment(uint32_t first_entry, const char* path) {
  SegmentNode* node = (SegmentNode*)calloc(1, sizeof(SegmentNode));
  if (!node) return nullptr;
  node->first_entry = first_entry;
  node->path = CopyString(path);
  if (!node->path) {
    free(node);
    return nullptr;
  }
  return node;
}

// Also works on a half-built index, since free accepts null. The final memset clears the flags as
// well as the pointers.
static void FreeIndex(PackIndex* ix) {
  for (SegmentNode* n = ix->segments; n;) {
    SegmentNode* next = n->next;
    free(n->path);
    free(n);
    n = next;
  }
  free(ix->first);
  free(ix->second);
  free(ix->cell_starts);
  for (auto*& l : ix->lists) free(l);
  memset(ix, 0, sizeof *ix);
}

static void StartIndex(FileStreamState* s) {
  PackIndex* ix = &s->index;
  if (ix->indexing) return;
  // FreeIndex zeroes the whole struct, so the flag is kept aside to survive a failed allocation.
  uint32_t keep_flag = ix->fixup_disabled;
  ix->first = (uint32_t*)calloc(kMaxIndexEntries, 4);
  ix->second = (uint32_t*)calloc(kMaxIndexEntries, 4);
  ix->cell_starts = (uint32_t*)calloc(kMaxCellStarts, 4);
  ix->segments = ix->current = NewSegment(0, s->path);
  if (!ix->first || !ix->second || !ix->cell_starts || !ix->segments) {
    FreeIndex(ix);
    ix->fixup_disabled = keep_flag;
    return;
  }
  ix->indexing = 1;
}

// Copies the i-th 32-bit word with memcpy, so ptr needs no particular alignment.
static void Word(const void* ptr, int i, uint32_t* out) {
  if (ptr) memcpy(out, (const uint8_t*)ptr + 4 * i, 4);
}

static uint32_t NextFile(bufstream_t* bs);

static int32_t WAux(bufstream_t* bs, uint32_t offset, uint32_t id, void* ptr, uint32_t size) {
  FileStreamState* s = St(bs);
  PackIndex* ix = &s->index;
  switch (id) {
    case AUX_GET_BYTE_COUNT:
      if (ptr && size == 8) memcpy(ptr, &s->byte_count, 8);
      return 0;
    case AUX_FLUSH:
      WaitBehind(s);
      if (s->file) fflush(s->file);
      return 0;
    case AUX_NEXT_FILE:
      return (int32_t)NextFile(bs);
    case AUX_GET_FILE_NUMBER:
      if (ptr && size == 4) memcpy(ptr, &s->split_count, 4);
      return 0;
    case AUX_GET_FILE_NAME: {
      size_t len = strlen(s->path);
      // The terminator needs a byte too: a size of 10 takes a path of at most 9 characters.
      if (!ptr || len >= size) return -1;
      memcpy(ptr, s->path, len + 1);
      return 0;
    }
    case AUX_INDEX_FLAG:
      ix->fixup_disabled = 1;
      return 0;
    case AUX_INDEX_START:
      StartIndex(s);
      return 0;
    default:
      break;
  }
  // The ids below need the arrays and the current segment, which exist only after StartIndex has
  // succeeded.
  if (!ix->indexing) return 0;
  switch (id) {
    case AUX_INDEX_ENTRY:
      if (ptr && size >= 8 && ix->count < kMaxIndexEntries) {
        Word(ptr, 0, &ix->first[ix->count]);
        Word(ptr, 1, &ix->second[ix->count]);
        ix->count++;
        // Counts within the current segment, whereas ix->count runs on across all files.
        ix->current->entry_count++;
      }
      break;
    case AUX_INDEX_MARK:
      if (ptr && size >= 4) Word(ptr, 0, &ix->current->mark);
      break;
    case AUX_VOBU_INFO:
      if (ptr && size >= 16) {
        VobuTailRecord t;
        memcpy(&t, ptr, sizeof t);
        ix->vobu_kind = t.sequence_end ? 2 : 1;
        ix->vobu_second = t.end_address_addition;
        ix->vobu_third = t.sector_limit;
        // The added duration goes to the latest entry; before the first entry there is none to
        // extend, and it is dropped.
        if (ix->count) ix->second[ix->count - 1] += t.added_duration;
      }
      break;
    case AUX_INDEX_END:
      ix->end_seen = 1;
      break;
    case AUX_CELL_START:
      // Marks past the list's end are dropped.
      if (ix->cell_count < kMaxCellStarts) ix->cell_starts[ix->cell_count++] = ix->count;
      break;
    case AUX_LIST1_START: case AUX_LIST2_START: case AUX_LIST3_START: {
      int k = id == AUX_LIST1_START ? 0 : id == AUX_LIST2_START ? 1 : 2;
      // A repeated start reuses the array and empties it. If the allocation fails, later entries
      // for this list are skipped by the null check.
      if (!ix->lists[k]) ix->lists[k] = (uint32_t*)malloc(kMaxIndexEntries * 4);
      if (ix->lists[k]) memset(ix->lists[k], 0, kMaxIndexEntries * 4);
      ix->list_count[k] = 0;
      break;
    }
    case AUX_LIST1_ENTRY: case AUX_LIST2_ENTRY: case AUX_LIST3_ENTRY: {
      int k = id == AUX_LIST1_ENTRY ? 0 : id == AUX_LIST2_ENTRY ? 1 : 2;
      if (ix->lists[k] && ix->list_count[k] < kMaxIndexEntries) ix->lists[k][ix->list_count[k]++] = offset;
      break;
    }
    default:
      break;
  }
  return 0;
}

// The caller releases the result with free; null means no name could be formed or copied.
char* follow_on_path(const char* path, uint32_t number, size_t* number_pos) {
  const std::string next = kiv::FollowOnName(path, number, number_pos);
  return next.empty() ? nullptr : CopyString(next.c_str());
}

static bool FinishFile(FileStreamState* s) {
  // close_file_bufstream finishes the file and WClose does so again; the second call only repeats
  // the result.
  if (s->finished) return !s->write_failed;
  s->finished = 1;
  WritePending(s);
  WaitBehind(s);
  if (s->file) {
    // The C library may hold back data, so a write error can first appear in fflush or fclose.
    if (fflush(s->file) != 0) s->write_failed = 1;
    if (fclose(s->file) != 0) s->write_failed = 1;
    s->file = nullptr;
  }
  if (s->write_failed && s->reporter) s->reporter("BUFSTRM:Unable to write file %s.", s->path);
  return !s->write_failed;
}

static uint32_t NextFile(bufstream_t* bs) {
  FileStreamState* s = St(bs);
  if (!s->file) return (uint32_t)-1;
  // The count grows only after a successful open, so the first follow-on file gets number 1.
  uint32_t number = s->split_count + 1;
  char* next;
  if (!s->numbered) {
    next = follow_on_path(s->path, number, &s->number_pos);
  } else {
    // Replaces the number at the remembered position, rather than adding another to an already
    // numbered name.
    const std::string renumbered = kiv::RenumberFollowOn(s->path, s->number_pos, number);
    next = renumbered.empty() ? nullptr : CopyString(renumbered.c_str());
  }
  if (!next) return (uint32_t)-1;  // the current file stays open
  s->numbered = 1;
  WritePending(s);
  WaitBehind(s);
  if (fclose(s->file) != 0) s->write_failed = 1;
  // Bytes left over from a failed write are dropped so that they cannot end up in the next file.
  s->fill = 0;
  free(s->path);
  s->path = next;
  // A generated name never overwrites a file that is already there.
  s->file = OpenCreateNew(next);
  if (!s->file) {
    if (s->reporter) s->reporter("BUFSTRM:Unable to open file %s for writing.", next);
    s->write_failed = 1;
    return (uint32_t)-1;
  }
  s->split_count++;
  s->byte_count = 0;
  PackIndex* ix = &s->index;
  if (ix->indexing) {
    // The new segment begins at the next entry to be stored: with 120 entries so far, first_entry
    // is 120.
    SegmentNode* node = NewSegment(ix->count, next);
    if (node) {
      node->prev = ix->current;
      ix->current->next = node;
      ix->current = node;
    }
  }
  return 0;
}

static void WClose(bufstream_t* bs, int32_t) {
  FileStreamState* s = St(bs);
  if (!s) return;
  FinishFile(s);
  PackIndex* ix = &s->index;
  // The file is closed by now and the index still intact, so each callback can work from its
  // segment's path and entry range.
  if (ix->indexing && !ix->fixup_disabled && s->fixup)
    for (SegmentNode* n = ix->segments; n; n = n->next) s->fixup(s->fixup_user, bs, n);
  FreeIndex(ix);
  if (s->behind) {
    free(s->behind->spare);
    delete s->behind;
  }
  free(s->buffer);
  free(s->path);
  free(s);
  bs->state = nullptr;
}

static void WDestroy(bufstream_t* bs) {
  if (bs->state) WClose(bs, 0);
  free(bs);
}

bufstream_t* open_file_bufstream(const char* path, uint32_t buffer_size, res_printf_t reporter) {
  if (!path) return nullptr;
  FileStreamState* s = (FileStreamState*)calloc(1, sizeof(FileStreamState));
  bufstream_t* bs = (bufstream_t*)calloc(1, sizeof(bufstream_t));
  if (!s || !bs || !(s->path = CopyString(path))) {
    if (reporter) reporter("Unable to allocate memory for buffstream file %s.", path);
    if (s) free(s->path);
    free(s);
    free(bs);
    return nullptr;
  }
  s->file = OpenCreate(path);
  if (!s->file) {
    if (reporter) reporter("BUFSTRM:Unable to open file %s for writing.", path);
    free(s->path);
    free(s);
    free(bs);
    return nullptr;
  }
  // A size of zero is treated like a failed allocation, though the file has already been created
  // by then.
  s->buffer = buffer_size ? (uint8_t*)malloc(buffer_size) : nullptr;
  if (!s->buffer) {
    if (reporter) reporter("Unable to allocate memory for bitstream buffer=%d", (int)buffer_size);
    fclose(s->file);
    free(s->path);
    free(s);
    free(bs);
    return nullptr;
  }
  s->buffer_size = buffer_size;
  s->reporter = reporter;
  bs->space_left = WSpace;
  bs->get_write_ptr = WGet;
  bs->commit = WCommit;
  bs->write_bytes = WCopy;
  bs->block_size = WBlock;
  bs->aux_info = WAux;
  bs->next_file = NextFile;
  bs->close = WClose;
  bs->destroy = WDestroy;
  bs->flags = 1;
  bs->state = s;
  return bs;
}

// The close pointer identifies streams made here; others give null, as does one whose state WClose
// has already cleared.
FileStreamState* file_writer_state(bufstream_t* bs) {
  return bs && bs->close == WClose ? St(bs) : nullptr;
}

void file_bufstream_set_fixup(bufstream_t* writer, NavFixupFn fn, void* user) {
  if (FileStreamState* s = file_writer_state(writer)) {
    s->fixup = fn;
    s->fixup_user = user;
  }
}

int file_bufstream_write_behind(bufstream_t* writer) {
  FileStreamState* s = file_writer_state(writer);
  // Can be switched on mid-stream, as the current buffer simply goes on filling, but only once and
  // not after finishing.
  if (!s || s->behind || s->finished) return -1;
  uint8_t* spare = static_cast<uint8_t*>(malloc(s->buffer_size));
  if (!spare) return -1;
  try {
    s->behind = new WriteBehind;
  } catch (...) {
    free(spare);
    return -1;
  }
  s->behind->spare = spare;
  return 0;
}

int close_file_bufstream(bufstream_t** pbs, int32_t abort) {
  if (!pbs || !*pbs) return 0;
  int result = 0;
  // The result must be taken before close_bufstream, because closing frees the state that holds
  // it.
  if (FileStreamState* s = file_writer_state(*pbs))
    if (s && !FinishFile(s)) result = -1;
  close_bufstream(pbs, abort);
  return result;
}

}  // namespace dw
