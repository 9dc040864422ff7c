// Buffered file reader, optionally delivering each 16-bit pair exchanged.
#include <stdlib.h>
#include <string.h>

#include "file_bufstream.h"
#include "sysfile.h"

namespace dw {

static FileStreamState* St(bufstream_t* bs) { return static_cast<FileStreamState*>(bs->state); }

// Reads up to n bytes of the delivered stream from the file into dst.
static size_t ReadRun(FileStreamState* s, uint8_t* dst, size_t n) {
  if (!s->file || n == 0) return 0;
  if (!s->pair_exchange) return fread(dst, 1, n, s->file);
  size_t got = 0;
  // A byte held back by the previous run goes out first. With pairs exchanged, file bytes A B C D
  // read as a run of 3 give B A D and keep C, which opens the next run.
  if (s->carry_flag) {
    dst[got++] = s->carry;
    s->carry_flag = 0;
  }
  size_t want = n - got;
  size_t r = fread(dst + got, 1, want, s->file);
  // Only whole pairs are exchanged here; an odd last byte is left for the step below. When the
  // file ended before the run was full, that byte has no partner and is delivered as it is.
  for (size_t i = 0; i + 1 < r; i += 2) {
    uint8_t t = dst[got + i];
    dst[got + i] = dst[got + i + 1];
    dst[got + i + 1] = t;
  }
  if ((r & 1) && r == want) {
    // The pair straddles this run: deliver its second byte now and keep the
    // first for the next run.
    int extra = fgetc(s->file);
    if (extra != EOF) {
      s->carry = dst[got + r - 1];
      s->carry_flag = 1;
      dst[got + r - 1] = (uint8_t)extra;
    }
  }
  return got + r;
}

// Counts only what is buffered, not what is left in the file: it is 0 right after opening, until a
// get_write_ptr call fills the buffer.
static uint32_t RUnread(bufstream_t* bs) { return St(bs)->buffered - St(bs)->fill; }

static uint8_t* RGet(bufstream_t* bs, uint32_t n) {
  FileStreamState* s = St(bs);
  if (n > s->buffer_size) return nullptr;
  if (s->buffered - s->fill >= n) return s->buffer + s->fill;
  if (s->fill == s->buffered) s->fill = s->buffered = 0;
  // Moves the unread bytes to the front when n would not fit behind them, which invalidates
  // pointers handed out earlier. With a buffer of 8, fill 6, buffered 8 and n 4, the 2 unread
  // bytes move to offset 0 and up to 6 more are read.
  if (s->fill + n > s->buffer_size) {
    memmove(s->buffer, s->buffer + s->fill, s->buffered - s->fill);
    s->buffered -= s->fill;
    s->fill = 0;
  }
  s->buffered += (uint32_t)ReadRun(s, s->buffer + s->buffered, s->buffer_size - s->buffered);
  // Null near the end of the file loses nothing: the shorter rest stays buffered and can be had
  // with a smaller n.
  if (s->buffered - s->fill < n) return nullptr;
  return s->buffer + s->fill;
}

static uint32_t RCommit(bufstream_t* bs, uint32_t n) {
  FileStreamState* s = St(bs);
  if (n > s->buffered - s->fill) n = s->buffered - s->fill;
  // Bytes count as delivered here, not when the pointer is handed out, so asking for the same
  // bytes twice is harmless.
  s->fill += n;
  s->byte_count += n;
  return n;
}

static uint32_t RCopy(bufstream_t* bs, const uint8_t* out, uint32_t n) {
  FileStreamState* s = St(bs);
  uint8_t* dst = const_cast<uint8_t*>(out);  // the destination on a reading stream
  if (!dst) return 0;
  uint32_t from_buffer = s->buffered - s->fill;
  if (from_buffer > n) from_buffer = n;
  memcpy(dst, s->buffer + s->fill, from_buffer);
  s->fill += from_buffer;
  // The rest skips the buffer and goes straight to the caller. Order holds because a rest above 0
  // means the buffer has been drained: with 10 bytes buffered and n 100, 10 come from it and 90
  // from the file.
  size_t rest = ReadRun(s, dst + from_buffer, n - from_buffer);
  uint32_t total = from_buffer + (uint32_t)rest;
  s->byte_count += total;
  return total;
}

static uint32_t RBlock(bufstream_t* bs) { return St(bs)->buffer_size; }

static int32_t RAux(bufstream_t* bs, uint32_t, uint32_t id, void* ptr, uint32_t size) {
  FileStreamState* s = St(bs);
  switch (id) {
    case AUX_GET_BYTE_COUNT:
      if (ptr && size == 8) memcpy(ptr, &s->byte_count, 8);
      break;
    case AUX_GET_FILE_SIZE:
      if (ptr && size == 8) memcpy(ptr, &s->file_size, 8);
      break;
    case AUX_PAIR_EXCHANGE:
      // Acts on later file reads only; bytes already buffered keep their order.
      s->pair_exchange = 1;
      break;
    default:
      break;
  }
  return 0;
}

static void RClose(bufstream_t* bs, int32_t) {
  FileStreamState* s = St(bs);
  if (!s) return;
  if (s->file) fclose(s->file);
  free(s->buffer);
  free(s->path);
  free(s);
  // The null state tells RDestroy that the stream is already closed, so nothing is freed twice.
  bs->state = nullptr;
}

static void RDestroy(bufstream_t* bs) {
  if (bs->state) RClose(bs, 0);
  free(bs);
}

bufstream_t* open_file_bufstream_read(const char* path, uint32_t buffer_size, res_printf_t reporter) {
  if (!path) return nullptr;
  FileStreamState* s = (FileStreamState*)calloc(1, sizeof(FileStreamState));
  bufstream_t* bs = (bufstream_t*)calloc(1, sizeof(bufstream_t));
  const char* failure = nullptr;
  int64_t size = -1;
  if (!s || !bs) {
    failure = "Unable to allocate memory for buffstream file %s.";
  } else if (!(s->file = OpenShared(path))) {
    failure = "Unable to open file %s for reading.";
  } else if ((size = FileSize(s->file)) < 0) {
    failure = "Unable to get the file size.";
  } else if (!buffer_size || !(s->buffer = (uint8_t*)malloc(buffer_size))) {
    if (reporter) reporter("Unable to allocate memory for buffer=%d.", (int)buffer_size);
  }
  // A buffer that could not be had leaves failure null, since its message takes the size instead
  // of the path and was already sent; the missing buffer is what leads here then.
  if (failure || !s->buffer) {
    if (failure && reporter) reporter(failure, path);
    if (s && s->file) fclose(s->file);
    free(s);
    free(bs);
    return nullptr;
  }
  s->file_size = (uint64_t)size;
  s->buffer_size = buffer_size;
  s->reporter = reporter;
  bs->space_left = RUnread;
  bs->get_write_ptr = RGet;
  bs->commit = RCommit;
  bs->write_bytes = RCopy;
  bs->block_size = RBlock;
  bs->aux_info = RAux;
  bs->close = RClose;
  bs->destroy = RDestroy;
  bs->state = s;
  return bs;
}

}  // namespace dw
