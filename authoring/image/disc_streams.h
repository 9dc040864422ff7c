// Plain buffered file streams behind the bufstream record, for the disc
// writers. They do what the library's own file streams do for a plain file
// (buffered writing, buffered reading, byte count and file size); they keep
// no pack index and cannot split into follow-on files (next_file is null),
// which the disc writers do not need.
#ifndef KIV_AUTHORING_DISC_STREAMS_H
#define KIV_AUTHORING_DISC_STREAMS_H

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "bufstream.h"

// Reader: returns the 64-bit size of the file in info (size 8).
enum { AUX_GET_FILE_SIZE = 0xf00008 };

// The path as the host's C library wants it: on Windows unchanged, elsewhere
// with every backslash turned into a slash (the library builds its paths with
// backslashes).
std::string native_path(const char* path);

// fopen on native_path(path).
FILE* open_native(const char* path, const char* mode);

// 64-bit seek from the start of the file; true on success.
bool seek_native(FILE* f, uint64_t offset);
// Size of an open file (the position is left at the start); 0 when unknown.
uint64_t file_size_of(FILE* f);

// Writing stream on a new (truncated) file; null when it cannot be created.
// buffer_size is also the stream's block size (at least 1).
bufstream_t* open_stdio_write_stream(const char* path, uint32_t buffer_size);

// Reading stream: write_bytes(dst, n) copies up to n bytes out and returns how
// many it delivered; get_write_ptr(n) gives n contiguous unread bytes (or null
// at the end), commit(n) consumes them. Null when the file cannot be opened.
bufstream_t* open_stdio_read_stream(const char* path, uint32_t buffer_size);

// Writes all n bytes through write_bytes; false when the stream took fewer.
bool put_bytes(bufstream_t* bs, const void* data, uint32_t n);

#endif
