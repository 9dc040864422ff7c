/*
 * Makes damaged copies of a program stream and leaves the input as it was. Places to damage are
 * found by scanning for start codes byte by byte, without parsing the stream. `every` must be at
 * least 1, as it is used as a divisor. Noise and bit choices come from a seeded generator, so a
 * failing case can be repeated.
 */
#include "damage.h"

#include <cstddef>

#include <random>

namespace kiv::test {

namespace {

// Offsets of the pack start codes 00 00 01 BA.
std::vector<size_t> Packs(const Bytes& ps) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 3 < ps.size(); ++i)
    if (ps[i] == 0 && ps[i + 1] == 0 && ps[i + 2] == 1 && ps[i + 3] == 0xba) at.push_back(i);
  return at;
}

}  // namespace

Bytes TruncatePacks(const Bytes& ps, int every) {
  std::vector<size_t> at = Packs(ps);
  // The end of the stream closes the last pack; without any pack it makes the whole input come
  // back unchanged.
  at.push_back(ps.size());
  Bytes out(ps.begin(), ps.begin() + static_cast<ptrdiff_t>(at.front()));
  for (size_t k = 0; k + 1 < at.size(); ++k) {
    size_t len = at[k + 1] - at[k];
    if (k % static_cast<size_t>(every) == static_cast<size_t>(every) - 1) len /= 2;
    out.insert(out.end(), ps.begin() + static_cast<ptrdiff_t>(at[k]), ps.begin() + static_cast<ptrdiff_t>(at[k] + len));
  }
  return out;
}

Bytes GarbageBetweenPacks(const Bytes& ps, int every, size_t length, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<size_t> at = Packs(ps);
  Bytes out;
  size_t from = 0;
  for (size_t k = 0; k < at.size(); ++k) {
    if (k % static_cast<size_t>(every) != static_cast<size_t>(every) - 1) continue;
    // Also carries the packs passed over since the last noise.
    out.insert(out.end(), ps.begin() + static_cast<ptrdiff_t>(from), ps.begin() + static_cast<ptrdiff_t>(at[k]));
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(rng()));
    from = at[k];
  }
  out.insert(out.end(), ps.begin() + static_cast<ptrdiff_t>(from), ps.end());
  return out;
}

Bytes FlipSliceBits(const Bytes& ps, int every, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out = ps;
  int seen = 0;
  for (size_t i = 0; i + 9 < out.size(); ++i) {
    if (!(out[i] == 0 && out[i + 1] == 0 && out[i + 2] == 1 && out[i + 3] >= 0xe0 && out[i + 3] <= 0xef)) continue;
    const size_t len = (size_t(out[i + 4]) << 8) | out[i + 5];
    // Packets too short or incomplete still count towards `every`.
    if (++seen % every != 0 || len < 200 || i + 6 + len > out.size()) continue;
    // For a length of 2000 this picks payload byte 1000 to 1499, clear of the packet's header.
    size_t at = i + 6 + len / 2 + rng() % (len / 4);
    out[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
  }
  return out;
}

}  // namespace kiv::test
