// The splitter's view of its upstream IAsyncReader as a RandomAccess.
//
// At the current end of the file, for an access made to wait, with follow set (live mode, or a reader
// that reports its length as an estimate), a read waits for the writer: it
// blocks in the reader (which waits in its own live mode) or polls every
// 40 ms, until the data is there or Cancel is called. Without follow the end
// of the file ends the read; an access not made to wait (probing, length,
// seek search) never waits.
#ifndef KIV_SPLITPRESS_READER_ACCESS_H
#define KIV_SPLITPRESS_READER_ACCESS_H

#include <windows.h>
#include <strmif.h>

#include <atomic>

#include "program_index.h"

class ReaderAccess : public kiv::split::RandomAccess {
 public:
  ReaderAccess(IAsyncReader* reader, bool may_wait) : reader_(reader), may_wait_(may_wait) {}
  size_t ReadAt(uint64_t pos, uint8_t* dst, size_t n) override;
  uint64_t Size() override;
  // True when the reader reports an estimated (still growing) length.
  bool Growing();

  void SetFollow(bool follow) { follow_ = follow; }
  void Cancel() { cancel_ = true; }
  void Resume() { cancel_ = false; }

 private:
  IAsyncReader* reader_;  // not referenced: the input pin holds it
  const bool may_wait_;
  std::atomic<bool> follow_{false};
  std::atomic<bool> cancel_{false};
};

#endif
