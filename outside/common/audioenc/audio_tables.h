// Standard tables of the MPEG-1 audio Layer I and II encoder (data in audio_tables.cpp and
// audio_window_table.cpp).
#ifndef KIV_AUDIOENC_TABLES_H
#define KIV_AUDIOENC_TABLES_H

#include <cstdint>

namespace kiv::audio {

constexpr int kSubbands = 32;

// Bit rates and sampling frequencies: mpeg_tables.h.

// A quantiser class: number of levels, bits per sample (or per group of
// three when grouped), and the signal-to-noise ratio it gives in dB.
struct QuantClass {
  int levels;
  int bits;
  bool grouped;
  double snr_db;
};
// Layer II classes, by index (3, 5, 7, 9, 15, 31, ... 65535 levels).
extern const QuantClass kLayer2Classes[17];
// Layer I: allocation n (1-14) uses n + 1 bits and 2^(n+1) - 1 levels.
double Layer1Snr(int allocation);

// One Layer II allocation table: per subband the width of its allocation
// field and, for each allocation value 1..(2^nbal - 1), the class index.
struct AllocTable {
  int sblimit;
  int nbal[32];
  int8_t classes[32][16];  // [subband][allocation value]; entry 0 unused
};
// Tables a-d by the choice of the standard (bit rate per channel and rate).
const AllocTable& Layer2Table(int sample_rate, int bit_rate, int channels);

// Scalefactor of an index 0-62: 2^(1 - i/3).
double ScaleFactor(int index);

// Analysis window C[0..511] of the polyphase filter bank.
extern const double kAnalysisWindow[512];

}  // namespace kiv::audio

#endif
