/*
 * Reads bytes in order from memory or a file; a short count is normal near the end, and an
 * unopened FileSource reads as empty.
 */
#include "byte_source.h"

#include <string.h>

namespace kiv::mpeg {

size_t MemorySource::Read(uint8_t* dst, size_t n) {
  size_t k = size_ - pos_ < n ? size_ - pos_ : n;
  if (k) memcpy(dst, data_ + pos_, k);
  pos_ += k;
  return k;
}

FileSource::~FileSource() {
  if (file_) fclose(file_);
}

bool FileSource::Open(const char* path) {
  // Opening again closes the earlier file first, even if the new one then fails.
  if (file_) fclose(file_);
  file_ = path ? fopen(path, "rb") : nullptr;
  return file_ != nullptr;
}

size_t FileSource::Read(uint8_t* dst, size_t n) { return file_ ? fread(dst, 1, n, file_) : 0; }

bool FileSource::Rewind() { return file_ && fseek(file_, 0, SEEK_SET) == 0; }

}  // namespace kiv::mpeg
