// Quantiser classes and the Layer II bit
// allocation tables of ISO/IEC 11172-3.
#include "audio_tables.h"

#include <cmath>

namespace kiv::audio {

// levels, bits, grouped, SNR (dB)
const QuantClass kLayer2Classes[17] = {
    {3, 5, true, 7.00},        {5, 7, true, 11.00},      {7, 3, false, 16.00},     {9, 10, true, 20.84},
    {15, 4, false, 25.28},     {31, 5, false, 31.59},    {63, 6, false, 37.75},    {127, 7, false, 43.84},
    {255, 8, false, 49.89},    {511, 9, false, 55.93},   {1023, 10, false, 61.96}, {2047, 11, false, 67.98},
    {4095, 12, false, 74.01},  {8191, 13, false, 80.03}, {16383, 14, false, 86.05}, {32767, 15, false, 92.01},
    {65535, 16, false, 98.01},
};

double Layer1Snr(int allocation) {
  static const double kSnr[15] = {0,     7.00,  16.00, 25.28, 31.59, 37.75, 43.84, 49.89,
                                  55.93, 61.96, 67.98, 74.01, 80.03, 86.05, 92.01};
  return allocation >= 0 && allocation <= 14 ? kSnr[allocation] : 0;
}

namespace {

// Class rows by the number of levels they allow (indexes into kLayer2Classes).
// A: 3 7 15 31 ... 65535 (nbal 4, low subbands of tables a/b)
// B: 3 5 7 9 15 31 ... 8191 65535 (nbal 4)
// C: 3 5 7 9 15 31 65535 (nbal 3)
// D: 3 5 65535 (nbal 2)
// E: 3 5 9 15 31 ... 32767 (nbal 4, tables c/d)
// F: 3 5 9 15 31 63 127 (nbal 3, tables c/d)
constexpr int8_t kRowA[16] = {-1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int8_t kRowB[16] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};
constexpr int8_t kRowC[16] = {-1, 0, 1, 2, 3, 4, 5, 16};
constexpr int8_t kRowD[16] = {-1, 0, 1, 16};
constexpr int8_t kRowE[16] = {-1, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int8_t kRowF[16] = {-1, 0, 1, 3, 4, 5, 6, 7};

AllocTable MakeTable(int sblimit, bool low_rate) {
  AllocTable t{};
  t.sblimit = sblimit;
  for (int sb = 0; sb < sblimit; ++sb) {
    const int8_t* row;
    if (!low_rate) {
      row = sb < 3 ? kRowA : sb < 11 ? kRowB : sb < 23 ? kRowC : kRowD;
      t.nbal[sb] = sb < 11 ? 4 : sb < 23 ? 3 : 2;
    } else {
      row = sb < 2 ? kRowE : kRowF;
      t.nbal[sb] = sb < 2 ? 4 : 3;
    }
    for (int i = 0; i < 16; ++i) t.classes[sb][i] = row[i];
  }
  return t;
}

}  // namespace

const AllocTable& Layer2Table(int sample_rate, int bit_rate, int channels) {
  static const AllocTable a = MakeTable(27, false), b = MakeTable(30, false), c = MakeTable(8, true),
                          d = MakeTable(12, true);
  const int per_channel = bit_rate / 1000 / (channels > 1 ? 2 : 1);
  if (per_channel <= 48) return sample_rate == 32000 ? d : c;
  if (sample_rate == 48000 || per_channel <= 80) return a;
  return b;
}

double ScaleFactor(int index) {
  static const auto* table = [] {
    static double t[63];
    for (int i = 0; i < 63; ++i) t[i] = std::pow(2.0, 1.0 - i / 3.0);
    return t;
  }();
  return table[index < 0 ? 0 : index > 62 ? 62 : index];
}

}  // namespace kiv::audio
