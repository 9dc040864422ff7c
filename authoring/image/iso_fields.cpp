/*
 * Stores numbers, text and dates in the byte layouts of ISO 9660 and builds its directory records
 * and volume descriptors from them. The small writers neither check for room nor advance the
 * pointer, so callers supply the space and the offsets. The descriptor builders clear their
 * 2048-byte sector first, and unset fields stay zero.
 */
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
// Little-endian first, then big-endian, four bytes in all: 2048 becomes 00 08 08 00.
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

// Writes neither a terminator nor padding: bytes behind a short text keep what the caller put
// there, and a null text changes nothing.
void put_text(uint8_t* p, const char* text, size_t n) {
  if (!text) return;
  for (size_t i = 0; i < n && text[i]; ++i) p[i] = static_cast<uint8_t>(text[i]);
}

struct tm local_tm(time_t t) {
  struct tm out {};
#ifdef _WIN32
  // The Windows function takes its arguments in the opposite order to the POSIX one.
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
  // Around New Year the day numbers cannot be subtracted, so the year decides. Local 00:30 on 1
  // January against 23:30 GMT gives days = 1 and (24 + 0 - 23) * 60 = 60 minutes.
  if (l.tm_year != g.tm_year)
    days = l.tm_year > g.tm_year ? 1 : -1;
  else
    days = l.tm_yday - g.tm_yday;
  return ((days * 24 + l.tm_hour - g.tm_hour) * 60) + l.tm_min - g.tm_min;
}

void iso_date7(uint8_t* p, time_t t) {
  struct tm l = local_tm(t);
  // The field counts years from 1900, just as tm_year does.
  p[0] = static_cast<uint8_t>(l.tm_year);
  p[1] = static_cast<uint8_t>(l.tm_mon + 1);
  p[2] = static_cast<uint8_t>(l.tm_mday);
  p[3] = static_cast<uint8_t>(l.tm_hour);
  p[4] = static_cast<uint8_t>(l.tm_min);
  p[5] = static_cast<uint8_t>(l.tm_sec);
  // The zone is a signed count of quarter hours: 120 minutes give 8, and -300 give -20, stored as
  // EC hex.
  p[6] = static_cast<uint8_t>(static_cast<int8_t>(gmt_offset_minutes(t) / 15));
}

void iso_date17(uint8_t* p, time_t t) {
  struct tm l = local_tm(t);
  char digits[72];  // room for any int in each field: the date's 16 digits are taken
  snprintf(digits, sizeof digits, "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d00", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday,
           l.tm_hour, l.tm_min, l.tm_sec);
  // Four digits of year, five pairs and the fixed hundredths make 16; the terminating null is left
  // out.
  memcpy(p, digits, 16);
  p[16] = static_cast<uint8_t>(static_cast<int8_t>(gmt_offset_minutes(t) / 15));
}

// Sixteen digit characters '0', not zero bytes, and a zero zone byte mark a date that is not
// given.
void iso_date17_unspecified(uint8_t* p) {
  memset(p, '0', 16);
  p[16] = 0;
}

namespace {

// Pads with spaces and cuts at n; a null or empty text leaves the field all spaces.
void IdField(uint8_t* p, size_t n, const char* text) {
  memset(p, ' ', n);
  if (text) put_text(p, text, n);
}

}  // namespace

uint32_t iso_directory_record(uint8_t* p, const uint8_t* id, uint32_t id_len, uint32_t extent, uint32_t length,
                              bool dir, time_t when, uint32_t system_use_bytes) {
  // The fixed part is 33 bytes, so an even identifier length needs a pad byte to make the record
  // even.
  const uint32_t pad = id_len % 2 == 0 ? 1 : 0;
  const uint32_t len = 33 + id_len + pad + system_use_bytes;
  memset(p, 0, len);
  // The length is stored in one byte, so the whole record, system use bytes included, must not
  // exceed 255.
  p[0] = static_cast<uint8_t>(len);
  put_both32(p + 2, extent);
  put_both32(p + 10, length);
  iso_date7(p + 18, when);
  p[25] = dir ? 2 : 0;
  put_both16(p + 28, 1);
  p[32] = static_cast<uint8_t>(id_len);
  memcpy(p + 33, id, id_len);
  return len;
}

void iso_primary_volume_descriptor(uint8_t* d, const IsoVolumeFields& f) {
  memset(d, 0, 2048);
  d[0] = 1;  // primary volume descriptor
  memcpy(d + 1, "CD001", 5);
  d[6] = 1;  // version
  IdField(d + 8, 32, f.system_id);
  IdField(d + 40, 32, f.volume_id);
  put_both32(d + 80, f.volume_blocks);
  put_both16(d + 120, 1);     // volume set size
  put_both16(d + 124, 1);     // volume sequence number
  put_both16(d + 128, 2048);  // logical block size
  put_both32(d + 132, f.path_table_bytes);
  put_le32(d + 140, f.path_table_le);
  put_be32(d + 148, f.path_table_be);
  // The root directory record (9.1), 34 bytes: one block, a directory, id 0.
  uint8_t* r = d + 156;
  // 33 fixed bytes and a one-byte identifier, which stays 0 from the memset.
  r[0] = 34;
  put_both32(r + 2, f.root_extent);
  put_both32(r + 10, 2048);
  iso_date7(r + 18, f.created);
  r[25] = 2;
  put_both16(r + 28, 1);
  r[32] = 1;
  IdField(d + 190, 128, f.volume_set_id);
  IdField(d + 318, 128, f.publisher_id);
  IdField(d + 446, 128, f.preparer_id);
  IdField(d + 574, 128, f.application_id);
  IdField(d + 702, 37, f.copyright_file);
  IdField(d + 739, 37, f.abstract_file);
  IdField(d + 776, 37, f.bibliographic_file);
  iso_date17(d + 813, f.created);
  iso_date17(d + 830, f.created);
  iso_date17_unspecified(d + 847);  // expiration
  iso_date17_unspecified(d + 864);  // effective
  d[881] = 1;                       // file structure version
}

void iso_volume_set_terminator(uint8_t* d) {
  memset(d, 0, 2048);
  d[0] = 255;
  memcpy(d + 1, "CD001", 5);
  d[6] = 1;
}
