// MpegReader: a buffered reader of MPEG inputs that can strip a program
// stream down to the payload of one elementary stream (and, for private
// stream 1, one sub-stream). Delivery is byte-wise through a four-byte
// look-ahead, so callers can test for start codes on `lookahead`.
//
// The caller sets container, stream_id and substream_id (and optionally
// buffer_size) in a zeroed reader before mpeg_reader_open.
#ifndef KIV_AUTHORING_MPEG_READER_H
#define KIV_AUTHORING_MPEG_READER_H

#include <stdint.h>
#include <stdio.h>

namespace dw {

struct Services;  // services.h
struct SharedBlocks;  // mpeg_reader.cpp

constexpr uint32_t kMpegReaderBuffer = 0x100000;

struct MpegReader {
  uint8_t* buffer;
  uint32_t buffer_size;    // 0 at open: kMpegReaderBuffer
  uint32_t cursor;         // next byte of the buffer to pull
  uint32_t data_end;       // valid bytes in the buffer
  uint64_t buffer_pos;     // file offset of buffer[0]
  uint64_t payload_end;    // file offset where the current selected run ends
  uint32_t lookahead;      // next bytes of the delivered stream, first byte highest
  uint32_t lookahead_count;  // valid bytes in the look-ahead (4 until the input drains)
  FILE* file;
  uint32_t container;      // 0 elementary (no selection), 1 MPEG-1 PS, 2+ MPEG-2 PS
  uint32_t stream_id;      // 0x1E0-0x1EF, 0x1C0-0x1DF, 0x1BD (or the id byte alone: 0xBD)
  uint32_t substream_id;   // private stream 1 sub-stream, 0 when none
  uint32_t error;          // seek failure or malformed selected packet header
  uint32_t end;            // every byte has been delivered
  uint32_t input_done;     // the file has no bytes left to pull
  uint64_t file_size;
  uint32_t lpcm_header_seen;
  SharedBlocks* shared;    // set by mpeg_reader_share; buffer then points into its blocks
};

// 0, or 1 after "Unable to open file %s", "Unable to get the size of the
// input file" or "Unable to allocate memory for file buffer" (err_printf).
// The buffer comes from svc.malloc. (context.h has the forms that take the
// context, as most callers hold one.)
int mpeg_reader_open(const Services& svc, MpegReader* r, const char* path);
void mpeg_reader_close(const Services& svc, MpegReader* r);  // safe twice
// Lets two readers open on the same file (the video and the audio of one
// program stream) read it through one set of file blocks, so that the file
// is read once: each refill takes the block that holds its position, read
// by whichever reader came there first. Each reader delivers what it did
// before. path is the file both have open (the blocks are read on a handle
// of their own). 0, or 1 (nothing changed, each reads on alone) when the
// file cannot be opened, memory is short, or a reader is not open, already
// shares or is not at the start of a whole block.
int mpeg_reader_share(const Services& svc, MpegReader* a, MpegReader* b, const char* path);
// Positions at a file offset and primes the look-ahead. 0, or 1 on a failed
// seek (error is then set).
int mpeg_reader_seek(MpegReader* r, uint64_t offset);
// Delivers up to n bytes of the (selected) stream; fewer at its end, 0 when
// everything was delivered or error is set.
uint32_t mpeg_reader_read(MpegReader* r, uint8_t* out, uint32_t n);

// The delivered bytes that follow the look-ahead and lie in the buffer, in
// the current payload run: their count (0 when the look-ahead is not full
// or the run's next byte is not buffered yet), *run pointing at the first.
// Valid until the next call that moves the reader.
uint32_t mpeg_reader_run(const MpegReader* r, const uint8_t** run);

// The next delivered byte into *out when it can be had at once (the
// look-ahead full and the byte after it buffered in the current run), as
// mpeg_reader_read of one byte would deliver it; false otherwise, with
// nothing moved (mpeg_reader_read then takes it).
inline bool mpeg_reader_quick_byte(MpegReader* r, uint8_t* out) {
  if (r->error || r->lookahead_count != 4 || r->cursor >= r->data_end) return false;
  if (r->container != 0 && r->buffer_pos + r->cursor >= r->payload_end) return false;
  *out = static_cast<uint8_t>(r->lookahead >> 24);
  r->lookahead = r->lookahead << 8 | r->buffer[r->cursor++];
  return true;
}

// Raw pulls for the tokenizer, big-endian; past the input they give 0 and
// set input_done.
uint32_t mpeg_reader_next_byte(MpegReader* r);
uint32_t mpeg_reader_read16(MpegReader* r);
uint32_t mpeg_reader_read32(MpegReader* r);

// Moves to the start of the next selected payload run (sets payload_end),
// or sets input_done / error.
void mpeg_reader_find_payload(MpegReader* r);

}  // namespace dw

#endif
