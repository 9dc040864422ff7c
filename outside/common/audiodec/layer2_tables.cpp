/*
 * Maps a Layer II stream's rates to its bit allocation layout and quantisers. The lookup goes in
 * steps: SelectAllocTable picks a table, its row_of gives a row for the subband, the allocation
 * value read from the stream picks an entry there, and that entry indexes kQuantClasses. The four
 * tables share one set of rows.
 */
#include "layer2_tables.h"

namespace kiv::audio {

// kRows stores positions in this array, so its order must not change. Grouping saves bits: three
// 3-step samples have 27 combinations and fit in 5 bits instead of 6.
const QuantClass kQuantClasses[17] = {
    {3, 5, true},    {5, 7, true},    {7, 3, false},    {9, 10, true},    {15, 4, false},
    {31, 5, false},  {63, 6, false},  {127, 7, false},  {255, 8, false},  {511, 9, false},
    {1023, 10, false}, {2047, 11, false}, {4095, 12, false}, {8191, 13, false},
    {16383, 14, false}, {32767, 15, false}, {65535, 16, false},
};

namespace {

// Rows of class indices; -1 = no allocation.
const int8_t kRows[6][16] = {
    // steps: -, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535
    {-1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    // steps: -, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535
    {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16},
    // steps: -, 3, 5, 7, 9, 15, 31, 65535
    {-1, 0, 1, 2, 3, 4, 5, 16},
    // steps: -, 3, 5, 65535
    {-1, 0, 1, 16},
    // steps: -, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767
    {-1, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    // steps: -, 3, 5, 9, 15, 31, 63, 127
    {-1, 0, 1, 3, 4, 5, 6, 7},
};

// Table B.2a (27 subbands) and B.2b (30): rows 0 (sb 0-2), 1 (3-10), 2 (11-22), 3 (23-).
const uint8_t kNbalAB[30] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2};
// Field width and row must agree: row 3 is read with 2 bits, as a wider field would reach its
// zero-filled tail, where 0 is a valid class.
const uint8_t kRowAB[30] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
// Table B.2c (8 subbands) and B.2d (12): rows 4 (sb 0-1), 5 (2-).
const uint8_t kNbalCD[12] = {4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
const uint8_t kRowCD[12] = {4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

const AllocTable kTableA = {27, kNbalAB, kRows, kRowAB};
const AllocTable kTableB = {30, kNbalAB, kRows, kRowAB};
const AllocTable kTableC = {8, kNbalCD, kRows, kRowCD};
const AllocTable kTableD = {12, kNbalCD, kRows, kRowCD};

}  // namespace

const AllocTable& SelectAllocTable(uint32_t sample_rate, uint32_t kbps) {
  if (kbps <= 48) return sample_rate == 32000 ? kTableD : kTableC;
  // 128 kbit/s stereo at 44100 Hz is 64 per channel and gets 27 subbands; 192 is 96 and gets 30.
  if (kbps <= 80 || sample_rate == 48000) return kTableA;
  return kTableB;
}

}  // namespace kiv::audio
