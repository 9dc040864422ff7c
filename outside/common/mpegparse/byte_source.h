// Sequential byte sources for the parsers: a file, a memory range, and a
// source that replays a probed prefix before continuing.
#ifndef KIV_MPEGPARSE_BYTE_SOURCE_H
#define KIV_MPEGPARSE_BYTE_SOURCE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <vector>

namespace kiv::mpeg {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to n bytes; 0 at the end (or on a read error).
  virtual size_t Read(uint8_t* dst, size_t n) = 0;
  // Back to the first byte; false when the source cannot rewind.
  virtual bool Rewind() = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Read(uint8_t* dst, size_t n) override;
  bool Rewind() override { pos_ = 0; return true; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Owns the FILE. Open() fails (false) when the file cannot be opened.
class FileSource : public ByteSource {
 public:
  ~FileSource() override;
  bool Open(const char* path);
  size_t Read(uint8_t* dst, size_t n) override;
  bool Rewind() override;

 private:
  FILE* file_ = nullptr;
};

}  // namespace kiv::mpeg

#endif
