// Field writers for the byte orders of ISO 9660 and the date fields of its
// directory records and volume descriptors. Each writes into the given bytes
// and returns nothing; the caller owns the buffer.
#ifndef KIV_AUTHORING_ISO_FIELDS_H
#define KIV_AUTHORING_ISO_FIELDS_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

void put_le16(uint8_t* p, uint16_t v);
void put_be16(uint8_t* p, uint16_t v);
void put_both16(uint8_t* p, uint16_t v);  // 4 bytes: little-endian, then big-endian
void put_le32(uint8_t* p, uint32_t v);
void put_be32(uint8_t* p, uint32_t v);
void put_both32(uint8_t* p, uint32_t v);  // 8 bytes: little-endian, then big-endian
void put_le64(uint8_t* p, uint64_t v);

// Copies at most n characters of text (no terminator). The caller pre-fills
// the field (identifiers with spaces).
void put_text(uint8_t* p, const char* text, size_t n);

// Offset of local time from GMT at t, in minutes (local minus GMT), from the
// whole broken-down dates: a change of year counts as one day.
int gmt_offset_minutes(time_t t);

// ISO 9660 9.1.5 recording date, 7 bytes: years since 1900, month, day, hour,
// minute, second (local time), GMT offset in 15-minute units.
void iso_date7(uint8_t* p, time_t t);

// ISO 9660 8.4.26.1 date, 17 bytes: "YYYYMMDDHHMMSS00" in local time and the
// GMT offset byte. unspecified: sixteen '0' digits and offset 0.
void iso_date17(uint8_t* p, time_t t);
void iso_date17_unspecified(uint8_t* p);

// One ISO 9660 directory record (9.1) at p: extent and data length, the
// recording date `when`, the directory flag, one volume sequence number and
// the identifier (id_len bytes; "." and ".." are the single bytes 0 and 1),
// padded to an even length, then system_use_bytes zero bytes for the caller
// (the CD-ROM XA field of a VCD, the DVD's 6 zero bytes). Returns the
// record's length.
uint32_t iso_directory_record(uint8_t* p, const uint8_t* id, uint32_t id_len, uint32_t extent, uint32_t length,
                              bool dir, time_t when, uint32_t system_use_bytes);

// The parts of an ISO 9660 primary volume descriptor (8.4) that differ from
// disc to disc. Identifiers are padded with spaces (null: all spaces).
struct IsoVolumeFields {
  const char* system_id;
  const char* volume_id;
  uint32_t volume_blocks;     // volume space size in 2048-byte blocks
  uint32_t path_table_bytes;  // path table size
  uint32_t path_table_le;     // block of the type L path table
  uint32_t path_table_be;     // block of the type M path table
  uint32_t root_extent;       // block of the root directory (one block long)
  const char* volume_set_id;
  const char* publisher_id;
  const char* preparer_id;
  const char* application_id;
  const char* copyright_file;
  const char* abstract_file;
  const char* bibliographic_file;
  time_t created;             // creation and modification dates
};
// Writes the descriptor into a 2048-byte sector, which it zeroes first. The
// application use field (bytes 883-1394) is left zero for the caller.
void iso_primary_volume_descriptor(uint8_t* sector, const IsoVolumeFields& f);
// The volume descriptor set terminator, into a 2048-byte sector.
void iso_volume_set_terminator(uint8_t* sector);

// Local broken-down time of t (thread-safe form of the platform).
struct tm local_tm(time_t t);

#endif
