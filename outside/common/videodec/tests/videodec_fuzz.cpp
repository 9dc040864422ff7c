// Fuzz target: a valid sequence and picture header followed by the input as
// slice data, so that the input reaches the macroblock layer; and the input
// on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoder.h"
#include "fuzz_video_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kHeaders[] = {
      0x00, 0x00, 0x01, 0xB3, 0x04, 0x00, 0x40, 0x13, 0xFF, 0xFF, 0xE0, 0x18,  // sequence 64x64 (small, so that many inputs run)
      0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00,              // sequence extension
      0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8,                          // I picture
      0x00, 0x00, 0x01, 0xB5, 0x8F, 0xFF, 0xF3, 0x41, 0x80,                    // coding extension
      0x00, 0x00, 0x01, 0x01,                                                  // slice 1
  };
  // Sequence headers of the input keep their sizes below 256x256: a huge
  // picture only makes each input slow (and large), and size changes stay
  // possible.
  std::vector<uint8_t> input(data, data + size);
  kiv::test::CapSequenceSizes(input);
  for (int pass = 0; pass < 2; ++pass) {
    kiv::videodec::VideoDecoder dec;
    dec.SetThreads(pass + 1);  // all on this thread, then the held-slice path with a helper
    if (pass == 0) dec.Feed(kHeaders, sizeof kHeaders);
    dec.Feed(input.data(), input.size());
    dec.Flush();
    kiv::videodec::Frame f;
    while (dec.GetFrame(&f)) {
    }
  }
  return 0;
}
