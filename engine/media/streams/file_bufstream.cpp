/*
 * Buffers output in memory and writes it to a file, through a table of function pointers that
 * open_file_bufstream fills in. A producer either takes a pointer from get_write_ptr, fills it and
 * commits, or hands a block to write_bytes; both write the older pending bytes first, so the file
 * keeps the order of the calls. A change of file is also passed on to the navigation index, so
 * that its segments match the files. write_failed is never cleared while the stream lives, so
 * close_file_bufstream can still report an early failure.
 */
#include "file_bufstream.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "follow_on_name.h"

namespace kiv {

namespace {

FileStreamState* state_of(bufstream_t* bs) { return static_cast<FileStreamState*>(bs->state); }

// Writes the pending bytes; false when the file took fewer (or there is none).
bool write_pending(FileStreamState* s) {
  // Leaves pending as it is, even after success: a caller that goes on using the buffer must clear
  // it, or the same bytes are written twice.
  if (s->pending == 0) return true;
  if (s->file && fwrite(s->buffer, 1, s->pending, s->file) == s->pending) return true;
  s->write_failed = 1;
  return false;
}

uint32_t fs_space_left(bufstream_t* bs) {
  FileStreamState* s = state_of(bs);
  return s->buffer_size - s->pending;
}

uint8_t* fs_get_write_ptr(bufstream_t* bs, uint32_t n) {
  FileStreamState* s = state_of(bs);
  if (!s->file || n > s->buffer_size) return nullptr;
  // Added in 64 bits so that the sum cannot wrap. With a 2048-byte buffer and 2000 bytes pending,
  // a request for 48 gives buffer + 2000; one for 49 first writes the 2000 bytes and gives the
  // buffer start.
  if (uint64_t{s->pending} + n <= s->buffer_size) return s->buffer + s->pending;
  if (!write_pending(s)) return nullptr;
  s->pending = 0;
  return s->buffer;
}

uint32_t fs_commit(bufstream_t* bs, uint32_t n) {
  FileStreamState* s = state_of(bs);
  // What was not handed out by get_write_ptr cannot be committed.
  if (n > s->buffer_size - s->pending) n = s->buffer_size - s->pending;
  s->pending += n;
  s->byte_count += n;
  return n;
}

uint32_t fs_write_bytes(bufstream_t* bs, const uint8_t* p, uint32_t n) {
  FileStreamState* s = state_of(bs);
  if (!s->file) {
    s->write_failed = 1;
    return 0;
  }
  const bool pending_written = write_pending(s);
  s->pending = 0;
  if (!pending_written) return 0;
  // A call with n = 0 still writes out the pending bytes, but its result is 0 as after a failure.
  if (n == 0) return 0;
  if (!p) return 0;
  const size_t written = fwrite(p, 1, n, s->file);
  // A short write counts the bytes that did reach the file, although the caller gets 0.
  s->byte_count += written;
  if (written != n) s->write_failed = 1;
  return written == n ? n : 0;
}

uint32_t fs_block_size(bufstream_t* bs) { return state_of(bs)->chunk_size; }

uint32_t fs_next_file(bufstream_t* bs) {
  FileStreamState* s = state_of(bs);
  // The result is not needed here: a short write sets write_failed, which outlasts the change of
  // file.
  write_pending(s);
  if (s->file) fclose(s->file);
  s->file = nullptr;
  s->pending = 0;

  char next[kNameChars];
  const int32_t at = next_follow_on_name(s->name, s->counter ? int32_t(s->counter - s->name) : -1, next);
  if (at >= 0) {
    memcpy(s->name, next, kNameChars);
    s->counter = s->name + at;
    s->file = fopen(s->name, "wb");
  }
  if (!s->file) {
    // What the multiplexer still reports belongs to the file that could not
    // be made, not to the finished one: it goes to a segment without a file,
    // which the fix-up skips.
    nav_index_next_file(&s->index, "");
    s->write_failed = 1;
    return uint32_t(-1);
  }
  ++s->file_number;
  s->byte_count = 0;
  nav_index_next_file(&s->index, s->name);
  return 0;
}

int32_t fs_aux_info(bufstream_t* bs, uint32_t position, uint32_t id, void* info, uint32_t size) {
  FileStreamState* s = state_of(bs);
  switch (id) {
    case AUX_GET_BYTE_COUNT:
      // A size other than 8 leaves info untouched and still answers 0.
      if (info && size == 8) memcpy(info, &s->byte_count, 8);
      return 0;
    case AUX_FLUSH:
      if (s->file) fflush(s->file);
      return 0;
    case AUX_NEXT_FILE:
      bs->next_file(bs);
      return 0;
    case AUX_GET_FILE_NUMBER:
      if (info && size == 4) memcpy(info, &s->file_number, 4);
      return 0;
    case AUX_GET_FILE_NAME: {
      const size_t len = strlen(s->name);
      // The terminating zero must fit as well: a name of 11 characters needs a size of at least
      // 12.
      if (!info || size <= len) return -1;
      memcpy(info, s->name, len + 1);
      return 0;
    }
    case AUX_INDEX_FLAG:
      s->index.no_fixup = 1;
      return 0;
    default:
      if (is_nav_index_code(id)) nav_index_aux(&s->index, s->name, position, id, info);
      return 0;
  }
}

void fs_close(bufstream_t* bs, int32_t) {
  FileStreamState* s = state_of(bs);
  if (!s) return;
  write_pending(s);
  if (s->file) fclose(s->file);
  s->file = nullptr;
  // Must come after fclose, since the fix-up reopens each file by name, and before nav_index_free,
  // which releases the tables it reads.
  nav_index_fix_up(&s->index);
  nav_index_free(&s->index);
  free(s->buffer);
  free(s);
  bs->state = nullptr;
}

void fs_destroy(bufstream_t* bs) {
  if (bs->state) bs->close(bs, 0);
  free(bs);
}

void report(StreamErrorPrinter printer, const char* format, const char* text, uint32_t number) {
  if (!printer) return;
  // The argument must match the format: %s when text is given, %d when it is null.
  if (text) printer(format, text);
  else printer(format, int(number));
}

}  // namespace

bool close_file_bufstream(bufstream_t** pbs) {
  if (!pbs || !*pbs) return false;
  bool ok = false;
  // The verdict is taken before close_bufstream, because the state that holds write_failed is
  // freed on closing.
  if (FileStreamState* s = state_of(*pbs)) {
    ok = write_pending(s) && s->file && fflush(s->file) == 0 && !s->write_failed;
    // fs_close writes whatever is still pending, so these bytes would otherwise land in the file a
    // second time.
    if (ok) s->pending = 0;
  }
  close_bufstream(pbs, 0);
  return ok;
}

int32_t next_follow_on_name(const char* name, int32_t counter_at, char* out) {
  if (strlen(name) >= kNameChars) return -1;
  size_t at = 0;
  std::string next;
  if (counter_at < 0) {
    next = FollowOnName(name, 1, &at);
  } else {
    // Count on from the digits the name holds.
    at = size_t(counter_at);
    uint32_t number = 0;
    for (size_t k = 0; k < 3; ++k) {
      // A name that ends within the three digits yields 0 here, which fails the digit test. For
      // film009.mpg with offset 4 the loop gives 9, and 10 is passed on as the next number.
      const char c = at + k < strlen(name) ? name[at + k] : 0;
      if (c < '0' || c > '9') return -1;
      number = number * 10 + uint32_t(c - '0');
    }
    next = RenumberFollowOn(name, at, number + 1);
  }
  if (next.empty() || next.size() >= kNameChars) return -1;
  memcpy(out, next.c_str(), next.size() + 1);
  return int32_t(at);
}

bufstream_t* open_file_bufstream(const char* path, uint32_t buffer_size, StreamErrorPrinter printer) {
  if (!path) return nullptr;
  bufstream_t* bs = static_cast<bufstream_t*>(calloc(1, sizeof(bufstream_t)));
  if (!bs) return nullptr;
  // Zero-filled, so the index starts off, nothing is pending and counter is null, which tells
  // fs_next_file that the digits have no known place yet.
  FileStreamState* s = static_cast<FileStreamState*>(calloc(1, sizeof(FileStreamState)));
  if (!s) {
    report(printer, "Unable to allocate memory for buffstream file %s.", path, 0);
    free(bs);
    return nullptr;
  }
  // Checked before fopen, so a path that is refused neither creates nor truncates a file.
  if (strlen(path) >= kNameChars) {
    report(printer, "BUFSTRM:File name %s is too long.", path, 0);
    free(s);
    free(bs);
    return nullptr;
  }
  s->file = fopen(path, "wb");
  if (!s->file) {
    report(printer, "BUFSTRM:Unable to open file %s for writing.", path, 0);
    free(s);
    free(bs);
    return nullptr;
  }
  // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
  // requested.
  s->buffer = static_cast<uint8_t*>(malloc(buffer_size ? buffer_size : 1));
  if (!s->buffer) {
    fclose(s->file);
    report(printer, "Unable to allocate memory for bitstream buffer=%d", nullptr, buffer_size);
    free(s);
    free(bs);
    return nullptr;
  }
  s->buffer_size = buffer_size;
  s->chunk_size = buffer_size;
  strcpy(s->name, path);

  bs->space_left = fs_space_left;
  bs->get_write_ptr = fs_get_write_ptr;
  bs->commit = fs_commit;
  bs->write_bytes = fs_write_bytes;
  bs->block_size = fs_block_size;
  bs->aux_info = fs_aux_info;
  bs->next_file = fs_next_file;
  bs->close = fs_close;
  bs->destroy = fs_destroy;
  bs->flags = 1;
  bs->state = s;
  return bs;
}

}  // namespace kiv
