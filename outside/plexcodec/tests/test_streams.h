// Byte streams for multiplexer tests: a pipe with a writing and a reading
// bufstream (the reading side is what the multiplexer gets; the writing
// side forwards side information to whatever the reading side's aux_info
// entry holds), and an output sink that keeps the bytes and the records.
#ifndef KIV_PLEXCODEC_TESTS_TEST_STREAMS_H
#define KIV_PLEXCODEC_TESTS_TEST_STREAMS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "bufstream.h"

namespace kiv::test {

class TestPipe {
 public:
  TestPipe();
  bufstream_t* writer() { return &a_; }
  bufstream_t* reader() { return &b_; }
  // Writes bytes and then one side-information call, as a producer does
  // after each unit.
  void Feed(const uint8_t* data, size_t size, uint32_t aux_id = AUX_END_OF_FRAME);
  size_t unread() const { return data_.size() - read_; }

 private:
  static TestPipe* Self(bufstream_t* bs) { return static_cast<TestPipe*>(bs->state); }
  bufstream_t a_{}, b_{};
  std::vector<uint8_t> data_;
  size_t read_ = 0;
  std::vector<uint8_t> staging_;  // the writer's get_write_ptr space
};

struct AuxCall {
  uint32_t offset, id;
  std::vector<uint8_t> info;
};

class TestSink {
 public:
  explicit TestSink(uint32_t block = 65536);
  bufstream_t* stream() { return &s_; }
  std::vector<uint8_t> bytes;
  std::vector<AuxCall> aux;
  int files = 1;
  bool fail_writes = false;

 private:
  bufstream_t s_{};
  std::vector<uint8_t> buf_;
  uint32_t block_;
};

}  // namespace kiv::test

#endif
