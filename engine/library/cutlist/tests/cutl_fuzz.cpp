// Fuzz target: any bytes as a ".cutl" file. Reading must end (it stops at bad
// text instead of spinning), never report a pair past where it stopped, and
// what it read must write out and read back as the same pairs.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/library/cutlist/cutl_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kiv::engine::CutlReader;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<int64_t, int64_t>> pairs;
  CutlReader reader(text);
  int64_t a = 0, b = 0;
  // Every pair takes at least three bytes ("0 0"), which bounds the loop.
  while (reader.Next(&a, &b)) {
    pairs.emplace_back(a, b);
    if (pairs.size() > size / 3 + 1) __builtin_trap();
  }
  if (reader.Offset() > size) __builtin_trap();
  if (reader.StoppedAtBadText() && reader.Offset() == size) __builtin_trap();

  std::string again;
  for (const auto& [x, y] : pairs) kiv::engine::AppendCutlLine(&again, x, y);
  CutlReader back(again);
  size_t i = 0;
  while (back.Next(&a, &b)) {
    if (i >= pairs.size() || pairs[i] != std::make_pair(a, b)) __builtin_trap();
    ++i;
  }
  if (i != pairs.size() || back.StoppedAtBadText()) __builtin_trap();
  return 0;
}
