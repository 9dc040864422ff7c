// The index files written beside a recording while it grows (".vdx" for the
// video stream, ".adx" for the audio stream) and read by the splitter to
// seek in it. Portable, header only: the writer and the reader share it.
//
// Layout, little-endian:
//   header (16 bytes): "KIVX", version (u16, 1), stream kind (u8: 'V' or
//     'A'), 0 (u8), record size (u32, 16), 0 (u32);
//   records (16 bytes each), in file order: the byte offset in the recording
//     of the pack that starts an access point (u64: a sequence header or I
//     picture for video, a frame for audio), and its time stamp (u64, 90 kHz,
//     the 33-bit PES value).
// A file that is still being written may end inside a record; that record
// is ignored. Offsets must not decrease; a record that breaks this ends the
// usable part of the file.
#ifndef KIV_STREAM_INDEX_H
#define KIV_STREAM_INDEX_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

namespace kiv::index {

constexpr size_t kHeaderSize = 16;
constexpr size_t kRecordSize = 16;
constexpr uint16_t kVersion = 1;

struct Entry {
  uint64_t offset = 0;
  int64_t pts = 0;
};

inline uint64_t GetLE(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
inline void PutLE(uint8_t* p, uint64_t v, int n) {
  for (int i = 0; i < n; ++i, v >>= 8) p[i] = uint8_t(v);
}

inline void WriteHeader(uint8_t out[kHeaderSize], char kind) {
  memset(out, 0, kHeaderSize);
  memcpy(out, "KIVX", 4);
  PutLE(out + 4, kVersion, 2);
  out[6] = uint8_t(kind);
  PutLE(out + 8, kRecordSize, 4);
}
inline void WriteRecord(uint8_t out[kRecordSize], const Entry& e) {
  PutLE(out, e.offset, 8);
  PutLE(out + 8, uint64_t(e.pts) & ((uint64_t(1) << 33) - 1), 8);
}

// Parses a whole or growing index file of the given kind. False for a file
// too short for its header, a wrong magic, version, kind or record size.
inline bool ParseIndex(const uint8_t* p, size_t n, char kind, std::vector<Entry>* out) {
  out->clear();
  if (n < kHeaderSize || memcmp(p, "KIVX", 4) != 0 || GetLE(p + 4, 2) != kVersion || p[6] != uint8_t(kind) ||
      GetLE(p + 8, 4) != kRecordSize)
    return false;
  for (size_t at = kHeaderSize; at + kRecordSize <= n; at += kRecordSize) {
    Entry e{GetLE(p + at, 8), int64_t(GetLE(p + at + 8, 8) & ((uint64_t(1) << 33) - 1))};
    if (!out->empty() && e.offset < out->back().offset) break;
    out->push_back(e);
  }
  return true;
}

// The last entry whose stamp is at or before pts (stamps compared over the
// 33-bit wrap, relative to the first entry); null when there is none.
inline const Entry* EntryBefore(const std::vector<Entry>& entries, int64_t pts) {
  const Entry* best = nullptr;
  if (entries.empty()) return best;
  const int64_t wrap = int64_t(1) << 33;
  auto rel = [&](int64_t v) { return ((v - entries.front().pts) % wrap + wrap) % wrap; };
  int64_t want = rel(pts);
  if (want >= wrap / 2) return best;  // before the first entry
  for (const Entry& e : entries) {
    if (rel(e.pts) <= want) best = &e;
    else break;
  }
  return best;
}

}  // namespace kiv::index

#endif
