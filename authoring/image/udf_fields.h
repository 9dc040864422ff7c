// Building blocks of the UDF 1.02 (ECMA-167) structures in a DVD image:
// descriptor tags with their checksum and CRC, entity identifiers, d-strings,
// character sets and timestamps. Multi-byte UDF fields are little-endian.
#ifndef KIV_AUTHORING_UDF_FIELDS_H
#define KIV_AUTHORING_UDF_FIELDS_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

enum : uint16_t {
  UDF_TAG_PVD = 1,
  UDF_TAG_ANCHOR = 2,
  UDF_TAG_IUVD = 4,
  UDF_TAG_PD = 5,
  UDF_TAG_LVD = 6,
  UDF_TAG_USD = 7,
  UDF_TAG_TD = 8,
  UDF_TAG_LVID = 9,
  UDF_TAG_FSD = 256,
  UDF_TAG_FID = 257,
  UDF_TAG_FE = 261,
  UDF_TAG_EAHD = 262,
};

enum : uint16_t { UDF_REVISION = 0x0102 };

// CRC-16, polynomial x^16 + x^12 + x^5 + 1, register starting at 0.
uint16_t udf_crc(const uint8_t* data, size_t n);

// Fills the 16-byte tag at d: identifier, version 2, serial 0, the CRC of the
// crc_length bytes that follow the tag, the location, then the checksum.
// Call after the descriptor's body is complete.
void udf_tag(uint8_t* d, uint16_t id, uint32_t location, uint16_t crc_length);

// Entity identifier (32 bytes): flags, identifier (at most 23 characters), and
// an identifier suffix that starts with the UDF revision when revision != 0,
// followed by domain_flags for domain identifiers.
void udf_regid(uint8_t* p, const char* id, uint8_t flags = 0, uint16_t revision = 0, uint8_t domain_flags = 0);

// d-string of n bytes: compression identifier 8, the characters, the used
// length in the last byte; an empty text leaves the field zero.
void udf_dstring(uint8_t* p, size_t n, const char* text);

// Character set CS0 "OSTA Compressed Unicode" (64 bytes).
void udf_charspec(uint8_t* p);

// Timestamp (12 bytes) of t in local time, type 1, offset from UTC in minutes
// (-2047, "no offset", beyond +-1440).
void udf_timestamp(uint8_t* p, time_t t);

#endif
