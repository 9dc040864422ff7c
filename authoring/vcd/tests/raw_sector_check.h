// An independent reader of raw Mode 2 CD sectors for the image tests: sync,
// address, subheader, EDC and the P/Q parity of Form 1 sectors checked by
// their Reed-Solomon syndromes (GF(2^8), x^8 + x^4 + x^3 + x^2 + 1).
#ifndef KIV_AUTHORING_VCD_TESTS_RAW_SECTOR_CHECK_H
#define KIV_AUTHORING_VCD_TESTS_RAW_SECTOR_CHECK_H

#include <stdint.h>
#include <string.h>

#include <string>

namespace vcd_test {

inline uint8_t gf_mul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1D : 0));
    b >>= 1;
  }
  return r;
}

// Bitwise CRC with the reflected EDC polynomial, initial value 0.
inline uint32_t edc_bitwise(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; i++) {
    crc ^= p[i];
    for (int b = 0; b < 8; b++) crc = (crc >> 1) ^ ((crc & 1) ? 0xD8018001u : 0);
  }
  return crc;
}

// Both syndromes of every P column (26 bytes) and Q diagonal (45 bytes) of
// the bytes from offset 12, address bytes taken as zero.
inline bool parity_syndromes_zero(const uint8_t* raw) {
  uint8_t s[2340];
  memcpy(s, raw + 12, sizeof s);
  memset(s, 0, 4);
  for (int major = 0; major < 86; major++) {
    uint8_t s0 = 0, s1 = 0;
    for (int k = 0; k < 26; k++) {
      uint8_t c = s[(major >> 1) * 2 + (major & 1) + 86 * k];
      s0 ^= c;
      s1 = static_cast<uint8_t>(gf_mul(s1, 2) ^ c);  // Horner: sum c_k alpha^(25-k)
    }
    if (s0 || s1) return false;
  }
  for (int major = 0; major < 52; major++) {
    uint8_t s0 = 0, s1 = 0;
    int index = (major >> 1) * 86 + (major & 1);
    for (int k = 0; k < 43; k++) {
      uint8_t c = s[index];
      index += 88;
      if (index >= 2236) index -= 2236;
      s0 ^= c;
      s1 = static_cast<uint8_t>(gf_mul(s1, 2) ^ c);
    }
    for (int k = 0; k < 2; k++) {
      uint8_t c = s[2236 + major + 52 * k];
      s0 ^= c;
      s1 = static_cast<uint8_t>(gf_mul(s1, 2) ^ c);
    }
    if (s0 || s1) return false;
  }
  return true;
}

inline uint8_t bcd_of(uint32_t v) { return static_cast<uint8_t>(v / 10 * 16 + v % 10); }

// Checks one raw sector of image sector lbn; form 1 or 2 expected. Returns
// an empty string or what is wrong.
inline std::string check_raw_sector(const uint8_t* raw, uint32_t lbn, int form) {
  static const uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  if (memcmp(raw, sync, 12)) return "sync";
  uint32_t a = lbn + 150;
  if (raw[12] != bcd_of(a / 4500) || raw[13] != bcd_of(a / 75 % 60) || raw[14] != bcd_of(a % 75)) return "address";
  if (raw[15] != 2) return "mode";
  if (memcmp(raw + 16, raw + 20, 4)) return "subheader copies";
  bool form2 = (raw[18] & 0x20) != 0;
  if (form2 != (form == 2)) return "form bit";
  if (form == 1) {
    uint32_t edc = raw[2072] | raw[2073] << 8 | raw[2074] << 16 | uint32_t(raw[2075]) << 24;
    if (edc != edc_bitwise(raw + 16, 2056)) return "form 1 EDC";
    if (!parity_syndromes_zero(raw)) return "P/Q parity";
  } else {
    uint32_t edc = raw[2348] | raw[2349] << 8 | raw[2350] << 16 | uint32_t(raw[2351]) << 24;
    if (edc != edc_bitwise(raw + 16, 2332)) return "form 2 EDC";
  }
  return "";
}

}  // namespace vcd_test

#endif
