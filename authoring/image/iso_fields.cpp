#include "iso_fields.h"

#include <stdio.h>
#include <string.h>

void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void put_both16(uint8_t* p, uint16_t v) {
  put_le16(p, v);
  put_be16(p + 2, v);
}
void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void put_both32(uint8_t* p, uint32_t v) {
  put_le32(p, v);
  put_be32(p + 4, v);
}
void put_le64(uint8_t* p, uint64_t v) {
  put_le32(p, static_cast<uint32_t>(v));
  put_le32(p + 4, static_cast<uint32_t>(v >> 32));
}

void put_text(uint8_t* p, const char* text, size_t n) {
  if (!text) return;
  for (size_t i = 0; i < n && text[i]; ++i) p[i] = static_cast<uint8_t>(text[i]);
}

struct tm local_tm(time_t t) {
  struct tm out {};
#ifdef _WIN32
  localtime_s(&out, &t);
#else
  localtime_r(&t, &out);
#endif
  return out;
}

static struct tm gmt_tm(time_t t) {
  struct tm out {};
#ifdef _WIN32
  gmtime_s(&out, &t);
#else
  gmtime_r(&t, &out);
#endif
  return out;
}

int gmt_offset_minutes(time_t t) {
  struct tm l = local_tm(t), g = gmt_tm(t);
  int days;
  if (l.tm_year != g.tm_year)
    days = l.tm_year > g.tm_year ? 1 : -1;
  else
    days = l.tm_yday - g.tm_yday;
  return ((days * 24 + l.tm_hour - g.tm_hour) * 60) + l.tm_min - g.tm_min;
}

void iso_date7(uint8_t* p, time_t t) {
  struct tm l = local_tm(t);
  p[0] = static_cast<uint8_t>(l.tm_year);
  p[1] = static_cast<uint8_t>(l.tm_mon + 1);
  p[2] = static_cast<uint8_t>(l.tm_mday);
  p[3] = static_cast<uint8_t>(l.tm_hour);
  p[4] = static_cast<uint8_t>(l.tm_min);
  p[5] = static_cast<uint8_t>(l.tm_sec);
  p[6] = static_cast<uint8_t>(static_cast<int8_t>(gmt_offset_minutes(t) / 15));
}

void iso_date17(uint8_t* p, time_t t) {
  struct tm l = local_tm(t);
  char digits[24];
  snprintf(digits, sizeof digits, "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d00", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday,
           l.tm_hour, l.tm_min, l.tm_sec);
  memcpy(p, digits, 16);
  p[16] = static_cast<uint8_t>(static_cast<int8_t>(gmt_offset_minutes(t) / 15));
}

void iso_date17_unspecified(uint8_t* p) {
  memset(p, '0', 16);
  p[16] = 0;
}
