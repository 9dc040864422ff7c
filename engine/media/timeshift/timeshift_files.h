// The time-shift folder's files: which names are the engine's own and how
// large a segment may grow. Portable (both builds).
//
// The engine's names are "~kivts", an optional four-digit segment number,
// and one of ".mpeg" (the recording), ".adx" / ".vdx" (the index files the
// system encoder writes beside it) or ".cutl" (the cut list); letters are
// compared without regard to case, as Windows compares file names. Every
// other file in the folder, "~" files included, is the user's and stays.
#ifndef KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_FILES_H
#define KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_FILES_H

#include <cctype>
#include <cstdint>
#include <string>

namespace kiv {

// Below this many free bytes (300 MiB) time-shifting does not start.
inline constexpr uint64_t kTimeshiftFloorBytes = 0x12C00000;
inline constexpr int64_t kTimeshiftFloorMiB = 300;

// Each segment may take 40 % of the free space (the division first, so the
// product cannot overflow).
inline uint64_t TimeshiftSegmentBytes(uint64_t free_bytes) { return free_bytes / 10 * 4; }

// True for a file name (no folder) that the engine made in the folder.
inline bool IsTimeshiftFileName(const std::string& name) {
  auto same = [](const std::string& text, size_t at, const char* lower) {
    for (size_t i = 0; lower[i]; ++i)
      if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != lower[i]) return false;
    return true;
  };
  if (!same(name, 0, "~kivts")) return false;
  size_t at = 6;
  size_t digits = 0;
  while (at + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[at + digits]))) ++digits;
  if (digits != 0 && digits != 4) return false;
  at += digits;
  for (const char* ext : {".mpeg", ".adx", ".vdx", ".cutl"}) {
    const size_t n = std::char_traits<char>::length(ext);
    if (name.size() == at + n && same(name, at, ext)) return true;
  }
  return false;
}

}  // namespace kiv

#endif
