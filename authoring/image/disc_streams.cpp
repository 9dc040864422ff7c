/*
 * Implements the bufstream_t interface on stdio files, with one set of functions for writing and
 * one for reading. The make function fills the function table and attaches a FileState, which the
 * calls on that stream share. Callers either borrow buffer space with get_write_ptr and then
 * commit what they used, or move bytes directly with write_bytes; both ways keep the same position
 * and byte count, so they can be mixed. Closing frees the state, destroying also frees the stream
 * object.
 */
#include "disc_streams.h"

#include <stdlib.h>
#include <string.h>

// A null path becomes an empty one, which fopen then refuses, so callers get an ordinary open
// failure.
std::string native_path(const char* path) {
  std::string p = path ? path : "";
#ifndef _WIN32
  for (char& c : p)
    if (c == '\\') c = '/';
#endif
  return p;
}

FILE* open_native(const char* path, const char* mode) { return fopen(native_path(path).c_str(), mode); }

bool seek_native(FILE* f, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(f, static_cast<int64_t>(offset), SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Leaves the file positioned at its start, which the reader relies on. A failed seek or tell gives
// 0, the same as an empty file.
uint64_t file_size_of(FILE* f) {
#ifdef _WIN32
  if (_fseeki64(f, 0, SEEK_END) != 0) return 0;
  int64_t end = _ftelli64(f);
#else
  if (fseeko(f, 0, SEEK_END) != 0) return 0;
  int64_t end = ftello(f);
#endif
  seek_native(f, 0);
  return end > 0 ? static_cast<uint64_t>(end) : 0;
}

namespace {

// For a reader pos <= held <= size holds, and the unread bytes are those from pos up to held. A
// writer leaves held and file_size at 0.
struct FileState {
  FILE* file = nullptr;
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
  uint32_t pos = 0;       // writer: bytes pending; reader: next unread byte
  uint32_t held = 0;      // reader: bytes in the buffer
  uint64_t count = 0;     // bytes written / delivered
  uint64_t file_size = 0;  // reader
};

FileState* st(bufstream_t* bs) { return static_cast<FileState*>(bs->state); }

bool flush(FileState* s) {
  if (s->pos == 0) return true;
  size_t done = fwrite(s->buffer, 1, s->pos, s->file);
  // After a short write the unwritten tail moves to the front, so a later flush goes on where this
  // one stopped: of 100 pending bytes with 60 written, 40 remain.
  if (done != s->pos) {
    memmove(s->buffer, s->buffer + done, s->pos - done);
    s->pos -= static_cast<uint32_t>(done);
    return false;
  }
  s->pos = 0;
  return true;
}

uint32_t block_size(bufstream_t* bs) { return st(bs) ? st(bs)->size : 0; }
uint32_t no_next_file(bufstream_t*) { return 0; }

void close_state(bufstream_t* bs, bool writer) {
  FileState* s = st(bs);
  // The state is null after the first close, so a destroy that follows a close only deletes the
  // stream object.
  if (!s) return;
  if (writer) flush(s);
  if (s->file) fclose(s->file);
  free(s->buffer);
  delete s;
  bs->state = nullptr;
}

// --- writer
uint32_t w_space(bufstream_t* bs) { return st(bs)->size - st(bs)->pos; }
// Flushes only when n bytes no longer fit behind the pending ones. A request larger than the
// buffer can never be met and gives null. The position does not move until w_commit.
uint8_t* w_ptr(bufstream_t* bs, uint32_t n) {
  FileState* s = st(bs);
  if (n > s->size) return nullptr;
  if (s->pos + n > s->size && !flush(s)) return nullptr;
  return s->buffer + s->pos;
}
// There is no range check here: n must not exceed the room obtained from w_ptr.
uint32_t w_commit(bufstream_t* bs, uint32_t n) {
  st(bs)->pos += n;
  st(bs)->count += n;
  return n;
}
uint32_t w_write(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  FileState* s = st(bs);
  // The pending bytes must go out first, or this block, which bypasses the buffer, would land
  // ahead of them in the file.
  if (!flush(s)) return 0;
  size_t done = fwrite(src, 1, n, s->file);
  s->count += done;
  return done == n ? n : 0;
}
int32_t w_aux(bufstream_t* bs, uint32_t, uint32_t id, void* info, uint32_t info_size) {
  FileState* s = st(bs);
  // The count includes committed bytes that are still in the buffer.
  if (id == AUX_GET_BYTE_COUNT && info && info_size == 8) memcpy(info, &s->count, 8);
  if (id == AUX_FLUSH) fflush(s->file);
  return 0;
}
void w_close(bufstream_t* bs, int32_t) { close_state(bs, true); }
void w_destroy(bufstream_t* bs) {
  close_state(bs, true);
  delete bs;
}

// --- reader
uint32_t r_space(bufstream_t* bs) { return st(bs)->held - st(bs)->pos; }
// Gives n contiguous unread bytes without consuming them. With size 100, held 100, pos 80 and n =
// 40, the 20 unread bytes move to the front and up to 80 more are read behind them. Since the data
// may move, an earlier pointer is invalid after this call. Null near the end of the file still
// leaves the shorter rest available.
uint8_t* r_ptr(bufstream_t* bs, uint32_t n) {
  FileState* s = st(bs);
  if (n > s->size) return nullptr;
  if (s->held - s->pos >= n) return s->buffer + s->pos;
  if (s->pos == s->held) s->pos = s->held = 0;
  if (s->pos + n > s->size) {
    memmove(s->buffer, s->buffer + s->pos, s->held - s->pos);
    s->held -= s->pos;
    s->pos = 0;
  }
  s->held += static_cast<uint32_t>(fread(s->buffer + s->held, 1, s->size - s->held, s->file));
  return s->held - s->pos >= n ? s->buffer + s->pos : nullptr;
}
uint32_t r_commit(bufstream_t* bs, uint32_t n) {
  FileState* s = st(bs);
  if (n > s->held - s->pos) n = s->held - s->pos;
  s->pos += n;
  s->count += n;
  return n;
}
uint32_t r_write(bufstream_t* bs, const uint8_t* dst_const, uint32_t n) {
  // The reader's write_bytes copies out of the stream into the caller's bytes.
  FileState* s = st(bs);
  uint8_t* dst = const_cast<uint8_t*>(dst_const);
  // Buffered bytes come first because the file position is already past them: with 20 unread and n
  // = 50, 20 are copied and 30 read directly. A result below n means the end of the file or a read
  // error.
  uint32_t from_buffer = s->held - s->pos;
  if (from_buffer > n) from_buffer = n;
  memcpy(dst, s->buffer + s->pos, from_buffer);
  s->pos += from_buffer;
  uint32_t rest = n - from_buffer;
  uint32_t direct = rest ? static_cast<uint32_t>(fread(dst + from_buffer, 1, rest, s->file)) : 0;
  s->count += from_buffer + direct;
  return from_buffer + direct;
}
int32_t r_aux(bufstream_t* bs, uint32_t, uint32_t id, void* info, uint32_t info_size) {
  FileState* s = st(bs);
  if (id == AUX_GET_BYTE_COUNT && info && info_size == 8) memcpy(info, &s->count, 8);
  if (id == AUX_GET_FILE_SIZE && info && info_size == 8) memcpy(info, &s->file_size, 8);
  return 0;
}
void r_close(bufstream_t* bs, int32_t) { close_state(bs, false); }
void r_destroy(bufstream_t* bs) {
  close_state(bs, false);
  delete bs;
}

// Takes over f, and closes it if the buffer cannot be allocated. A null f passes through as null,
// so the open functions need no check of their own.
bufstream_t* make(FILE* f, uint32_t buffer_size, bool writer) {
  if (!f) return nullptr;
  // malloc(0) may return null, which would look like a lack of memory.
  if (buffer_size == 0) buffer_size = 1;
  auto* s = new FileState;
  s->file = f;
  s->size = buffer_size;
  s->buffer = static_cast<uint8_t*>(malloc(buffer_size));
  if (!s->buffer) {
    fclose(f);
    delete s;
    return nullptr;
  }
  auto* bs = new bufstream_t{};
  bs->state = s;
  bs->block_size = block_size;
  bs->next_file = no_next_file;
  if (writer) {
    bs->space_left = w_space;
    bs->get_write_ptr = w_ptr;
    bs->commit = w_commit;
    bs->write_bytes = w_write;
    bs->aux_info = w_aux;
    bs->close = w_close;
    bs->destroy = w_destroy;
  } else {
    bs->space_left = r_space;
    bs->get_write_ptr = r_ptr;
    bs->commit = r_commit;
    bs->write_bytes = r_write;
    bs->aux_info = r_aux;
    bs->close = r_close;
    bs->destroy = r_destroy;
    s->file_size = file_size_of(f);
  }
  return bs;
}

}  // namespace

bufstream_t* open_stdio_write_stream(const char* path, uint32_t buffer_size) {
  return make(open_native(path, "wb"), buffer_size, true);
}

bufstream_t* open_stdio_read_stream(const char* path, uint32_t buffer_size) {
  return make(open_native(path, "rb"), buffer_size, false);
}

bool put_bytes(bufstream_t* bs, const void* data, uint32_t n) {
  // An empty block succeeds without touching the stream; otherwise anything short of n bytes
  // counts as failure.
  return n == 0 || bs->write_bytes(bs, static_cast<const uint8_t*>(data), n) == n;
}
