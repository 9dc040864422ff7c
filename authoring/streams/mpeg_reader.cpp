#include "mpeg_reader.h"

#include <string.h>

#include "background_job.h"
#include "services.h"
#include "sysfile.h"

namespace dw {

static uint64_t Pos(const MpegReader* r) { return r->buffer_pos + r->cursor; }

// The file blocks two readers of one file share (mpeg_reader_share): blocks
// of the readers' buffer size, each at a multiple of that size in the file.
// The block a reader delivers from is held for it; a block is read again
// only when no reader holds it and it was used least recently. The block
// after the one a reader takes is read ahead on a thread of the blocks' own.
constexpr int kSharedBlocks = 4;
struct SharedBlocks {
  struct Block {
    uint8_t* data;
    uint64_t index;    // of the block in the file
    uint32_t length;   // bytes read; 0: nothing held
    uint64_t used;     // the use counter when last taken
  };
  FILE* file;
  uint32_t block_size;
  uint64_t use_counter;
  res_free_t free;
  MpegReader* readers[2];
  int held[2];  // the block each reader delivers from, -1 none
  Block blocks[kSharedBlocks];
  kiv::BackgroundJob* ahead;  // null: no reading ahead
  int loading;                // the block being read ahead, -1 none
  // The read on the thread: want bytes from start into into; loaded, its
  // length, set by the job.
  uint64_t start;
  size_t want;
  uint8_t* into;
  uint32_t loaded;
  static bool Load(void* p) {
    SharedBlocks* s = static_cast<SharedBlocks*>(p);
    if (SeekTo(s->file, static_cast<int64_t>(s->start)) != 0) return false;
    s->loaded = static_cast<uint32_t>(fread(s->into, 1, s->want, s->file));
    return s->loaded > 0;
  }
};

// Waits for the block being read ahead (the file handle is then free).
static void FinishAhead(SharedBlocks* s) {
  if (s->loading < 0) return;
  const bool ok = s->ahead->Wait();
  s->blocks[s->loading].length = ok ? s->loaded : 0;
  s->loading = -1;
}

// Starts reading file block `index` into a free block when none holds it.
static void ReadAhead(SharedBlocks* s, uint64_t index, uint64_t file_size) {
  if (!s->ahead || s->loading >= 0) return;
  const uint64_t start = index * s->block_size;
  if (start >= file_size) return;
  int victim = -1;
  for (int k = 0; k < kSharedBlocks; ++k) {
    const SharedBlocks::Block& b = s->blocks[k];
    if (b.length && b.index == index) return;
    if (s->held[0] == k || s->held[1] == k) continue;
    if (victim < 0 || b.used < s->blocks[victim].used) victim = k;
  }
  if (victim < 0) return;
  SharedBlocks::Block& b = s->blocks[victim];
  const uint64_t left = file_size - start;
  const size_t want = left < s->block_size ? static_cast<size_t>(left) : s->block_size;
  b.length = 0;
  b.index = index;
  b.used = ++s->use_counter;
  s->loading = victim;
  s->loaded = 0;
  s->start = start;
  s->want = want;
  s->into = b.data;
  s->ahead->Start(SharedBlocks::Load, s);
}

static int ReaderSlot(const SharedBlocks* s, const MpegReader* r) { return s->readers[0] == r ? 0 : 1; }

// The block of file block `index`, read when no block holds it; -1 when it
// cannot be read.
static int TakeBlock(SharedBlocks* s, uint64_t index, uint64_t file_size) {
  FinishAhead(s);
  int victim = -1;
  for (int k = 0; k < kSharedBlocks; ++k) {
    SharedBlocks::Block& b = s->blocks[k];
    if (b.length && b.index == index) {
      b.used = ++s->use_counter;
      return k;
    }
    if (s->held[0] == k || s->held[1] == k) continue;
    if (victim < 0 || b.used < s->blocks[victim].used) victim = k;
  }
  if (victim < 0) return -1;
  SharedBlocks::Block& b = s->blocks[victim];
  const uint64_t start = index * s->block_size;
  const uint64_t left = file_size > start ? file_size - start : 0;
  const size_t want = left < s->block_size ? static_cast<size_t>(left) : s->block_size;
  b.length = 0;
  if (want == 0 || SeekTo(s->file, static_cast<int64_t>(start)) != 0) return -1;
  b.length = static_cast<uint32_t>(fread(b.data, 1, want, s->file));
  if (b.length == 0) return -1;
  b.index = index;
  b.used = ++s->use_counter;
  return victim;
}

static bool SharedRefill(MpegReader* r) {
  SharedBlocks* s = r->shared;
  const int slot = ReaderSlot(s, r);
  s->held[slot] = -1;
  r->buffer = nullptr;
  const uint64_t pos = r->buffer_pos;
  const uint64_t index = pos / s->block_size;
  const int k = pos < r->file_size ? TakeBlock(s, index, r->file_size) : -1;
  const uint32_t offset = static_cast<uint32_t>(pos - index * s->block_size);
  if (k < 0 || s->blocks[k].length <= offset) {
    r->input_done = 1;
    return false;
  }
  s->held[slot] = k;
  r->buffer = s->blocks[k].data + offset;
  const uint64_t left = r->file_size - pos;
  const uint32_t in_block = s->blocks[k].length - offset;
  r->data_end = left < in_block ? static_cast<uint32_t>(left) : in_block;
  ReadAhead(s, index + 1, r->file_size);
  return true;
}

static bool Refill(MpegReader* r) {
  r->buffer_pos += r->data_end;
  r->cursor = r->data_end = 0;
  if (r->input_done || !r->file) return false;
  if (r->shared) return SharedRefill(r);
  uint64_t remaining = r->file_size > r->buffer_pos ? r->file_size - r->buffer_pos : 0;
  size_t want = remaining < r->buffer_size ? (size_t)remaining : r->buffer_size;
  size_t got = want ? fread(r->buffer, 1, want, r->file) : 0;
  r->data_end = (uint32_t)got;
  if (got == 0) {
    r->input_done = 1;
    return false;
  }
  return true;
}

uint32_t mpeg_reader_next_byte(MpegReader* r) {
  if (r->cursor == r->data_end && !Refill(r)) return 0;
  return r->buffer[r->cursor++];
}

uint32_t mpeg_reader_read16(MpegReader* r) {
  uint32_t v = mpeg_reader_next_byte(r) << 8;
  return v | mpeg_reader_next_byte(r);
}

uint32_t mpeg_reader_read32(MpegReader* r) {
  uint32_t v = mpeg_reader_read16(r) << 16;
  return v | mpeg_reader_read16(r);
}

// Moves the cursor to file offset `to` (never backwards), across refills.
static void SkipTo(MpegReader* r, uint64_t to) {
  while (!r->input_done && Pos(r) < to) {
    uint64_t in_buffer = r->data_end - r->cursor;
    uint64_t need = to - Pos(r);
    if (need <= in_buffer) {
      r->cursor += (uint32_t)need;
      return;
    }
    r->cursor = r->data_end;
    Refill(r);
  }
}

static void Skip(MpegReader* r, uint32_t n) { SkipTo(r, Pos(r) + n); }

// The packet start codes that carry an elementary stream.
static bool IsPacketCode(uint32_t code, uint32_t container) {
  if (code == 0x1BD || (code >= 0x1C0 && code <= 0x1EF)) return true;
  if (container == 2) return (code >= 0x1F3 && code <= 0x1F7) || (code >= 0x1F9 && code <= 0x1FE);
  return false;
}

// The selected packet's header after its first byte f. false sets error.
static bool ConsumeHeader(MpegReader* r, uint32_t f) {
  if (r->container != 1) {
    mpeg_reader_next_byte(r);  // second flag byte
    Skip(r, mpeg_reader_next_byte(r));
    return true;
  }
  uint32_t flags = f;
  if ((f & 0xC0) == 0x40) {
    mpeg_reader_next_byte(r);  // rest of the buffer-size field
    flags = mpeg_reader_next_byte(r);
  }
  if (flags == 0x0F) return true;
  if ((flags & 0xF0) == 0x20) {
    Skip(r, 4);
    return true;
  }
  if ((flags & 0xF0) == 0x30) {
    Skip(r, 9);
    return true;
  }
  r->error = 1;
  return false;
}

void mpeg_reader_find_payload(MpegReader* r) {
  uint32_t code = mpeg_reader_read32(r);
  for (;;) {
    while ((code & 0xFFFFFF00) != 0x100 && !r->input_done) code = code << 8 | mpeg_reader_next_byte(r);
    if (r->input_done || r->error) return;
    if (code == 0x1BA) {
      uint32_t v = mpeg_reader_read32(r);
      bool accepted = r->container == 1 ? (v & 0xF1000100) == 0x21000100 : (v & 0xC4000400) == 0x44000400;
      if (accepted) {
        Skip(r, 4);
        code = mpeg_reader_read32(r);
      } else {
        code = v;
      }
      continue;
    }
    if (!IsPacketCode(code, r->container)) {
      code = mpeg_reader_read32(r);
      continue;
    }
    uint32_t length = mpeg_reader_read16(r);
    uint64_t packet_end = Pos(r) + length;
    if (packet_end > r->file_size) {
      r->input_done = 1;  // a truncated final packet ends the stream
      return;
    }
    uint32_t f = mpeg_reader_next_byte(r);
    bool valid;
    if (r->container == 1) {
      int stuffing = 0;
      while (f == 0xFF && stuffing <= 16) {
        ++stuffing;
        f = mpeg_reader_next_byte(r);
      }
      valid = stuffing <= 16 &&
              ((f & 0xC0) == 0x40 || (f & 0xF0) == 0x20 || (f & 0xF0) == 0x30 || f == 0x0F);
    } else {
      valid = (f & 0xC0) == 0x80;
    }
    if (!valid) {
      // Search the bytes of the ignored packet for the next start code.
      code = mpeg_reader_read32(r);
      continue;
    }
    // The audio records name private stream 1 by its stream id byte (0xBD),
    // the others by their start code (0x1C0, 0x1E0).
    if (code != (r->stream_id | 0x100)) {
      SkipTo(r, packet_end);
      code = mpeg_reader_read32(r);
      continue;
    }
    if (!ConsumeHeader(r, f)) return;
    if (Pos(r) > packet_end) {
      // A header longer than its packet: nothing of it is payload.
      code = mpeg_reader_read32(r);
      continue;
    }
    if (r->substream_id) {
      if (Pos(r) >= packet_end) {
        code = mpeg_reader_read32(r);
        continue;
      }
      uint32_t sub = mpeg_reader_next_byte(r);
      if (sub != r->substream_id) {
        SkipTo(r, packet_end);
        code = mpeg_reader_read32(r);
        continue;
      }
      if (sub >= 0x80 && sub <= 0x97) {
        Skip(r, 3);
      } else if (sub >= 0xA0 && sub <= 0xA7) {
        Skip(r, 6);
        r->lpcm_header_seen = 1;
      } else if (!(sub >= 0x20 && sub <= 0x3F)) {
        code = mpeg_reader_read32(r);  // scanning resumes inside the packet
        continue;
      }
    }
    if (Pos(r) >= packet_end) {
      code = mpeg_reader_read32(r);  // an empty payload
      continue;
    }
    r->payload_end = packet_end;
    return;
  }
}

// The next byte of the delivered stream into *out; false at its end.
static bool PullDelivered(MpegReader* r, uint32_t* out) {
  if (r->error) return false;
  if (r->container != 0 && Pos(r) >= r->payload_end) {
    mpeg_reader_find_payload(r);
    if (r->error || r->input_done) return false;
  }
  if (r->cursor == r->data_end && !Refill(r)) return false;
  *out = r->buffer[r->cursor++];
  return true;
}

static void Prime(MpegReader* r) {
  r->lookahead = 0;
  r->lookahead_count = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t b;
    if (!PullDelivered(r, &b)) break;
    r->lookahead |= b << (24 - 8 * i);
    r->lookahead_count++;
  }
  if (r->lookahead_count == 0) r->end = 1;
}

int mpeg_reader_seek(MpegReader* r, uint64_t offset) {
  r->error = r->end = r->input_done = 0;
  r->cursor = r->data_end = 0;
  r->buffer_pos = offset;
  r->payload_end = offset;
  if (!r->file || SeekTo(r->file, (int64_t)offset) != 0) {
    r->error = 1;
    return 1;
  }
  Prime(r);
  return 0;
}

uint32_t mpeg_reader_run(const MpegReader* r, const uint8_t** run) {
  if (r->error || r->lookahead_count != 4) return 0;
  uint64_t end = r->buffer_pos + r->data_end;
  if (r->container != 0 && r->payload_end < end) end = r->payload_end;
  const uint64_t at = Pos(r);
  if (end <= at) return 0;
  if (run) *run = r->buffer + r->cursor;
  return static_cast<uint32_t>(end - at);
}

uint32_t mpeg_reader_read(MpegReader* r, uint8_t* out, uint32_t n) {
  if (r->error || r->end || !out) return 0;
  uint32_t done = 0;
  while (done < n && r->lookahead_count) {
    // Inside a payload run with the look-ahead full: the look-ahead's bytes,
    // then the run's bytes straight from the buffer, and the look-ahead
    // filled again from the four after them.
    const uint8_t* run;
    const uint32_t avail = n - done >= 4 ? mpeg_reader_run(r, &run) : 0;
    if (avail >= 4) {
      const uint32_t c = n - done - 4 < avail - 4 ? n - done - 4 : avail - 4;
      const uint32_t l = r->lookahead;
      out[done] = (uint8_t)(l >> 24);
      out[done + 1] = (uint8_t)(l >> 16);
      out[done + 2] = (uint8_t)(l >> 8);
      out[done + 3] = (uint8_t)l;
      memcpy(out + done + 4, run, c);
      done += 4 + c;
      run += c;
      r->lookahead = (uint32_t)run[0] << 24 | (uint32_t)run[1] << 16 | (uint32_t)run[2] << 8 | run[3];
      r->cursor += c + 4;
      continue;
    }
    out[done++] = (uint8_t)(r->lookahead >> 24);
    r->lookahead <<= 8;
    uint32_t b;
    if (r->lookahead_count == 4 && PullDelivered(r, &b))
      r->lookahead |= b;
    else
      r->lookahead_count--;
    if (r->error) break;
  }
  if (r->lookahead_count == 0) r->end = 1;
  return done;
}

int mpeg_reader_open(const Services& svc, MpegReader* r, const char* path) {
  r->file = path ? OpenShared(path) : nullptr;
  if (!r->file) {
    svc.err_printf("Unable to open file %s", path ? path : "");
    return 1;
  }
  int64_t size = FileSize(r->file);
  if (size < 0) {
    svc.err_printf("Unable to get the size of the input file");
    mpeg_reader_close(svc, r);
    return 1;
  }
  r->file_size = (uint64_t)size;
  if (!r->buffer_size) r->buffer_size = kMpegReaderBuffer;
  r->buffer = (uint8_t*)svc.malloc(r->buffer_size);
  if (!r->buffer) {
    svc.err_printf("Unable to allocate memory for file buffer");
    mpeg_reader_close(svc, r);
    return 1;
  }
  mpeg_reader_seek(r, 0);
  return 0;
}

void mpeg_reader_close(const Services& svc, MpegReader* r) {
  if (r->file) fclose(r->file);
  r->file = nullptr;
  if (SharedBlocks* s = r->shared) {
    // The blocks go with the last of the two readers.
    const int slot = ReaderSlot(s, r);
    s->readers[slot] = nullptr;
    s->held[slot] = -1;
    r->shared = nullptr;
    r->buffer = nullptr;
    if (!s->readers[0] && !s->readers[1]) {
      FinishAhead(s);
      delete s->ahead;
      for (SharedBlocks::Block& b : s->blocks) s->free(b.data);
      fclose(s->file);
      s->free(s);
    }
    return;
  }
  if (r->buffer) svc.free(r->buffer);
  r->buffer = nullptr;
}

int mpeg_reader_share(const Services& svc, MpegReader* a, MpegReader* b, const char* path) {
  if (a == b || !a->file || !b->file || a->shared || b->shared || !a->buffer || !b->buffer) return 1;
  const uint32_t size = a->buffer_size;
  if (size == 0 || b->buffer_size != size) return 1;
  // Each reader's buffer holds one whole block (what a refill of the shared
  // blocks would hold), and becomes that block.
  const MpegReader* const both[2] = {a, b};
  for (const MpegReader* r : both) {
    const uint64_t left = r->file_size > r->buffer_pos ? r->file_size - r->buffer_pos : 0;
    if (r->buffer_pos % size != 0 || r->data_end == 0 || r->data_end != (left < size ? left : size)) return 1;
  }
  if (a->file_size != b->file_size) return 1;
  FILE* f = OpenShared(path);
  if (!f) return 1;
  SharedBlocks* s = static_cast<SharedBlocks*>(svc.malloc(sizeof(SharedBlocks)));
  if (!s) {
    fclose(f);
    return 1;
  }
  memset(s, 0, sizeof *s);
  s->file = f;
  s->block_size = size;
  s->free = svc.free;
  bool ok = true;
  for (int k = 2; k < kSharedBlocks; ++k) {
    s->blocks[k].data = static_cast<uint8_t*>(svc.malloc(size));
    if (!s->blocks[k].data) ok = false;
  }
  if (!ok) {
    for (SharedBlocks::Block& blk : s->blocks) svc.free(blk.data);
    svc.free(s);
    fclose(f);
    return 1;
  }
  s->loading = -1;
  try {
    s->ahead = new kiv::BackgroundJob;
  } catch (...) {
    s->ahead = nullptr;  // the blocks are then read when they are needed
  }
  MpegReader* readers[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    MpegReader* r = readers[k];
    SharedBlocks::Block& blk = s->blocks[k];
    blk.data = r->buffer;
    blk.index = r->buffer_pos / size;
    blk.length = r->data_end;
    blk.used = ++s->use_counter;
    s->readers[k] = r;
    s->held[k] = k;
    r->shared = s;
  }
  return 0;
}

}  // namespace dw
