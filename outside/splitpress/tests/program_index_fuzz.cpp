// The splitter's probe, length and seek search on arbitrary bytes: they must
// end, and never read outside the input.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "program_index.h"

namespace {
class Bytes : public kiv::split::RandomAccess {
 public:
  Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  size_t ReadAt(uint64_t pos, uint8_t* dst, size_t n) override {
    if (pos >= n_) return 0;
    size_t k = std::min<size_t>(n, n_ - pos);
    std::copy(d_ + pos, d_ + pos + k, dst);
    return k;
  }
  uint64_t Size() override { return n_; }

 private:
  const uint8_t* d_;
  size_t n_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes file(data, size);
  kiv::split::ProgramInfo info;
  kiv::split::ProbeProgram(&file, 1 << 20, &info);
  int64_t last = kiv::split::LastPts(&file, 64 * 1024);
  if (last >= 0) kiv::split::OffsetForPts(&file, last / 2, 9000);
  return 0;
}
