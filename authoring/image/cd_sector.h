// Raw CD-ROM XA Mode 2 sectors (2352 bytes) of VCD and SVCD images: sync
// pattern, BCD address, subheader, EDC and, for Form 1, the P and Q parity of
// the Reed-Solomon product code of ECMA-130 Annex A.
#ifndef KIV_AUTHORING_CD_SECTOR_H
#define KIV_AUTHORING_CD_SECTOR_H

#include <stdint.h>

#include <string>

#include "bufstream.h"
#include "disc_services.h"

enum : uint32_t {
  CD_RAW_SECTOR = 2352,
  CD_FORM1_DATA = 2048,
  CD_FORM2_DATA = 2324,
  CD_ADDRESS_BASE = 150,  // MSF address of image sector 0 (00:02:00)
};

// Sector kinds of CdImageWriter::write_sectors.
enum CdSectorKind : int {
  CD_SECTOR_DATA = 0,     // Form 1, 2048 user bytes: descriptors, directories, control files
  CD_SECTOR_MPEG = 1,     // Form 2, 2324 user bytes: MPEG streams and segment items
  CD_SECTOR_PADDING = 2,  // Form 2, one sector of zero data: pregaps and padding
};

// BCD of v (0..99).
uint8_t to_bcd(uint32_t v);

// Minute, second, frame (BCD) of an MSF address, then the mode byte 2.
void msf_address(uint8_t out[4], uint32_t address);

// CD-ROM EDC (ECMA-130) over bytes first..last inclusive; 0 when last < first.
uint32_t cd_edc(const uint8_t* buffer, int first, int last);

// P parity (172 bytes at 2076) and then Q parity (104 bytes at 2248) of a raw
// Form 1 sector, over the bytes from offset 12.
void cd_compute_parity(uint8_t sector[CD_RAW_SECTOR]);

// Builds one raw sector into out: the kind's subheader (with extra submode
// bits), the user bytes (n ≤ the kind's capacity, rest zero) and the coding.
void build_cd_sector(uint8_t out[CD_RAW_SECTOR], uint32_t address, int kind, const uint8_t* data, uint32_t n,
                     uint8_t extra_submode);

// The state of one CD image being written.
struct CdImageWriter {
  bufstream_t* out = nullptr;  // the image stream; owned by the caller
  uint32_t sectors_written = 0;
  std::string output_name;     // quoted in messages
  const DiscServices* services = nullptr;

  // Writes ceil(count / capacity) sectors of the kind (kind 2: one sector,
  // data and count ignored), the last one zero-padded; with last set, the final
  // sector gets the end-of-file submode bit. A Form 2 MPEG sector that holds
  // the sequence end code gets the end-of-record bit. Returns 0, or 1 after
  // "Invalid sector type %d" (nothing written) or "Cannot write sector to image
  // file %s". Counts of 0 or less write nothing for kinds 0 and 1.
  int write_sectors(const uint8_t* data, int count, int kind, bool last);
};

#endif
