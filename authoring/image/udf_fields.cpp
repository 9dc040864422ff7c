/*
 * Writes UDF structures at fixed byte offsets into buffers the caller supplies, using the
 * little-endian and text helpers of iso_fields.h. The identifier, string and character-set writers
 * clear their area first, so unused room stays zero. The tag is written last because its CRC is
 * taken over the finished body behind it.
 */
#include "udf_fields.h"

#include <string.h>

#include "iso_fields.h"

uint16_t udf_crc(const uint8_t* data, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint16_t>(data[i]) << 8;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : crc << 1;
  }
  return crc;
}

void udf_tag(uint8_t* d, uint16_t id, uint32_t location, uint16_t crc_length) {
  put_le16(d, id);
  put_le16(d + 2, 2);
  d[4] = 0;
  d[5] = 0;
  put_le16(d + 6, 0);
  put_le16(d + 8, udf_crc(d + 16, crc_length));
  put_le16(d + 10, crc_length);
  put_le32(d + 12, location);
  uint8_t sum = 0;
  // Byte 4 is the checksum itself and stays out of the sum, which wraps modulo 256.
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum = static_cast<uint8_t>(sum + d[i]);
  d[4] = sum;
}

void udf_regid(uint8_t* p, const char* id, uint8_t flags, uint16_t revision, uint8_t domain_flags) {
  memset(p, 0, 32);
  p[0] = flags;
  put_text(p + 1, id, 23);
  if (revision) {
    put_le16(p + 24, revision);
    p[26] = domain_flags;
  }
}

void udf_dstring(uint8_t* p, size_t n, const char* text) {
  memset(p, 0, n);
  size_t len = text ? strlen(text) : 0;
  if (len == 0) return;
  // Two bytes are reserved: with n = 32, a 40-character text is cut to 30 and the last byte holds
  // 31.
  if (len > n - 2) len = n - 2;
  p[0] = 8;
  memcpy(p + 1, text, len);
  p[n - 1] = static_cast<uint8_t>(len + 1);
}

void udf_charspec(uint8_t* p) {
  memset(p, 0, 64);
  put_text(p + 1, "OSTA Compressed Unicode", 63);
}

void udf_timestamp(uint8_t* p, time_t t) {
  struct tm l = local_tm(t);
  int offset = gmt_offset_minutes(t);
  if (offset < -1440 || offset > 1440) offset = -2047;
  // The low 12 bits hold the offset in two's complement: -300 gives 0xED4, and type 1 above it
  // makes 0x1ED4.
  put_le16(p, static_cast<uint16_t>((1 << 12) | (offset & 0x0FFF)));
  put_le16(p + 2, static_cast<uint16_t>(l.tm_year + 1900));
  p[4] = static_cast<uint8_t>(l.tm_mon + 1);
  p[5] = static_cast<uint8_t>(l.tm_mday);
  p[6] = static_cast<uint8_t>(l.tm_hour);
  p[7] = static_cast<uint8_t>(l.tm_min);
  p[8] = static_cast<uint8_t>(l.tm_sec);
  p[9] = p[10] = p[11] = 0;
}
