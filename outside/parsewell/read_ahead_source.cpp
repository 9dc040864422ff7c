/*
 * Two blocks of 1 MiB take turns: Read copies out of the current one while a background job fills
 * the other, and TakeNext swaps them once the current one is used up. The job shares file_,
 * blocks_ and length_ with the caller without a lock, so TakeNext, Rewind and the destructor wait
 * for it before they touch what it uses. Until Open has succeeded, Read delivers nothing.
 */
#include "read_ahead_source.h"

#include <string.h>

namespace kiv::parsewell {

ReadAheadFileSource::~ReadAheadFileSource() {
  // The job reads through file_ into blocks_, so it has to finish before either goes away.
  if (reading_) job_->Wait();
  job_.reset();
  if (file_) fclose(file_);
}

bool ReadAheadFileSource::Open(const char* path) {
  file_ = path ? fopen(path, "rb") : nullptr;
  if (!file_) return false;
  setvbuf(file_, nullptr, _IONBF, 0);  // whole blocks go straight into ours
  blocks_[0].resize(kBlock);
  blocks_[1].resize(kBlock);
  try {
    job_ = std::make_unique<BackgroundJob>();
  } catch (...) {
    job_.reset();
  }
  return Rewind();
}

bool ReadAheadFileSource::Load(void* self) {
  ReadAheadFileSource* s = static_cast<ReadAheadFileSource*>(self);
  s->length_[s->loading_] = fread(s->blocks_[s->loading_].data(), 1, kBlock, s->file_);
  return true;
}

void ReadAheadFileSource::StartNext() {
  loading_ = 1 - current_;
  length_[loading_] = 0;
  if (!job_) {
    Load(this);
    return;
  }
  reading_ = true;
  job_->Start(Load, this);
}

bool ReadAheadFileSource::TakeNext() {
  if (reading_) {
    job_->Wait();
    reading_ = false;
  }
  current_ = 1 - current_;
  pos_ = 0;
  // A file of kBlock + 10 bytes gives a full block, then 10 bytes, then the zero length set below,
  // which ends the stream here.
  if (length_[current_] == 0) {
    end_ = true;
    return false;
  }
  // A short block is the end of the file: nothing follows it.
  if (length_[current_] == kBlock) StartNext();
  else length_[1 - current_] = 0;
  return true;
}

size_t ReadAheadFileSource::Read(uint8_t* dst, size_t n) {
  size_t done = 0;
  while (done < n && !end_) {
    if (pos_ == length_[current_] && !TakeNext()) break;
    const size_t k = length_[current_] - pos_ < n - done ? length_[current_] - pos_ : n - done;
    memcpy(dst + done, blocks_[current_].data() + pos_, k);
    pos_ += k;
    done += k;
  }
  return done;
}

bool ReadAheadFileSource::Rewind() {
  if (!file_) return false;
  // A read still running would move the file position after the seek and fill a block that is
  // about to be reused.
  if (reading_) {
    job_->Wait();
    reading_ = false;
  }
  if (fseek(file_, 0, SEEK_SET) != 0) return false;
  end_ = false;
  // An empty current block 1: the first Read takes block 0, read from here.
  current_ = 1;
  length_[1] = pos_ = 0;
  StartNext();
  return true;
}

}  // namespace kiv::parsewell
