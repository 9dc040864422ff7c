// The engine's file stream: a buffered bufstream that writes into a file,
// continues in numbered follow-on files, answers side-information requests
// and can collect the VOBU index of a DVD program stream, with which it
// rewrites the navigation packs of its files when it is closed.
//
// Entries:
//   space_left      buffer size - pending
//   get_write_ptr   buffer + pending when n fits behind the pending bytes;
//                   otherwise the pending bytes are written first (null when
//                   that write is short: they stay pending) and the place is
//                   the buffer start. Null for n above the buffer size and
//                   while the stream has no file.
//   commit          pending += n, byte count += n; n is cut to the room left
//                   in the buffer, so pending never runs past it
//   write_bytes     the pending bytes, then the n bytes straight from the
//                   pointer to the file; n, or 0 when a write is short (the
//                   pending bytes are then dropped) or there is no file
//   block_size      the buffer size
//   aux_info        the codes of bufstream.h and nav_index.h; others give 0
//   next_file       closes the file and continues in the next numbered one:
//                   film.mpg, film001.mpg, film002.mpg ...; a file name that
//                   holds "000" counts there (take000.mpg, take001.mpg).
//                   0, or -1 when the next file cannot be made; the stream
//                   then has no file, writes fail and close writes nothing.
//   close           writes what is pending (abort or not, failures ignored),
//                   closes the file, runs the navigation fix-up when the index
//                   asked for it, frees the state; word 13 = null
//   destroy         close(0) when still open, then frees the record
// Word 11 (flags) is 1. One thread at a time; nothing locks.
//
// Not the authoring library's file writer (authoring/streams): the two keep
// different promises to their callers (see there). The follow-on names
// (follow_on_name.h) and the navigation fix-up (nav_pack_patch.h) are the
// same for both and shared.
#ifndef KIV_ENGINE_MEDIA_STREAMS_FILE_BUFSTREAM_H
#define KIV_ENGINE_MEDIA_STREAMS_FILE_BUFSTREAM_H

#include <stdint.h>
#include <stdio.h>

#include "bufstream.h"
#include "nav_index.h"

namespace kiv {

// Prints one message (printf-style), for open failures.
typedef res_printf_t StreamErrorPrinter;

struct FileStreamState {
  FILE* file;            // the current file, opened "wb"; null after a failed next_file
  uint8_t* buffer;
  uint32_t pending;      // bytes in the buffer not yet written
  uint32_t buffer_size;
  uint32_t write_failed;  // 1 once a write or a follow-on file failed
  uint32_t chunk_size;   // = buffer size; what block_size answers
  uint64_t byte_count;   // bytes committed or written into the current file
  uint32_t file_number;  // follow-on files opened so far
  char name[kNameChars]; // the current file's path
  char* counter;         // the three counter digits in name, once a follow-on file was made
  NavIndex index;
};

// path of up to 255 characters; it is created or truncated. Null when the
// path is too long, the file cannot be opened or memory is short; the reason
// goes to the printer when one is given. End it with close_bufstream.
bufstream_t* open_file_bufstream(const char* path, uint32_t buffer_size, StreamErrorPrinter printer);

// The name of the follow-on file after `name` (the counter digits found or
// placed in its file-name part, never in a folder), written to out
// (kNameChars). counter_at: offset of the digits in name when already known,
// or -1. Returns the offset of the digits in out, or -1 when the counter would
// pass 999 or the name would not fit.
// Ends the stream like close_bufstream(pbs, 0) and tells whether every byte
// committed or written reached its file: false after a short write, a
// follow-on file that could not be made, or a failed final write or flush.
// Null *pbs gives false.
bool close_file_bufstream(bufstream_t** pbs);

int32_t next_follow_on_name(const char* name, int32_t counter_at, char* out);

}  // namespace kiv

#endif
