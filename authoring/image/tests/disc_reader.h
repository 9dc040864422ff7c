// A small reader of the DVD image for the tests: sectors, UDF descriptor tags
// (checksum and CRC checked here, independently of the writer), ISO 9660
// directory records and a UDF directory walk.
#ifndef KIV_AUTHORING_IMAGE_DISC_READER_H
#define KIV_AUTHORING_IMAGE_DISC_READER_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace imgtest {

// Parses a finished DVD image held in memory, so that tests can compare its ISO 9660 and UDF
// views. Descriptor tags are verified with the bitwise CRC below (polynomial 0x1021, start value
// 0, high bit first). The UDF walk goes from a file entry to its directory data and on to the
// entries named there, turning partition blocks into sectors. Mismatches are mostly gathered as
// text instead of stopping the walk, so callers must check the problem strings.
inline uint16_t crc16_ccitt(const uint8_t* p, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i)
    for (int bit = 7; bit >= 0; --bit) {
      bool fb = ((crc >> 15) & 1) ^ ((p[i] >> bit) & 1);
      crc = static_cast<uint16_t>(crc << 1);
      if (fb) crc ^= 0x1021;
    }
  return crc;
}

struct DiscImage {
  std::vector<uint8_t> bytes;
  // UDF block numbers count from this sector: block 8 is sector 270.
  uint32_t partition = 262;
  size_t sectors() const { return bytes.size() / 2048; }
  // at() throws when the sector starts beyond the image; the bytes behind the returned pointer are
  // not checked.
  const uint8_t* sector(uint32_t n) const { return &bytes.at(static_cast<size_t>(n) * 2048); }
  const uint8_t* block(uint32_t lb) const { return sector(partition + lb); }

  // A descriptor tag is sound: identifier, version 2, checksum, CRC over its
  // CRC length, location. Returns an empty string or what is wrong.
  static std::string tag_problem(const uint8_t* d, uint16_t id, uint32_t location) {
    if (le16(d) != id) return "id " + std::to_string(le16(d)) + " instead of " + std::to_string(id);
    if (le16(d + 2) != 2) return "version";
    uint8_t sum = 0;
    // Byte 4 holds the checksum itself and is left out of the sum.
    for (int i = 0; i < 16; ++i)
      if (i != 4) sum = static_cast<uint8_t>(sum + d[i]);
    if (d[4] != sum) return "checksum";
    if (crc16_ccitt(d + 16, le16(d + 10)) != le16(d + 8)) return "crc";
    if (le32(d + 12) != location) return "location " + std::to_string(le32(d + 12));
    return "";
  }

  struct IsoRecord {
    std::string name;
    uint32_t length = 0, extent = 0, size = 0;
    uint8_t flags = 0;
  };
  // The records of an ISO 9660 directory sector, checking both byte orders.
  std::vector<IsoRecord> iso_directory(uint32_t at) const {
    std::vector<IsoRecord> out;
    const uint8_t* p = sector(at);
    const uint8_t* end = p + 2048;
    // A zero length byte ends the list; the bound covers a sector filled to its end.
    while (p < end && p[0] != 0) {
      IsoRecord r;
      r.length = p[0];
      r.extent = le32(p + 2);
      r.size = le32(p + 10);
      // The mismatch takes the place of the name, so a test comparing names fails visibly.
      if (be32(p + 6) != r.extent || be32(p + 14) != r.size) r.name = "<byte order mismatch>";
      r.flags = p[25];
      uint8_t id_len = p[32];
      if (r.name.empty()) {
        if (id_len == 1 && p[33] < 2)
          r.name = p[33] == 0 ? "." : "..";
        else
          r.name.assign(reinterpret_cast<const char*>(p + 33), id_len);
      }
      out.push_back(r);
      p += r.length;
    }
    return out;
  }

  struct UdfFile {
    uint64_t size = 0;
    uint32_t data_block = 0;
    uint8_t file_type = 0;
    uint64_t unique = 0;
    uint32_t entry_block = 0;
    std::string problem;
  };
  UdfFile file_entry(uint32_t lb) const {
    UdfFile f;
    f.entry_block = lb;
    const uint8_t* d = block(lb);
    f.problem = tag_problem(d, 261, lb);
    f.file_type = d[27];
    f.size = le64(d + 56);
    f.unique = le64(d + 160);
    uint32_t l_ea = le32(d + 168), l_ad = le32(d + 172);
    // Exactly one 8-byte allocation descriptor is expected (length, then block), so a file must be
    // a single extent.
    if (l_ad != 8) f.problem += " l_ad";
    if (l_ea >= 24 && tag_problem(d + 176, 262, lb).size()) f.problem += " eahd";
    // The allocation descriptor follows the extended attributes, whose length varies.
    const uint8_t* ad = d + 176 + l_ea;
    if (le32(ad) != static_cast<uint32_t>(f.size)) f.problem += " extent length";
    f.data_block = le32(ad + 4);
    return f;
  }
  // name -> file entry, from the file identifiers of a directory.
  std::map<std::string, UdfFile> udf_directory(const UdfFile& dir, std::string* problem) const {
    std::map<std::string, UdfFile> out;
    const uint8_t* p = block(dir.data_block);
    uint32_t pos = 0;
    while (pos < dir.size) {
      const uint8_t* f = p + pos;
      std::string t = tag_problem(f, 257, dir.data_block);
      if (!t.empty()) *problem += " fid " + t;
      uint8_t l_fi = f[19];
      uint32_t icb = le32(f + 24);
      // Entries are padded to a multiple of 4. AUDIO_TS has l_fi 9 (a leading byte and 8
      // characters): 38 + 9 + 3 = 50, rounded down to 48.
      uint32_t len = (38 + l_fi + le16(f + 36) + 3) & ~3u;
      if (l_fi > 0) {
        std::string name(reinterpret_cast<const char*>(f + 39), l_fi - 1);
        out[name] = file_entry(icb);
      } else if ((f[18] & 0x08) == 0) {
        *problem += " parent flag";
      }
      pos += len;
    }
    if (pos != dir.size) *problem += " directory length";
    return out;
  }
  std::vector<uint8_t> data_of(uint32_t first_sector, uint64_t size) const {
    // size may be less than whole sectors but must not reach past the end of the image.
    const uint8_t* p = sector(first_sector);
    return std::vector<uint8_t>(p, p + size);
  }
};

}  // namespace imgtest

#endif
