// Number forms of the VCD and SVCD control files: BCD bytes, MSF sector
// addresses, playing times and the half-second scan grid.
#ifndef KIV_AUTHORING_VCD_NUMBERS_H
#define KIV_AUTHORING_VCD_NUMBERS_H

#include <stdint.h>

#include <vector>

#include "disc_model.h"

namespace vcd {

// (v div 10) * 16 + v mod 10; v must be 0..99.
uint8_t bcd(uint32_t v);

// Three BCD bytes minute, second, 75th of a sector counted from 00:00:00.
void put_msf(uint8_t* p, uint32_t sector);

// Ticks (27 MHz) from the start of a stream to picture a.
uint64_t picture_ticks(const Timing& t, uint32_t a);

// Three BCD bytes minutes, seconds, 75ths rounded up; 75ths that round up to
// 75 carry into the seconds.
void put_playing_time(uint8_t* p, const Timing& t, uint32_t a);

// Pictures per half second for the scan grid.
double scan_step(const Timing& t);

// Scan points counted for a stream: min(access points, max(1, half seconds)).
uint32_t counted_scan_points(const Timing& t, uint32_t pictures, uint32_t access_points);

// Appends up to limit scan-point sectors (first_sector + record sector) on
// the half-second grid: at each grid time the record nearer in picture time
// of the two around it, the later on a tie.
void scan_points(const Timing& t, const std::vector<IndexRecord>& records, uint32_t first_sector,
                 uint32_t limit, std::vector<uint32_t>* out);

void put_be16(uint8_t* p, uint32_t v);
void put_be32(uint8_t* p, uint32_t v);

}  // namespace vcd

#endif
