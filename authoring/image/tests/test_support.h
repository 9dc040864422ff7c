// Shared helpers of the disc-image tests: a message recorder for the client's
// printers, a scratch folder and little-endian/big-endian readers.
#ifndef KIV_AUTHORING_IMAGE_TEST_SUPPORT_H
#define KIV_AUTHORING_IMAGE_TEST_SUPPORT_H

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "disc_services.h"
#include "kiv_temp_folder.h"

namespace imgtest {

inline std::vector<std::string>& messages() {
  static std::vector<std::string> m;
  return m;
}
inline void record(const char* format, ...) {
  char t[4096];
  va_list a;
  va_start(a, format);
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  messages().push_back(t);
}
inline DiscServices recording_services() {
  messages().clear();
  DiscServices s;
  s.err_printf = record;
  return s;
}

// A fresh folder below a folder of this test process (kiv::test::TempFolder,
// removed when the process ends), so that test runs of several builds or
// checkouts on one machine never share their files.
inline const std::filesystem::path& scratch_root() {
  static const kiv::test::TempFolder root("kiv_test_");
  return root.path();
}
inline std::filesystem::path scratch(const std::string& name) {
  auto dir = scratch_root() / ("kiv_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
inline std::string lib_path(const std::filesystem::path& p) {
  std::string s = p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

inline std::vector<uint8_t> read_all(const std::filesystem::path& p) {
  std::vector<uint8_t> data;
  FILE* f = fopen(p.string().c_str(), "rb");
  if (!f) return data;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  fclose(f);
  return data;
}
inline void write_all(const std::filesystem::path& p, const std::vector<uint8_t>& data) {
  FILE* f = fopen(p.string().c_str(), "wb");
  if (data.size()) fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
inline uint64_t le64(const uint8_t* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

}  // namespace imgtest

#endif
