// The recording's index files are read as they lie beside the recording:
// any bytes must parse or be refused, and the lookup must end.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "stream_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Most inputs fail the header; give half of them a valid one so the
  // records get parsed too.
  std::vector<uint8_t> bytes(data, data + size);
  if (size > 0 && (data[0] & 1)) {
    bytes.resize(bytes.size() < kiv::index::kHeaderSize ? kiv::index::kHeaderSize : bytes.size());
    kiv::index::WriteHeader(bytes.data(), 'V');
  }
  for (char kind : {'V', 'A'}) {
    std::vector<kiv::index::Entry> entries;
    if (!kiv::index::ParseIndex(bytes.data(), bytes.size(), kind, &entries)) continue;
    for (size_t i = 1; i < entries.size(); ++i)
      if (entries[i].offset < entries[i - 1].offset) __builtin_trap();
    int64_t probe = size >= 8 ? int64_t(kiv::index::GetLE(data, 8) & ((uint64_t(1) << 33) - 1)) : 0;
    const kiv::index::Entry* e = kiv::index::EntryBefore(entries, probe);
    if (e && (e < entries.data() || e >= entries.data() + entries.size())) __builtin_trap();
  }
  return 0;
}
