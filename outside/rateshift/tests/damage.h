// Ways to damage a program stream for the robustness tests and the fuzz
// target: what a bad recording or a bad disc does to a file.
#ifndef KIV_RATESHIFT_TESTS_DAMAGE_H
#define KIV_RATESHIFT_TESTS_DAMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::test {

using Bytes = std::vector<uint8_t>;

// Cuts every n-th pack short (its second half is lost).
Bytes TruncatePacks(const Bytes& ps, int every);
// Puts `length` bytes of noise before every n-th pack.
Bytes GarbageBetweenPacks(const Bytes& ps, int every, size_t length, uint32_t seed);
// Flips one bit in the middle of every n-th video packet's payload (slice data).
Bytes FlipSliceBits(const Bytes& ps, int every, uint32_t seed);

}  // namespace kiv::test

#endif
