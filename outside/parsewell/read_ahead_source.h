// A file read for the analysis in large blocks, the next block read on a
// thread of the source's own while the parser works through the current one.
#ifndef KIV_PARSEWELL_READ_AHEAD_SOURCE_H
#define KIV_PARSEWELL_READ_AHEAD_SOURCE_H

#include <stdio.h>

#include <memory>
#include <vector>

#include "background_job.h"
#include "mpegparse/byte_source.h"

namespace kiv::parsewell {

class ReadAheadFileSource : public mpeg::ByteSource {
 public:
  static constexpr size_t kBlock = 1 << 20;
  ~ReadAheadFileSource() override;
  // False when the file cannot be opened.
  bool Open(const char* path);
  size_t Read(uint8_t* dst, size_t n) override;
  bool Rewind() override;

 private:
  void StartNext();  // the next block into blocks_[1 - current_]
  static bool Load(void* self);  // the read on the thread, into blocks_[loading_]
  bool TakeNext();   // waits for it and makes it current; false at the end

  FILE* file_ = nullptr;
  std::vector<uint8_t> blocks_[2];
  size_t length_[2] = {0, 0};
  int current_ = 0;
  size_t pos_ = 0;            // in the current block
  bool reading_ = false;      // a block is being read
  bool end_ = false;          // the file gave no more bytes
  int loading_ = 0;           // the block StartNext reads into
  std::unique_ptr<BackgroundJob> job_;  // null: blocks read when needed
};

}  // namespace kiv::parsewell

#endif
